#pragma once
#include "barcode/BarcodeImage.h"
#include "barcode/RenderFailure.h"
#include "imagefile/ImageWriter.h"
#include "settings/BarcodeSettings.h"

#include <cstdint>

// The image that leaves the program, by file or clipboard: the zoomed symbol
// at the image resolution. Save, Copy and the command line all make it here,
// so they give the same pixels for the same settings.

// JPEG files at a quality that keeps the bars' edges clean.
inline constexpr std::int32_t OutputJpegQuality = 99;

// Renders into *image (reused when its buffer fits); false when the settings
// give no image, with *image left as RenderBarcode leaves it and *failure,
// when given, saying why.
bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image, RenderFailure* failure = nullptr);

// The top-left corner, at most maxWidth x maxHeight pixels, of the image
// the settings give at dpi (the preview's resolution, say), with the same
// pixels as the whole image there: what a window shows of a symbol larger
// than itself (see RenderBarcodeCorner).
bool RenderSettingsCorner(const BarcodeSettings& settings, double dpi, BarcodeImage* image, std::int32_t maxWidth,
                          std::int32_t maxHeight, RenderFailure* failure = nullptr);

// The resolution the output states: ImageDpi when the settings ask for it to
// be recorded, else 0, which records none.
double OutputRecordedDpi(const BarcodeSettings& settings);

// The writer options of every output file.
ImageWriteOptions MakeOutputWriteOptions(const BarcodeSettings& settings);

// Writes the image rendered for the settings to path in the format its
// extension names; false when it could not. MakeOutput is the way to make an
// output and learn why it failed.
bool SaveOutputImage(const char* path, const BarcodeImage& image, const BarcodeSettings& settings);
