#!/usr/bin/env bash
# Without a usable display the desktop app explains itself and ends with the
# exit code of a window that could not be created, 1, never a crash.
# Usage: no-display-test.sh path/to/lumistrand
set -u
app=${1:?usage: no-display-test.sh path/to/lumistrand}
failed=0

check() {
  local what=$1; shift
  local output status
  output=$(timeout 30 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$app" 2>&1)
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "$what: exit code $status, expected 1" >&2
    failed=1
  fi
  if ! grep -q "lumistrand: cannot open the window" <<<"$output"; then
    echo "$what: no explanation; printed: $output" >&2
    failed=1
  fi
}

check "no DISPLAY" -u DISPLAY
# A display that nobody serves: the toolkit's own start-up fails.
check "unreachable display" DISPLAY=:4711
exit "$failed"
