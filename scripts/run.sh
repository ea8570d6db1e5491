#!/usr/bin/env bash
# Starts the desktop app. Without a display it says so and, as a fallback,
# writes the default barcode with the command-line tool.
set -uo pipefail
build=${1:-build}

write_default_with_cli() {
  local output="$PWD/lumistrand-default.png"
  [ -x "$build/lumistrand-cli" ] || { echo "run: $build/lumistrand-cli is missing; run 'make build' first" >&2; exit 1; }
  "$build/lumistrand-cli" --output "$output" || exit 1
  echo "Instead, wrote the default barcode (012345678901, 31.35 x 22.85 mm at 300 dpi) with lumistrand-cli to $output"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set): the desktop app lumistrand needs a graphical desktop." >&2
  write_default_with_cli
  exit 0
fi

[ -x "$build/lumistrand" ] || { echo "run: $build/lumistrand is missing; run 'make build' first" >&2; exit 1; }
"$build/lumistrand"
status=$?
case $status in
  0) exit 0 ;;   # the app's normal end (Exit, Escape or the close box)
  1)             # the window could not be created; the app said why
    echo "run: the desktop app could not open its window on this display." >&2
    write_default_with_cli
    exit 0 ;;
  *) echo "run: lumistrand ended with exit code $status" >&2; exit "$status" ;;
esac
