#!/usr/bin/env bash
# Checks every integer line of resources/constants.txt against the real
# Windows-target compiler: each line becomes a static assertion
#   _Static_assert((long long)(NAME) == VALUE, ...)
# compiled (-fsyntax-only) where the macros are those in force at the end of
# the header group the generator read (replayed from the group's final
# definitions), with the types of a header of that group that parses as C. Reports how many lines were checked,
# how many agree and how many could not be reached, and fails when a checked
# line disagrees or fewer than 60,000 lines were checked.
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

# Where each line holds comes from a fresh run of the generator, which must
# give the committed table byte for byte.
rm -rf "$work"
mkdir -p "$work"
"$build/tools/qorvane_tablegen" --work "$work/gen" --out "$work/constants.txt" >/dev/null
if ! cmp -s "$work/constants.txt" "$table"; then
  echo "oracle: resources/constants.txt is not what the headers give; run tools/regenerate.sh" >&2
  exit 1
fi

# One assertion file per group: the group's types and final macros, a failing canary
# (proof that assertion failures are seen), then one assertion per line.
tr -d '\r' <"$table" | awk -F'\t' -v work="$work" -v gen="$work/gen" '
  FILENAME == ARGV[1] { prelude[$1] = $2; next }
  FILENAME == ARGV[2] { if (!(($2) in group)) group[$2] = $1; next }
  {
    total++
    eq = index($0, "=")
    name = substr($0, 1, eq - 1); value = substr($0, eq + 1)
    if (value !~ /^-?[0-9]+$/) next
    integers++
    if (!($0 in group)) { unplaced++; next }
    g = group[$0]
    file = work "/check_" g ".c"
    if (!(g in started)) {
      started[g] = 1
      print "#include <" prelude[g] ">" > file
      print "#include \"" gen "/" g ".final.h\"" > file
      print "_Static_assert(0, \"canary\");" > file
      lines[g] = 3
      order[++ngroups] = g
    }
    lit = value "LL"
    if (value == "-9223372036854775808") lit = "(-9223372036854775807LL - 1)"
    lines[g]++
    print "_Static_assert((long long)(" name ") == " lit ", \"" FNR "\");" > file
    print g "\t" lines[g] "\t" FNR > (work "/map.txt")
  }
  END {
    for (i = 1; i <= ngroups; i++) print "_Static_assert(0, \"canary\");" > (work "/check_" order[i] ".c")
    printf "%d\t%d\t%d\n", total, integers, unplaced > (work "/counts.txt")
  }
' "$work/gen/groups.txt" "$work/gen/provenance.txt" -

# Compile each group and sort its assertion lines into agree, disagree and
# unreachable (any other error on the line, e.g. a name the group lacks).
: >"$work/results.txt"
while IFS=$'\t' read -r g prelude flags; do
  src=$work/check_$g.c
  [[ -f $src ]] || continue
  last=$(wc -l <"$src")
  eval "$cc -fsyntax-only -w $flags \"\$src\"" 2>"$work/check_$g.log" || true
  awk -v g="$g" -v src="$src" -v last="$last" '
    FILENAME == ARGV[1] { if ($1 == g) tableline[$2] = $3; next }
    index($0, src ":") == 1 && / error: / {
      rest = substr($0, length(src) + 2)
      split(rest, p, ":"); n = p[1] + 0
      if ($0 ~ /static assertion failed/) failed[n] = 1; else other[n] = 1
    }
    END {
      if (!failed[3] || !failed[last]) { print "oracle: the canaries of group " g " were not reported" > "/dev/stderr"; broken = 1 }
      for (n in tableline) {
        s = "agree"
        if (broken || other[n]) s = "unreachable"; else if (failed[n]) s = "disagree"
        print s "\t" tableline[n]
      }
    }
  ' "$work/map.txt" "$work/check_$g.log" >>"$work/results.txt"
done <"$work/gen/groups.txt"

read -r total integers unplaced <"$work/counts.txt"
agree=$(grep -c '^agree' "$work/results.txt" || true)
disagree=$(grep -c '^disagree' "$work/results.txt" || true)
failed=$(grep -c '^unreachable' "$work/results.txt" || true)
checked=$((agree + disagree))
echo "oracle: table lines:              $total"
echo "oracle: integer lines:            $integers"
echo "oracle: checked:                  $checked"
echo "oracle: agree:                    $agree"
echo "oracle: disagree:                 $disagree"
echo "oracle: could not reach:          $((unplaced + failed)) ($unplaced hold at the end of no group, $failed did not compile there)"
if ((disagree > 0)); then
  echo "oracle: lines that disagree (first 20):" >&2
  grep '^disagree' "$work/results.txt" | cut -f2 | sort -n | head -20 | while read -r n; do
    sed -n "${n}p" "$table" | tr -d '\r' >&2
  done
  exit 1
fi
if ((checked < 60000)); then
  echo "oracle: fewer than 60,000 lines checked" >&2
  exit 1
fi
echo "oracle: every checked line agrees"
