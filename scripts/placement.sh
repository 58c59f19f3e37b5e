#!/usr/bin/env bash
# Starts Qorvane again and again under a real window manager (openbox on a
# virtual display, 1024 x 768) and counts how many times its window opened
# centred on the screen and at its design size, with its minimum size right
# from the first moment it is seen. Prints one line per start and a summary;
# fails unless every start was right.
#
# Usage: scripts/placement.sh [STARTS] [EXECUTABLE]   (default 50, build/window/qorvane)
#
# Centred: the outer rectangle (window and frame) centred on the screen to
# within a pixel. Design size: the inner size 679 x 427 (10185 x 6405 twips
# at 15 twips a pixel), or the minimum where the frame makes that smaller
# than the outer minimum. Minimum: an outer minimum of 687 x 454, that is the
# inner minimum the window manager is told equals 687 x 454 less the frame,
# when the window is first seen and when it has settled.
set -euo pipefail
cd "$(dirname "$0")/.."
starts=${1:-50}
exe=$(realpath "${2:-${QORVANE_BUILD_DIR:-build}/window/qorvane}")
[[ -x $exe ]] || { echo "placement.sh: no program at $exe (build it first)" >&2; exit 2; }
if [[ -z ${QORVANE_PLACEMENT_SESSION:-} ]]; then
  scripts/setup.sh run >/dev/null
  exec env QORVANE_PLACEMENT_SESSION=1 tests/x11_session.sh "$0" "$starts" "$exe"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w, h}')

# Geometry of a client window: "x y w h left right top bottom minw minh".
geometry() {
  local id=$1 info extents hints
  info=$(xwininfo -id "$id")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  [[ -n $extents ]] || extents="0 0 0 0"
  hints=$(xprop -id "$id" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
  [[ -n $hints ]] || hints="0 0"
  awk -v e="$extents" -v m="$hints" '
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2}
    END {print x, y, w, h, e, m}' <<<"$info"
}

good=0 centred=0 sized=0 minimum=0
for ((i = 1; i <= starts; i++)); do
  home=$work/home-$i
  mkdir -p "$home"
  HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=xcb "$exe" \
    >"$work/log" 2>&1 &
  pid=$!
  id=
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name '^Qorvane v' 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && break
    sleep 0.01
  done
  if [[ -z $id ]]; then
    echo "start $i: no window; the program said: $(head -c 2000 "$work/log")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    continue
  fi
  read -r _ _ first_w first_h fl fr ft fb first_minw first_minh < <(geometry "$id")
  sleep 1
  read -r x y w h fl fr ft fb minw minh < <(geometry "$id")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  fw=$((fl + fr)) fh=$((ft + fb))
  outer_x=$((x - fl)) outer_y=$((y - ft)) outer_w=$((w + fw)) outer_h=$((h + fh))
  want_w=$((679 > 687 - fw ? 679 : 687 - fw)) want_h=$((427 > 454 - fh ? 427 : 454 - fh))
  dx=$((2 * outer_x + outer_w - screen_w)) dy=$((2 * outer_y + outer_h - screen_h))
  ok_centre=0 ok_size=0 ok_min=0
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) && ok_centre=1
  ((w == want_w && h == want_h)) && ok_size=1
  ((first_minw == 687 - fw && first_minh == 454 - fh && minw == 687 - fw && minh == 454 - fh)) && ok_min=1
  centred=$((centred + ok_centre)) sized=$((sized + ok_size)) minimum=$((minimum + ok_min))
  ((ok_centre && ok_size && ok_min)) && good=$((good + 1))
  printf 'start %2d: outer %dx%d at %d,%d (frame %d %d %d %d); inner %dx%d (first seen %dx%d); minimum %dx%d (first seen %dx%d)%s%s%s\n' \
    "$i" "$outer_w" "$outer_h" "$outer_x" "$outer_y" "$fl" "$fr" "$ft" "$fb" "$w" "$h" "$first_w" "$first_h" \
    "$minw" "$minh" "$first_minw" "$first_minh" \
    "$( ((ok_centre)) || echo ' NOT CENTRED')" "$( ((ok_size)) || echo " NOT ${want_w}x${want_h}")" \
    "$( ((ok_min)) || echo ' WRONG MINIMUM')"
done
echo "of $starts starts: $centred centred, $sized at the design size, $minimum with the minimum from the first moment; $good right in all three"
((good == starts))
