#pragma once
#include "app/ClipboardContent.h"
#include "barcode/BarcodeImage.h"

#include <string>

// Puts the content on the desktop clipboard: the bitmap as "image/bmp", the
// PNG as "image/png" and the SVG document (unless empty) as "image/svg+xml",
// so that image editors, office programs and browsers can paste the image
// and vector programs the symbol at its true size. The application keeps
// serving the clipboard while its event loop runs.
// False when there is no image, no clipboard, or the clipboard did not take
// our data (another program holds the selection); the previous content may
// then be gone.
bool PublishClipboardContent(const ClipboardContent& content);

// Moves the content's bytes into the toolkit's byte arrays (Packed), which
// the clipboard then takes without a copy. Safe off the interface thread.
void PackClipboardBytes(ClipboardContent& content);

// Encodes the image (MakeClipboardContent) and publishes it.
bool PublishClipboardImage(const BarcodeImage& image, double recordedDpi, const std::string& svg = {});

// The Copy command's clipboard step under the name the dialog logic uses.
inline bool CopyImageToClipboard(const BarcodeImage& image, double recordedDpi, const std::string& svg = {})
{
    return PublishClipboardImage(image, recordedDpi, svg);
}
