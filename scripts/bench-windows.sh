#!/usr/bin/env bash
# Builds the Windows probes and prints the Windows speed table (under Wine,
# on a virtual display): start-up against an empty Win32 window and one with
# a line of Chinese text, the keystroke, the copy, the size of qorvane.exe.
# With "phases", where the start-up goes instead, step by step
# (bench/win32/phases.py).
#   scripts/bench-windows.sh [runs]
#   scripts/bench-windows.sh phases [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
timing=bench/win32/startup.py
if [[ "${1:-}" == phases ]]; then
  timing=bench/win32/phases.py
  shift
fi
scripts/setup.sh windows
[[ -f build-win64/build.ninja ]] || cmake --preset win64
cmake --build build-win64 --target qorvane qorvane_probe_startup qorvane_probe_empty qorvane_probe_text qorvane_probe_floor qorvane_bench_win32 qorvane_probe_phases
mkdir -p build-win64/packages/stage
x86_64-w64-mingw32-strip -o build-win64/packages/stage/qorvane.exe build-win64/window/qorvane.exe
build-win64/wine-run.sh cmd /c exit >/dev/null  # makes the prefix when missing
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX=$PWD/build-win64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p
  status=0
  python3 "$0" build-win64 "$@" || status=$?
  wineserver -k || true
  exit $status' "$timing" "$@"
