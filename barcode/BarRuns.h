#pragma once
#include "barcode/SymbolPlan.h"

#include <array>
#include <cstddef>

// A bar as it is drawn: a run of adjacent dark modules of one height class,
// since bars of different classes are of different lengths.
struct BarRun {
    std::size_t FirstModule;
    std::size_t EndModule;   // one past the run's last module
    BarClass Class;
};

// Room for any pattern, however it splits.
inline constexpr std::size_t MaxBarRuns = MaxPlanModules;

struct BarRuns {
    std::array<BarRun, MaxBarRuns> Runs;
    std::size_t Count;
};

// The bars of a plan's modules, left to right. The raster and the vector
// painter both draw these, each bar narrowed as one piece.
BarRuns FindBarRuns(const SymbolPlan& plan);
