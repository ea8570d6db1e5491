#pragma once
#include "imagefile/ImageWriter.h"

// The writer that serves a file name's extension (".png", ".jpg", ".jpeg",
// ".tga", in any letter case), or null when none does.
ImageWriter FindImageWriter(const char* fileName);

// Whether the format that the file name's extension selects can hold an
// image of this many pixels; false when no writer serves the extension.
bool FitsImageFormat(const char* fileName, std::int32_t width, std::int32_t height);

// Writes the image with the writer that the file name's extension selects.
// False when the name is missing, no writer serves the extension (no file is
// touched), or the writer refuses the view or fails.
bool SaveImageFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options);
