#!/usr/bin/env bash
# Runs the screen and keyboard tests at a screen DPI with a window manager
# on the display, as a desktop has one: maximising a window is the window
# manager's to do, and Wine leaves it undone without one.
# Usage: win32_screen_test.sh DPI WINE_RUN PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$0")
wm=
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
"$here/win32_dpi_test.sh" "$@"
