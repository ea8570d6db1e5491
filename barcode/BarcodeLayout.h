#pragma once
#include <array>
#include <cstdint>

// Every pixel figure of a symbol of width W and bar height H (millimetres)
// at D dots per inch, settled before anything is drawn.
struct BarcodeLayout {
    std::int32_t ImageWidth;     // a multiple of 4
    std::int32_t ImageHeight;
    std::int32_t FontHeight;     // em height of the digits: the digit band's height
    std::int32_t BarRows;        // length of a normal bar from the top edge
    std::int32_t GuardRows;      // length of a guard bar
    std::int32_t DigitRow;       // top of the digits' character cells
    std::array<std::int32_t, 14> DigitColumns;   // 13 digits and the '>' mark
    std::array<std::int32_t, 95> ModuleLeft;     // first column of each module
    std::array<std::int32_t, 95> ModuleRight;    // one past its last column
};

// False when a figure cannot be a pixel count or position (an infinite or
// NaN input, a negative or absurdly large size).
bool ComputeBarcodeLayout(double W, double H, double D, BarcodeLayout* layout);

// Whether module i (0 to 94) belongs to the start, centre or end guard.
bool IsGuardModule(int i);
