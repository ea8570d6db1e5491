#!/usr/bin/env bash
# Installs the Debian packages for cross-building Lumistrand for 64-bit
# Windows with MinGW-w64 and running the results under Wine. Kept apart from
# install-deps.sh so a Linux-only machine does not pull in Wine. Quick when
# all is present: apt-get runs only for what is missing.
set -euo pipefail

packages=(
  # The posix thread model, because std::thread and std::mutex need it;
  # the win32 model has no C++11 threads.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  # widl, gendef and friends, for import libraries and resources.
  mingw-w64-tools
  # zlib is the one library Debian ships ready-built for MinGW; the others
  # are cross-built from Debian's sources by build-windows-deps.sh.
  libz-mingw-w64-dev
  # Runs the Windows tests; the 64-bit Wine is enough for 64-bit programs.
  wine
  # build-windows-deps.sh unpacks the source packages with dpkg-source and
  # builds them with Ninja; libjpeg-turbo's SIMD code, which Debian's Linux
  # library has too, is assembled with NASM.
  dpkg-dev ninja-build nasm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
