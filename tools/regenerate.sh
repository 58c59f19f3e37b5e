#!/usr/bin/env bash
# Regenerates resources/constants.txt from the mingw-w64 headers that
# tools/headers.sh pins (their package and version go to
# resources/constants.headers), and, beside it, the values the
# compiler computed for it, tests/fixtures/constant_values.txt, which the VB
# interpreter test compares the table with; prints the
# generator's summary, then runs the oracle (tools/oracle.sh), which fails
# when any checked line disagrees with the compiler.
#
#   tools/regenerate.sh        (builds in build/, or $QORVANE_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QORVANE_BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build

"$root/scripts/setup.sh" build regen
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target qorvane_tablegen >/dev/null
include=$(QORVANE_BUILD_DIR=$build "$root/tools/headers.sh")
nice "$build/tools/qorvane_tablegen" --include "$include" --work "$build/tablegen" --out "$root/resources/constants.txt" \
  --values "$root/tests/fixtures/constant_values.txt"
"$root/tools/headers.sh" --version >"$root/resources/constants.headers"
# The oracle checks this run's table, in each name's own context.
QORVANE_ORACLE_GEN=$build/tablegen "$root/tools/oracle.sh"
