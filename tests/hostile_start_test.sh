#!/usr/bin/env bash
# The real program started under hostile conditions set up from outside: a
# full disk, a read-only templates folder, signals, scarce memory and file
# handles, odd user-dirs settings. Whatever happens, it ends by itself or
# shows its window (it never hangs), says what went wrong, and leaves nothing
# in the templates folder. Mounts are made in a mount namespace of the test's
# own, which goes with it.
# Usage: [x11_session.sh] hostile_start_test.sh QORVANE
set -uo pipefail
exe=$(realpath "$1")

if [[ -z ${QORVANE_HOSTILE_NS:-} ]]; then
  flags=(--mount --propagation private)
  ((EUID == 0)) || flags+=(--map-root-user)
  if ! unshare "${flags[@]}" true 2>/dev/null; then
    echo "SKIP: no mount namespace to be had (unshare ${flags[*]})"
    exit 77
  fi
  QORVANE_HOSTILE_NS=1 exec unshare "${flags[@]}" "$0" "$@"
fi

work=$(mktemp -d /tmp/qorvane-hostile-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  grep -o " $work/[^ ]*" /proc/self/mounts | sort -r | while read -r m; do umount "$m"; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Every wait is for a condition, bounded only against a hang: far above any
# real start, even of a sanitizer build on a loaded machine.
guard=60

# A fresh login: home, runtime folder, a folder to start in.
fresh() {
  home=$work/$1
  mkdir -p "$home/run" "$home/cwd"
  chmod 700 "$home/run"
}

# start [ULIMIT-ARGS...]: the program in the background with the login's
# environment, on the platform $platform; sets pid and log. Qt's
# accessibility cache logs every widget it meets with its name: the window
# and the text of an error box show there.
n=0
platform=offscreen
start() {
  n=$((n + 1))
  log=$home/start-$n.log
  (
    cd "$home/cwd" || exit 126
    (($# == 0)) || ulimit "$@" || exit 126
    exec env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="${DISPLAY:-}" \
      QT_QPA_PLATFORM="$platform" QT_LOGGING_RULES=qt.accessibility.cache.debug=true "$exe"
  ) >"$log" 2>&1 &
  pid=$!
  pids+=("$pid")
}

running() { kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*zombie' "/proc/$pid/status" 2>/dev/null; }

# Waits until the condition holds or the guard passes.
until_true() {
  local end=$((SECONDS + guard))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

window_shown() {
  if [[ $platform == xcb ]]; then
    grep -q '"Qorvane v1\.0"' <<<"$(xwininfo -root -tree 2>/dev/null)"
  else
    grep -q 'name="Qorvane v1.0".*name = "Form1")rect=QRect(' "$log"
  fi
}
box_shows() { grep -q "name=\"$1\"" "$log"; }
ended() { ! running; }

# Waits for the program to end; sets status. Fails on a hang.
wait_end() {
  if ! until_true ended; then
    fail "$1: still running after $guard s: $(tail -c 400 "$log")"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
}

# Nothing of the program is left in the templates folder.
templates_empty() {
  local left
  left=$(ls -A "$home/Templates" 2>/dev/null)
  [[ -z $left ]] || fail "$1: left in the templates folder: $left"
}

error_box_shown() { grep -q 'name="错误" role=AlertMessage' "$log"; }
window_box_or_end() { window_shown || error_box_shown || ended; }

# A full disk: a small one, and one already full. The write's failure is
# what the box says; the partial file is gone before it shows.
for kind in small full; do
  fresh "disk-$kind"
  mkdir -p "$home/Templates"
  mount -t tmpfs -o size=1m tmpfs "$home/Templates" || { fail "mount tmpfs"; continue; }
  [[ $kind == full ]] && dd if=/dev/zero of="$home/Templates/filler" bs=64k 2>/dev/null
  start
  if until_true box_shows "磁盘已满"; then
    [[ ! -e $home/Templates/API_235.tmp ]] || fail "disk $kind: the partial file outlives the failed write"
  else
    fail "disk $kind: no disk-full box: $(grep -o 'name="[^"]*"' "$log" | tr '\n' ' ')"
  fi
  box_shows "下标越界" && fail "disk $kind: the box says the read found nothing"
  kill -TERM "$pid"
  wait_end "disk $kind"
  ((status == 0)) || fail "disk $kind: ended with status $status"
  rm -f "$home/Templates/filler"
  templates_empty "disk $kind"
done

# A read-only templates folder: the lock goes to the runtime folder, and a
# second start ends by itself while the first runs.
fresh readonly
mkdir -p "$home/Templates"
if mount -t tmpfs -o ro,size=1m tmpfs "$home/Templates"; then
  start
  first=$pid first_log=$log
  until_true box_shows "路径/文件访问错误" || fail "read-only: no box from the first start: $(tail -c 400 "$log")"
  start
  wait_end "read-only, second start"
  ((status == 0)) || fail "read-only: the second start ended with status $status"
  box_shows "路径/文件访问错误" && fail "read-only: the second start ran as well"
  pid=$first log=$first_log
  running || fail "read-only: the first start is gone"
  ls "$home/run"/qorvane-*.lock >/dev/null 2>&1 || fail "read-only: no lock in the runtime folder"
  kill -TERM "$pid"
  wait_end "read-only, first start"
  ((status == 0)) || fail "read-only: the first start ended with status $status"
  [[ -z $(ls -A "$home/run" | grep qorvane) ]] || fail "read-only: the lock outlives the program"
else
  fail "mount a read-only tmpfs"
fi

# SIGTERM (log-out), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) close the
# window as Alt+F4 does: the program ends by itself, and nothing is left.
for signal in TERM INT HUP; do
  fresh "signal-$signal"
  start
  until_true window_shown || fail "SIG$signal: no window: $(tail -c 400 "$log")"
  kill "-$signal" "$pid"
  wait_end "SIG$signal"
  ((status == 0)) || fail "SIG$signal: ended with status $status, not as by closing the window"
  templates_empty "SIG$signal"
done

# A signal at any moment of start-up ends it, with no working file or lock
# left behind.
for delay in 0.02 0.05 0.1 0.15 0.2 0.3 0.5; do
  fresh "early-$delay"
  start
  sleep "$delay"
  kill -TERM "$pid"
  wait_end "SIGTERM after $delay s"
  templates_empty "SIGTERM after $delay s"
done

# Too few file handles: the program ends at once, saying why, before it takes
# the lock or writes anything. A low soft limit is raised as far as allowed.
fresh handles
start -n 8
wait_end "ulimit -n 8"
((status != 0)) || fail "ulimit -n 8: ended as if it had run"
grep -q "文件太多" "$log" || fail "ulimit -n 8: no word of the cause: $(tail -c 400 "$log")"
((status != 133 && status != 134 && status != 139)) || fail "ulimit -n 8: died of signal $((status - 128))"
templates_empty "ulimit -n 8"
fresh soft-handles
start -S -n 8
until_true window_shown || fail "ulimit -S -n 8: no window: $(tail -c 400 "$log")"
kill -TERM "$pid"
wait_end "ulimit -S -n 8"
templates_empty "ulimit -S -n 8"

# User-dirs values the rules do not allow name no folder: the default one is
# used, and nothing is made in the folder the program was started from.
for value in 'rel/tpl' $'$HOME/line1\nline2'; do
  fresh "user-dirs-$n"
  mkdir -p "$home/.config"
  printf 'XDG_TEMPLATES_DIR="%s"\n' "$value" >"$home/.config/user-dirs.dirs"
  start
  until_true window_shown || fail "user-dirs $value: no window: $(tail -c 400 "$log")"
  [[ -z $(ls -A "$home/cwd") ]] || fail "user-dirs $value: made in the current folder: $(ls -A "$home/cwd")"
  [[ -d $home/Templates ]] || fail "user-dirs $value: the default folder was not used"
  kill -TERM "$pid"
  wait_end "user-dirs $value"
done

# Scarce memory, on a real display (where the accessibility bridge asks for
# the session bus, which needs a thread): the program shows its window,
# reports the failure in an error box, or ends; it never hangs, leaves
# nothing behind, and a later start runs. A box waits for its OK: a SIGTERM
# closes it as the user's log-out would.
if [[ -n ${DISPLAY:-} ]]; then
  platform=xcb
  for limit in 250000 200000 150000 100000; do
    fresh "memory-$limit"
    start -v "$limit"
    until_true window_box_or_end || fail "ulimit -v $limit: neither a window, a box nor an end: $(tail -c 400 "$log")"
    if error_box_shown && ! window_shown; then
      kill -TERM "$pid" 2>/dev/null || true
      wait_end "ulimit -v $limit"
      echo "ulimit -v $limit: an error box, closed by SIGTERM, status $status"
    elif window_shown; then
      kill -TERM "$pid"
      wait_end "ulimit -v $limit"
      ((status == 0)) || fail "ulimit -v $limit: the window was shown, but ended with status $status"
      echo "ulimit -v $limit: the window shown"
    else
      wait_end "ulimit -v $limit"
      echo "ulimit -v $limit: ended by itself, status $status: $(tail -c 200 "$log")"
    fi
    templates_empty "ulimit -v $limit"
    start
    until_true window_shown || fail "after ulimit -v $limit: the next start shows no window"
    kill -TERM "$pid"
    wait_end "after ulimit -v $limit"
  done
  platform=offscreen
else
  echo "no display: the memory cases are left out"
fi

((failures == 0)) || exit 1
echo "every hostile start ended in order"
