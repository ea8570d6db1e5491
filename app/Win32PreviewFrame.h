#pragma once
#include "barcode/BarcodeImage.h"

#include <windows.h>

// Paints the owner-drawn preview frame's inside (its client area; the
// sunken edge is the frame's own): the image centred and unscaled, one
// raster pixel to one device pixel, on the preview's background.
void PaintPreviewFrame(const DRAWITEMSTRUCT& item, const BarcodeImage* image);
