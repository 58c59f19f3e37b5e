#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build test
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir "${QORVANE_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
# The Windows build and its tests, under Wine.
scripts/test-windows.sh
# CI, or anyone who asks, also runs the suite under ASan and UBSan
# (a few minutes from scratch on two cores).
if [[ "${CI:-}" == true || "${QORVANE_SANITIZE:-}" == 1 ]]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan
fi
