#!/usr/bin/env bash
# Starts the host in its real window; without a display says so in one line and names the
# headless mode.
set -euo pipefail
bin="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): the window cannot open; without a display run $bin/host --headless --script FILE [--train P1,P2]..." >&2
  exit 1
fi
exec "$bin/host" "$@"
