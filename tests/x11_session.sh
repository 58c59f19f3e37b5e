#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb, 1024 x 768) under a real
# window manager (openbox), with Qt's X11 platform, and ends both after it.
# Usage: x11_session.sh COMMAND [ARG ...]
set -euo pipefail
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "x11_session.sh: $tool is missing (scripts/setup.sh test installs it)" >&2; exit 2; }
done
work=$(mktemp -d)
xvfb= wm=
cleanup() {
  [[ -n $wm ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 2; }
export DISPLAY=:$(head -n 1 "$work/display")

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager is ready once it names itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
  { echo "openbox did not start: $(cat "$work/openbox.log")" >&2; exit 2; }

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$@"
