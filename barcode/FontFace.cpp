#include "barcode/FontFace.h"

#include <fontconfig/fontconfig.h>

#include FT_TRUETYPE_TABLES_H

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

bool HasCacheFolder(FcConfig* config)
{
    FcStrList* folders = FcConfigGetCacheDirs(config);
    const bool any = folders && FcStrListNext(folders) != nullptr;
    if (folders)
        FcStrListDone(folders);
    return any;
}

bool HasConfigurationFile(FcConfig* config)
{
    FcChar8* file = FcConfigGetFilename(config, nullptr);
    FcStrFree(file);
    return file != nullptr;
}

// The user's configuration and the fonts it names, as FcInitLoadConfigAndFonts
// loads them, but without its extra pass over the templates that fontconfig
// ships (conf.avail, some 40 files) for their descriptions, which no lookup
// reads and every command-line run would pay for. What that
// function mends (no configuration file, one it cannot read, or one naming
// no cache folder, where every process would scan the fonts) is left to it.
FcConfig* LoadFontConfiguration()
{
    FcConfig* config = FcConfigCreate();
    if (config && HasConfigurationFile(config) && FcConfigParseAndLoad(config, nullptr, FcTrue) &&
        HasCacheFolder(config) && FcConfigBuildFonts(config))
        return config;
    if (config)
        FcConfigDestroy(config);
    return FcInitLoadConfigAndFonts();
}

// The file of the face that fontconfig substitutes for DigitFaceName, when
// it is one drawn to Arial's metrics. A configuration of our own, destroyed
// before returning, keeps the lookup from leaving state behind in a process
// that also uses fontconfig for other things (the desktop app's toolkit).
bool FindFaceFile(std::string* file, int* index)
{
    FcConfig* config = LoadFontConfiguration();
    if (!config)
        return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(DigitFaceName));
    FcPattern* match = nullptr;
    if (pattern) {
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
    }
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    const bool found = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        IsMetricCompatible(reinterpret_cast<const char*>(family));
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        *index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, index);
    }
    if (match)
        FcPatternDestroy(match);
    FcConfigDestroy(config);
    return found;
}

void OpenFace(FaceState& state)
{
    // Debian's desktops bring fonts-liberation2; it is the package to name.
    const std::string missing = std::string("The font \"") + DigitFaceName +
        "\" or a face with its metrics (Liberation Sans, package fonts-liberation2) is not installed";
    std::string file;
    int index = 0;
    if (!FindFaceFile(&file, &index)) {
        state.Problem = missing;
        return;
    }
    if (FT_Init_FreeType(&state.Library) != 0) {
        state.Problem = "FreeType could not be initialised";
        return;
    }
    if (FT_New_Face(state.Library, file.c_str(), index, &state.Face) != 0 || !FT_IS_SCALABLE(state.Face)) {
        state.Problem = "The font file " + file + " cannot be read; " + missing;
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
