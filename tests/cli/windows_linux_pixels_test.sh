#!/usr/bin/env bash
# windows_linux_pixels_test.sh LINUX_CLI WINDOWS_CLI WINE_RUN WINEPREFIX FACE_FILE OTHER_FACE_FOLDER
#
# The same settings give the same pixels on both systems: lumistrand-cli
# (Linux) and lumistrand-cli.exe (under Wine) write PNGs whose decoded
# pixels are byte for byte the same, for every symbology, an add-on, sizes,
# zooms, a bar width reduction and resolutions from 150 to 1200 dpi.
#
# The digits come from the face file, so both programs must take the same
# one. Wine's Fonts key names FACE_FILE for its family and no Arial, so the
# Windows program takes FACE_FILE; the Linux program is shown only FACE_FILE's
# folder through a private fontconfig configuration, where fontconfig's
# metric aliases resolve Arial to it. Both are checked before any image is
# made, since a comparison between different faces would say nothing.
#
# And the comparison must be able to fail: the Linux program given the face
# of OTHER_FACE_FOLDER instead (another face with Arial's metrics) must
# differ from the Windows program somewhere.
set -euo pipefail

linuxCli=$1
windowsCli=$2
wineRun=$3
export WINEPREFIX=$4
faceFile=$5
otherFaceFolder=$6

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -x "$linuxCli" ] || fail "no Linux program at $linuxCli (the cross build's LUMISTRAND_LINUX_BUILD)"
[ -f "$windowsCli" ] || fail "no Windows program at $windowsCli"
[ -f "$faceFile" ] || fail "no face file $faceFile"
command -v convert >/dev/null || fail "ImageMagick's convert decodes the PNGs; it is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fontconfig configuration that sees the fonts of one folder, with the
# system's metric aliases (the same as tests/faces/OneFace.conf.in).
writeFontConfig() {
  local folder=$1 config=$2 aliases=""
  for candidate in /etc/fonts/conf.d/30-metric-aliases.conf /usr/share/fontconfig/conf.avail/30-metric-aliases.conf; do
    if [ -f "$candidate" ]; then
      aliases=$candidate
      break
    fi
  done
  [ -n "$aliases" ] || fail "fontconfig's 30-metric-aliases.conf is missing"
  mkdir -p "$work/cache-$(basename "$config")"
  cat >"$config" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$folder</dir>
  <cachedir>$work/cache-$(basename "$config")</cachedir>
  <include ignore_missing="yes">$aliases</include>
</fontconfig>
EOF
}

sameConfig=$work/same.conf
otherConfig=$work/other.conf
writeFontConfig "$(dirname "$faceFile")" "$sameConfig"
writeFontConfig "$otherFaceFolder" "$otherConfig"

resolved=$(FONTCONFIG_FILE=$sameConfig fc-match -f '%{file}' Arial)
[ "$resolved" = "$faceFile" ] || fail "fontconfig resolves Arial to \"$resolved\" on Linux, not to $faceFile"
otherResolved=$(FONTCONFIG_FILE=$otherConfig fc-match -f '%{file}' Arial)
[ -n "$otherResolved" ] && [ "$otherResolved" != "$faceFile" ] ||
  fail "fontconfig resolves Arial in $otherFaceFolder to \"$otherResolved\", not to another face"

# What the Windows program finds (platform/WindowsFaceFile.cpp): a family's
# file in the system's or the user's Fonts folder first, then its regular
# face in the machine's or the user's Fonts key; Arial before Liberation
# Sans. So there must be no Arial anywhere, no Liberation Sans file in
# those folders, and the machine's key must name FACE_FILE.
fontsKey='Software\Microsoft\Windows NT\CurrentVersion\Fonts'
entries=$("$wineRun" reg query "HKLM\\$fontsKey" | tr -d '\r') || fail "cannot read Wine's Fonts key"
userEntries=$("$wineRun" reg query "HKCU\\$fontsKey" 2>/dev/null | tr -d '\r') || true
regularFace='^ *%s( Regular)?( \((TrueType|OpenType)\))? +REG_'
# shellcheck disable=SC2059
if printf '%s\n%s\n' "$entries" "$userEntries" | grep -qiE "$(printf "$regularFace" Arial)"; then
  fail "Wine's Fonts keys list an Arial, which the Windows program would take instead of $faceFile"
fi
for folder in "$WINEPREFIX/drive_c/windows/Fonts" "$WINEPREFIX"/drive_c/users/*/AppData/Local/Microsoft/Windows/Fonts; do
  [ -d "$folder" ] || continue
  found=$(find "$folder" -maxdepth 1 \( -iname arial.ttf -o -iname LiberationSans-Regular.ttf \) -print -quit)
  [ -z "$found" ] || fail "$found would be taken by the Windows program instead of $faceFile"
done
windowsFace=$(printf 'Z:%s\n' "$faceFile" | tr / '\\')
# shellcheck disable=SC2059
named=$(printf '%s\n' "$entries" | grep -iE "$(printf "$regularFace" 'Liberation Sans')" | head -n 1)
[ "$(printf '%s\n' "$named" | awk '{ print $NF }')" = "$windowsFace" ] ||
  fail "Wine's Fonts key does not name $windowsFace for Liberation Sans but: $named"

# Each symbology; add-ons of both lengths; sizes, zooms and resolutions
# from 150 to 1200 dpi; a bar width reduction and a width moved to whole
# pixels.
settings=(
  "--value 400638133393"
  "--value 400638133393 --addon 12 --dpi 150"
  "--symbology ean8 --value 9638507 --dpi 1200"
  "--symbology upca --value 03600029145+12345 --zoom 80 --dpi 600"
  "--symbology upce --value 0123456 --zoom 200 --dpi 300"
  "--symbology isbn --value 978-0-306-40615-7+51299 --dpi 400"
  "--symbology ismn --value 979-0-2600-0043-8 --width 30 --height 12 --dpi 203"
  "--symbology issn --value 0317-8471+05 --width 40 --height 15 --dpi 720"
  "--value 590123412345 --bar-width-reduction 0.02 --zoom 150 --dpi 1200"
  "--value 590123412345 --suggest-width --dpi 150 --zoom 65"
)

# The decoded pixels with their size (a PPM), whatever the PNG's colour
# type or chunks.
pixels() {
  convert "$1" -depth 8 ppm:- || fail "ImageMagick cannot decode $1"
}

cd "$work"
differing=0
for i in "${!settings[@]}"; do
  # Split on purpose: each entry is a list of arguments.
  # shellcheck disable=SC2206
  args=(${settings[$i]})
  FONTCONFIG_FILE=$sameConfig "$linuxCli" "${args[@]}" --output "linux-$i.png" ||
    fail "the Linux program failed with ${settings[$i]}"
  FONTCONFIG_FILE=$otherConfig "$linuxCli" "${args[@]}" --output "other-$i.png" ||
    fail "the Linux program failed with ${settings[$i]} in the other face"
  # A relative name: the Windows program is given no Linux path.
  "$wineRun" "$windowsCli" "${args[@]}" --output "windows-$i.png" </dev/null >windows-$i.log 2>&1 ||
    fail "the Windows program failed with ${settings[$i]}: $(tr -d '\r' <windows-$i.log)"
  pixels "linux-$i.png" >"linux-$i.ppm"
  pixels "windows-$i.png" >"windows-$i.ppm"
  pixels "other-$i.png" >"other-$i.ppm"
  cmp -s "linux-$i.ppm" "windows-$i.ppm" ||
    fail "different pixels with ${settings[$i]}: Linux $(identify -format '%wx%h' "linux-$i.png"), Windows" \
      "$(identify -format '%wx%h' "windows-$i.png"), $(compare -metric AE "linux-$i.png" "windows-$i.png" null: 2>&1) pixels differ"
  if ! cmp -s "other-$i.ppm" "windows-$i.ppm"; then
    differing=$((differing + 1))
  fi
done
[ "$differing" -gt 0 ] ||
  fail "the Windows images also match the Linux ones in $otherResolved: the comparison does not see the face"
echo "PASS: ${#settings[@]} settings give the same pixels on Linux and Windows in $faceFile;" \
  "$differing of them differ in $otherResolved"
