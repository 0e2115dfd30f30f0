# The two commands of the README: `make run` and `make test`. Each installs what is missing,
# configures and builds first.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-postgres package test-sanitize fuzz-build fuzz memcheck check clean windows test-windows installer-windows

all: build

deps:
	@tools/ensure-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-host.sh $(BUILD)/bin $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@[ -n "$$ANALOGIE_TEST_PG" ] || echo "Skipped the PostgreSQL server tests: no server (ANALOGIE_TEST_PG=URI is not set); make test-postgres runs them with a server of its own."

# The tests of the clinic's server store against a throwaway PostgreSQL cluster of their own
# (tools/pg-test-server.sh), started for them and stopped and removed however they end. One at
# a time: one of them stops the server and starts it again. `make test` skips them.
PG_TESTS = ^(PostgresStore|PostgresAddress|Outbox)\.
test-postgres: build
	@tools/ensure-deps.sh postgresql
	tools/pg-test-server.sh run sh -c 'cd $(BUILD) && ctest --output-on-failure -R "$(PG_TESTS)"'

# The Debian package analogie_VERSION_ARCH.deb in $(BUILD) (CPack; dpkg-shlibdeps names the
# libraries it needs).
package: build
	@tools/ensure-deps.sh dpkg-dev file
	cmake --build $(BUILD) --target package

# The whole test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own folder. Any finding fails the run: UBSan stops at the first report, ASan at
# every error, LeakSanitizer at exit (third-party leaks only are suppressed, see the file).
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DSANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The whole tree built with clang into its own folder, every target instrumented for the fuzzers
# and the sanitizers: the fuzz targets, and the tree's second compiler (CI builds it with
# warnings as errors; its tests are not run).
FUZZ_BUILD ?= build-fuzz
fuzz-build: deps
	@tools/ensure-deps.sh clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DBUILD_FUZZERS=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every libFuzzer target for FUZZ_SECONDS each, from that folder.
FUZZ_SECONDS ?= 60
fuzz: fuzz-build
	FUZZ_BUILD=$(FUZZ_BUILD) tools/run-fuzzers.sh $(FUZZ_SECONDS)

# One whole scripted training through the host under valgrind's memcheck.
memcheck: build
	tools/memcheck.sh $(BUILD)

# clang-format on every tracked C++ file and clang-tidy (.clang-tidy) on src/, host/, tools/
# and tests/, with the compile commands of $(BUILD). Any finding fails (see
# tools/check-static.sh for listing paths that only report).
check: configure
	@tools/ensure-deps.sh clang-format clang-tidy
	tools/check-static.sh $(BUILD)

# The Windows build (32-bit, cross-compiled with MinGW) into build-windows/bin: the module DLL,
# libui.dll, the window library, analogie.exe and analogie-pack.exe, the archives (the native
# build's: its tools run here) and the DLLs and fonts the programs need beside them. The
# libraries come from tools/windows/build-deps.sh, built once from Debian's sources into
# ~/.cache/analogie-windows; a folder configured with another set of them is configured anew.
WINDOWS_BUILD ?= build-windows
windows: build
	@tools/windows/ensure-deps.sh
	@deps="$$(JOBS=$(JOBS) tools/windows/build-deps.sh)" && \
	  if ! grep -qx "WINDOWS_DEPS:PATH=$$deps" $(WINDOWS_BUILD)/CMakeCache.txt 2>/dev/null; then \
	    rm -rf $(WINDOWS_BUILD)/CMakeCache.txt $(WINDOWS_BUILD)/CMakeFiles; \
	    cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-i686.cmake \
	      -DWINDOWS_DEPS:PATH="$$deps" -DNATIVE_BUILD=$(CURDIR)/$(BUILD) $(CMAKE_FLAGS); \
	  fi
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows test programs that need no real window, run by ctest through Wine (as root,
# tools/windows/ensure-wine.sh installs it).
test-windows: windows
	@tools/windows/ensure-wine.sh
	cmake --build $(WINDOWS_BUILD) --target installer
	tools/windows/run-tests.sh $(WINDOWS_BUILD) $(JOBS)

# The installer, $(WINDOWS_BUILD)/analogie-setup.exe (NSIS).
installer-windows: windows
	cmake --build $(WINDOWS_BUILD) --target installer

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
