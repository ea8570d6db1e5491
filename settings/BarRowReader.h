#pragma once
#include "settings/BarcodeFigures.h"

#include <cstdint>
#include <string>

// The one call the scan check makes to a barcode reader, so that each
// system links the reader it can have: zxing-cpp where Debian ships it, zbar
// where it must be built from source.

// Rows of an output image (blue, green, red bytes; rows Stride bytes apart),
// all of them bars and paper.
struct BarRows {
    const std::uint8_t* First;   // the first byte of the top row
    std::int32_t Width;
    std::int32_t Rows;
    // With an add-on, the rows from the top that its bars fill, below the
    // rows above the main symbol's digits where they run on past them: its
    // digits stand above them. zbar confirms an add-on on more lines than
    // the symbol it follows (seven against three), and reads it there, as it
    // does in the whole image; zxing-cpp needs none of them. 0 without one.
    std::int32_t AddOnRows;
    std::int64_t Stride;
};

// What the reader reads in the rows as the figures' symbology: the number,
// and where the figures have an add-on, a space and the add-on's digits;
// empty where it reads nothing. Each call has a reader of its own, so calls
// from several threads at once share nothing.
std::string ReadBarRows(const BarRows& rows, const BarcodeFigures& figures);
