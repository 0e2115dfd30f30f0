#!/usr/bin/env bash
# Whole headless runs of the host, each timed by /usr/bin/time: the start to the first task
# frame saved as PNG, and a thirty-minute training answered by keyboard (an answer every few
# seconds, 1.8 million milliseconds of virtual time), at 1024 x 768 and 1920 x 1080. Prints
# min, median and max of the wall time and of the peak resident memory for each.
#
#   bench/headless.sh [BUILD_DIR] [RUNS]        (default build, 7 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
host=$build/bin/host
runs=${2:-7}
[ -x "$host" ] || { echo "No host at $host: build first (make build)." >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is not installed (apt-get install time)." >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'wait 7000\nscreenshot %s/first.png\n' "$work" >"$work/first.txt"
{
  echo "wait 9000"
  for ((t = 9000; t < 1800000; t += 4600)); do
    printf 'key Down\nwait 300\nkey Insert\nwait 300\nkey Enter\nwait 4000\n'
  done
  echo "wait 5000"
} >"$work/training.txt"

measure() {  # NAME SIZE ARGS...: RUNS runs, then one line of figures
  local name=$1 size=$2
  shift 2
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do
    SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %M' -a -o "$work/times" "$host" --headless \
      --screen "$size" --results-json "$work/r.jsonl" "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; exit 1; }
  done
  python3 - "$name" "$size" "$work/times" <<'PY'
import statistics as st, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[3]) if l.strip()]
t = sorted(r[0] for r in rows); m = sorted(r[1] / 1024 for r in rows)
print(f"{sys.argv[1]:<22} {sys.argv[2]:>9}  wall s min {t[0]:.3f} median {st.median(t):.3f} "
      f"max {t[-1]:.3f}   peak MiB min {m[0]:.1f} median {st.median(m):.1f} max {m[-1]:.1f}")
PY
}

echo "$(nproc) cores, $runs runs each"
for size in 1024x768 1920x1080; do
  measure "first task frame" "$size" --script "$work/first.txt" --train 1,1
  # A lower threshold of 0 keeps the level whatever share the keys happen to get right, so the
  # training runs its whole thirty minutes instead of ending at the first failed block.
  measure "30-minute training" "$size" --script "$work/training.txt" --train 1,1 \
    --set CkCzasTreningu=1 --set ECzasTreningu=30 --set EPoziomNizszy=0
done
