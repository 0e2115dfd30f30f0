# The libraries of the Windows build, under the names the Linux build finds them by: those that
# tools/windows/build-deps.sh built from Debian's sources into WINDOWS_DEPS (static, but libpq),
# MinGW's zlib, and the header-only libraries (CLI11, nlohmann-json) and espeak-ng's header
# from this machine's packages, which compile for any target. GoogleTest is built from Debian's
# googletest sources with the rest of the tree.
if(NOT WINDOWS_DEPS OR NOT EXISTS ${WINDOWS_DEPS}/lib/pkgconfig)
  message(FATAL_ERROR "WINDOWS_DEPS must name the folder tools/windows/build-deps.sh printed")
endif()

# The built libraries are static: their users link what they use in turn. A library named by a
# .pc file is its static archive too (zlib's, not the import library of zlib1.dll), so that no
# DLL but MinGW's runtime and libpq's goes beside the programs; libpq's import library is
# libpq.a.
set(PKG_CONFIG_ARGN --static)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
pkg_check_modules(UI_DEPS REQUIRED IMPORTED_TARGET freetype2 harfbuzz)
find_package(ZLIB REQUIRED)
pkg_check_modules(WINDOW_DEPS REQUIRED IMPORTED_TARGET sdl2)
# The tests that compare screenshots with reference pictures read PNG files.
pkg_check_modules(PICTURE_DEPS REQUIRED IMPORTED_TARGET SDL2_image sdl2)
find_package(Threads REQUIRED)
# SDL's static flags make every program a windowed one whose main is SDL's (SDL2main,
# -mwindows, -Dmain=SDL_main). The programs here keep their own main and the console, which their headless runs
# and the tests write to; SDL is initialised by the window library, not by a program's main.
foreach(target PkgConfig::WINDOW_DEPS PkgConfig::PICTURE_DEPS)
  foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS INTERFACE_COMPILE_OPTIONS)
    get_target_property(items ${target} ${property})
    if(items)
      list(FILTER items EXCLUDE REGEX "(SDL2main|^-mwindows$|^-Dmain=SDL_main$)")
      set_target_properties(${target} PROPERTIES ${property} "${items}")
    endif()
  endforeach()
  target_compile_definitions(${target} INTERFACE SDL_MAIN_HANDLED)
endforeach()

# Header-only libraries, seen through a folder of their own so that no other header of this
# machine's /usr/include is ever in the path of a Windows compilation.
set(HEADER_ONLY ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${HEADER_ONLY})
foreach(folder CLI nlohmann espeak-ng)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (tools/ensure-deps.sh installs it)")
  endif()
  if(NOT EXISTS ${HEADER_ONLY}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${HEADER_ONLY}/${folder} SYMBOLIC)
  endif()
endforeach()
# Their packages as find_package finds them, naming that folder.
function(HeaderOnlyPackage name target)
  file(WRITE ${HEADER_ONLY}/cmake/${name}/${name}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED GLOBAL)\n"
    "  target_include_directories(${target} INTERFACE ${HEADER_ONLY})\n"
    "endif()\n")
  file(WRITE ${HEADER_ONLY}/cmake/${name}/${name}ConfigVersion.cmake
    "set(PACKAGE_VERSION 3.11)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${name}_DIR ${HEADER_ONLY}/cmake/${name} CACHE PATH "" FORCE)
endfunction()
HeaderOnlyPackage(CLI11 CLI11::CLI11)
HeaderOnlyPackage(nlohmann_json nlohmann_json::nlohmann_json)
set(ESPEAK_NG_INCLUDE_DIR ${HEADER_ONLY} CACHE PATH "espeak-ng's headers")

set(GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "Debian's googletest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The test programs are listed when ctest runs them, through Wine, not when they are built: the
# build needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# MinGW's own runtime DLLs (C++ library, GCC's support, POSIX threads), which every program
# and library of the build needs beside it.
set(MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "MinGW's ${dll} was not found")
  endif()
  get_filename_component(found ${found} REALPATH)
  list(APPEND MINGW_RUNTIME_DLLS ${found})
endforeach()

# What this code takes from POSIX, on Windows (src/platform/windows/posix): every compilation
# sees Compat.h first and finds the folder's headers (dlfcn.h, poll.h, sys/file.h); every binary
# links their library, and its calls of the runtime with a path go to the library's UTF-16
# ones. windows.h is taken lean and without its min and max.
set(WINDOWS_POSIX ${CMAKE_SOURCE_DIR}/src/platform/windows/posix)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_compile_options("SHELL:-include ${WINDOWS_POSIX}/Compat.h")
include_directories(SYSTEM ${WINDOWS_POSIX})
add_library(windows_posix STATIC ${WINDOWS_POSIX}/Posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/windows/Wide.cpp)
target_include_directories(windows_posix PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(windows_posix PUBLIC ws2_32 shell32)
link_libraries(windows_posix)
foreach(call open unlink _unlink rename chmod mkdir _mkdir fopen)
  add_link_options(-Wl,--wrap=${call})
endforeach()
