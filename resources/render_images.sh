#!/usr/bin/env bash
# Renders the committed images from their sources: the window icon and the
# desktop icons from qorvane.svg (ImageMagick), the splitter cursor, and the
# Windows build's icon and cursor made from those two. Run
# after changing a source; the output carries no dates, so the same source
# gives the same file.
set -euo pipefail
cd "$(dirname "$0")"

# The SVG is drawn on a 32-unit canvas: render each size at its own density
# rather than scaling a small bitmap up.
render() { # size output
  convert -background none -density $((96 * $1 / 32)) qorvane.svg -resize "$1x$1" -depth 8 \
    -define png:exclude-chunks=date,time -strip "PNG32:$2"
}

# The window's icon in every size, built into the executable; the package
# installs the same files as the hicolor theme's icons of the desktop entry.
for size in 32 48 64 128 256; do
  render "$size" "qorvane-$size.png"
done
python3 make_splitter_cursor.py splitter.png
# The Windows build reads icons and cursors as .ico and .cur files.
python3 make_windows_images.py qorvane-32.png qorvane.ico splitter.png splitter.cur
