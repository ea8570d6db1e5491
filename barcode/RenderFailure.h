#pragma once
#include "barcode/BarcodeImage.h"

// Why RenderBarcode refused; each asks the user for something else.
enum class RenderFailure {
    NoImageSize,      // a figure is not a number, negative or beyond any pixel count
    NoPixels,         // the image would be zero pixels wide or high
    TooLarge,         // the image would need more than MaxImageBytes
    OutOfMemory,      // the pixel memory, within the limit, could not be had
    InvalidValue,     // the value's first 12 characters are not 12 digits
    NoFont,           // no usable digit face; DescribeFontProblem says why
    DigitsNotDrawn,   // the face is there, but a character could not be rendered
};

// The renderer reports its own failure (RenderBarcode's failure argument).
// This works it out afterwards from the same arguments and the image the
// renderer left, for a caller that did not keep the report; the obstacles
// are checked in the order the renderer meets them.
RenderFailure FindRenderFailure(const BarcodeImage& image, const char* value, double W, double H, double D);
