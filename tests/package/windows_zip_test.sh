#!/usr/bin/env bash
# windows_zip_test.sh ZIP VERSION WINE_RUN WINEPREFIX
#
# The Windows zip, unpacked into an empty folder, holds what it promises and
# its programs run from there with nothing else: lumistrand-cli.exe tells
# its version and writes a PNG that passes its own scan check and that zbar
# reads, and neither program imports a DLL that Windows does not have but
# zbar's, which is in the folder and needs nothing but Windows itself.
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

# zbar's licence text goes with its copyright file, and the read-me says
# where the DLL's source is.
zbarDll=libzbar-0.dll
for file in lumistrand-cli.exe lumistrand.exe $zbarDll README.txt COPYRIGHT.txt \
            licences/libpng1.6.txt licences/zlib.txt licences/freetype.txt \
            licences/libjpeg-turbo.txt licences/zbar.txt licences/zbar-LGPL-2.1.txt \
            licences/gcc-runtime.txt licences/mingw-w64.txt; do
  [ -s "$folder/$file" ] || fail "$folder/$file is missing or empty"
done
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$folder/licences/zbar-LGPL-2.1.txt" &&
  grep -q "Version 2.1" "$folder/licences/zbar-LGPL-2.1.txt" ||
  fail "licences/zbar-LGPL-2.1.txt is not the text of the LGPL 2.1"
grep -Eq "zbar source package, version [0-9][^ ]*:" "$folder/README.txt" ||
  fail "README.txt does not say which version of zbar's source the DLL is built from"

# What every Windows since 7 has; the compiler's runtime DLLs
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) and the image
# libraries' must be linked in, not beside the program. zbar alone is a DLL
# of ours, so that users may replace it; it must be in the folder.
systemDlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll
  oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll "
for program in lumistrand-cli.exe lumistrand.exe $zbarDll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$folder/$program" | awk '/DLL Name:/ { print tolower($3) }')
  [ -n "$imports" ] || fail "$program imports nothing: not a Windows program?"
  for dll in $imports; do
    case "$systemDlls" in
      *" $dll "*) continue ;;
    esac
    case "$dll" in
      api-ms-win-*) ;;
      "$zbarDll")
        [ -f "$folder/$dll" ] || fail "$program needs $dll, which is not beside it" ;;
      *) fail "$program needs $dll, which is not part of Windows" ;;
    esac
  done
done
# Read whole first: grep -q would stop reading early, and objdump's broken
# pipe fail the check under pipefail.
cliImports=$(x86_64-w64-mingw32-objdump -p "$folder/lumistrand-cli.exe")
grep -qi "DLL Name: $zbarDll" <<<"$cliImports" ||
  fail "lumistrand-cli.exe does not use $zbarDll: zbar linked in, where users cannot replace it?"

cd "$folder"
said=$("$wineRun" ./lumistrand-cli.exe --version | tr -d '\r')
[ "$said" = "lumistrand-cli $version" ] || fail "--version said \"$said\", not \"lumistrand-cli $version\""

"$wineRun" ./lumistrand-cli.exe --value 400638133393 --verify --output unpacked.png ||
  fail "lumistrand-cli.exe could not write unpacked.png and read it back through $zbarDll"
read=$(zbarimg -q --raw unpacked.png) || fail "zbarimg found no barcode in the PNG"
[ "$read" = "4006381333931" ] || fail "zbarimg read \"$read\", not 4006381333931"
echo "PASS: the unpacked programs run alone and write a PNG that reads as 4006381333931"
