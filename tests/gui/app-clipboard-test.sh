#!/usr/bin/env bash
# The desktop app's Copy, pasted by another program: on a private Xvfb
# server, after Alt+C in lumistrand, xclip must list image/png, image/bmp and
# image/svg+xml (an SVG of the symbol's true size that rsvg-convert renders),
# the PNG must be the 300 dpi image that zbarimg reads as the default number,
# and both images must hold exactly the pixels that the command-line tool
# renders for the same settings. A fresh app (an empty scratch settings
# folder, never the user's) has "Record resolution in file" checked, so that
# first copy states 300 dpi. Alt+R then unchecks it: the next copy states
# none, and neither does the first copy of the next run, which remembers the
# choice.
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
export XDG_CONFIG_HOME="$work/config"

# start_app: a fresh lumistrand; sets app_pid and window.
start_app() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  "$app" >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout 30 xdotool search --sync --pid "$app_pid" --name '^Lumistrand$' | head -n 1)
  [ -n "$window" ] || fail "no window titled Lumistrand appeared"
}

clipboard_has_png() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
clipboard_png_states_no_resolution() {
  timeout 5 xclip -selection clipboard -t image/png -o 2>/dev/null >"$work/probe.png" &&
    pngcheck "$work/probe.png" >/dev/null 2>&1 && [ -z "$(png_phys "$work/probe.png")" ]
}
choice_is_stored() { grep -rqs 'RecordResolution=false' "$XDG_CONFIG_HOME"; }

"$cli" --output "$work/reference.png" || fail "lumistrand-cli could not write the reference image"
start_xvfb
[ -z "$(ls -A "$XDG_CONFIG_HOME" 2>/dev/null)" ] || fail "the settings folder is not fresh"
start_app
press "$window" alt+c
wait_for clipboard_has_png || fail "Alt+C put no image on the clipboard"
check_clipboard_image "$work/reference.png"
check_clipboard_resolution 11811
check_clipboard_svg
kill -0 "$app_pid" 2>/dev/null || fail "lumistrand ended while serving the clipboard"

press "$window" alt+r
wait_for choice_is_stored || fail "Alt+R stored no choice in $XDG_CONFIG_HOME"
press "$window" alt+c
wait_for clipboard_png_states_no_resolution || fail "the copy after Alt+R still states a resolution"
check_clipboard_image "$work/reference.png"
check_clipboard_resolution 0

start_app
press "$window" alt+c
wait_for clipboard_has_png || fail "Alt+C in the next run put no image on the clipboard"
check_clipboard_image "$work/reference.png"
check_clipboard_resolution 0
