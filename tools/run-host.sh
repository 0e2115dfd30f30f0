#!/usr/bin/env bash
# Starts the program in its real window; without a display says so and names the headless mode.
set -euo pipefail
bin="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set). For automation use the headless mode: $bin/host --headless --script FILE" >&2
  exit 1
fi
if [ -x "$bin/host" ]; then exec "$bin/host" "$@"; fi
exec "$bin/demo" "$@"
