#!/usr/bin/env bash
# Installs the Debian packages a task needs, and nothing when they are all there.
# Usage: scripts/setup.sh build|run|test|bench|fuzz|regen|windows|windows-i686 ...
#
# apt refuses to start while another apt or dpkg process holds its locks, as
# the daily update does on a machine that has just booted: the script waits
# for them to be free, for at most QORVANE_APT_WAIT seconds (default 600),
# then goes on; past that it fails, naming the lock.
set -euo pipefail

declare -A wanted=(
  [build]="cmake ninja-build g++ pkgconf qt6-base-dev libxcb1-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev file"
  [run]="xvfb xauth x11-utils imagemagick xdotool openbox fonts-wqy-microhei libqt6svg6"
  [test]="fonts-wqy-microhei libqt6svg6 desktop-file-utils appstream file lintian python3 xvfb xauth x11-utils xdotool openbox"
  [bench]="python3 fonts-wqy-microhei xvfb xauth gcc libx11-dev libxdamage-dev bc"
  [fuzz]="clang libclang-rt-14-dev"
  [regen]="mingw-w64-common gcc-mingw-w64-i686 g++-mingw-w64-i686-win32"
  [windows-i686]="g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev"
  [windows]="cmake ninja-build g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth x11-utils openbox fonts-wqy-microhei nsis zip unzip python3 xdotool imagemagick"
)

packages=()
for task in "$@"; do
  [[ -n "${wanted[$task]+x}" ]] || { echo "setup.sh: unknown task '$task'" >&2; exit 2; }
  read -r -a list <<<"${wanted[$task]}"
  packages+=("${list[@]}")
done

missing=()
declare -A seen=()
for pkg in "${packages[@]}"; do
  [[ -z "${seen[$pkg]+x}" ]] || continue
  seen[$pkg]=1
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
((${#missing[@]} == 0)) && exit 0

# apt's and dpkg's lock files (tests point this elsewhere).
read -r -a locks <<<"${QORVANE_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
wait_limit=${QORVANE_APT_WAIT:-600}
deadline=$((SECONDS + wait_limit))

# The first of the lock files that a process holds (its POSIX lock is listed in
# /proc/locks as major:minor:inode, in hex, hex, decimal); fails when none is.
held_lock() {
  local file dev key
  for file in "${locks[@]}"; do
    [[ -e $file ]] || continue
    dev=$(stat -L -c %d "$file")
    key=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
      "$(stat -L -c %i "$file")")
    if grep -q " $key " /proc/locks 2>/dev/null; then
      echo "$file"
      return 0
    fi
  done
  return 1
}

wait_for_locks() {
  local file said=
  while file=$(held_lock); do
    if ((SECONDS >= deadline)); then
      echo "setup.sh: $file is still held by another package manager after ${wait_limit} s; try again when it has finished" >&2
      exit 1
    fi
    [[ -n $said ]] || { echo "Waiting for another package manager to release $file ..."; said=1; }
    sleep 2
  done
}

# Runs an apt command once the locks are free; when it fails because another
# process took a lock in between, waits again.
apt_run() {
  local status
  while true; do
    wait_for_locks
    status=0
    "$@" || status=$?
    ((status == 0)) && return 0
    held_lock >/dev/null && ((SECONDS < deadline)) || return "$status"
  done
}

sudo=()
((EUID == 0)) || sudo=(sudo)
echo "Installing: ${missing[*]}"
apt_run "${sudo[@]}" apt-get update -qq
apt_run "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout="$wait_limit" "${missing[@]}" >/dev/null
