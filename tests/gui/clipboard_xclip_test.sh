#!/usr/bin/env bash
# Another program pastes what clipboard_serve copied: on a private Xvfb
# server, xclip must see image/png and image/bmp, the PNG must be of the
# rendered size and read back as the barcode's 13 digits, and both images
# must hold exactly the rendered pixels.
set -euo pipefail
serve=$1
work=$(mktemp -d)
xvfb_pid=""
serve_pid=""
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

# -displayfd lets the server pick a free display number and tell us.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM

"$serve" "$work/reference.ppm" >"$work/serve.out" 2>"$work/serve.log" &
serve_pid=$!
for _ in $(seq 600); do
  grep -q ready "$work/serve.out" 2>/dev/null && break
  kill -0 "$serve_pid" 2>/dev/null || fail "clipboard_serve ended early"
  sleep 0.1
done
grep -q ready "$work/serve.out" || fail "clipboard_serve never became ready"

targets=$(xclip -selection clipboard -t TARGETS -o)
echo "targets: $(echo $targets)"
grep -qx image/png <<<"$targets" || fail "no image/png among the targets"
grep -qx image/bmp <<<"$targets" || fail "no image/bmp among the targets"

xclip -selection clipboard -t image/png -o >"$work/clip.png"
xclip -selection clipboard -t image/bmp -o >"$work/clip.bmp"

size=$(identify -format '%w %h' "$work/reference.ppm")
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
  differing=$(compare -metric AE "$work/$image" "$work/reference.ppm" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "$image differs from the rendered image in $differing pixels"
done
echo "clipboard: PNG and BMP of $size, reads 0123456789012"
