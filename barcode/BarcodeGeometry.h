#pragma once

// The symbol's geometry in the exact double values it is defined with. The
// layout and the width suggestion both compute from these, so a suggested
// width puts module edges exactly where the layout draws them.
namespace BarcodeGeometry {

inline constexpr double WidthFactor = 1.1894736842105262;          // 113 / 95 modules
inline constexpr double DigitBandMm = 3.08;
inline constexpr double InverseNominalWidth = 0.03189792663476874;  // 1 / 31.35
inline constexpr double InchesPerMm = 0.03937007874015748;          // 1 / 25.4
inline constexpr double FontFactor = 0.09824561403508772;           // 3.08 / 31.35
inline constexpr double Half = 0.5;
inline constexpr double ModulePositionFactor = 0.0012558238832586117; // 1 / (25.4 * 31.35)
inline constexpr double TextRaise = 0.1;

// The module position factor for a width given in percent of a millimetre
// (a width times a zoom): 79629 = 100 * 31.35 * 25.4, and its inverse.
inline constexpr double PercentPositionDivisor = 79629.0;
inline constexpr double PercentPositionFactor = 1.2558238832586118e-05;

// Horizontal positions in nominal millimetres (the 100 % symbol).
inline constexpr double ModuleMm = 0.33;
inline constexpr double FirstBarMm = 3.63;       // 11 modules of left quiet zone
inline constexpr double FirstDigitMm = 0.9075;
inline constexpr double SecondDigitMm = 4.62;
inline constexpr double DigitAdvanceMm = 2.31;
inline constexpr double CentreGuardGapMm = 1.65;
inline constexpr double EndGuardGapMm = 1.32;

} // namespace BarcodeGeometry
