#pragma once
#include "barcode/EncodeSymbol.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What a barcode image is made from, in the units the user gives them. The
// dialog and the command line fill it; each number equals what its text
// reads as (or the limit that replaced it) once the texts have been read.
struct BarcodeSettings {
    std::string ValueText;   // in any form the symbology takes, an add-on after "+" included
    double WidthMm;
    double HeightMm;
    double ZoomPercent;
    double ImageDpi;
    double ScreenDpi;        // the preview's resolution; images are made at ImageDpi
    // Taken off every bar's width for print gain, in millimetres (not
    // zoomed), 0 up to half a module; only the output images apply it.
    double BarWidthReductionMm = 0.0;
    // Whether files and the clipboard state ImageDpi, for the formats that
    // can; off, they are exactly what they were before the choice existed.
    bool RecordResolution = false;
    Symbology Kind = Symbology::Ean13;
    std::string AddOnText{};   // the add-on's digits when not written after "+" in the value
    std::int32_t AddOnGapModules = DefaultAddOnGap;
};

// The values a fresh dialog shows and the command line takes when an
// option is left out.
inline constexpr const char* StartValueText = "012345678901";
inline constexpr double StartWidthMm = 31.35;
inline constexpr double StartHeightMm = 22.85;
inline constexpr double StartZoomPercent = 100;
inline constexpr double StartImageDpi = 300;
inline constexpr double StartScreenDpi = 72;

// The data digits; the check digit is always computed.
inline constexpr std::size_t ValueLength = 12;

// Every number lies in [0, its maximum].
inline constexpr double MaxSizeMm = 1000.0;
inline constexpr double MaxZoomPercent = 1000.0;
inline constexpr double MaxDpi = 3000.0;

// The decimals a number is written with: sizes to a hundredth of a
// millimetre, zoom and resolutions whole.
inline constexpr int SizeDecimals = 2;
inline constexpr int WholeDecimals = 0;

// The text a number is shown as. Read back by ParseDecimal it gives the
// value every render uses, so a default text and a typed one agree.
std::string FormatSettingNumber(double value, int decimals);

// The symbol's size in millimetres as every render request passes it: the
// zoom applies to every output, not to the preview alone.
double ZoomedWidthMm(const BarcodeSettings& settings);
double ZoomedHeightMm(const BarcodeSettings& settings);
