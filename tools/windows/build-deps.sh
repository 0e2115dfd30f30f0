#!/usr/bin/env bash
# Builds the libraries of the Windows build from Debian 12's own source packages, with MinGW-w64
# for 32-bit Windows: SDL2 and SDL2_image, FreeType, HarfBuzz, libpng, SQLite, pixman, cairo, nettle and libpq
# (from the PostgreSQL sources); zlib comes from Debian's libz-mingw-w64-dev. Each is built with
# its own build system (CMake, Meson or its configure script) into a folder of its own under the
# cache, named after the package's version, the recipe below and the keys of the packages it
# uses, so that a second build reuses it and a new version of the package, or a changed recipe,
# builds again. The folder that the Windows build is configured with (the one path this script
# prints last) holds them all.
#
# The sources come through an apt configuration of the script's own (its source list, package
# lists and downloads under the cache, passed to apt-get with -o Dir::...): the system's sources
# are read, never changed.
#
#   tools/windows/build-deps.sh            builds what is missing, prints the folder
#   JOBS=2 tools/windows/build-deps.sh     on two cores
#   ANALOGIE_WINDOWS_CACHE=DIR ...         another cache than ~/.cache/analogie-windows
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
host=i686-w64-mingw32
jobs="${JOBS:-$(nproc)}"
cache="${ANALOGIE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/analogie-windows}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
log_dir="$cache/logs"
mkdir -p "$log_dir"

say() { echo "windows deps: $*" >&2; }

# --- the apt configuration of our own ---------------------------------------------------------
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/dev/null"
  -o "APT::Sandbox::User=$(id -un)"
  -o "Debug::NoLocking=true")

# The system's Debian entries for this release, as source entries. Only the stanzas and lines of
# bookworm are taken: another repository (a vendor's) may have no sources at all.
WriteSourceList() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local list="$apt_dir/sources.list.d/debian-src.sources"
  : >"$list"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Suites:[^\n]*bookworm/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$list"
  done
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(.*bookworm.*\)$/deb-src \1/p' "$f" >>"$apt_dir/sources.list"
  done
  if ! [ -s "$list" ] && ! [ -s "$apt_dir/sources.list" ]; then
    say "no Debian 12 (bookworm) entry in the system's apt sources to take sources from"
    exit 1
  fi
}

# The package lists are read again when a day old, or when a package is not in them.
UpdateLists() {
  say "reading the source package lists"
  apt-get "${apt_opts[@]}" update -qq >"$log_dir/apt-update.log" 2>&1 || {
    cat "$log_dir/apt-update.log" >&2
    exit 1
  }
  touch "$apt_dir/updated"
}

WriteSourceList
if [ -z "$(find "$apt_dir/updated" -mmin -1440 2>/dev/null)" ]; then UpdateLists; fi

# The newest version of a source package the lists hold.
SourceVersion() {
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# A source package of the old format (1.0) is an upstream tarball and a diff of Debian's changes.
# Where the diff cannot be had (some mirrors hold no .diff.gz) but the tarball can, the package is
# built from the tarball alone, once its checksum is the one the package's .dsc names: these
# diffs add Debian's packaging, which a MinGW build does not use. The log says so.
UnpackOriginalOnly() {
  local name=$1 work=$2 dsc orig sum
  dsc="$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)"
  orig="$(find "$work" -maxdepth 1 -name '*.orig.tar.*' | head -n 1)"
  [ -n "$dsc" ] && [ -n "$orig" ] && grep -q '^Format: 1.0' "$dsc" || return 1
  sum="$(sha256sum "$orig" | cut -d' ' -f1)"
  grep -q " $sum [0-9]* $(basename "$orig")\$" "$dsc" || return 1
  say "$name: Debian's diff could not be fetched; building its checked upstream tarball alone"
  echo "built from $(basename "$orig") alone: the Debian diff could not be fetched" \
    >>"$log_dir/$name.log"
  tar -C "$work" -xf "$orig"
}

# --- the cross tools ---------------------------------------------------------------------------
for tool in $host-gcc-posix $host-g++-posix $host-windres cmake meson ninja pkg-config \
  dpkg-source make autoreconf; do
  command -v "$tool" >/dev/null || {
    say "$tool is missing (tools/windows/ensure-deps.sh installs it)"
    exit 1
  }
done
[ -f /usr/$host/lib/libz.a ] || {
  say "zlib for MinGW is missing: libz-mingw-w64-dev"
  exit 1
}

# Every package is installed into a prefix of its own; the later ones find the earlier ones
# through these paths (pkg-config's and CMake's), which the loop below extends.
prefixes=()
PkgConfigPath() {
  local p out=""
  for p in "${prefixes[@]}"; do out="${out:+$out:}$p/lib/pkgconfig"; done
  # MinGW's own zlib has no .pc file: ours, in the cache.
  echo "${out:+$out:}$cache/zlib/lib/pkgconfig"
}

# zlib: Debian's libz-mingw-w64-dev, described for pkg-config.
mkdir -p "$cache/zlib/lib/pkgconfig"
cat >"$cache/zlib/lib/pkgconfig/zlib.pc" <<EOF
prefix=/usr/$host
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib from libz-mingw-w64-dev
Version: $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev | sed 's/[-+].*//')
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF

# The CMake toolchain and Meson cross file that every package's build is given.
WriteCrossFiles() {
  local prefix=$1
  cat >"$2/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $prefix ${prefixes[*]})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
  cat >"$2/cross.meson" <<EOF
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'pkg-config'
[properties]
pkg_config_libdir = '$(PkgConfigPath)'
[host_machine]
system = 'windows'
cpu_family = 'x86'
cpu = 'i686'
endian = 'little'
EOF
}

# --- the recipes -------------------------------------------------------------------------------
# Each builds the unpacked source in the current folder and installs into $1. Static libraries
# but for libpq, whose build makes a DLL only.

BuildLibpng() {
  cmake -S . -B _build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT=/usr/$host
  cmake --build _build -j "$jobs"
  cmake --install _build
}

BuildFreetype() {
  cmake -S . -B _build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DZLIB_ROOT=/usr/$host
  cmake --build _build -j "$jobs"
  cmake --install _build
}

MesonBuild() {
  local prefix=$1
  shift
  PKG_CONFIG_LIBDIR="$(PkgConfigPath)" meson setup _build --cross-file "$work/cross.meson" \
    --prefix "$prefix" --libdir lib --buildtype release --default-library static \
    --wrap-mode nodownload "$@"
  ninja -C _build -j "$jobs"
  ninja -C _build install
}

BuildHarfbuzz() {
  MesonBuild "$1" -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled \
    -Dicu=disabled -Dgraphite=disabled -Dchafa=disabled -Dtests=disabled \
    -Dintrospection=disabled -Ddocs=disabled -Dbenchmark=disabled
}

BuildPixman() {
  MesonBuild "$1" -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled \
    -Dopenmp=disabled
}

# The configure scripts of cairo, SQLite and PostgreSQL, for MinGW.
Configure() {
  PKG_CONFIG_LIBDIR="$(PkgConfigPath)" ./configure --host=$host --prefix="$1" \
    CC=$host-gcc-posix CXX=$host-g++-posix "${@:2}"
}

BuildCairo() {
  # Debian's patches change configure.ac, so the script is made again, as Debian's build does.
  autoreconf -fi
  # Static: its users must say so (CAIRO_WIN32_STATIC_BUILD), which its .pc file does not.
  Configure "$1" --enable-static --disable-shared --enable-win32 --enable-win32-font \
    --enable-pdf --enable-png --disable-ps --disable-svg --disable-script --disable-ft \
    --disable-fc --disable-xlib --disable-xcb --disable-gobject --disable-trace \
    --disable-interpreter --disable-full-testing --disable-gtk-doc \
    CPPFLAGS="-I/usr/$host/include -DCAIRO_WIN32_STATIC_BUILD" LDFLAGS="-L/usr/$host/lib"
  # The library alone: its tests and tools need what Windows does not have. Its Makefile asks
  # libtool for two lists of exports on Windows, which libtool refuses; a static library has
  # no exports anyway.
  make -j "$jobs" -C src export_symbols=
  make -C src install export_symbols=
  make install-pkgconfigDATA 2>/dev/null || true
  sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DCAIRO_WIN32_STATIC_BUILD/' "$1"/lib/pkgconfig/cairo*.pc
  # What the static library needs of Windows (GDI for its fonts) and of GCC (the checks its
  # configure turned on, _FORTIFY_SOURCE), which its .pc file leaves out: GCC's static library
  # of those checks, so that no DLL of it need go beside the program.
  sed -i 's/^Libs.private: \(.*\)$/Libs.private: \1 -lgdi32 -lmsimg32 -l:libssp.a/' "$1"/lib/pkgconfig/cairo.pc
}

BuildSqlite() {
  # SQLite's own build makes its one-file amalgamation with tools it compiles and runs on the
  # build machine, so that step is a native build; the amalgamation is then compiled for
  # Windows, where SQLite's Windows layer takes UTF-8 names and opens them as UTF-16.
  mkdir -p _native
  (cd _native && ../configure --disable-tcl --disable-readline && make sqlite3.c sqlite3.h)
  local flags="-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_MATH_FUNCTIONS -DSQLITE_OMIT_LOAD_EXTENSION"
  # shellcheck disable=SC2086
  $host-gcc-posix $flags -c _native/sqlite3.c -o _native/sqlite3.o
  mkdir -p "$1/lib/pkgconfig" "$1/include"
  $host-ar rcs "$1/lib/libsqlite3.a" _native/sqlite3.o
  cp _native/sqlite3.h sqlite3ext.h "$1/include/" 2>/dev/null || cp _native/sqlite3.h "$1/include/"
  cat >"$1/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$1
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(cat VERSION)
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

BuildLibpq() {
  # No OpenSSL, readline, ICU or zlib: the clinic's server is reached over its network as
  # configured by the clinic, and libpq needs none of them for that.
  Configure "$1" --without-readline --without-zlib --without-icu --without-openssl \
    --without-ldap --without-gssapi --without-llvm
  # The generated headers first (errcodes.h among them): src/common's own rule for them runs
  # beside its compilations when in parallel, and loses the race now and then.
  make -C src/backend generated-headers
  make -j "$jobs" -C src/include
  make -j "$jobs" -C src/common
  make -j "$jobs" -C src/port
  make -j "$jobs" -C src/interfaces/libpq
  make -C src/include install
  make -C src/interfaces/libpq install
  # A DLL, whose users link its import library (libpq.a) and nothing of what it holds itself.
  sed -i '/^Libs.private:/d; /^Requires.private:/d' "$1/lib/pkgconfig/libpq.pc"
}

BuildNettle() {
  # The digest of the task sets only: no public-key half, which would need GMP.
  Configure "$1" --enable-static --disable-shared --disable-public-key --disable-openssl \
    --disable-documentation --libdir="$1/lib"
  make -j "$jobs"
  make install
}

BuildSdl2() {
  cmake -S . -B _build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_STATIC_PIC=ON
  cmake --build _build -j "$jobs"
  cmake --install _build
}

BuildSdl2Image() {
  # PNG only: the tests read their reference pictures with it.
  cmake -S . -B _build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" -DBUILD_SHARED_LIBS=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_XCF=OFF \
    -DCMAKE_PREFIX_PATH="$(echo "${prefixes[*]}" | tr ' ' ';')"
  cmake --build _build -j "$jobs"
  cmake --install _build
  # Its CMake build describes a static library for CMake only.
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/SDL2_image.pc" <<PC
prefix=$1
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SDL2_image
Description: image loading library for SDL2
Version: $(basename "$PWD" | sed "s/.*-\\([0-9][0-9.]*\\).*/\\1/")
Requires: sdl2
Libs: -L\${libdir} -lSDL2_image
Cflags: -I\${includedir}/SDL2
PC
}

# Source package, its recipe, and the packages built before it that it uses. A package builds
# again when its version, its recipe or one of those changes.
packages=(
  "libpng1.6 BuildLibpng"
  "freetype BuildFreetype"
  "harfbuzz BuildHarfbuzz freetype"
  "pixman BuildPixman"
  "cairo BuildCairo libpng1.6 freetype pixman"
  "sqlite3 BuildSqlite"
  "postgresql-15 BuildLibpq"
  "nettle BuildNettle"
  "libsdl2 BuildSdl2"
  "libsdl2-image BuildSdl2Image libsdl2 libpng1.6"
)

# The recipes' text, which is part of every key, and the MinGW compiler's version.
compiler="$($host-gcc-posix -dumpversion)"
declare -A keys
for entry in "${packages[@]}"; do
  read -r name recipe uses <<<"$entry"
  version="$(SourceVersion "$name")"
  if [ -z "$version" ]; then
    UpdateLists
    version="$(SourceVersion "$name")"
  fi
  [ -n "$version" ] || {
    say "no source package $name in the lists"
    exit 1
  }
  text="$(declare -f "$recipe" Configure MesonBuild WriteCrossFiles)$compiler"
  for used in $uses; do text="$text ${keys[$used]}"; done
  hash="$(printf '%s' "$text" | sha256sum | cut -c1-12)"
  key="$name-$version-$hash"
  keys[$name]=$key
  prefix="$cache/built/$key"
  if [ -f "$prefix/.done" ]; then
    prefixes+=("$prefix")
    continue
  fi
  say "building $name $version"
  started=$(date +%s)
  work="$cache/work/$name"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$name=$version") \
    >"$log_dir/$name.log" 2>&1 || UnpackOriginalOnly "$name" "$work" || {
    tail -n 30 "$log_dir/$name.log" >&2
    say "could not fetch the source of $name"
    exit 1
  }
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  WriteCrossFiles "$prefix" "$work"
  # Not in a condition, where a failing step inside would not stop the recipe.
  set +e
  (
    set -e
    cd "$src"
    "$recipe" "$prefix"
  ) >>"$log_dir/$name.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$log_dir/$name.log" >&2
    say "building $name failed; the whole log: $log_dir/$name.log"
    exit 1
  fi
  touch "$prefix/.done"
  prefixes+=("$prefix")
  rm -rf "$work"
  say "built $name in $(($(date +%s) - started)) s"
done

# The folder the Windows build is configured with: one prefix holding links to every package's
# files, named after all their keys, so that a build configured with it keeps seeing the same
# libraries even while another version is being built.
all="$(printf '%s\n' "${keys[@]}" | sort | sha256sum | cut -c1-12)"
root="$cache/root-$all"
if ! [ -f "$root/.done" ]; then
  rm -rf "$root"
  mkdir -p "$root"
  for p in "${prefixes[@]}" "$cache/zlib"; do cp -rsf "$p/." "$root/"; done
  # The .pc files found through the merged folder must name it, not each package's own.
  for pc in "$root"/lib/pkgconfig/*.pc; do
    target="$(readlink -f "$pc")"
    rm "$pc"
    sed "s|$(dirname "$(dirname "$(dirname "$target")")")|$root|g" "$target" >"$pc"
  done
  sed -i "s|^prefix=.*|prefix=/usr/$host|" "$root/lib/pkgconfig/zlib.pc"
  touch "$root/.done"
fi
ln -sfn "$root" "$cache/root"
echo "$root"
