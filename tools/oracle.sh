#!/usr/bin/env bash
# Checks every integer line of resources/constants.txt against the real
# Windows-target compiler, each name in its own context: a translation unit
# of the context's prelude (windows.h, winsock2.h and ws2tcpip.h for the SDK
# headers; ntddk.h for the kernel-mode ones, or the fallback the generator
# needed), then the one header that defines the name, then
#   _Static_assert(<NAME is not floating> && (sizeof(NAME) > 4 && <not a Long of a
#                  64-bit value in [2^31, 2^32)>
#                  ? (long long)(NAME) == VALUE
#                  : (unsigned int)(NAME) == (unsigned int)VALUE && VALUE fits a signed 32-bit int), ...)
# compiled with -fsyntax-only. No macro of the generator is replayed: only
# which header (and prelude) defines each name comes from the generator's
# run. Reports how many lines were checked, agree and could not be reached,
# and fails when any checked line disagrees or fewer than 97% of the integer
# lines were checked.
#
#   tools/oracle.sh            (uses build/, or $QORVANE_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QORVANE_BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
cc=i686-w64-mingw32-gcc
table=$root/resources/constants.txt
work=$build/oracle

"$root/scripts/setup.sh" build regen
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target qorvane_tablegen >/dev/null
include=$(QORVANE_BUILD_DIR=$build "$root/tools/headers.sh")

# Which header defines each line comes from a fresh run of the generator,
# which must give the committed table byte for byte.
rm -rf "$work"
mkdir -p "$work/checks"
if [[ -n ${QORVANE_ORACLE_GEN:-} ]]; then
  gen=$QORVANE_ORACLE_GEN  # a generator run already made (tools/regenerate.sh)
else
  gen=$work/gen
  nice "$build/tools/qorvane_tablegen" --include "$include" --work "$gen" --out "$work/constants.txt" >/dev/null
  if ! cmp -s "$work/constants.txt" "$table"; then
    echo "oracle: resources/constants.txt is not what the headers give; run tools/regenerate.sh" >&2
    exit 1
  fi
fi

# What a header needs before it ("sdk+KEY" contexts), the same table as the
# generator's tools/tablegen/Prerequisites.cpp, taken from the headers' own
# #error lines or first errors: defines first, includes after the SDK prelude.
prerequisite_defines() {
  case $1 in
    security | wininet | ntsecapi) echo '#define SECURITY_WIN32' ;;
    wsman) echo '#define WSMAN_API_VERSION_1_0' ;;
    mpr50) echo '#define MPR50 1' ;;
    ndis630) echo '#define UM_NDIS630' ;;
    ws03) printf '#define _WIN32_WINNT 0x0502\n#define NTDDI_VERSION 0x05020000\n' ;;
  esac
}
# Types that no header declares, as opaque structures (DirectDraw's kernel
# types for winddi.h, from headers mingw-w64 does not ship).
prerequisite_declarations() {
  case $1 in
    winddi | prntfont)
      cat <<'EOF'
typedef struct _VIDEOMEMORY VIDEOMEMORY;
typedef struct _DD_SURFACE_LOCAL DD_SURFACE_LOCAL, *PDD_SURFACE_LOCAL;
typedef struct _DD_SURFACECALLBACKS DD_SURFACECALLBACKS;
typedef struct _DD_PALETTECALLBACKS DD_PALETTECALLBACKS;
typedef struct _DD_HALINFO DD_HALINFO;
typedef struct _DD_DIRECTDRAW_GLOBAL DD_DIRECTDRAW_GLOBAL;
typedef struct _DD_CALLBACKS DD_CALLBACKS;
EOF
      ;;
    evcoll) echo 'typedef struct _EC_OBJECT_ARRAY_PROPERTY *EC_OBJECT_ARRAY_PROPERTY_HANDLE;' ;;
  esac
}
# The version every prelude targets, unless a prerequisite sets its own: the
# newest the headers know (sdkddkver.h's NTDDI_WIN10_NI); and OEMRESOURCE,
# for winuser.h's OBM_*, OIC_* and OCR_*.
target_defines='#define NTDDI_VERSION 0x0A00000C'
# A context "NAME@TAG" is NAME's at an older target, for the names only an
# older target defines: the generator's olderTargets(), tag by tag.
older_target() {
  local v
  case $1 in
    WINBLUE) v=0603 ;; WIN8) v=0602 ;; WIN7) v=0601 ;; VISTA) v=0600 ;;
    WS03) v=0502 ;; WINXP) v=0501 ;; WIN2K) v=0500 ;;
    *) echo "oracle: unknown target $1" >&2; exit 1 ;;
  esac
  printf '#define _WIN32_WINNT 0x%s\n#define WINVER 0x%s\n#define NTDDI_VERSION 0x%s0000\n' $v $v $v
}
target() {
  echo '#define OEMRESOURCE'
  if [[ $1 == *@* ]]; then older_target "${1#*@}"; else echo "$target_defines"; fi
}

prerequisite_includes() {
  local h
  case $1 in
    mmreg) h="mmreg.h" ;;
    lmcons) h="lmcons.h" ;;
    security | wsman | mpr50 | ndis630 | ws03 | winddi | evcoll) h="" ;;
    prntfont) h="winddi.h" ;;
    ado) h="adoint.h" ;;
    richedit) h="richedit.h" ;;
    usbioctl) h="usb.h usbioctl.h" ;;
    wininet) h="wininet.h" ;;
    ntsecapi) h="sspi.h ntsecapi.h" ;;
    wia) h="wia.h" ;;
    sapi) h="sapi.h" ;;
    gdiplus) h="gdiplus.h" ;;
    d3d | d3d8 | d3d9 | d3d10 | d3d10_1 | d3dx9 | ddraw | dsound | dinput | dplay8 | dmusici | strmif) h="$1.h" ;;
    ddrawi) h="ddrawint.h ddrawi.h" ;;
    vmr9) h="strmif.h d3d9.h" ;;
    hidusage | iprtrmib | commctrl | propsys | uiautomationcore | mfidl | mshtml | mapix | mapidefs | winldap | sql | dbghelp) h="$1.h" ;;
    *) echo "oracle: unknown prerequisite $1" >&2; exit 1 ;;
  esac
  for x in $h; do printf '#include <%s>\n' "$x"; done
}

# The preludes, each precompiled once (the oracle's own, not the generator's).
prelude() {
  local base=${1%@*}
  if [[ $base == sdk+* ]]; then
    local own
    own=$(prerequisite_defines "${base#sdk+}")
    if [[ $own == *NTDDI_VERSION* ]]; then echo '#define OEMRESOURCE'; else target "$1"; fi
    [[ -z $own ]] || echo "$own"
    prerequisite_declarations "${base#sdk+}"
    prelude_includes sdk
    prerequisite_includes "${base#sdk+}"
    return
  fi
  target "$1"
  prelude_includes "$base"
}
prelude_includes() {
  case $1 in
    sdk) printf '#include <windows.h>\n#include <winsock2.h>\n#include <ws2tcpip.h>\n' ;;
    sdkcxx) prelude_includes sdk ;;
    gl) printf '#include <windows.h>\n#include <winsock2.h>\n#include <ws2tcpip.h>\n#include <GL/gl.h>\n' ;;
    win | ddkwin) printf '#include <windows.h>\n' ;;
    ddk) printf '#include <ntddk.h>\n' ;;
    bare | ddkbare) ;;
    *) echo "oracle: unknown context $1" >&2; exit 1 ;;
  esac
}
# The language each context is compiled in: C, or C++ for the headers that
# are C++ only (-fpermissive lets ADO's unnamed members pass, and C++ spells
# _Static_assert static_assert).
lang_of() {
  case ${1%@*} in
    sdkcxx | sdk+ado | sdk+richedit) echo c++ ;;
    *) echo c ;;
  esac
}
flags_of() {
  local f="-isystem $include -idirafter $gen/stubs -I $work/ctx"
  [[ $1 == ddk* ]] && f="$f -I $include/ddk"
  [[ $(lang_of "$1") == c++ ]] && f="$f -fpermissive -D_Static_assert=static_assert"
  echo "$f -x $(lang_of "$1")"
}
mkdir -p "$work/ctx"
: >"$work/ctx/prelude.txt"
# The contexts are the plain ones and those the generator's run used.
for c in sdk win bare ddk ddkwin ddkbare gl sdkcxx $(cut -f3 "$gen/provenance.txt" | grep '^sdk+\|@' | sort -u); do
  prelude "$c" >"$work/ctx/oracle_$c.h"
  # shellcheck disable=SC2046
  nice $cc -w $(flags_of "$c") -x "$(lang_of "$c")-header" "$work/ctx/oracle_$c.h" -o "$work/ctx/oracle_$c.h.gch" 2>/dev/null || true
  # The headers the prelude itself includes: including one again changes
  # nothing, so all their lines share one check file (saves a unit each).
  # shellcheck disable=SC2046
  nice $cc -H -E -w $(flags_of "$c") "$work/ctx/oracle_$c.h" -o /dev/null 2>&1 |
    sed -n "s|^\.* $include/||p" | sort -u | sed "s|^|$c\t|" >>"$work/ctx/prelude.txt" || true
done

# One check file per header and context: the prelude, the header, a failing
# canary (proof that assertion failures are seen), one assertion per line,
# and a closing canary. The lines are cut as database/TableLine.h cuts them,
# and must agree with it: CR LF ends a line (the table has no other CR), and
# the name is what stands before the line's first "=".
tr -d '\r' <"$table" | awk -F'\t' -v work="$work/checks" '
  FILENAME == ARGV[1] { inprelude[$1 "\t" $2] = 1; next }
  FILENAME == ARGV[2] { header[$1] = $2; context[$1] = $3; next }
  {
    total++
    eq = index($0, "=")
    name = substr($0, 1, eq - 1); value = substr($0, eq + 1)
    if (value !~ /^-?[0-9]+$/) next
    integers++
    if (!(name in header)) { unplaced++; next }
    key = context[name] "\t" ((context[name] "\t" header[name]) in inprelude ? "(prelude)" : header[name])
    if (!(key in file)) {
      number[key] = ++nfiles
      file[key] = work "/" nfiles ".c"
      print key > (work "/" nfiles ".ctx")
      print "#include \"oracle_" context[name] ".h\"" > file[key]
      print "#include <" header[name] ">" > file[key]
      print "_Static_assert(0, \"canary\");" > file[key]
      lines[key] = 3
    }
    lit = value "LL"
    if (value == "-9223372036854775808") lit = "(-9223372036854775807LL - 1)"
    lines[key]++
    # A 64-bit value in [2^31, 2^32) that a Windows compiler types in 32
    # bits (an enumerator, a decimal literal) stands as the Long of its bits.
    printf "_Static_assert(__builtin_classify_type(%s) != 8 && (sizeof(%s) > 4 && !(%s < 0 && (long long)(%s) >= 2147483648LL && (long long)(%s) <= 4294967295LL) ? (long long)(%s) == %s : (unsigned int)(%s) == (unsigned int)(%s) && %s >= -2147483647LL - 1 && %s <= 2147483647LL), \"%d\");\n", name, name, lit, name, name, name, lit, name, lit, lit, lit, FNR > file[key]
    print number[key] "\t" lines[key] "\t" FNR > (work "/map.txt")
  }
  END {
    for (k in file) { print "_Static_assert(0, \"canary\");" > file[k]; close(file[k]) }
    printf "%d\t%d\t%d\n", total, integers, unplaced > (work "/counts.txt")
  }
' "$work/ctx/prelude.txt" "$gen/provenance.txt" -

# Compiles one check file and sorts its assertion lines into agree,
# disagree and unreachable (any other error on the line).
check() {
  local src=$1 n ctx hdr last
  n=$(basename "$src" .c)
  IFS=$'\t' read -r ctx hdr <"${src%.c}.ctx"
  last=$(wc -l <"$src")
  # Macro expansions are tracked, so an error in a macro's body is followed
  # by a note on the assertion line that expanded it.
  # shellcheck disable=SC2046
  LC_ALL=C nice $cc -fsyntax-only -w -fmax-errors=0 $(flags_of "$ctx") "$src" 2>"${src%.c}.log" || true
  awk -v n="$n" -v src="$src" -v last="$last" '
    FILENAME == ARGV[1] { if ($1 == n) tableline[$2] = $3; next }
    / error: / {
      if (pending) elsewhere = 1
      pending = 0
      if (index($0, src ":") != 1) { pending = 1; next }
      rest = substr($0, length(src) + 2)
      split(rest, p, ":"); k = p[1] + 0
      if ($0 ~ /static assertion failed/) failed[k] = 1; else other[k] = 1
      next
    }
    pending && index($0, src ":") == 1 && / note: in expansion of macro/ {
      rest = substr($0, length(src) + 2)
      split(rest, p, ":"); other[p[1] + 0] = 1
      pending = 0
    }
    END {
      if (pending) elsewhere = 1
      broken = !failed[3] || !failed[last] || elsewhere
      if (broken) print "oracle: " src " did not compile as expected (see its .log)" > "/dev/stderr"
      for (k in tableline) {
        s = "agree"
        if (broken || other[k]) s = "unreachable"; else if (failed[k]) s = "disagree"
        print s "\t" tableline[k]
      }
    }
  ' "$(dirname "$src")/map.txt" "${src%.c}.log" >"${src%.c}.result"
}
export -f check flags_of lang_of
export cc include gen work
find "$work/checks" -name '*.c' -print0 | sort -z | xargs -0 -n 1 -P 2 bash -c 'check "$0"'
cat "$work/checks/"*.result >"$work/results.txt" 2>/dev/null || : >"$work/results.txt"

read -r total integers unplaced <"$work/checks/counts.txt"
agree=$(grep -c '^agree' "$work/results.txt" || true)
disagree=$(grep -c '^disagree' "$work/results.txt" || true)
failed=$(grep -c '^unreachable' "$work/results.txt" || true)
checked=$((agree + disagree))
echo "oracle: table lines:              $total"
echo "oracle: integer lines:            $integers"
echo "oracle: checked:                  $checked ($(awk -v c="$checked" -v i="$integers" 'BEGIN { printf "%.1f%%", i ? 100 * c / i : 0 }'))"
echo "oracle: agree:                    $agree"
echo "oracle: disagree:                 $disagree"
echo "oracle: could not reach:          $((unplaced + failed)) ($unplaced have no header that compiles, $failed did not compile there)"
if ((disagree > 0)); then
  echo "oracle: lines that disagree (first 20):" >&2
  grep '^disagree' "$work/results.txt" | cut -f2 | sort -n | head -20 | while read -r n; do
    sed -n "${n}p" "$table" | tr -d '\r' >&2
  done
  exit 1
fi
if ((checked * 100 < integers * 97)); then
  echo "oracle: fewer than 97% of the integer lines checked" >&2
  exit 1
fi
echo "oracle: every checked line agrees"
