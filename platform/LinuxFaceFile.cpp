#include "platform/FaceFile.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace {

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

// The file of the face that fontconfig substitutes for faceName, when
// it is one drawn to Arial's metrics. A configuration of our own, destroyed
// before returning, keeps the lookup from leaving state behind in a process
// that also uses fontconfig for other things (the desktop app's toolkit).
bool FindFontconfigFile(const char* faceName, std::string* file, int* index)
{
    FcConfig* config = LoadFontConfiguration();
    if (!config)
        return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(faceName));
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

} // namespace

FaceFile FindFaceFile(const char* faceName)
{
    FaceFile face;
    // Debian's desktops bring fonts-liberation2; it is the package to name.
    face.Missing = std::string("The font \"") + faceName +
        "\" or a face with its metrics (Liberation Sans, package fonts-liberation2) is not installed";
    if (!FindFontconfigFile(faceName, &face.Path, &face.Index))
        face.Path.clear();
    return face;
}
