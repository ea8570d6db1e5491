#!/usr/bin/env bash
# The package holds what `cmake --install` installs, declares the libraries it
# needs and the digit font, and unpacks into a tree whose command-line tool
# runs and writes a barcode that reads back.
set -euo pipefail
build=$1
scratch=$2
version=$3
application_id=$4
deb="$scratch/lumistrand_${version}_amd64.deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = lumistrand ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the programs' libraries, plus the font that no library names.
for needed in libc6 libstdc++6 libpng16-16 libjpeg62-turbo libfreetype6 libfontconfig1 libqt6widgets6 \
    'fonts-liberation2 | fonts-liberation | fonts-croscore'; do
  grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed"
done

# The same files as a plain install into /usr, nothing more and nothing less.
dpkg-deb -x "$deb" "$work/root"
cmake --install "$build" --prefix "$work/install" >/dev/null
(cd "$work/root/usr" && find . -type f -o -type l | sort) >"$work/packaged"
(cd "$work/install" && find . -type f -o -type l | sort) >"$work/installed"
diff -u "$work/installed" "$work/packaged" || fail "the package's files differ from those cmake --install puts"
for path in bin/lumistrand bin/lumistrand-cli "share/applications/$application_id.desktop" \
    "share/metainfo/$application_id.metainfo.xml" share/man/man1/lumistrand-cli.1.gz \
    share/doc/lumistrand/copyright share/doc/lumistrand/changelog.gz; do
  [ -e "$work/root/usr/$path" ] || fail "no /usr/$path"
done

# The release the package, its changelog and its metainfo name is one.
zcat "$work/root/usr/share/doc/lumistrand/changelog.gz" | head -1 | grep -qF "lumistrand ($version)" \
  || fail "the changelog's newest entry is not $version"
grep -qF "<release version=\"$version\"" "$work/root/usr/share/metainfo/$application_id.metainfo.xml" \
  || fail "the metainfo's release is not $version"

cli="$work/root/usr/bin/lumistrand-cli"
printed=$("$cli" --version)
[ "$printed" = "lumistrand-cli ${version%.*}" ] || fail "--version printed \"$printed\""
"$cli" --value 400638133393 --output "$work/label.png" || fail "the packaged lumistrand-cli could not write a PNG"
pngcheck -q "$work/label.png" >/dev/null || fail "the PNG does not check"
[ "$(zbarimg --quiet --raw "$work/label.png" 2>/dev/null)" = 4006381333931 ] || fail "the PNG does not read back as 4006381333931"
echo "packaged: $(wc -l <"$work/packaged") files, lumistrand-cli runs"
