#!/usr/bin/env bash
# Renders the committed images from their sources: the 32 x 32 window icon
# from qorvane.svg (ImageMagick), and the splitter cursor. Run after changing
# a source; the output carries no dates, so the same source gives the same file.
set -euo pipefail
cd "$(dirname "$0")"
convert -background none qorvane.svg -depth 8 \
  -define png:exclude-chunks=date,time -strip PNG32:qorvane-32.png
python3 make_splitter_cursor.py splitter.png
