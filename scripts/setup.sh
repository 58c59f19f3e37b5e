#!/usr/bin/env bash
# Installs the Debian packages a task needs, and nothing when they are all there.
# Usage: scripts/setup.sh build|run|test|bench|fuzz|regen|windows ...
set -euo pipefail

declare -A wanted=(
  [build]="cmake ninja-build g++ qt6-base-dev libfontconfig-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev file"
  [run]="xvfb xauth x11-utils imagemagick xdotool fonts-wqy-microhei libqt6svg6"
  [test]="fonts-wqy-microhei libqt6svg6 desktop-file-utils appstream file"
  [bench]="python3 fonts-wqy-microhei"
  [fuzz]="clang libclang-rt-14-dev"
  [regen]="mingw-w64-common gcc-mingw-w64-i686"
  [windows]="cmake ninja-build g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth fonts-wqy-microhei nsis zip unzip python3 xdotool imagemagick"
)

packages=()
for task in "$@"; do
  [[ -n "${wanted[$task]+x}" ]] || { echo "setup.sh: unknown task '$task'" >&2; exit 2; }
  read -r -a list <<<"${wanted[$task]}"
  packages+=("${list[@]}")
done

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
((${#missing[@]} == 0)) && exit 0

sudo=()
((EUID == 0)) || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
