#!/usr/bin/env bash
# Renders the committed PNG icons from resources/icons/quillmaker.svg (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" quillmaker.svg -o "hicolor/${size}x${size}/quillmaker.png"
done
