#pragma once
#include "barcode/BarcodeImage.h"

// Why RenderBarcode refused; each asks the user for something else.
enum class RenderFailure {
    NoImageSize,      // a figure is not a number, negative or beyond any pixel count
    NoPixels,         // the image would be zero pixels wide or high
    TooLarge,         // the image would need more than MaxImageBytes
    OutOfMemory,      // the pixel memory, within the limit, could not be had
    InvalidValue,     // the value does not begin with 12 digits
    NoFont,           // no usable digit face; DescribeFontProblem says why
    DigitsNotDrawn,   // the face is there, but a character could not be rendered
};

// Tells why RenderBarcode(&image, value, W, H, D) returned false, from the
// same arguments and the image it left. Checked in the order the renderer
// meets them, so the first obstacle is the one named.
RenderFailure FindRenderFailure(const BarcodeImage& image, const char* value, double W, double H, double D);
