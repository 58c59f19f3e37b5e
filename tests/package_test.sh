#!/usr/bin/env bash
# Builds the .deb from the build folder and checks it as Debian would:
# lintian --pedantic finds no error or warning, it depends on a font with
# Chinese characters, it carries both programs, their manual pages and the
# change log, its copyright file is machine-readable, and its programs are
# built with Debian's hardening flags.
# Usage: package_test.sh BUILD_DIR [CPACK [hardened|plain]]
#   plain: a build made without the hardening flags (a Debug build, such as
#   the sanitizers'), whose package is checked for everything else.
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
flags=${3:-hardened}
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
for file in ./usr/bin/qorvane-lookup ./usr/share/man/man1/qorvane.1.gz \
  ./usr/share/man/man1/qorvane-lookup.1.gz ./usr/share/doc/qorvane/changelog.gz; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
dpkg-deb -x "$deb" "$out/root"

# The copyright file in Debian's machine-readable form, with the program's
# licence and those of the headers the table comes from.
copyright=$out/root/usr/share/doc/qorvane/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: public-domain and ZPL-2.1 and LGPL-2.1+ and NCSA-LLVM' "$copyright" ||
  fail "the copyright file does not give the table's licences"
for license in MIT public-domain ZPL-2.1 LGPL-2.1+ NCSA-LLVM; do
  grep -qx "License: $license" "$copyright" || fail "the copyright file has no $license licence text"
done

# Built with Debian's hardening flags: position-independent, relocations
# read-only and bound at load, the stack protector; and every source of the
# programs compiled with _FORTIFY_SOURCE, which shows in a binary only where
# a call has a checked form.
# (readelf's output is read whole: grep -q would end the pipe early.)
if [[ $flags == hardened ]]; then
for program in qorvane qorvane-lookup; do
  binary=$out/root/usr/bin/$program
  grep -q 'Type: *DYN' <<<"$(readelf -h "$binary")" || fail "$program is not position-independent"
  grep -q GNU_RELRO <<<"$(readelf -l "$binary")" || fail "$program has no read-only relocations"
  grep -Eq 'FLAGS.*(BIND_NOW| NOW)' <<<"$(readelf -d "$binary")" ||
    fail "$program is not bound at load (BIND_NOW)"
  grep -q ' __stack_chk_fail' <<<"$(readelf --dyn-syms -W "$binary")" || fail "$program has no stack protector"
done
python3 - "$build/compile_commands.json" <<'PY' || fail "sources compiled without Debian's flags"
import json, sys
product = ("/runtime/", "/database/", "/definition/", "/resources/", "/platform/", "/window/", "/lookup/")
wanted = ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-Werror=format-security")
commands = [c for c in json.load(open(sys.argv[1])) if any(p in c["file"] for p in product)
            and "/tests/" not in c["file"] and "/bench/" not in c["file"]]
missing = [c["file"] for c in commands if not all(w in c["command"].split() for w in wanted)]
print(f"{len(commands)} sources of the programs, {len(missing)} without the flags: {missing[:5]}")
sys.exit(1 if missing or not commands else 0)
PY
else
  echo "a build without the hardening flags (Debug): they are not checked"
fi

# Errors and warnings fail; pedantic and informational notes are shown.
lintian --pedantic --info "$deb" >"$out/lintian.log" 2>&1 || true
cat "$out/lintian.log"
if grep -E '^[EW]: ' "$out/lintian.log"; then fail "lintian reports errors or warnings"; fi
echo "package clean: $(basename "$deb")"
