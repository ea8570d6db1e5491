# `make package` (the CMake target package, or cpack in the build folder)
# turns the install rules into lumistrand_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumistrand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${LUMISTRAND_AUTHOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${LUMISTRAND_AUTHOR_NAME} <${LUMISTRAND_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "EAN, UPC, ISBN and ISSN barcode images of an exact physical size")
# The extended description as its lines appear in the package, under 80
# characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Lumistrand makes retail and book barcode images of an exact physical size:"
  "EAN-13, EAN-8, UPC-A and UPC-E with their 2- and 5-digit add-ons, ISBN,"
  "ISMN and ISSN. It computes the check digit and draws the symbol with its"
  "guard bars, quiet zones and printed digits (and the ISBN line above the"
  "bars) for a width and bar height in millimetres, a zoom"
  "and a resolution in dots per inch. It writes PNG, JPEG and Targa images,"
  "and PDF, SVG and EPS files whose page is the symbol's exact size, all"
  "carrying author, software, copyright and creation-time metadata, and tells"
  "whether an image will scan."
  ""
  "The desktop app lumistrand shows a live preview and copies the image to the"
  "clipboard; the command lumistrand-cli writes the same images without a"
  "desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian wants no debugging symbols in the programs of a binary package.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMISTRAND_AUTHOR_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; the digits are
# drawn with an Arial-compatible face that no library pulls in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation | fonts-croscore")

include(CPack)
