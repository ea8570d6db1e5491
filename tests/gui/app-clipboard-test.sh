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
source "$(dirname "$0")/clipboard-checks.sh"

"$cli" --output "$work/reference.png" || fail "lumistrand-cli could not write the reference image"
start_xvfb
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Lumistrand$' | head -n 1)
[ -n "$window" ] || fail "no window titled Lumistrand appeared"

# Without a window manager the window takes the keyboard only once it is
# mapped and asked to: press Alt+C until the clipboard holds the image.
for _ in $(seq 1 20); do
  timeout 2 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+c
  sleep 0.3
  timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png && break
done

check_clipboard_image "$work/reference.png"
kill -0 "$app_pid" 2>/dev/null || fail "lumistrand ended while serving the clipboard"
