#pragma once
#include "barcode/BarcodeGeometry.h"

#include <array>
#include <cstddef>

// A bar as it is drawn: a run of adjacent dark modules, guard modules or
// data modules but never both, since the two are of different lengths.
struct BarRun {
    std::size_t FirstModule;
    std::size_t EndModule;   // one past the run's last module
    bool Guard;
};

// Room for any pattern, however it splits.
inline constexpr std::size_t MaxBarRuns = BarcodeGeometry::SymbolModules;

struct BarRuns {
    std::array<BarRun, MaxBarRuns> Runs;
    std::size_t Count;
};

// The bars of a module pattern (true is dark), left to right. The raster and
// the vector painter both draw these, each bar narrowed as one piece.
BarRuns FindBarRuns(const std::array<bool, BarcodeGeometry::SymbolModules>& modules);
