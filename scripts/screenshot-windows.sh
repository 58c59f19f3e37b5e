#!/usr/bin/env bash
# Takes docs/screenshot-windows.png (96 DPI) and docs/screenshot-windows-144dpi.png,
# and the same in English (docs/screenshot-windows-english.png and
# -english-144dpi.png): the Windows build under Wine on a virtual display with
# a window manager (openbox), after typing "wm_us", with WenQuanYi Micro Hei
# linked to the window's fonts so that the Chinese captions render. Wine
# takes the user's language from the locale environment: zh_CN for the
# Chinese window, en_US for the English one. The prefix's DPI is put back
# afterwards.
#   scripts/screenshot-windows.sh [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows run
[[ -f build-win64/build.ninja ]] || cmake --preset win64
cmake --build build-win64 --target qorvane
out=${1:-docs}
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  set -euo pipefail
  out=$1
  run=build-win64/wine-run.sh
  key="HKCU\\Control Panel\\Desktop"
  # Every font the controls ask for falls back to WenQuanYi for the
  # characters it lacks.
  for face in "MS Sans Serif" "Microsoft Sans Serif" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    "$run" reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
      /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null
  done
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap "\"$run\" reg delete \"$key\" /v LogPixels /f >/dev/null 2>&1 || true; kill $wm 2>/dev/null || true" EXIT
  for shot in "zh_CN 96" "zh_CN 144" "en_US 96" "en_US 144"; do
    read -r locale dpi <<<"$shot"
    "$run" reg add "$key" /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null
    if [[ $locale == zh_CN ]]; then
      LC_ALL=zh_CN.UTF-8 "$run" build-win64/window/qorvane.exe &
    else
      LC_ALL= LANG=en_US.UTF-8 "$run" build-win64/window/qorvane.exe &
    fi
    app=$!
    window=
    for _ in $(seq 60); do
      window=$(xdotool search --onlyvisible --class qorvane.exe 2>/dev/null | head -1 || true)
      [[ -n "$window" ]] && break
      sleep 0.5
    done
    [[ -n "$window" ]] || { echo "screenshot-windows.sh: the window did not appear" >&2; exit 1; }
    sleep 2
    xdotool type --delay 150 "wm_us"
    sleep 5
    import -window root /tmp/qorvane-windows-root-$locale-$dpi.png
    WINEPREFIX=$PWD/build-win64/wineprefix wineserver -k || true
    wait "$app" || true
  done
' screenshot-windows "$out"
for locale in zh_CN en_US; do
  for dpi in 96 144; do
    name=screenshot-windows
    [[ $locale == zh_CN ]] || name+=-english
    [[ $dpi == 96 ]] || name+=-${dpi}dpi
    convert /tmp/qorvane-windows-root-$locale-$dpi.png -trim +repage \
      -define png:exclude-chunks=date,time -strip "$out/$name.png"
    echo "$out/$name.png"
  done
done
