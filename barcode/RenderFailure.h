#pragma once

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
