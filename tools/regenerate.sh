#!/usr/bin/env bash
# Regenerates resources/constants.txt (and, beside it, the values the
# compiler computed for it, tests/fixtures/constant_values.txt, which the VB
# interpreter test compares the table with) from the mingw-w64 headers, prints the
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
nice "$build/tools/qorvane_tablegen" --work "$build/tablegen" --out "$root/resources/constants.txt" \
  --values "$root/tests/fixtures/constant_values.txt"
# The oracle checks this run's table, in each name's own context.
QORVANE_ORACLE_GEN=$build/tablegen "$root/tools/oracle.sh"
