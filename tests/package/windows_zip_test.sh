#!/usr/bin/env bash
# windows_zip_test.sh ZIP VERSION WINE_RUN WINEPREFIX
#
# The Windows zip, unpacked into an empty folder, holds what it promises and
# its programs run from there with nothing else: lumistrand-cli.exe tells
# its version and writes a PNG that zbar reads, and neither program imports
# a DLL that Windows does not have.
set -euo pipefail

zip=$1
version=$2
wineRun=$3
export WINEPREFIX=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unzip -q "$zip" || fail "cannot unpack $zip"
folder=$(basename "$zip" .zip)
[ -d "$folder" ] || fail "the zip has no folder $folder: $(ls)"

for file in lumistrand-cli.exe lumistrand.exe README.txt COPYRIGHT.txt \
            licences/libpng1.6.txt licences/zlib.txt licences/freetype.txt \
            licences/libjpeg-turbo.txt licences/gcc-runtime.txt licences/mingw-w64.txt; do
  [ -s "$folder/$file" ] || fail "$folder/$file is missing or empty"
done

# What every Windows since 7 has; the compiler's runtime DLLs
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) and the image
# libraries' must be linked in, not beside the program.
systemDlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
  ntdll.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll "
for program in lumistrand-cli.exe lumistrand.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$folder/$program" | awk '/DLL Name:/ { print tolower($3) }')
  [ -n "$imports" ] || fail "$program imports nothing: not a Windows program?"
  for dll in $imports; do
    case "$systemDlls" in
      *" $dll "*) ;;
      api-ms-win-*) ;;
      *) fail "$program needs $dll, which is not part of Windows" ;;
    esac
  done
done

cd "$folder"
said=$("$wineRun" ./lumistrand-cli.exe --version | tr -d '\r')
[ "$said" = "lumistrand-cli $version" ] || fail "--version said \"$said\", not \"lumistrand-cli $version\""

"$wineRun" ./lumistrand-cli.exe --value 400638133393 --output unpacked.png ||
  fail "lumistrand-cli.exe could not write unpacked.png"
read=$(zbarimg -q --raw unpacked.png) || fail "zbarimg found no barcode in the PNG"
[ "$read" = "4006381333931" ] || fail "zbarimg read \"$read\", not 4006381333931"
echo "PASS: the unpacked programs run alone and write a PNG that reads as 4006381333931"
