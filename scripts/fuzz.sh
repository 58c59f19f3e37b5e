#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one,
# one after the other, for the given number of seconds (default 600) on a
# copy of its seed corpus. Findings (crash-*, leak-*, timeout-*) are written
# to build-fuzz/findings/<target>/.
# Usage: scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build fuzz

seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_number_rules fuzz_lookup fuzz_loader fuzz_diskfiles)

dir=build-fuzz
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQORVANE_BUILD_FUZZERS=ON -DQORVANE_BUILD_BENCH=OFF -DBUILD_TESTING=OFF
fi
cmake --build "$dir" -j 2 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  findings="$dir/findings/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/
  log="$dir/findings/$target.log"
  echo "== $target: ${seconds} s"
  if "$dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
    runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "   no finding; ${runs:-?} executions (log: $log)"
  else
    status=1
    echo "   FINDING: see $log and $findings/"
    tail -n 30 "$log"
  fi
done
exit "$status"
