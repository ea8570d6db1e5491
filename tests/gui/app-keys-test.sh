#!/usr/bin/env bash
# The desktop app driven from the keyboard on a private Xvfb server, as a
# user would: Ctrl+Shift+C puts the image on the clipboard, Ctrl+S opens the
# Save dialog, whose proposed name, taken with Enter, writes
# 0123456789012.png in the working folder, and Alt+X (Exit) ends the program
# with exit code 0, the normal end launchers and scripts expect.
# Usage: app-keys-test.sh path/to/lumistrand
set -euo pipefail
app=$(realpath "${1:?usage: app-keys-test.sh path/to/lumistrand}")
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
# The window reads the choices it remembers from an empty scratch folder,
# never the user's settings.
export XDG_CONFIG_HOME="$work/config"
mkdir "$work/saves"

clipboard_has_png() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
save_dialog_window() { xdotool search --all --pid "$app_pid" --name '^Save$' 2>/dev/null | head -n 1; }
save_dialog_is_open() { [ -n "$(save_dialog_window)" ]; }
proposed_file_is_saved() { [ -s "$work/saves/0123456789012.png" ]; }
app_has_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

start_xvfb
(cd "$work/saves" && exec "$app") >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --all --pid "$app_pid" --name '^Lumistrand$' | head -n 1)
[ -n "$window" ] || fail "no window titled Lumistrand appeared"

press "$window" ctrl+shift+c
wait_for clipboard_has_png || fail "Ctrl+Shift+C put no image on the clipboard"

press "$window" ctrl+s
wait_for save_dialog_is_open || fail "Ctrl+S opened no window titled Save"
press "$(save_dialog_window)" Return
wait_for proposed_file_is_saved ||
  fail "Enter in the Save dialog wrote no 0123456789012.png in the working folder; it holds: $(ls -A "$work/saves")"
[ "$(head -c 8 "$work/saves/0123456789012.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "0123456789012.png is not a PNG file"

press "$window" alt+x
wait_for app_has_ended || fail "Alt+X did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
echo "exit code after Exit: $status"
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after Exit, expected 0"
