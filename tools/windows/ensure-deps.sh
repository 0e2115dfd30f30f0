#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs when any is missing: MinGW-w64 for 32-bit
# Windows with its zlib, the build systems of the libraries built from source
# (tools/windows/build-deps.sh) and what their configure scripts run, dpkg-dev for apt-get
# source, NSIS for the installer, and the header-only libraries the host compiles with. As root
# it runs apt-get; otherwise it prints the one line to run and fails.
set -euo pipefail
exec "$(dirname "$0")/../ensure-deps.sh" g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix \
  binutils-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev meson ninja-build dpkg-dev \
  autoconf automake libtool gtk-doc-tools gperf bison flex tcl m4 python3 nsis googletest \
  "$@"
