#!/usr/bin/env bash
# The programs' command lines as a script uses them. qorvane-lookup on the
# built-in table: its exit codes, what goes to standard output and what to
# standard error, the line ends. The window program: --help and --version
# print and end with code 0 without a display, touching nothing in the
# user's folders.
# Usage: command_line_test.sh VERSION lf|crlf WINDOW|- [RUNNER...] LOOKUP
#   WINDOW: the window program, or - where it cannot be run so (Windows);
#   RUNNER: what runs LOOKUP (wine-run.sh for the Windows build).
set -euo pipefail
version=$1
eol=$2
window=$3
shift 3
case $eol in lf) eol=$'\n' ;; crlf) eol=$'\r\n' ;; *) echo "lf or crlf, not $eol" >&2; exit 2 ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run ARGS...: the exit code in $status, the outputs in $work/out and $work/err.
run() {
  status=0
  "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}
lookup() { run "${program[@]}" "$@"; }
program=("$@")

# expect STATUS OUT ERR-PATTERN ARGS...: exactly OUT on standard output, a
# standard error that matches ERR-PATTERN (grep -E; empty: nothing at all).
expect() {
  local want_status=$1 want_out=$2 err_pattern=$3
  shift 3
  lookup "$@"
  [[ $status == "$want_status" ]] || fail "$*: exit code $status, not $want_status"
  printf '%s' "$want_out" >"$work/want"
  cmp -s "$work/want" "$work/out" || fail "$*: standard output is $(od -c "$work/out" | head -5)"
  if [[ -z $err_pattern ]]; then
    [[ ! -s $work/err ]] || fail "$*: standard error says $(cat "$work/err")"
  else
    tr -d '\r' <"$work/err" | grep -Eq -- "$err_pattern" || fail "$*: standard error says $(cat "$work/err")"
  fi
}

expect 0 "WM_USER = &H400$eol" "" WM_USER
expect 0 "Private Const WM_USER = &H400${eol}Private Const HWND_BROADCAST = &HFFFF&$eol" "" \
  --const wm_user HWND_BROADCAST
expect 1 "" "^qorvane-lookup: NO_SUCH_CONSTANT: no such constant$" NO_SUCH_CONSTANT
expect 2 "" "^qorvane-lookup: unknown option --bogus$" --bogus WM_USER
expect 2 "" "^qorvane-lookup: nothing to look up" --public

# A declaration longer than a VB line is continued as the copy continues it:
# every line within VB's 1,023 characters, each but the last ending " _".
lookup --const SQL_ODBC_KEYWORDS
[[ $status == 0 ]] || fail "--const SQL_ODBC_KEYWORDS: exit code $status"
lines=$(grep -c . "$work/out")
continued=$(tr -d '\r' <"$work/out" | grep -c ' _$' || true)
longest=$(tr -d '\r' <"$work/out" | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
((lines > 1 && continued == lines - 1 && longest <= 1023)) ||
  fail "--const SQL_ODBC_KEYWORDS: $lines lines, $continued continued, the longest $longest characters"
head -n 1 "$work/out" | grep -q '^Private Const SQL_ODBC_KEYWORDS = "' ||
  fail "--const SQL_ODBC_KEYWORDS: $(head -c 80 "$work/out")"
with_cr=$(grep -c $'\r$' "$work/out" || true)
want_cr=0
[[ $eol == $'\r\n' ]] && want_cr=$lines
[[ $with_cr == "$want_cr" ]] || fail "--const SQL_ODBC_KEYWORDS: $with_cr of $lines lines end in CR LF"

# Every constant of a value, in any notation the search box takes.
for number in -2147024891 2147942405 '&H80070005' 0x80070005; do
  lookup --public "$number"
  [[ $status == 0 ]] || fail "$number: exit code $status"
  grep -qx "Public Const E_ACCESSDENIED = &H80070005&${eol%$'\n'}" "$work/out" ||
    fail "$number: E_ACCESSDENIED is not listed"
  [[ $(grep -c . "$work/out") -gt 5 ]] || fail "$number: only $(grep -c . "$work/out") lines"
done

lookup --prefix wm_setf
[[ $status == 0 ]] || fail "--prefix wm_setf: exit code $status"
printf 'WM_SETFOCUS%sWM_SETFONT%s' "$eol" "$eol" >"$work/want"
cmp -s "$work/want" "$work/out" || fail "--prefix wm_setf: $(od -c "$work/out" | head -5)"

lookup --help
[[ $status == 0 ]] && head -1 "$work/out" | grep -q '^Usage: qorvane-lookup' || fail "--help"
lookup --version
[[ $status == 0 ]] && grep -qx "qorvane-lookup $version${eol%$'\n'}" "$work/out" || fail "--version"

if [[ $# == 1 ]]; then
  # Run directly, not under Wine: a full disk, and an argument in UTF-8.
  status=0
  "${program[@]}" --prefix WM_ >/dev/full 2>"$work/err" || status=$?
  [[ $status == 3 ]] || fail "output to a full disk: exit code $status"
  grep -q 'cannot write the output' "$work/err" || fail "output to a full disk: $(cat "$work/err")"
  expect 1 "" "^qorvane-lookup: 常量: no such constant$" 常量
fi

if [[ $window != - ]]; then
  mkdir "$work/home"
  # No display of any kind: a toolkit started anyway would abort.
  window_run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
      -u XDG_CACHE_HOME QT_QPA_PLATFORM=xcb HOME="$work/home" \
      "$window" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  }

  window_run --help
  [[ $status == 0 ]] || fail "--help: exit code $status, $(cat "$work/err")"
  head -1 "$work/out" | grep -qx 'Usage: qorvane \[--help | --version\]' ||
    fail "--help printed $(cat "$work/out")"
  grep -q 'qorvane-lookup' "$work/out" || fail "--help does not point to qorvane-lookup"

  # The first of the two decides; other arguments are ignored.
  window_run WM_USER --version --help
  [[ $status == 0 ]] || fail "--version: exit code $status, $(cat "$work/err")"
  [[ $(cat "$work/out") == "qorvane $version" ]] || fail "--version printed $(cat "$work/out")"
  [[ ! -s $work/err ]] || fail "--version wrote to standard error: $(cat "$work/err")"

  [[ -z $(ls -A "$work/home") ]] ||
    fail "left in the home folder: $(find "$work/home" -mindepth 1 | tr '\n' ' ')"

  # Without them the toolkit starts, and without a display it cannot.
  window_run WM_USER 2>/dev/null
  [[ $status != 0 ]] || fail "without --help or --version the program did not try to start its window"

fi

if ((failures)); then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "all checks passed"
