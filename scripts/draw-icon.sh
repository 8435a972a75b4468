#!/usr/bin/env bash
# Draws the app icon's PNGs (512 and 256 pixels) into data/desktop/ with
# ImageMagick. The shapes are those of data/desktop/de.spielleiter.app.svg
# (ImageMagick here has no SVG reader): change both together. The PNGs are
# committed, so the build needs no drawing step.
set -euo pipefail
cd "$(dirname "$0")/../data/desktop"
convert -size 512x512 xc:none \
  -fill '#D55E00' -draw 'circle 256,256 256,16' \
  -fill none -stroke '#FFFFFF' -strokewidth 46 \
  -draw "stroke-linecap round stroke-linejoin round path 'M 199 206 A 57 57 0 1 1 286 254 Q 256 270 256 296 L 256 304'" \
  -stroke none -fill '#FFFFFF' -draw 'circle 256,372 256,345' \
  -strip PNG32:de.spielleiter.app-512.png
convert de.spielleiter.app-512.png -resize 256x256 -strip PNG32:de.spielleiter.app-256.png
echo "draw-icon: data/desktop/de.spielleiter.app-{512,256}.png"
