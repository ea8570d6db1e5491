#pragma once
#include "settings/BarcodeSettings.h"

#include <cstdint>
#include <string>

// What an image made from the settings will be once printed at its
// resolution: the figures that tell, before anything is written, whether a
// barcode will scan and whether it is within what retail scanners expect.
struct BarcodeFigures {
    std::string Digits;              // the main symbol's number as a reader returns it, check digit last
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
    Symbology Kind = Symbology::Ean13;
    std::string AddOn{};             // the add-on's digits; empty without one
    std::string TextLine{};          // the line above the bars; empty without one
    std::string PrintedDigits{};     // the characters printed with the bars, in order
    double NominalXMm = 0.33;        // the symbology's module at 100 %
    double NominalBarHeightMm = 22.85;
};

// The bar height of the 100 % EAN-13; a symbol's nominal height scales
// with its magnification, and each symbology has its own (SymbolPlan).
inline constexpr double NominalBarHeightMm = 22.85;

inline constexpr double MinRetailMagnificationPercent = 80.0;
inline constexpr double MaxRetailMagnificationPercent = 200.0;

// False when the settings give no image (no pixels, or a size no raster can
// have); *figures is then unspecified.
bool ComputeBarcodeFigures(const BarcodeSettings& settings, BarcodeFigures* figures);
