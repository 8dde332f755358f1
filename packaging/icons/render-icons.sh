#!/usr/bin/env bash
# Renders the app icon (pacelark.svg) into the PNG sizes of the hicolor theme, next to it:
# hicolor/<N>x<N>/apps/pacelark.png. The PNGs are committed, so building needs no renderer;
# run this again after changing the SVG (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" pacelark.svg --output "hicolor/${size}x${size}/apps/pacelark.png"
done
