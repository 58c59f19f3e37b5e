#!/usr/bin/env bash
# Runs a Windows test program with the build's Wine prefix set to another
# screen DPI, and puts the prefix's DPI back afterwards, however it ends.
# Usage: win32_dpi_test.sh DPI WINE_RUN PROGRAM [ARGS...]
# Wine takes the DPI from HKCU\Control Panel\Desktop LogPixels (REG_DWORD)
# when a program starts; without the value it is 96.
set -euo pipefail
dpi=$1 wine_run=$2
shift 2

key='HKCU\Control Panel\Desktop'
# The value before, if any ("LogPixels    REG_DWORD    0x78").
before=$("$wine_run" reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" { print $3 }' || true)
restore() {
  if [[ -n $before ]]; then
    "$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f >/dev/null
  else
    "$wine_run" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap restore EXIT
"$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
# The tests check that the program sees the screen so.
QORVANE_TWIPS_PER_PIXEL=$((1440 / dpi)) "$wine_run" "$@"
