#!/usr/bin/env bash
# The desktop app's Copy, pasted by another program: on a private Xvfb
# server, after Alt+C in lumistrand, xclip must list image/png and image/bmp,
# the PNG must be the 300 dpi image that zbarimg reads as the default number,
# and both images must hold exactly the pixels that the command-line tool
# renders for the same settings.
# Usage: app-clipboard-test.sh path/to/lumistrand path/to/lumistrand-cli
set -euo pipefail
app=${1:?usage: app-clipboard-test.sh lumistrand lumistrand-cli}
cli=${2:?usage: app-clipboard-test.sh lumistrand lumistrand-cli}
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
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

"$cli" --output "$work/reference.png" || fail "lumistrand-cli could not write the reference image"

# -displayfd lets the server pick a free display number and tell us.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Lumistrand$' | head -n 1)
[ -n "$window" ] || fail "no window titled Lumistrand appeared"

# Without a window manager the window takes the keyboard only once it is
# mapped and asked to: press Alt+C until the clipboard holds the image.
targets=""
for _ in $(seq 1 20); do
  timeout 2 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+c
  sleep 0.3
  targets=$(timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null || true)
  grep -qx image/png <<<"$targets" && break
done
echo "targets: $(echo $targets)"
grep -qx image/png <<<"$targets" || fail "no image/png among the targets"
grep -qx image/bmp <<<"$targets" || fail "no image/bmp among the targets"

xclip -selection clipboard -t image/png -o >"$work/clip.png"
xclip -selection clipboard -t image/bmp -o >"$work/clip.bmp"

[ "$(identify -format '%m %w %h' "$work/clip.png")" = "PNG 444 307" ] || fail "the PNG is not a 444 x 307 PNG"
[ "$(head -c 2 "$work/clip.bmp")" = "BM" ] || fail "the bitmap has no BM header"
case "$(identify -format '%m %w %h' "$work/clip.bmp")" in
  "BMP 444 307" | "BMP3 444 307") ;;
  *) fail "the bitmap is not a 444 x 307 BMP" ;;
esac

digits=$(zbarimg --quiet --raw "$work/clip.png" || true)
[ "$digits" = "0123456789012" ] || fail "zbarimg read '$digits' from the PNG"

for image in clip.png clip.bmp; do
  differing=$(compare -metric AE "$work/$image" "$work/reference.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "$image differs from the rendered image in $differing pixels"
done
kill -0 "$app_pid" 2>/dev/null || fail "lumistrand ended while serving the clipboard"
echo "app clipboard: PNG and BMP of 444 x 307, reads 0123456789012"
