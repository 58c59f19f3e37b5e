#!/usr/bin/env bash
# Waits until a window of the given X class is visible on $DISPLAY and
# prints its id; fails when none is within 30 s.
#   scripts/wait-window.sh CLASS
set -euo pipefail
for _ in $(seq 60); do
  window=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | head -1 || true)
  if [[ -n "$window" ]]; then
    echo "$window"
    exit 0
  fi
  sleep 0.5
done
exit 1
