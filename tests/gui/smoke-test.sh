#!/usr/bin/env bash
# Starts the desktop app on a virtual X display, finds its window by its
# title, presses Escape and expects the exit code of a normal end, 0.
# Usage: smoke-test.sh path/to/lumistrand
set -u
app=${1:?usage: smoke-test.sh path/to/lumistrand}

if [ -z "${LUMISTRAND_SMOKE_INNER:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "smoke test: xvfb-run is missing (package xvfb)" >&2; exit 1; }
  # -a picks a free display number; starting the search at a number of our
  # own keeps tests that start together from racing for the same one.
  exec env LUMISTRAND_SMOKE_INNER=1 xvfb-run -a -n $((200 + $$ % 500)) \
    -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$app"
fi

# The window reads the choices it remembers; these come from an empty
# scratch folder, never the user's settings.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config "$app" &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Lumistrand$' | head -n 1)
if [ -z "$window" ]; then
  echo "smoke test: no window titled Lumistrand appeared" >&2
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
echo "smoke test: found window $window"
# Without a window manager the window gets the keyboard only when asked to,
# and only once it is mapped: ask until it has it, then press Escape once.
focused=""
for _ in $(seq 600); do
  xdotool windowfocus "$window" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && { focused=1; break; }
  sleep 0.1
done
if [ -z "$focused" ]; then
  echo "smoke test: the window never took the keyboard" >&2
  kill "$pid"
  wait "$pid"
  exit 1
fi
xdotool key Escape
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "smoke test: Escape did not end the program" >&2
  kill "$pid"
  wait "$pid"
  exit 1
fi
wait "$pid"
status=$?
echo "smoke test: exit code $status"
[ "$status" -eq 0 ]
