#!/usr/bin/env bash
# Runs whole scripted trainings through the headless host under valgrind's memcheck and fails on
# any memory error or any definitely lost block (third-party leaks in
# tools/sanitizers/valgrind.supp excepted). Then measures the host's peak memory for the same
# run without valgrind.
#
#   tools/memcheck.sh [BUILD_DIR]        (default build; the host must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
bin=$root/$build/bin
[ -x "$bin/host" ] || { echo "No host in $bin: build first (make build)." >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed." >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Two trainings, each ended by its five-minute training time; the second shows that the first
# left nothing behind. Every input device is on, with a one-minute answer limit.
args=(--headless --script "$root/tools/memcheck/training.txt" --screen 1024x768
  --train 7,1 --train 7,2
  --set CkKlawiatura=1 --set CkMysz=1 --set CkEkran=1
  --set CkCzasReakcji=1 --set ECzasReakcji=1 --set CkCzasTreningu=1 --set ECzasTreningu=5)

echo "== memcheck: two whole trainings through $build/bin/host"
status=0
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=50 \
  --suppressions="$root/tools/sanitizers/valgrind.supp" --log-file="$work/valgrind.txt" \
  "$bin/host" "${args[@]}" --results-json "$work/valgrind.jsonl" >"$work/host.txt" 2>&1 || status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|total heap usage" \
  "$work/valgrind.txt" | sed 's/^==[0-9]*== *//'
if [ "$status" -ne 0 ]; then
  cat "$work/valgrind.txt" "$work/host.txt" >&2
  echo "memcheck found a problem (exit $status)." >&2
  exit 1
fi
[ "$(wc -l <"$work/valgrind.jsonl")" -eq 2 ] || { echo "Expected two results records." >&2; exit 1; }

echo "== peak memory of the same run"
/usr/bin/time -f "%M" -o "$work/rss.txt" "$bin/host" "${args[@]}" \
  --results-json "$work/plain.jsonl" >/dev/null 2>&1
peak_kb=$(tail -n 1 "$work/rss.txt")
echo "host peak resident memory: $((peak_kb / 1024)) MB ($peak_kb KB); limit 80 MB"
[ "$peak_kb" -lt $((80 * 1024)) ] || { echo "The host used 80 MB or more." >&2; exit 1; }
echo "memcheck: no errors, no definitely lost blocks."
