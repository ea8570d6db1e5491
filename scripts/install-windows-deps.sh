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
  # zbar's source has no configure script: autoreconf makes it, with
  # gettext's macros from autopoint and libtool's, and make builds it.
  autoconf automake libtool autopoint make
  # The test of the zip unpacks it as a user would.
  unzip
)

source "$(dirname "${BASH_SOURCE[0]}")/install-missing-packages.sh"
install_missing_packages "${packages[@]}"
