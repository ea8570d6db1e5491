#!/usr/bin/env bash
# cmake --install of a built tree puts both programs, the desktop entry and
# the icons where desktops look for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in lumistrand lumistrand-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
done
entry="$prefix/share/applications/lumistrand.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=lumistrand' "$entry" || fail "the desktop entry does not start lumistrand"
grep -qx 'Icon=lumistrand' "$entry" || fail "the desktop entry names another icon"
icons="$prefix/share/icons/hicolor"
[ "$(identify -format '%m %w %h' "$icons/16x16/apps/lumistrand.png")" = "PNG 16 16" ] || fail "16 x 16 icon"
[ "$(identify -format '%m %w %h' "$icons/32x32/apps/lumistrand.png")" = "PNG 32 32" ] || fail "32 x 32 icon"
grep -q '<svg ' "$icons/scalable/apps/lumistrand.svg" || fail "scalable icon"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
