#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the Windows build under Wine on a
# virtual display, after typing "wm_us", with WenQuanYi Micro Hei linked to
# the window's fonts so that the Chinese captions render.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows run
[[ -f build-win64/build.ninja ]] || cmake --preset win64
cmake --build build-win64 --target qorvane
out=${1:-docs/screenshot-windows.png}
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  run=build-win64/wine-run.sh
  # Every font the controls ask for falls back to WenQuanYi for the
  # characters it lacks.
  for face in "MS Sans Serif" "Microsoft Sans Serif" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    "$run" reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
      /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null
  done
  "$run" build-win64/window/qorvane.exe &
  for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --class qorvane.exe 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    sleep 0.5
  done
  [[ -n "${window:-}" ]] || { echo "screenshot-windows.sh: the window did not appear" >&2; exit 1; }
  sleep 2
  xdotool type --delay 80 "wm_us"
  sleep 2
  import -window root /tmp/qorvane-windows-root.png
  WINEPREFIX=$PWD/build-win64/wineprefix wineserver -k || true
'
convert /tmp/qorvane-windows-root.png -trim +repage -define png:exclude-chunks=date,time -strip "$out"
echo "$out"
