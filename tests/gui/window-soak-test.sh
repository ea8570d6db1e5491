#!/usr/bin/env bash
# Runs the window soak on a private Xvfb server, which picks its own display
# number, so X tests started together never share one.
# Usage: window-soak-test.sh path/to/window_soak [soak options...]
set -euo pipefail
soak=${1:?usage: window-soak-test.sh path/to/window_soak [options]}
shift
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/clipboard-checks.sh"
# Whatever the soak clicks is remembered here, not in the user's settings.
export XDG_CONFIG_HOME="$work/config"

start_xvfb
"$soak" "$@"
