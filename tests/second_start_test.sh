#!/usr/bin/env bash
# A second start brings the running window forward: the real program is
# started, its window minimised and another window made the active one;
# a second start must end with code 0, say nothing, show no window of its
# own and write no file, and the first window must then be mapped, not
# iconic, and the active window. Runs on a display with a window manager:
# under tests/x11_session.sh on Linux; for the Windows program under Wine
# with WINE_RUN naming the build's wine-run.sh, on the display given, where
# it starts openbox when no window manager runs.
# Usage: second_start_test.sh PROGRAM
set -euo pipefail
exe=$1
run=()
[[ -n ${WINE_RUN:-} ]] && run=("$WINE_RUN")
for tool in xdotool xprop xwininfo xmessage; do
  command -v "$tool" >/dev/null || { echo "second_start_test.sh: $tool is missing" >&2; exit 2; }
done
work=$(mktemp -d)
first= other= wm=
cleanup() {
  [[ -n $other ]] && kill "$other" 2>/dev/null
  [[ -n $first ]] && kill "$first" 2>/dev/null
  [[ -n $wm ]] && kill "$wm" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "second_start_test.sh: $*" >&2; exit 1; }

home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache

# Every wait is for a condition, bounded only against a hang.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1200); do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what"
}
windows() { xdotool search --onlyvisible --name '^Qorvane v' 2>/dev/null || true; }
one_window() { [[ $(windows | wc -l) -eq 1 ]]; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
normal() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }
mapped() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
active() { [[ $(xdotool getactivewindow 2>/dev/null) == $(($1)) ]]; }
forward() { mapped "$1" && normal "$1" && active "$1"; }

# A window manager runs when the window the root names for it exists.
wm_running() {
  local wm_id
  wm_id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [[ -n $wm_id ]] && xprop -id "$wm_id" >/dev/null 2>&1
}
if ! wm_running; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  wait_for "openbox did not start" wm_running
fi

"${run[@]}" "$exe" >"$work/first.log" 2>&1 &
first=$!
wait_for "the first start showed no window: $(head -c 2000 "$work/first.log")" one_window
id=$(windows)
xdotool windowminimize "$id"
wait_for "the window could not be minimised" iconic "$id"
# Another program's window takes the focus meanwhile.
xmessage -name other "another program" 2>/dev/null &
other=$!
wait_for "the other window did not become active" \
  bash -c '[[ -n $(xdotool search --onlyvisible --classname other) ]] &&
    [[ $(xdotool getactivewindow) == $(xdotool search --onlyvisible --classname other | head -1) ]]'
iconic "$id" || fail "the window was restored before the second start"

# What the second start could write: the login's files, and under Wine the
# users' folders of the prefix (the Templates folder among them).
folders=("$home")
if [[ -n ${WINE_RUN:-} ]]; then
  prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
  [[ -d $prefix/drive_c/users ]] && folders+=("$prefix/drive_c/users")
fi
listing() { find "${folders[@]}" -printf '%p %s\n' 2>/dev/null | sort; }
before=$(listing)
status=0
"${run[@]}" "$exe" >"$work/second.out" 2>"$work/second.err" || status=$?
((status == 0)) || fail "the second start ended with code $status"
[[ ! -s $work/second.out ]] || fail "the second start printed: $(head -c 500 "$work/second.out")"
[[ ! -s $work/second.err ]] || fail "the second start said: $(head -c 500 "$work/second.err")"
after=$(listing)
[[ $before == "$after" ]] || fail "the second start left files: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"

wait_for "the first window did not come forward (WM_STATE: $(xprop -id "$id" WM_STATE | tr '\n' ' '), active: $(xdotool getactivewindow 2>/dev/null), window: $((id)))" forward "$id"
one_window || fail "the second start showed a window of its own"
echo "second_start_test.sh: the first window came forward, restored and active"
