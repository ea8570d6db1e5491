#include "barcode/RenderFailure.h"

#include "barcode/BarcodeLayout.h"
#include "barcode/Ean13.h"
#include "barcode/FontFace.h"

RenderFailure FindRenderFailure(const BarcodeImage& image, const char* value, double W, double H, double D)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, D, &layout))
        return RenderFailure::NoImageSize;
    if (layout.ImageWidth <= 0 || layout.ImageHeight <= 0)
        return RenderFailure::NoPixels;
    if (ImageBytes(layout.ImageWidth, layout.ImageHeight) > MaxImageBytes)
        return RenderFailure::TooLarge;
    // The renderer keeps the pixels it got, painted white, whenever it fails
    // after allocating them.
    if (!image.Pixels)
        return RenderFailure::OutOfMemory;
    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol))
        return RenderFailure::InvalidValue;
    if (!GetDigitFace())
        return RenderFailure::NoFont;
    return RenderFailure::DigitsNotDrawn;
}
