#!/usr/bin/env bash
# Cross-builds the Windows programs and tests into build-win64/ and runs the
# tests under Wine, on one virtual display, in the build's own Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
[[ -f build-win64/build.ninja ]] || cmake --preset win64
cmake --build --preset win64
# One display and one Wine server for the whole run: each test then starts
# in a fraction of a second instead of booting its own.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX=$PWD/build-win64/wineprefix
  wineserver -p
  status=0
  ctest --preset win64 "$@" || status=$?
  wineserver -k || true
  exit $status' ctest-under-wine "$@"
