#!/usr/bin/env bash
# Makes the README's two pictures again from a build folder:
#   app.png        the desktop app's window on a virtual X display
#   true-size.png  the default symbol written as PDF, rendered by Ghostscript
#                  at 300 dpi, over a millimetre ruler drawn at the same scale
# Needs xvfb-run, xwininfo, ImageMagick and Ghostscript (all installed by
# scripts/install-deps.sh). Usage: docs/images/make-images.sh [BUILD_FOLDER]
set -euo pipefail
build=$(realpath "${1:-build}")
images=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The true size: the PDF page is the symbol's exact size, so at 300 dpi one
# millimetre is 300 / 25.4 pixels of the rendered page and of the ruler.
dpi=300
"$build/lumistrand-cli" --output "$scratch/label.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r$dpi -o "$scratch/label.png" "$scratch/label.pdf"
width=$(identify -format %w "$scratch/label.png")
ruler_height=70
ticks=()
labels=()
mm=0
while :; do
  x=$(awk -v mm=$mm -v dpi=$dpi 'BEGIN { printf "%.2f", mm * dpi / 25.4 }')
  awk -v x="$x" -v w="$width" 'BEGIN { exit !(x <= w - 1) }' || break
  if (( mm % 10 == 0 )); then
    tick=30
    labels+=(-draw "text $(awk -v x="$x" 'BEGIN { printf "%.2f", x < 6 ? 0 : x - 6 }'),58 '$mm'")
  elif (( mm % 5 == 0 )); then
    tick=20
  else
    tick=12
  fi
  ticks+=(-draw "line $x,0 $x,$tick")
  mm=$((mm + 1))
done
convert -size "${width}x${ruler_height}" xc:white -stroke black -strokewidth 2 "${ticks[@]}" \
  -stroke none -fill black -pointsize 18 "${labels[@]}" -gravity SouthEast -annotate +4+2 mm "$scratch/ruler.png"
page_mm=$(pdfinfo "$scratch/label.pdf" | awk '/Page size/ { printf "%.2f × %.2f mm", $3 * 25.4 / 72, $5 * 25.4 / 72 }')
# A thin grey frame on the page's outermost pixels shows where it ends.
height=$(identify -format %h "$scratch/label.png")
convert "$scratch/label.png" -fill none -stroke '#a0a0a0' -draw "rectangle 0,0 $((width - 1)),$((height - 1))" \
  "$scratch/ruler.png" -append \
  -bordercolor white -border 12 -gravity North -splice 0x28 -stroke none -fill black -pointsize 18 \
  -annotate +0+8 "PDF page $page_mm, at $dpi dpi" -depth 8 -strip "$images/true-size.png"

# The window: the app opens centred on a screen without a window manager;
# xwininfo finds it by its title and import takes just that window. Its
# settings start empty, so the picture shows what a first run shows.
XDG_CONFIG_HOME="$scratch/config" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  "$1/lumistrand" & app=$!
  for try in $(seq 50); do
    window=$(xwininfo -root -tree | awk "/\"Lumistrand\"/ { print \$1; exit }")
    [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 1
  import -window "$window" "$2/app.png"
  kill $app' _ "$build" "$scratch"
convert "$scratch/app.png" -strip -colors 64 "$images/app.png"
ls -l "$images"/*.png
