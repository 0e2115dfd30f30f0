#!/usr/bin/env bash
# One headless script, two trainings, through the Linux host and through the Windows one under
# Wine: the results records (with the settings text each carries) and the answer journals must
# be the same bytes, and the screenshots the same pictures within the reference pictures'
# tolerance (compare-frames.py).
#
#   tools/windows/same-behaviour.sh LINUX_BIN WINDOWS_BIN
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
linux="$(cd "$1" && pwd)"
windows="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=(--headless --script "$root/tools/memcheck/training.txt" --screen 1024x768
  --start-time "2026-03-02 10:00:00" --train 7,1 --train 7,2
  --set CkKlawiatura=1 --set CkMysz=1 --set CkEkran=1
  --set CkCzasReakcji=1 --set ECzasReakcji=1 --set CkCzasTreningu=1 --set ECzasTreningu=5)
for side in linux windows; do mkdir -p "$work/$side/shots"; done
# The Windows build ships no speech synthesiser: the Linux host runs as on a machine without one
# too, its espeak-ng library found first as a file that is no library (the window says so
# either way, in the same words).
mkdir -p "$work/no-speech"
: >"$work/no-speech/libespeak-ng.so.1"
LD_LIBRARY_PATH="$work/no-speech${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$linux/host" "${args[@]}" --results-json "$work/linux/results.jsonl" \
  --answers-json "$work/linux/answers.jsonl" --screenshots "$work/linux/shots" >"$work/linux/out.txt" 2>&1
# Wine names this machine's files from its drive Z:.
WINEDEBUG=-all wine "$windows/analogie.exe" "${args[@]}" --results-json "Z:$work/windows/results.jsonl" \
  --answers-json "Z:$work/windows/answers.jsonl" --screenshots "Z:$work/windows/shots" \
  >"$work/windows/out.txt" 2>&1
status=0
for file in results.jsonl answers.jsonl; do
  # Two trainings: two records, and the answers of both.
  if ! [ -s "$work/linux/$file" ] || { [ $file = results.jsonl ] && [ "$(wc -l <"$work/linux/$file")" -ne 2 ]; }; then
    echo "the Linux host wrote no $file of two trainings" >&2
    status=1
  fi
  if cmp -s "$work/linux/$file" "$work/windows/$file"; then
    echo "$file: the same bytes"
  else
    echo "$file differs:" >&2
    diff <(tr ',' '\n' <"$work/linux/$file") <(tr ',' '\n' <"$work/windows/$file") | head -20 >&2
    status=1
  fi
done
python3 "$here/compare-frames.py" "$work/linux/shots" "$work/windows/shots" || status=1
exit $status
