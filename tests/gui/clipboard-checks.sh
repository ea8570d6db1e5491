# Checks shared by the clipboard tests; sourced, not run.

# fail MESSAGE: says what went wrong, shows the logs in $work, ends the test.
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

# start_xvfb: a private X server on a display number it picks itself; sets
# DISPLAY and xvfb_pid.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  unset QT_QPA_PLATFORM
}

# focus_window WINDOW: gives WINDOW the keyboard and waits until the X
# server has put it there. Without a window manager a window takes the
# keyboard only once it is mapped and asked to, so it is asked until it has;
# fails only when it never takes it.
focus_window() {
  local target=$1
  for _ in $(seq 600); do
    xdotool windowfocus "$target" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$target" ] && return 0
    sleep 0.1
  done
  return 1
}

# press WINDOW KEYS: the keys, pressed once, into WINDOW once it has the
# keyboard.
press() {
  focus_window "$1" || fail "window $1 never took the keyboard"
  xdotool key "$2"
}

# wait_for CHECK...: polls the check until it holds; false only when it does
# not within a minute, however loaded the machine.
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# check_clipboard_image REFERENCE: another program (xclip) must find
# image/png and image/bmp on the clipboard, both of the reference's size and
# pixels, and zbarimg must read the default number from the PNG.
check_clipboard_image() {
  local reference=$1 targets size digits differing image
  targets=$(timeout 5 xclip -selection clipboard -t TARGETS -o)
  echo "targets: $(echo $targets)"
  grep -qx image/png <<<"$targets" || fail "no image/png among the targets"
  grep -qx image/bmp <<<"$targets" || fail "no image/bmp among the targets"

  xclip -selection clipboard -t image/png -o >"$work/clip.png"
  xclip -selection clipboard -t image/bmp -o >"$work/clip.bmp"

  size=$(identify -format '%w %h' "$reference")
  [ "$(identify -format '%m %w %h' "$work/clip.png")" = "PNG $size" ] || fail "the PNG is not a $size PNG"
  [ "$(head -c 2 "$work/clip.bmp")" = "BM" ] || fail "the bitmap has no BM header"
  # ImageMagick names a bitmap with the 40-byte header BMP3.
  case "$(identify -format '%m %w %h' "$work/clip.bmp")" in
    "BMP $size" | "BMP3 $size") ;;
    *) fail "the bitmap is not a $size BMP" ;;
  esac

  digits=$(zbarimg --quiet --raw "$work/clip.png" || true)
  [ "$digits" = "0123456789012" ] || fail "zbarimg read '$digits' from the PNG"

  for image in clip.png clip.bmp; do
    differing=$(compare -metric AE "$work/$image" "$reference" null: 2>&1 || true)
    [ "$differing" = "0" ] || fail "$image differs from the rendered image in $differing pixels"
  done
  echo "clipboard: PNG and BMP of $size, reads 0123456789012"
}

# check_clipboard_svg: another program (xclip) finds image/svg+xml on the
# clipboard, libxml2 parses it, its page is the default symbol's 37.29 mm
# wide, and rsvg-convert renders it into an image zbarimg reads.
check_clipboard_svg() {
  local width digits
  timeout 5 xclip -selection clipboard -t TARGETS -o | grep -qx 'image/svg+xml' || fail "no image/svg+xml among the targets"
  timeout 5 xclip -selection clipboard -t image/svg+xml -o >"$work/clip.svg"
  width=$(xmllint --xpath 'string(/*/@width)' "$work/clip.svg") || fail "xmllint cannot parse the clipboard's SVG"
  [ "$width" = "37.29mm" ] || fail "the clipboard's SVG is $width wide"
  rsvg-convert -d 600 -p 600 -b white -o "$work/clip-svg.png" "$work/clip.svg" || fail "rsvg-convert cannot render the SVG"
  digits=$(zbarimg --quiet --raw "$work/clip-svg.png" || true)
  [ "$digits" = "0123456789012" ] || fail "zbarimg read '$digits' from the clipboard's SVG"
  echo "clipboard: SVG of $width, reads 0123456789012"
}

# png_phys FILE: the x and y pixels per unit and the unit (1: metre) of the
# PNG's pHYs chunk, read from its chunks; nothing when it has none.
png_phys() {
  local file=$1 at=8 size length type
  size=$(stat -c %s "$file")
  while [ $((at + 12)) -le "$size" ]; do
    length=$(od -An -tu1 -j "$at" -N 4 "$file" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    type=$(od -An -c -j $((at + 4)) -N 4 "$file" | tr -d ' ')
    case $type in
      pHYs)
        od -An -tu1 -j $((at + 8)) -N 9 "$file" |
          awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8, $9 }'
        return ;;
      IEND) return ;;
    esac
    at=$((at + 12 + length))
  done
}

# check_clipboard_resolution PPM: the PNG and the bitmap that
# check_clipboard_image fetched state PPM pixels per metre (the PNG in a pHYs
# chunk, in a file pngcheck finds sound), or, for 0, no resolution at all.
check_clipboard_resolution() {
  local ppm=$1 report bmp phys
  report=$(pngcheck -v "$work/clip.png") || fail "pngcheck refuses the PNG: $report"
  bmp=$(od -An -tu4 -j 38 -N 8 "$work/clip.bmp" | tr -s ' ' | sed 's/^ //')
  phys=$(png_phys "$work/clip.png")
  if [ "$ppm" -eq 0 ]; then
    [ -z "$phys" ] || fail "the PNG states a resolution: $phys"
    [ "$bmp" = "0 0" ] || fail "the bitmap states $bmp pixels per metre"
  else
    [ "$phys" = "$ppm $ppm 1" ] || fail "the PNG states '$phys', not $ppm pixels per metre"
    [ "$bmp" = "$ppm $ppm" ] || fail "the bitmap states '$bmp' pixels per metre, not $ppm"
    [ "$(identify -units PixelsPerInch -format '%x %y' "$work/clip.png")" = "300 300" ] ||
      fail "ImageMagick does not read 300 dpi from the PNG"
  fi
  echo "clipboard: $ppm pixels per metre stated"
}
