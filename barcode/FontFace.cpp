#include "barcode/FontFace.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <mutex>
#include <strings.h>

namespace {

// Faces drawn to Arial's metrics; any other substitute would move the digits.
constexpr std::array MetricCompatibleFamilies = {"Arial", "Liberation Sans", "Arimo"};

struct FaceState {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    std::string Problem;
};

std::mutex FaceMutex;

bool IsMetricCompatible(const char* family)
{
    for (const char* name : MetricCompatibleFamilies)
        if (strcasecmp(family, name) == 0)
            return true;
    return false;
}

void OpenFace(FaceState& state)
{
    const std::string missing = std::string("The font \"") + DigitFaceName +
        "\" or a face with its metrics (Liberation Sans, package fonts-liberation) is not installed";

    if (!FcInit()) {
        state.Problem = "fontconfig could not be initialised; " + missing;
        return;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(DigitFaceName));
    if (!pattern) {
        state.Problem = missing;
        return;
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        state.Problem = missing;
        return;
    }

    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    const bool found = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        IsMetricCompatible(reinterpret_cast<const char*>(family));
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (!found) {
        state.Problem = missing;
        FcPatternDestroy(match);
        return;
    }

    if (FT_Init_FreeType(&state.Library) != 0) {
        state.Problem = "FreeType could not be initialised";
        FcPatternDestroy(match);
        return;
    }
    if (FT_New_Face(state.Library, reinterpret_cast<const char*>(file), index, &state.Face) != 0 ||
        !FT_IS_SCALABLE(state.Face)) {
        state.Problem = std::string("The font file ") + reinterpret_cast<const char*>(file) +
            " cannot be read; " + missing;
        if (state.Face)
            FT_Done_Face(state.Face);
        state.Face = nullptr;
    }
    FcPatternDestroy(match);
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
