#!/usr/bin/env bash
# cmake --install of a built tree puts both programs with their manual pages,
# the desktop entry, the AppStream metainfo and the icons where desktops and
# software centres look for them, and they pass their validators.
set -euo pipefail
build=$1
application_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in lumistrand lumistrand-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
  page="$prefix/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "no manual page for $program"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $program has warnings: $warnings"
done

# The entry's name, the metainfo's id and its launchable are one id, the
# one the app gives Wayland.
entry="$prefix/share/applications/$application_id.desktop"
[ -f "$entry" ] || fail "no desktop entry $application_id.desktop"
grep -qx 'Exec=lumistrand' "$entry" || fail "the desktop entry does not start lumistrand"
grep -qx 'Icon=lumistrand' "$entry" || fail "the desktop entry names another icon"
desktop-file-validate "$entry" || fail "desktop-file-validate"
metainfo="$prefix/share/metainfo/$application_id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo $application_id.metainfo.xml"
grep -qF "<id>$application_id</id>" "$metainfo" || fail "the metainfo's id is not $application_id"
grep -qF "<launchable type=\"desktop-id\">$application_id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $application_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

icons="$prefix/share/icons/hicolor"
[ "$(identify -format '%m %w %h' "$icons/16x16/apps/lumistrand.png")" = "PNG 16 16" ] || fail "16 x 16 icon"
[ "$(identify -format '%m %w %h' "$icons/32x32/apps/lumistrand.png")" = "PNG 32 32" ] || fail "32 x 32 icon"
grep -q '<svg ' "$icons/scalable/apps/lumistrand.svg" || fail "scalable icon"
for file in copyright changelog.gz; do
  [ -f "$prefix/share/doc/lumistrand/$file" ] || fail "no share/doc/lumistrand/$file"
done
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
