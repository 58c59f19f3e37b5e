#!/usr/bin/env bash
# Builds, then takes the README's screenshots on a virtual display: the window
# at scale factor 1 (docs/screenshot.png) and 2 (docs/screenshot-2x.png), each
# after typing "wm_us" into the search box, and a search by value
# (docs/screenshot-value.png, "&H80070005"); then the window in English, as a
# user of any other language sees it (docs/screenshot-english.png). There is
# no window manager, so the images show the window's inside without a title
# bar.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run
scripts/build.sh
exe="$(pwd)/${QORVANE_BUILD_DIR:-build}/window/qorvane"
mkdir -p docs

# scale, screen size, output, text typed into the search box, the LANG of the
# program (C.UTF-8, unless given: the program's own language)
shoot() {
  local scale=$1 screen=$2 typed=$4 lang=${5:-C.UTF-8} out
  out="$(pwd)/$3"
  # A home and runtime folder of its own: a running Qorvane elsewhere must not
  # count as this one's previous instance, nor share its working file.
  local scratch
  scratch=$(mktemp -d)
  mkdir -m 700 "$scratch/runtime"
  HOME=$scratch XDG_RUNTIME_DIR=$scratch/runtime QT_SCALE_FACTOR=$scale \
    LANG=$lang LC_ALL= LC_MESSAGES= LANGUAGE= \
    xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
      set -euo pipefail
      "$1" 2>/dev/null & pid=$!
      trap "kill $pid 2>/dev/null || true" EXIT
      id=""
      for _ in $(seq 100); do
        id=$(xdotool search --name "^Qorvane v" 2>/dev/null | head -n 1) && [[ -n $id ]] && break
        sleep 0.1
      done
      [[ -n $id ]] || { echo "screenshots.sh: no window appeared" >&2; exit 1; }
      xdotool windowfocus --sync "$id"
      sleep 0.5
      # The search box has the focus when the window opens.
      xdotool type --delay 60 "$3"
      sleep 0.5
      import -window "$id" -strip -define png:exclude-chunks=date,time "$2"
    ' _ "$exe" "$out" "$typed"
  rm -rf "$scratch"
  echo "$3: $(identify -format "%wx%h" "$out")"
}

shoot 1 1280x800 docs/screenshot.png wm_us
shoot 2 2560x1600 docs/screenshot-2x.png wm_us
shoot 1 1280x800 docs/screenshot-value.png "&H80070005"
shoot 1 1280x800 docs/screenshot-english.png wm_us en_US.UTF-8
