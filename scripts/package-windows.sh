#!/usr/bin/env bash
# Builds the Windows packages into build-win64/packages/ and checks them
# under Wine:
#   Qorvane-<version>-win64.zip        qorvane.exe, qorvane-lookup.exe, LICENSE.txt,
#                                      COPYRIGHT.txt, README.txt
#   Qorvane-<version>-win64-setup.exe  the installer (NSIS)
#   Qorvane-<version>-win32.zip        the same for 32-bit Windows (i686)
# The check installs silently, starts the installed program and waits for its
# window, closes it, asks the installed lookup for a declaration, uninstalls,
# and fails if any file, the shortcut or the uninstall entry is left.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows windows-i686 run
[[ -f build-win64/build.ninja ]] || cmake --preset win64
cmake --build build-win64 --target qorvane qorvane-lookup

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
out=build-win64/packages
stage=$out/stage
rm -rf "$out"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/qorvane.exe" build-win64/window/qorvane.exe
x86_64-w64-mingw32-strip -o "$stage/qorvane-lookup.exe" build-win64/lookup/qorvane-lookup.exe
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
# The .deb's copyright file: the table's sources and their licences.
sed 's/$/\r/' pkg/copyright >"$stage/COPYRIGHT.txt"
sed 's/$/\r/' pkg/windows/README.txt >"$stage/README.txt"

# check_exe EXE OBJDUMP MACHINE: at most 6 MB, built for the machine, and
# needing nothing but Windows' own DLLs.
check_exe() {
  local exe=$1 objdump=$2 machine=$3 size dlls dll
  size=$(stat -c %s "$exe")
  echo "$exe: $size bytes"
  ((size <= 6 * 1000 * 1000)) || { echo "package-windows.sh: $exe is over 6 MB" >&2; exit 1; }
  "$objdump" -f "$exe" | grep -q "architecture: $machine," ||
    { echo "package-windows.sh: $exe is not built for $machine" >&2; exit 1; }
  dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|SHELL32.DLL|MSVCRT.DLL|ADVAPI32.DLL) ;;
      *) echo "package-windows.sh: $exe needs $dll" >&2; exit 1 ;;
    esac
  done
}
check_exe "$stage/qorvane.exe" x86_64-w64-mingw32-objdump i386:x86-64
check_exe "$stage/qorvane-lookup.exe" x86_64-w64-mingw32-objdump i386:x86-64

# check_texts ZIP: the licence texts are there, as the source has them, with
# CR LF line ends.
check_texts() {
  local zip=$1 name source
  for name in LICENSE.txt COPYRIGHT.txt; do
    case $name in LICENSE.txt) source=LICENSE ;; COPYRIGHT.txt) source=pkg/copyright ;; esac
    unzip -p "$zip" "$name" | cmp -s - <(sed 's/$/\r/' "$source") ||
      { echo "package-windows.sh: $name in $zip is not $source with CR LF line ends" >&2; exit 1; }
  done
  unzip -p "$zip" COPYRIGHT.txt | grep -q 'License: ZPL-2.1' &&
    unzip -p "$zip" COPYRIGHT.txt | grep -q 'License: LGPL-2.1+' &&
    unzip -p "$zip" COPYRIGHT.txt | grep -qi 'public domain' ||
    { echo "package-windows.sh: COPYRIGHT.txt in $zip misses a licence of the table's sources" >&2; exit 1; }
}

zip="$out/Qorvane-$version-win64.zip"
(cd "$stage" && zip -q -X "../$(basename "$zip")" qorvane.exe qorvane-lookup.exe LICENSE.txt COPYRIGHT.txt README.txt)

# The 32-bit program, in a zip of its own. It is checked as above but not
# run: that would need a 32-bit Wine (wine32:i386).
[[ -f build-win32-i686/build.ninja ]] || cmake --preset win32-i686
cmake --build --preset win32-i686
stage32=$out/stage-i686
mkdir -p "$stage32"
i686-w64-mingw32-strip -o "$stage32/qorvane.exe" build-win32-i686/window/qorvane.exe
i686-w64-mingw32-strip -o "$stage32/qorvane-lookup.exe" build-win32-i686/lookup/qorvane-lookup.exe
cp "$stage/LICENSE.txt" "$stage/COPYRIGHT.txt" "$stage/README.txt" "$stage32/"
check_exe "$stage32/qorvane.exe" i686-w64-mingw32-objdump i386
check_exe "$stage32/qorvane-lookup.exe" i686-w64-mingw32-objdump i386
zip32="$out/Qorvane-$version-win32.zip"
(cd "$stage32" && zip -q -X "../$(basename "$zip32")" qorvane.exe qorvane-lookup.exe LICENSE.txt COPYRIGHT.txt README.txt)
unzip -tq "$zip32"
check_texts "$zip32"
echo "$zip32"
setup="$out/Qorvane-$version-win64-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" -DOUTFILE="$(realpath -m "$setup")" \
  pkg/windows/qorvane.nsi
echo "$zip"
echo "$setup"

# The check, in the build's Wine prefix.
unzip -tq "$zip"
check_texts "$zip"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  setup=$1
  export WINEPREFIX=$PWD/build-win64/wineprefix WINEDEBUG=-all
  run=build-win64/wine-run.sh
  drive=$WINEPREFIX/drive_c
  folder="$drive/Program Files/Qorvane"
  shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Qorvane.lnk"
  key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Qorvane"
  fail() { echo "installer check: $*" >&2; wineserver -k || true; exit 1; }

  "$run" "$setup" /S
  wineserver -w
  for file in qorvane.exe qorvane-lookup.exe LICENSE.txt COPYRIGHT.txt README.txt Uninstall.exe; do
    [[ -f "$folder/$file" ]] || fail "$file was not installed"
  done
  [[ -f "$shortcut" ]] || fail "no Start-menu shortcut"
  "$run" reg query "$key" /v UninstallString >/dev/null || fail "no uninstall entry"
  "$run" reg query "$key" /v Publisher | grep -q "The Qorvane developers" || fail "no publisher in the uninstall entry"
  echo "installer check: installed"

  "$run" "C:\\Program Files\\Qorvane\\qorvane.exe" &
  window=
  for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --class qorvane.exe 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    sleep 0.5
  done
  [[ -n "$window" ]] || fail "the installed program showed no window"
  echo "installer check: the installed program started"
  wineserver -k || true
  wait || true
  answer=$("$run" "C:\\Program Files\\Qorvane\\qorvane-lookup.exe" WM_USER) ||
    fail "the installed qorvane-lookup failed"
  [[ $answer == $'"'"'WM_USER = &H400\r'"'"' ]] || fail "the installed qorvane-lookup answered: $answer"
  echo "installer check: the installed lookup answered"

  "$run" "C:\\Program Files\\Qorvane\\Uninstall.exe" /S
  wineserver -w
  # The uninstaller runs from a copy of itself, which ends after it.
  for _ in $(seq 20); do [[ -e "$folder" ]] || break; sleep 0.5; done
  [[ ! -e "$folder" ]] || fail "left behind: $(find "$folder" | tr "\n" " ")"
  [[ ! -e "$shortcut" ]] || fail "the Start-menu shortcut is left"
  if "$run" reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is left"; fi
  echo "installer check: uninstalled, nothing left"
' installer-check "$(realpath "$setup")"
