#!/usr/bin/env bash
# Runs every benchmark once, briefly, as a test: it fails when a benchmark
# program fails or reports an error, never on a time. The 1,000,000-line
# growth cases are left to scripts/bench.sh.
# Usage: smoke.sh BENCH_BINARY_DIR
set -uo pipefail
dir=$1
status=0
for bench in qorvane_bench_lookup qorvane_bench_files qorvane_bench_listview qorvane_bench_window qorvane_bench_process; do
  out=$("$dir/$bench" --benchmark_min_time=0.001 --benchmark_filter=-/1000000 2>&1)
  code=$?
  if ((code != 0)) || grep -q "ERROR OCCURRED" <<<"$out"; then
    echo "$bench failed (exit $code):"
    echo "$out"
    status=1
  else
    echo "$bench: $(grep -c '^BM_' <<<"$out") benchmarks ran"
  fi
done
exit $status
