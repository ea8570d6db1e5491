#!/usr/bin/env bash
# The Windows desktop app under Wine on a private Xvfb server, driven as a
# user would from the keyboard: a value typed into the value field, less
# the letter the field does not take, shows in the preview, read back from a
# screenshot by zbarimg; Alt+S opens the Save dialog, where a
# path typed without an extension, taken with Enter, writes a PNG of the
# selected type that zbarimg reads, and Ctrl+S opens it again, proposing
# the number in that folder, which Enter writes; Alt+C puts the image on the
# clipboard,
# where another program (xclip) finds a PNG, a bitmap and an SVG document,
# and zbarimg reads the PNG and the bitmap; Escape ends the program with exit
# code 0.
# Usage: win32-dialog-test.sh path/to/lumistrand.exe path/to/wine-run.sh
set -euo pipefail
app=$(realpath "${1:?usage: win32-dialog-test.sh path/to/lumistrand.exe path/to/wine-run.sh}")
wine_run=$(realpath "${2:?usage: win32-dialog-test.sh path/to/lumistrand.exe path/to/wine-run.sh}")
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# A prefix of the test's own beside the program: its server is ended with
# the test, so that no Wine process outlives the X server it was started on,
# and the choices the window remembers are the test's alone.
WINEPREFIX="$(dirname "$app")/.wine-dialog-test"
export WINEPREFIX
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/clipboard-checks.sh"

# wait_within SECONDS CHECK...: polls the check until it holds; false when it
# does not within the time. A deadline rather than a count of tries: a
# screenshot and a decode per try take long enough that a count would run
# past the test's own time limit, leaving no message.
wait_within() {
  local limit=$1 deadline
  shift
  deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The letter is no key of the EAN-13 field, which drops it: kept, it would
# leave a value that gives no symbol.
typed=4006x38133393
expected=4006381333931
zoom=300
mkdir "$work/saves"
# The Save dialog takes Windows paths; Wine's drive Z: is the root folder.
saved_windows_path="Z:$(tr / '\\' <<<"$work/saves/barcode")"
saved="$work/saves/barcode.png"

screen_reads_expected() {
  import -window root "$work/screen.png" 2>/dev/null &&
    [ "$(zbarimg --quiet --raw "$work/screen.png" 2>/dev/null)" = "$expected" ]
}
save_dialog_window() { xdotool search --onlyvisible --name '^Save$' 2>/dev/null | head -n 1; }
save_dialog_is_open() { [ -n "$(save_dialog_window)" ]; }
saved_file_reads_expected() {
  [ -s "$saved" ] && [ "$(zbarimg --quiet --raw "$saved" 2>/dev/null)" = "$expected" ]
}
proposed_file_reads_expected() {
  [ -s "$work/saves/$expected.png" ] && [ "$(zbarimg --quiet --raw "$work/saves/$expected.png" 2>/dev/null)" = "$expected" ]
}
clipboard_has_png() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
app_has_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

start_xvfb
# Made (the first time, slowly) and started before the program, whose own
# start is then quick; the choices a previous run stored are dropped.
"$wine_run" reg delete 'HKCU\Software\Lumistrand' /f >"$work/prefix.log" 2>&1 || true

(cd "$work" && exec "$wine_run" "$app") >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Lumistrand$' | head -n 1) || true
[ -n "$window" ] || fail "no window titled Lumistrand appeared"

# The value field has the keyboard as the window opens. At the start zoom
# the preview's modules (72 dpi) are under a screen pixel, too narrow for a
# reader, so four Tabs on (add-on, width, height) the zoom field, whose text
# a Tab selects, is made 300 %.
press "$window" Home
press "$window" shift+End
xdotool type --delay 20 "$typed"
for _ in 1 2 3 4; do press "$window" Tab; done
xdotool type --delay 20 "$zoom"
wait_within 60 screen_reads_expected ||
  fail "zbarimg did not read $expected from the preview after typing $typed and zoom $zoom; it read '$(zbarimg --quiet --raw "$work/screen.png" 2>&1 || true)'"
echo "preview: reads $expected"

press "$window" alt+s
wait_within 60 save_dialog_is_open || fail "Alt+S opened no window titled Save"
dialog=$(save_dialog_window)
press "$dialog" End
press "$dialog" shift+Home
xdotool type --delay 20 "$saved_windows_path"
press "$dialog" Return
wait_within 60 saved_file_reads_expected ||
  fail "typing $saved_windows_path and Enter in the Save dialog wrote no barcode.png that reads $expected; the folder holds: $(ls -A "$work/saves")"
[ "$(head -c 8 "$saved" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "barcode.png is not a PNG file"
echo "save: barcode.png reads $expected"

# The next save proposes the number as the name, in the folder and with the
# type of the last one; Ctrl+S opens it as Alt+S does.
press "$window" ctrl+s
wait_within 60 save_dialog_is_open || fail "Ctrl+S opened no window titled Save"
press "$(save_dialog_window)" Return
wait_within 60 proposed_file_reads_expected ||
  fail "Enter in the second Save dialog wrote no $expected.png in the folder of the first save; it holds: $(ls -A "$work/saves")"
echo "save: the proposal $expected.png went to the last folder"

press "$window" alt+c
wait_within 60 clipboard_has_png || fail "Alt+C put no image/png on the clipboard"
targets=$(timeout 5 xclip -selection clipboard -t TARGETS -o)
for target in image/png image/bmp image/svg+xml; do
  grep -qx "$target" <<<"$targets" || fail "no $target among the clipboard's targets: $(echo $targets)"
done
timeout 10 xclip -selection clipboard -t image/png -o >"$work/clip.png"
timeout 10 xclip -selection clipboard -t image/bmp -o >"$work/clip.bmp"
timeout 10 xclip -selection clipboard -t image/svg+xml -o >"$work/clip.svg"
for image in clip.png clip.bmp; do
  digits=$(zbarimg --quiet --raw "$work/$image" 2>/dev/null || true)
  [ "$digits" = "$expected" ] || fail "zbarimg read '$digits' from the clipboard's $image"
done
grep -q '<svg' "$work/clip.svg" || fail "the clipboard's image/svg+xml holds no SVG document"
echo "clipboard: PNG and bitmap read $expected, SVG present"

press "$window" Escape
wait_within 60 app_has_ended || fail "Escape did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
echo "exit code after Escape: $status"
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after Escape, expected 0"
