#pragma once
#include "barcode/BarcodeImage.h"
#include "settings/BarcodeSettings.h"

#include <cstdint>
#include <string>

// Whether an image reads back, through a reader we did not write, as its own
// number at its own resolution.
// The narrowest module that passes unless every module is a whole number of
// pixels: narrower, the pixel rounding of the edges is too much for some
// readers even where the one used here copes.
inline constexpr double MinScanModulePx = 1.5;

// The fewest rows of bars clear of the digits that pass. zxing-cpp wants a
// read confirmed on a second row; zbar reports an EAN only once three of its
// lines have read it, and with two clear rows it reads only where the
// digits' tops leave a third row readable.
inline constexpr std::int32_t MinScanBarRows = 3;

struct ScanCheck {
    bool Scans;
    // Empty when it scans; else the likeliest cause the figures show (modules
    // under 1.5 pixels, bars under 3 pixels above the digits, an image beyond
    // the raster limit) or what the reader made of it.
    std::string Reason;
};

// Decodes the output image rendered for these settings, along its rows of
// bars above the digits. Safe to call from several threads at once.
ScanCheck CheckImageScans(const BarcodeImage& image, const BarcodeSettings& settings);

// Renders the output image for the settings and decodes it; what a vector
// file is judged by, and what --info reports.
ScanCheck CheckOutputScans(const BarcodeSettings& settings);

// The same, rendering into *image, which is reused when its buffer fits and
// left for the caller to release: for a batch, which checks image after image.
ScanCheck CheckOutputScansInto(const BarcodeSettings& settings, BarcodeImage* image);
