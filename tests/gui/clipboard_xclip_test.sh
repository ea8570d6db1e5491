#!/usr/bin/env bash
# Another program pastes what clipboard_serve copied: on a private Xvfb
# server, xclip must see image/png and image/bmp, the PNG must be of the
# rendered size and read back as the barcode's 13 digits, and both images
# must hold exactly the rendered pixels; they state no resolution, and
# 300 dpi when it is to be recorded.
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

# serve_clipboard [RECORDED-DPI]: a fresh clipboard_serve takes the clipboard.
serve_clipboard() {
  if [ -n "$serve_pid" ]; then
    kill "$serve_pid" 2>/dev/null || true
    wait "$serve_pid" 2>/dev/null || true
  fi
  rm -f "$work/serve.out"
  "$serve" "$work/reference.ppm" "$@" >"$work/serve.out" 2>"$work/serve.log" &
  serve_pid=$!
  for _ in $(seq 600); do
    grep -q ready "$work/serve.out" 2>/dev/null && break
    kill -0 "$serve_pid" 2>/dev/null || fail "clipboard_serve ended early"
    sleep 0.1
  done
  grep -q ready "$work/serve.out" || fail "clipboard_serve never became ready"
}

start_xvfb
serve_clipboard
check_clipboard_image "$work/reference.ppm"
check_clipboard_resolution 0

serve_clipboard 300
check_clipboard_image "$work/reference.ppm"
check_clipboard_resolution 11811
