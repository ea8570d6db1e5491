#include "barcode/TextLineMetrics.h"

#include "barcode/FontFace.h"

#include FT_ADVANCES_H

#include <mutex>

namespace {

// Arial's digits are 1139 of its 2048 units wide.
constexpr double DigitAdvanceEms = 1139.0 / 2048.0;

} // namespace

double MeasureTextLine(std::string_view text, double* lefts)
{
    FT_Face face = GetDigitFace();
    double pen = 0.0;
    const std::lock_guard<std::mutex> lock(DigitFaceMutex());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (lefts)
            lefts[k] = pen;
        FT_Fixed advance = 0;
        const FT_UInt index =
            face && face->units_per_EM ? FT_Get_Char_Index(face, static_cast<unsigned char>(text[k])) : 0;
        if (index != 0 && FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0)
            pen += static_cast<double>(advance) / face->units_per_EM;
        else
            pen += DigitAdvanceEms;
    }
    return pen;
}
