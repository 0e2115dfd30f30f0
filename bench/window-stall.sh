#!/usr/bin/env bash
# The window's longest stall while another session holds the clinic server's results table
# locked: the host's real window on Xvfb, its results on a throwaway PostgreSQL cluster (its
# tables made first), the table locked for the whole run, the window closed after SECONDS
# by the signal a desktop's logout sends. The host reports how long it went at worst without
# taking input (ANALOGIE_REPORT_LONGEST_STALL).
#
#   bench/window-stall.sh [BIN_DIR] [SECONDS]      (defaults: build/bin, 30)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-build/bin}" && pwd)"
seconds="${2:-30}"
work="$(mktemp -d "${TMPDIR:-/tmp}/window-stall.XXXXXX")"
chmod 0755 "$work"
xvfb=""
locker=""
cleanup() {
  [ -n "$locker" ] && kill "$locker" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  "$here/tools/pg-test-server.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

admin="$("$here/tools/pg-test-server.sh" start "$work/pg")"
psql "$admin" -qc "CREATE DATABASE stall"
db="postgresql://postgres@/stall?host=$work/pg"
mkdir -p "$work/data"
# The first run as the tables' owner makes them.
XDG_DATA_HOME="$work/data" "$bin/host" --db "$db" --export-csv "$work/empty.csv" >/dev/null

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n 1 "$work/display")"

psql "$db" -qc "BEGIN; LOCK TABLE trainings IN ACCESS EXCLUSIVE MODE;
                SELECT pg_sleep($((seconds + 30))); ROLLBACK;" >/dev/null 2>&1 &
locker=$!
sleep 1
start=$(date +%s.%N)
DISPLAY="$display" XDG_DATA_HOME="$work/data" ANALOGIE_REPORT_LONGEST_STALL=1 \
  timeout -s TERM -k 120 "$seconds" "$bin/host" --db "$db" --screen 1280x800 \
  >"$work/out" 2>&1 || true
end=$(date +%s.%N)
grep "longest stall" "$work/out" || { echo "no report:" >&2; cat "$work/out" >&2; }
printf 'the run took %.1f s (the window was asked to close after %s s)\n' \
  "$(echo "$end - $start" | bc)" "$seconds"
