#!/usr/bin/env bash
# The desktop app's Save as, through a real window: on a private Xvfb server,
# Alt+S opens the Save dialog, a typed name ending in .pdf or .svg is
# written in that format at the symbol's true size (pdfinfo and qpdf for the
# PDF, xmllint for the SVG), and zbarimg reads the default number from each,
# rendered by Ghostscript and rsvg-convert.
# Usage: app-save-vector-test.sh path/to/lumistrand
set -euo pipefail
app=${1:?usage: app-save-vector-test.sh path/to/lumistrand}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/clipboard-checks.sh"
export XDG_CONFIG_HOME="$work/config"

# The default symbol: 31.35 mm of modules in 37.29 mm, 25.93 mm high.
readonly WidthMm=37.29 HeightMm=25.93 Digits=0123456789012

save_as() {
  local name=$1 dialog=""
  for _ in $(seq 1 20); do
    timeout 2 xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+s
    dialog=$(timeout 2 xdotool search --sync --pid "$app_pid" --name '^Save$' 2>/dev/null | head -n 1) && [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || fail "Alt+S opened no Save dialog"
  timeout 2 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key --window "$dialog" ctrl+a
  xdotool type --window "$dialog" --delay 5 "$work/$name"
  xdotool key --window "$dialog" Return
  for _ in $(seq 1 100); do [ -s "$work/$name" ] && return 0; sleep 0.1; done
  fail "Save as wrote no $name"
}

near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

start_xvfb
"$app" >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --pid "$app_pid" --name '^Lumistrand$' | head -n 1)
[ -n "$window" ] || fail "no window titled Lumistrand appeared"

save_as code.pdf
read -r w h < <(pdfinfo "$work/code.pdf" | awk '/^Page size:/ { print $3, $5 }')
near "$w" "$(awk -v m=$WidthMm 'BEGIN { print m * 72 / 25.4 }')" 0.02 || fail "PDF page width $w pt"
near "$h" "$(awk -v m=$HeightMm 'BEGIN { print m * 72 / 25.4 }')" 0.02 || fail "PDF page height $h pt"
qpdf --check "$work/code.pdf" >/dev/null || fail "qpdf finds faults in the PDF"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -o "$work/pdf.png" "$work/code.pdf" >>"$work/gs.log" 2>&1
[ "$(zbarimg -q --raw "$work/pdf.png")" = "$Digits" ] || fail "zbarimg does not read the PDF as $Digits"

save_as code.svg
sw=$(xmllint --xpath 'string(/*[local-name()="svg"]/@width)' "$work/code.svg")
sh=$(xmllint --xpath 'string(/*[local-name()="svg"]/@height)' "$work/code.svg")
[[ $sw == *mm && $sh == *mm ]] || fail "SVG size not in mm: $sw x $sh"
near "${sw%mm}" $WidthMm 0.01 || fail "SVG width $sw"
near "${sh%mm}" $HeightMm 0.01 || fail "SVG height $sh"
rsvg-convert --dpi-x 600 --dpi-y 600 -b white -o "$work/svg.png" "$work/code.svg"
[ "$(zbarimg -q --raw "$work/svg.png")" = "$Digits" ] || fail "zbarimg does not read the SVG as $Digits"
echo "saved PDF ($w x $h pt) and SVG ($sw x $sh) through the window"
