#!/usr/bin/env bash
# Installs every Debian package needed to build, run, test, benchmark and
# package Lumistrand. Quick when all is present: apt-get runs only for what
# is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev llvm lld
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fontconfig
  # The digits' face is fonts-liberation2, as on Debian's desktops; the tests
  # also render with the older Liberation Sans and with Arimo.
  fonts-liberation2 fonts-liberation fonts-croscore
  # zxing-cpp's reader checks that every output scans.
  libzxing-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The tests read the command line's JSON with a parser of its own.
  nlohmann-json3-dev
  # The benchmarks compare the PNG writing with zint's; the encoder tests
  # compare every symbol's modules with what zint draws.
  zint
  qt6-base-dev qt6-base-dev-tools libgl-dev
  zbar-tools pngcheck jpeginfo imagemagick libgdk-pixbuf2.0-bin
  # Readers of the vector files: poppler's pdfinfo, qpdf, Ghostscript,
  # librsvg's rsvg-convert and libxml2's xmllint.
  poppler-utils qpdf ghostscript librsvg2-bin libxml2-utils
  xvfb xdotool xclip x11-utils libxtst-dev
  # The app's figures line read from outside, as a screen reader reads it:
  # a D-Bus session, the accessibility bus and its Python bindings.
  dbus-daemon libglib2.0-bin at-spi2-core gir1.2-atspi-2.0 python3-gi
  dpkg-dev file desktop-file-utils appstream lintian man-db
)

source "$(dirname "${BASH_SOURCE[0]}")/install-missing-packages.sh"
install_missing_packages "${packages[@]}"
