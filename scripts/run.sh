#!/usr/bin/env bash
# Installs what is missing, builds, and starts Qorvane. Without a display it
# starts the program on a virtual display, saves a screenshot and stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run
scripts/build.sh
dir=${QORVANE_BUILD_DIR:-build}
exe="$dir/window/qorvane"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$exe"
fi

shot="$(pwd)/$dir/screenshot.png"
echo "No display found: starting Qorvane on a virtual display (Xvfb)."
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 50); do
    xwininfo -root -tree 2>/dev/null | grep -q "Qorvane v" && break
    sleep 0.2
  done
  sleep 1
  import -window root "$2"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$exe" "$shot"
echo "Screenshot of the window: $shot"
