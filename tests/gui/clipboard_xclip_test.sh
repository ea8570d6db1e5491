#!/usr/bin/env bash
# Another program pastes what clipboard_serve copied: on a private Xvfb
# server, xclip must see image/png and image/bmp, the PNG must be of the
# rendered size and read back as the barcode's 13 digits, and both images
# must hold exactly the rendered pixels.
set -euo pipefail
serve=$1
work=$(mktemp -d)
xvfb_pid=""
serve_pid=""
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/clipboard-checks.sh"

start_xvfb
"$serve" "$work/reference.ppm" >"$work/serve.out" 2>"$work/serve.log" &
serve_pid=$!
for _ in $(seq 600); do
  grep -q ready "$work/serve.out" 2>/dev/null && break
  kill -0 "$serve_pid" 2>/dev/null || fail "clipboard_serve ended early"
  sleep 0.1
done
grep -q ready "$work/serve.out" || fail "clipboard_serve never became ready"

check_clipboard_image "$work/reference.ppm"
