#!/usr/bin/env bash
# Runs the Windows build's test programs through Wine with ctest, in a Wine prefix of the build
# folder's own (never the user's ~/.wine). One Wine server serves every test process of the run
# and is stopped however the run ends: started for each process anew, it would take most of the
# time.
#
#   tools/windows/run-tests.sh [BUILD_DIR [JOBS]]     (default build-windows, nproc)
set -euo pipefail
build="$(cd "${1:-build-windows}" && pwd)"
jobs="${2:-$(nproc)}"
command -v wine >/dev/null || {
  echo "wine is missing: run tools/windows/ensure-wine.sh as root" >&2
  exit 1
}
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialog when the prefix is made: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A window of a test (none should open one) has no display to go to.
unset DISPLAY
mkdir -p "$WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill' EXIT
# Made once; later runs find it made.
[ -f "$WINEPREFIX/.made" ] || { wineboot --init >/dev/null 2>&1 && touch "$WINEPREFIX/.made"; }
cd "$build"
ctest --output-on-failure -j "$jobs"
