#pragma once
#include "settings/BarcodeSettings.h"

#include <cstdint>
#include <string>

// What an image made from the settings will be once printed at its
// resolution: the figures that tell, before anything is written, whether a
// barcode will scan and whether it is within what retail scanners expect.
struct BarcodeFigures {
    std::string Digits;              // the 13 digits, check digit last
    std::int32_t ImageWidthPx;
    std::int32_t ImageHeightPx;
    double ModulePx;                 // one module's width in pixels at the image resolution
    bool WholePixelModules;          // every module is the same whole number of pixels
    double MagnificationPercent;     // of the nominal 0.33 mm module
    double XDimensionMm;             // one module's width as printed
    bool MagnificationInRetailRange; // 80 % to 200 %, what general retail scanning reads
    bool BarHeightTruncated;         // bars shorter than 22.85 mm x magnification
    double WidthMm;                  // the whole image as printed at its resolution
    double HeightMm;
};

// The bar height of the 100 % symbol; a symbol's nominal height scales with
// its magnification.
inline constexpr double NominalBarHeightMm = 22.85;

inline constexpr double MinRetailMagnificationPercent = 80.0;
inline constexpr double MaxRetailMagnificationPercent = 200.0;

// False when the settings give no image (no pixels, or a size no raster can
// have); *figures is then unspecified.
bool ComputeBarcodeFigures(const BarcodeSettings& settings, BarcodeFigures* figures);
