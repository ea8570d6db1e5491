#!/usr/bin/env bash
# The desktop app's figures line for a UPC-A with a 2-digit add-on, read
# from outside as a screen reader reads it: on a private Xvfb server with
# its own D-Bus session and accessibility bus, Alt+Y and two Down keys choose
# UPC-A, Tab and typing give the value and the add-on, and the line must show
# EAN-13's module (both are 95 modules wide), 100 %, an image wider than
# EAN-13's by the add-on (138 modules of 3.898 pixels at least), and that the
# check read it back, add-on included.
# Usage: app-figures-upca-test.sh path/to/lumistrand
set -euo pipefail
app=$(realpath "${1:?usage: app-figures-upca-test.sh path/to/lumistrand}")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${LUMISTRAND_FIGURES_INNER:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (package dbus-daemon)" >&2; exit 1; }
  exec env LUMISTRAND_FIGURES_INNER=1 dbus-run-session -- "$0" "$app"
fi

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
source "$here/clipboard-checks.sh"
export XDG_CONFIG_HOME="$work/config"


accessible() { "$here/accessible-names.py" "$app_pid" 2>>"$work/atspi.log" || true; }
# The figures line is the one label that gives pixels.
figures_line() { accessible | awk -F'\t' '$1 == "label" && $2 ~ / px / { print $2; exit }'; }
symbol_choice() { accessible | awk -F'\t' '$1 == "combo box" { print $2; exit }'; }
upca_is_chosen() { [ "$(symbol_choice)" = "UPC-A" ]; }
checked() {
  local line
  line=$(figures_line)
  [ -n "$line" ] && [[ "$line" != *"checking"* ]]
}
refused() { accessible | grep -q $'^label\tno barcode: '; }
checked_or_refused() { checked || refused; }

start_xvfb
# The accessibility bus runs before the program starts, so that the program
# finds it and offers its controls there. Its socket goes in a runtime
# folder of the test's own, not the user's home, and it serves this display.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.UpdateActivationEnvironment \
  "{'XDG_RUNTIME_DIR': '$XDG_RUNTIME_DIR', 'DISPLAY': '$DISPLAY'}" >"$work/a11y-bus.log" 2>&1 ||
  fail "the session bus took no environment"
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
  >>"$work/a11y-bus.log" 2>&1 || fail "the accessibility bus did not start (package at-spi2-core)"
grep -q "$work/runtime/" "$work/a11y-bus.log" || fail "the accessibility bus is outside the test's runtime folder"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --all --pid "$app_pid" --name '^Lumistrand$' | head -n 1)
[ -n "$window" ] || fail "no window titled Lumistrand appeared"
wait_for checked || fail "the figures line of the first symbol never showed a finished check: '$(figures_line)'"

press "$window" alt+y
press "$window" Down
press "$window" Down
wait_for upca_is_chosen || fail "Alt+Y and two Down keys chose '$(symbol_choice)', not UPC-A"
press "$window" Tab
xdotool type --delay 20 01234567890
press "$window" Tab
xdotool type --delay 20 12
wait_for checked_or_refused || fail "the figures line never showed the check of the UPC-A: '$(figures_line)'"
refused && fail "the UPC-A was refused: $(accessible | awk -F'\t' '$1 == "label" && $2 ~ /^no barcode/ { print $2 }')"

line=$(figures_line)
echo "figures line: $line"
suffix=" px · module 3.898 px · 100 % · scans"
[[ "$line" == *"$suffix" ]] || fail "the figures line ends otherwise than '$suffix'"
width=${line%% *}
[[ "$width" =~ ^[0-9]+$ ]] && [ "$width" -ge 538 ] ||
  fail "an image $width pixels wide has no room for 138 modules of 3.898 pixels"
