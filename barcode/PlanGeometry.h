#pragma once
#include "barcode/BarcodeGeometry.h"
#include "barcode/SymbolPlan.h"

#include <cstddef>
#include <vector>

// A plan's geometry in nominal millimetres and, for a width W of its main
// symbol and a bar height H, in millimetres. Every figure is computed the
// way the EAN-13 one always was, so an EAN-13 plan gives the same doubles to
// the last bit and with them the same pixels and the same vector files.
namespace PlanGeometry {

// Quarter modules in nominal millimetres: 0.33 mm is 33/100, and a product
// of whole numbers divided once is the double nearest the exact value, as
// the literals it replaces were.
constexpr double QuartersToNominalMm(std::int64_t quarters)
{
    return static_cast<double>(quarters * 33) / 400.0;
}

// The scale from nominal millimetres to the symbol's for its main width.
struct PlanScale {
    double NominalWidthMm;        // the main symbol's modules at 100 %
    double InverseNominalWidth;
    double WidthFactor;           // all modules (quiet zones included) over the main ones
    double FontFactor;            // the digits' band over the nominal width
    double PositionFactor;        // nominal millimetres times W times dots per inch to pixels
};

constexpr PlanScale ScaleOf(std::size_t mainModules, std::size_t totalModules)
{
    const double nominal = static_cast<double>(mainModules * 33) / 100.0;
    return PlanScale{nominal, 1.0 / nominal,
                     static_cast<double>(totalModules) / static_cast<double>(mainModules),
                     BarcodeGeometry::DigitBandMm / nominal, BarcodeGeometry::InchesPerMm / nominal};
}

PlanScale ScalePlan(const SymbolPlan& plan);

// The left edge of each module and the right edge of the last (ModuleCount
// + 1 values), summed module by module from the first bar.
void NominalModuleEdges(const SymbolPlan& plan, double* edges);

// The left edge of each printed character's cell, set like type.
void NominalCharacterLefts(const SymbolPlan& plan, double* lefts);

// The em height of a small character over a digit's: UPC's outer digits
// stay within four modules.
inline constexpr double SmallDigitScale = 0.75;
// The text line: its band over its em height, and its cell's top in ems.
inline constexpr double TextLineBandEms = 1.25;
inline constexpr double TextLineTopEms = 0.1;
// The most characters a text line may have.
inline constexpr std::size_t MaxTextLineCharacters = 40;

struct PlanLengths {
    double TotalWidthMm;
    double TotalHeightMm;
    double EmHeightMm;        // the digits'
    double SmallEmHeightMm;
    double TextEmHeightMm;    // 0 without a text line
    double TextBandMm;        // the band above the bars the text line takes; 0 without one
    double BarTopMm;          // where the main symbol's bars start
    double BarMm;             // where a normal bar ends, from the top edge
    double GuardMm;           // where a guard bar ends
    double AddOnTopMm;        // where an add-on bar starts
    double TextLeftMm;        // the text line's first cell
};

// textLineEms is the text line's advance in ems (MeasureTextLine).
PlanLengths MeasurePlan(const SymbolPlan& plan, double W, double H, double textLineEms);

} // namespace PlanGeometry
