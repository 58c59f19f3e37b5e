#!/usr/bin/env bash
# Start-up as the user sees it: each process timed from exec to its window's
# first content under Xvfb (bench/xcontent.c: the first damage after which
# the window is no longer one colour), the program against the probe window
# with one line of Chinese text, in interleaved rounds; prints the medians
# and the median of the rounds' ratios.
# usage: bench/first-content.sh [PROGRAM] [ROUNDS]   (default: the build's qorvane, 21)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build bench
dir=${QORVANE_BUILD_DIR:-build}
scripts/build.sh >/dev/null
prog=$(realpath "${1:-$dir/window/qorvane}")
rounds=${2:-21}
floor=$(realpath "$dir/bench/qorvane_probe_text")
probe="$dir/bench/xcontent"
[[ "$probe" -nt bench/xcontent.c ]] || cc -O2 -Wall -o "$probe" bench/xcontent.c -lX11 -lXdamage
probe=$(realpath "$probe")

scratch=$(mktemp -d)
mkdir -m 700 "$scratch/run"
Xvfb -displayfd 4 -screen 0 1280x900x24 -nolisten tcp 4>"$scratch/display" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done

# A home and runtime folder of their own, no session bus: nothing of the
# user's is touched and no running Qorvane counts as a previous instance.
run() {
  env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" \
    DISPLAY=":$(cat "$scratch/display")" LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" \
    "$probe" -- "$@" | grep -o 'content_ms=[0-9.-]*' | cut -d= -f2
}
run "$prog" >/dev/null
run "$floor" --stay >/dev/null
program=()
text=()
ratios=()
for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then
    y=$(run "$floor" --stay); x=$(run "$prog")
  else
    x=$(run "$prog"); y=$(run "$floor" --stay)
  fi
  program+=("$x"); text+=("$y"); ratios+=("$(echo "$x / $y" | bc -l)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
printf 'first content: program %.1f ms, one-line text window %.1f ms, median ratio %.2f (%d rounds, load %s)\n' \
  "$(median "${program[@]}")" "$(median "${text[@]}")" "$(median "${ratios[@]}")" "$rounds" "$(cut -d' ' -f1 /proc/loadavg)"
