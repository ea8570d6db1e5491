#include "barcode/FontFace.h"

#include "platform/FaceFile.h"

#include FT_TRUETYPE_TABLES_H

#include <mutex>

namespace {

struct FaceState {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    std::string Problem;
};

std::mutex FaceMutex;

void OpenFace(FaceState& state)
{
    const FaceFile found = FindFaceFile(DigitFaceName);
    if (found.Path.empty()) {
        state.Problem = found.Missing;
        return;
    }
    if (FT_Init_FreeType(&state.Library) != 0) {
        state.Problem = "FreeType could not be initialised";
        return;
    }
    if (FT_New_Face(state.Library, found.Path.c_str(), found.Index, &state.Face) != 0 || !FT_IS_SCALABLE(state.Face)) {
        state.Problem = "The font file " + found.Path + " cannot be read; " + found.Missing;
        if (state.Face)
            FT_Done_Face(state.Face);
        state.Face = nullptr;
    }
}

FaceState& Face()
{
    // Opened once and never closed: the face serves every render of the run.
    static FaceState* state = [] {
        auto* s = new FaceState;
        OpenFace(*s);
        return s;
    }();
    return *state;
}

} // namespace

FT_Face GetDigitFace()
{
    return Face().Face;
}

std::string DescribeFontProblem()
{
    return Face().Problem;
}

std::mutex& DigitFaceMutex()
{
    return FaceMutex;
}

long CellAscentFontUnits(FT_Face face)
{
    long ascender = face->ascender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        if (os2->usWinAscent > 0)
            ascender = os2->usWinAscent;
    return ascender;
}
