#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as a package would (prefix /usr)
# and checks the installed desktop files with the freedesktop validators.
# Usage: install_test.sh BUILD_DIR [CMAKE]
set -euo pipefail
build=$1
cmake=${2:-cmake}
id=io.github.qorvane.Qorvane

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >/dev/null
usr=$stage/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml

# Exactly these files, and nothing of the build's own (libraries, tests, tools).
expected=(
  bin/qorvane
  bin/qorvane-lookup
  share/applications/$id.desktop
  share/doc/qorvane/changelog.gz
  share/doc/qorvane/copyright
  share/icons/hicolor/128x128/apps/$id.png
  share/icons/hicolor/256x256/apps/$id.png
  share/icons/hicolor/32x32/apps/$id.png
  share/icons/hicolor/48x48/apps/$id.png
  share/icons/hicolor/64x64/apps/$id.png
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/qorvane-lookup.1.gz
  share/man/man1/qorvane.1.gz
  share/metainfo/$id.metainfo.xml
)
actual=$(cd "$usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ "$actual" == "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]] ||
  fail "installed files differ from the expected set:"$'\n'"$actual"
for program in qorvane qorvane-lookup; do
  [[ -x $usr/bin/$program ]] || fail "bin/$program is not executable"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"

# The entry starts the installed binary and names the installed icon.
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(key Exec)" == qorvane ]] || fail "Exec is '$(key Exec)', not the installed qorvane"
[[ "$(key Icon)" == "$id" ]] || fail "Icon is '$(key Icon)', not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $id.desktop"

# Each fixed-size icon is a square PNG of the size its folder names.
for size in 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "${size}x${size} icon is $(file -b "$icon")"
done
file -b "$usr/share/icons/hicolor/scalable/apps/$id.svg" | grep -q "SVG" ||
  fail "the scalable icon is not an SVG"
# The manual page reads as one.
man_page=$usr/share/man/man1/qorvane.1.gz
zcat "$man_page" | grep -q '^\.TH QORVANE 1' || fail "qorvane.1.gz is not the manual page"
zcat "$usr/share/man/man1/qorvane-lookup.1.gz" | grep -q '^\.TH QORVANE\\-LOOKUP 1' ||
  fail "qorvane-lookup.1.gz is not the lookup's manual page"
echo "installed tree valid"
