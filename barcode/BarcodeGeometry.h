#pragma once
#include <array>
#include <cstddef>

// The symbol's geometry in the exact double values it is defined with. The
// layout, the shapes and the width suggestion all compute from these, so a
// suggested width puts module edges exactly where the layout draws them, and
// a vector file's bars lie where the raster's do before its pixel rounding.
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

// The digits' text line leans by a tenth of a degree, as the symbol has
// always been printed; the raster and the outlines both apply it.
inline constexpr int DigitEscapementTenths = 1;
inline constexpr char QuietZoneMark = '>';

inline constexpr std::size_t SymbolModules = 95;
inline constexpr std::size_t PrintedCharacters = 14;   // 13 digits and the '>' quiet-zone mark
inline constexpr double NominalWidthMm = 31.35;

// The left edges of the 95 modules and the right edge of the last, in
// nominal millimetres, summed module by module exactly as the raster has
// always placed them: the rasterizer floors these to pixels, the vector
// painter scales them, so the two cannot disagree on where a bar lies.
constexpr std::array<double, SymbolModules + 1> NominalModuleEdgesMm()
{
    std::array<double, SymbolModules + 1> edges{};
    double x = FirstBarMm;
    for (double& edge : edges) {
        edge = x;
        x += ModuleMm;
    }
    return edges;
}

// The left edges of the 14 printed characters' cells in nominal millimetres:
// the first digit in the left quiet zone, six in each half, the mark in the
// right quiet zone.
constexpr std::array<double, PrintedCharacters> NominalCharacterLeftMm()
{
    std::array<double, PrintedCharacters> lefts{};
    double x = FirstDigitMm;
    for (std::size_t j = 0; j < lefts.size(); ++j) {
        lefts[j] = x;
        x = j == 0 ? SecondDigitMm : x + DigitAdvanceMm;
        if (j == 6)
            x += CentreGuardGapMm;
        if (j == 12)
            x += EndGuardGapMm;
    }
    return lefts;
}

inline constexpr std::array<double, SymbolModules + 1> ModuleEdgesMm = NominalModuleEdgesMm();
inline constexpr std::array<double, PrintedCharacters> CharacterLeftMm = NominalCharacterLeftMm();

// The symbol's lengths in millimetres for a width W of the 95 modules and a
// bar height H. Each is written as the raster has always computed it, so the
// rasterizer turning them into pixels gives the pixels it always gave.
struct SymbolLengths {
    double TotalWidthMm;    // the 95 modules and both quiet zones
    double TotalHeightMm;   // the bars and the digit band
    double EmHeightMm;      // the digits' em height: the digit band's height
    double BarMm;           // a normal bar, from the top edge
    double GuardMm;         // a guard bar: half the digit band longer
};

constexpr SymbolLengths MeasureSymbol(double W, double H)
{
    return SymbolLengths{
        W * WidthFactor,
        W * DigitBandMm * InverseNominalWidth + H,
        W * FontFactor,
        H,
        W * Half * DigitBandMm * InverseNominalWidth + H,
    };
}

// The widest bar width reduction for a symbol W wide: half a module, which
// leaves every bar at least half a module wide.
constexpr double MaxBarWidthReductionMm(double W)
{
    return W / static_cast<double>(SymbolModules) * Half;
}

} // namespace BarcodeGeometry
