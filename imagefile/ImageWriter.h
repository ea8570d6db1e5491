#pragma once
#include "imagefile/RasterView.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Every writer embeds the author, the software text and the copyright notice
// in its files.
#include "generated/ProductIdentity.h"

// The moment of writing in UTC as "%Y-%m-%d %H:%M:%S" (19 characters).
std::string FormatCreationTime(const std::tm& utc);
std::tm CurrentUtcTime();

// What a format may ask of the caller beyond the pixels; a format takes what
// concerns it and ignores the rest.
struct ImageWriteOptions {
    std::int32_t JpegQuality;   // clamped to 1 to 100
    // The resolution PNG (a pHYs chunk after the text chunks) and JPEG (the
    // JFIF density in dots per inch) state; 0 states none, and leaves the
    // file as it would be without this field. Targa has no place for it.
    double RecordedDpi = 0;
    // PNG: long runs of rows equal to the one above go into the image data
    // as deflate blocks of the writer's own (imagefile/PngRepeatedRows.h);
    // false leaves every row to zlib. The pixels are the same either way.
    bool PngRunBlocks = true;
};

// The file-name writers, each its format's encoder (OutputFormats.h) into a
// file sink. Every writer, and SaveImageFile, refuses a view that
// IsWritableRaster refuses or that the format cannot hold, and then creates
// no file. On a failure of the system errno is its error.
using ImageWriter = bool (*)(const char* fileName, const RasterView& view, const ImageWriteOptions& options);

// Targa of 1 to 4 bytes a pixel, at most 65535 pixels each way.
bool WriteTgaFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options);

// PNG: colour type from the bytes per pixel (1 to 4).
bool WritePngFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options);

// The PNG that WritePngFile writes, in memory; empty when the view is
// refused or memory runs short.
std::vector<std::uint8_t> EncodePngImage(const RasterView& view, const ImageWriteOptions& options);

// Baseline JPEG/JFIF of 3-byte pixels.
bool WriteJpegFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options);
