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
# (One already serving this prefix serves the run too.)
wineserver --persistent 2>/dev/null || true
trap 'wineserver --kill' EXIT
# Made once; later runs find it made. Then Wine's own services are started here, by a program
# whose output goes nowhere: started by the first test program instead, they would keep its
# output open, and ctest would wait for its end until the listing of its tests timed out.
[ -f "$WINEPREFIX/.made" ] || { wineboot --init >/dev/null 2>&1 && touch "$WINEPREFIX/.made"; }
wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
cd "$build"
ctest --output-on-failure -j "$jobs"
