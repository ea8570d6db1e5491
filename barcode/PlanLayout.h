#pragma once
#include "barcode/PlanGeometry.h"
#include "barcode/SymbolPlan.h"

#include <array>
#include <cstdint>

// Every pixel figure of a plan's symbol of width W (the main symbol's
// modules) and bar height H in millimetres at D dots per inch, settled
// before anything is drawn. Rows count from the image's top edge.
struct PlanLayout {
    std::int32_t ImageWidth;        // a multiple of 4
    std::int32_t ImageHeight;
    std::int32_t FontHeight;        // em height of the digits
    std::int32_t SmallFontHeight;   // em height of the small digits
    std::int32_t TextFontHeight;    // em height of the text line; 0 without one
    std::int32_t BarTop;            // first row of the main symbol's bars
    std::int32_t BarRows;           // one past a normal bar's last row
    std::int32_t GuardRows;         // one past a guard bar's (and an add-on bar's) last row
    std::int32_t AddOnBarTop;       // first row of an add-on bar
    std::int32_t DigitRow;          // top of the cells under the bars
    std::int32_t SmallDigitRow;     // top of the small digits' cells, their feet with the others'
    std::int32_t TextRow;           // top of the text line's cells
    std::size_t ModuleCount;
    std::array<std::int32_t, MaxPlanModules> ModuleLeft;    // first column of each module
    std::array<std::int32_t, MaxPlanModules> ModuleRight;   // one past its last column
    std::size_t CharacterCount;
    std::array<std::int32_t, MaxPlanCharacters> CharacterColumns;
    std::array<std::int32_t, MaxPlanCharacters> CharacterRows;
    std::size_t TextCount;
    std::array<std::int32_t, PlanGeometry::MaxTextLineCharacters> TextColumns;
};

// False when a figure cannot be a pixel count or position (an infinite or
// NaN input, a negative or absurdly large size) or the plan holds more than
// a layout has room for.
bool ComputePlanLayout(const SymbolPlan& plan, double W, double H, double D, PlanLayout* layout);

// The em height (pixels) a character of the plan is set at.
std::int32_t CharacterFontHeight(const PlanLayout& layout, const PlanCharacter& character);
