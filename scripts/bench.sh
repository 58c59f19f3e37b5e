#!/usr/bin/env bash
# Builds and runs every benchmark with repetitions on Qt's offscreen platform,
# then prints the table of medians against the targets.
# REPETITIONS (default 5) sets the repetitions of each benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build bench
scripts/build.sh
dir=${QORVANE_BUILD_DIR:-build}
out="$dir/bench-results"
mkdir -p "$out"
reps=${REPETITIONS:-5}
export QT_QPA_PLATFORM=offscreen
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load: $(cut -d' ' -f1-3 /proc/loadavg)"
for bench in qorvane_bench_process qorvane_bench_window qorvane_bench_lookup qorvane_bench_files qorvane_bench_listview; do
  echo "Running $bench ..."
  "$dir/bench/$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$bench.json" --benchmark_out_format=json >"$out/$bench.txt" 2>&1
done
echo "Load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/report.py "$out"/qorvane_bench_process.json "$out"/qorvane_bench_window.json \
  "$out"/qorvane_bench_files.json \
  "$out"/qorvane_bench_lookup.json
echo "Full output: $out/"
