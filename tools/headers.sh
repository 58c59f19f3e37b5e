#!/usr/bin/env bash
# Prints the folder of the mingw-w64 headers the table is made from, after
# fetching them once: Debian 13's mingw-w64-common, pinned by version below.
# The package holds only headers and is fetched with Debian's own client,
# from a source list of this script's own (not the machine's), checked
# against Debian's archive keys, and unpacked without installing it; the
# cross compiler stays the machine's.
#
#   tools/headers.sh           (caches in build/headers, or $QORVANE_BUILD_DIR/headers)
#   tools/headers.sh --version prints the package and version only
set -euo pipefail
package=mingw-w64-common
version=12.0.0-5
suite=trixie
if [[ ${1:-} == --version ]]; then
  echo "$package $version"
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QORVANE_BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
dest=$build/headers/$package-$version
include=$dest/usr/share/mingw-w64/include
if [[ -f $include/windows.h ]]; then
  echo "$include"
  exit 0
fi

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -f $keyring ]] || { echo "headers: $keyring is missing (package debian-archive-keyring)" >&2; exit 1; }
apt=$build/headers/apt
rm -rf "$apt" "$dest.partial"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/download"
echo "deb [signed-by=$keyring] http://deb.debian.org/debian $suite main" >"$apt/sources.list"
options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o Dir::Etc::sourceparts=- -o "Dir::State::lists=$apt/lists"
  -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -o Debug::NoLocking=1 -q)
apt-get "${options[@]}" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; echo "headers: cannot read Debian's $suite package list" >&2; exit 1; }
(cd "$apt/download" && apt-get "${options[@]}" download "$package=$version") >"$apt/download.log" 2>&1 ||
  { cat "$apt/download.log" >&2; echo "headers: Debian no longer serves $package $version" >&2; exit 1; }
deb=("$apt/download/${package}_"*.deb)
mkdir -p "$dest.partial"
dpkg-deb -x "${deb[0]}" "$dest.partial"
[[ -f $dest.partial/usr/share/mingw-w64/include/windows.h ]] || { echo "headers: $package $version holds no windows.h" >&2; exit 1; }
mv "$dest.partial" "$dest"
rm -rf "$apt"
echo "$include"
