#!/usr/bin/env bash
# Builds the .deb from the build folder and checks it as Debian would:
# lintian --pedantic finds no error or warning, it depends on a font with
# Chinese characters, and it carries the manual page and the change log.
# Usage: package_test.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v lintian >/dev/null || fail "lintian is missing: scripts/setup.sh test installs it"
(cd "$out" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$out/cpack.log")"
deb=$(find "$out" -maxdepth 1 -name 'qorvane_*.deb' | head -n 1)
[[ -n $deb ]] || fail "cpack made no .deb: $(cat "$out/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq '(^|, )fonts-wqy-microhei \| fonts-noto-cjk(,|$)' <<<"$depends" ||
  fail "Depends names no Chinese font: $depends"
grep -Eq '<[^@> ]+@[^> ]+>' <<<"$(dpkg-deb -f "$deb" Maintainer)" ||
  fail "the Maintainer field has no contact address: $(dpkg-deb -f "$deb" Maintainer)"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/share/man/man1/qorvane.1.gz ./usr/share/doc/qorvane/changelog.gz; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done

# Errors and warnings fail; pedantic and informational notes are shown.
lintian --pedantic --info "$deb" >"$out/lintian.log" 2>&1 || true
cat "$out/lintian.log"
if grep -E '^[EW]: ' "$out/lintian.log"; then fail "lintian reports errors or warnings"; fi
echo "package clean: $(basename "$deb")"
