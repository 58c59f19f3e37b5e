#!/usr/bin/env bash
# qorvane-lookup timed as a script runs it: each query a whole process, from
# exec to exit, output to /dev/null; the queries in interleaved rounds; prints
# each query's median and its range. Compare with the window's start-up to
# its first content (bench/first-content.sh).
# usage: bench/lookup-command.sh [PROGRAM] [ROUNDS]   (default: the build's qorvane-lookup, 21)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QORVANE_BUILD_DIR:-build}
prog=$(realpath "${1:-$dir/lookup/qorvane-lookup}")
rounds=${2:-21}
[[ -x $prog ]] || { echo "no program at $prog: build the target qorvane-lookup" >&2; exit 2; }

queries=(
  "WM_USER"
  "--const WM_USER HWND_BROADCAST S_OK"
  "wm_user"
  "0x80070005"
  "1"
  "--prefix WM_"
  "--public --prefix WM_"
)
declare -A times
"$prog" WM_USER >/dev/null
for ((i = 0; i < rounds; i++)); do
  for query in "${queries[@]}"; do
    read -ra args <<<"$query"
    start=$EPOCHREALTIME
    "$prog" "${args[@]}" >/dev/null
    end=$EPOCHREALTIME
    times[$query]+="$(echo "($end - $start) * 1000" | bc -l) "
  done
done
stats() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {m=(NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2); printf "median %6.1f ms  (%.1f to %.1f)", m, v[1], v[NR]}'; }
echo "qorvane-lookup, exec to exit, $rounds rounds, load $(cut -d' ' -f1 /proc/loadavg):"
for query in "${queries[@]}"; do
  printf '  %-40s %s, %s lines\n' "$query" "$(stats <<<"${times[$query]}")" \
    "$(read -ra args <<<"$query"; "$prog" "${args[@]}" | wc -l)"
done
