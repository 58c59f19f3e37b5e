#!/usr/bin/env bash
# scripts/setup.sh while another package manager holds apt's lock: it waits
# for the lock and then installs; a lock held past the limit fails it with a
# message. The package tools are stand-ins (on PATH) that fail as apt does
# while the lock is held, and the lock is a file of the test's own.
# Usage: setup_lock_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
holder=
trap '[[ -n $holder ]] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

lock=$work/lock-frontend
: >"$lock"
mkdir "$work/bin"
# Holds a POSIX write lock on the file for the given seconds, as dpkg does.
cat >"$work/bin/hold-lock" <<'PERL'
#!/usr/bin/perl
use Fcntl;
open(my $f, '+<', $ARGV[0]) or die "open: $!";
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
fcntl($f, F_SETLK, $lock) or die "lock: $!";
print "held\n"; $| = 1;
sleep $ARGV[1];
PERL
# apt-get: fails at once while the lock is held, as apt does without a timeout.
cat >"$work/bin/apt-get" <<'PERL'
#!/usr/bin/perl
use Fcntl;
open(my $f, '+<', $ENV{QORVANE_APT_LOCKS}) or die "open: $!";
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
fcntl($f, F_SETLK, $lock) or do { print STDERR "E: Could not get lock $ENV{QORVANE_APT_LOCKS}\n"; exit 100 };
open(my $log, '>>', "$ENV{WORK}/apt.log"); print $log "@ARGV\n";
PERL
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"   # nothing is installed
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH QORVANE_APT_LOCKS=$lock WORK=$work

# Held for 4 s: setup waits, then both apt commands run.
coproc HOLD { exec "$work/bin/hold-lock" "$lock" 4; }
holder=$HOLD_PID
read -r _ <&"${HOLD[0]}"
start=$SECONDS
QORVANE_APT_WAIT=60 "$src/scripts/setup.sh" test >"$work/out" 2>&1 || fail "setup.sh failed while waiting: $(cat "$work/out")"
((SECONDS - start >= 3)) || fail "setup.sh did not wait for the lock ($((SECONDS - start)) s)"
grep -q '^update' "$work/apt.log" && grep -q 'install .*lintian' "$work/apt.log" ||
  fail "apt-get was not run for update and install: $(cat "$work/apt.log")"
grep -q 'Waiting for another package manager' "$work/out" || fail "no word of the wait: $(cat "$work/out")"
wait "$holder" || true
holder=

# Held longer than the limit: setup gives up after the limit with a message.
rm -f "$work/apt.log"
coproc HOLD { exec "$work/bin/hold-lock" "$lock" 30; }
holder=$HOLD_PID
read -r _ <&"${HOLD[0]}"
start=$SECONDS
if QORVANE_APT_WAIT=3 "$src/scripts/setup.sh" test >"$work/out" 2>&1; then fail "setup.sh went on under a held lock"; fi
((SECONDS - start < 20)) || fail "setup.sh waited $((SECONDS - start)) s, past its limit of 3"
grep -q "$lock is still held" "$work/out" || fail "the failure does not name the lock: $(cat "$work/out")"
[[ ! -e $work/apt.log ]] || fail "apt-get ran under a held lock"
echo "setup waits for the package manager's lock"
