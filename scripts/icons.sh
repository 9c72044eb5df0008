#!/usr/bin/env bash
# Draws the 48, 128 and 256 px icons from packaging/icons/lumor.svg into packaging/icons/
# (kept in the repository, so that building needs no SVG renderer). Needs rsvg-convert
# (Debian's librsvg2-bin). Run it again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" lumor.svg -o "${size}x${size}/lumor.png"
done
