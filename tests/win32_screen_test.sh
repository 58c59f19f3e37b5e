#!/usr/bin/env bash
# Runs the screen and keyboard tests at a screen DPI with a window manager
# on the display, as a desktop has one: maximising a window is the window
# manager's to do, and Wine leaves it undone without one.
# Usage: win32_screen_test.sh DPI WINE_RUN PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$0")
# A window manager runs when the window the root names for it exists: one
# that has ended leaves the name behind.
wm_running() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [[ -n $id ]] && xprop -id "$id" >/dev/null 2>&1
}
wm=
if ! wm_running; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    wm_running && break
    sleep 0.1
  done
fi
"$here/win32_dpi_test.sh" "$@"
