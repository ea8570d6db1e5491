#pragma once
#include "barcode/BarcodeImage.h"

#include <string>

// Puts the image on the desktop clipboard as "image/bmp" (the bitmap block
// behind a file header) and "image/png" (what the PNG writer writes into a
// file), so that image editors, office programs and browsers can paste it,
// and the SVG document (unless empty) as "image/svg+xml", so that vector
// programs paste the symbol at its true size. The bitmaps state recordedDpi
// as their pixels per metre; 0 states no resolution.
// The application keeps serving the clipboard while its event loop runs.
// False when the image has no pixels, there is no clipboard, or the
// clipboard did not take our data (another program holds the selection); the
// previous content may then be gone.
bool PublishClipboardImage(const BarcodeImage& image, double recordedDpi, const std::string& svg = {});

// The Copy command's clipboard step under the name the dialog logic uses.
inline bool CopyImageToClipboard(const BarcodeImage& image, double recordedDpi, const std::string& svg = {})
{
    return PublishClipboardImage(image, recordedDpi, svg);
}
