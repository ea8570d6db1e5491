#!/usr/bin/env bash
# Draws the application icon, a small barcode label, on a 16-unit grid: the
# scalable SVG, pixel-exact 16 x 16 and 32 x 32 PNGs and the Windows icon
# (16, 32 and 48 pixels) from the same list of rectangles, so all of them
# always agree. Needs ImageMagick's convert. The
# output is committed; run again only after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/icons"

# x y width height colour, in grid units.
shapes=(
  "0 2 16 12 #303030"    # label outline with clipped corners
  "1 1 14 14 #303030"
  "1 2 14 12 #ffffff"    # label face
  "2 3 1 10 #000000"     # left guard
  "4 3 1 10 #000000"
  "5 3 1 8 #000000"
  "7 3 1 8 #000000"
  "8 3 1 10 #0000c0"     # the lit strand
  "10 3 1 8 #000000"
  "11 3 1 8 #000000"
  "13 3 1 10 #000000"    # right guard
  "5 12 1 1 #8c8c8c"     # a hint of printed digits
  "7 12 1 1 #8c8c8c"
  "10 12 2 1 #8c8c8c"
)

{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16" shape-rendering="crispEdges">'
  echo '  <title>Lumistrand</title>'
  for shape in "${shapes[@]}"; do
    read -r x y w h colour <<<"$shape"
    echo "  <rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\" fill=\"$colour\"/>"
  done
  echo '</svg>'
} > lumistrand.svg

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for scale in 1 2 3; do
  size=$((16 * scale))
  draw=()
  for shape in "${shapes[@]}"; do
    read -r x y w h colour <<<"$shape"
    draw+=(-fill "$colour" -draw "rectangle $((x * scale)),$((y * scale)) $(((x + w) * scale - 1)),$(((y + h) * scale - 1))")
  done
  convert -size "${size}x${size}" xc:none "${draw[@]}" -strip "PNG32:$scratch/lumistrand-${size}.png"
done
cp "$scratch/lumistrand-16.png" "$scratch/lumistrand-32.png" .
# The desktop's large icons (48) are for Windows only.
convert "$scratch/lumistrand-16.png" "$scratch/lumistrand-32.png" "$scratch/lumistrand-48.png" lumistrand.ico
