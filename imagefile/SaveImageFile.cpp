#include "imagefile/SaveImageFile.h"

#include "imagefile/ImageFormatLimits.h"

#include <array>
#include <cstring>

namespace {

struct ExtensionWriter {
    const char* Extension;
    ImageWriter Writer;
    std::int32_t MaxSide;
};

constexpr std::array<ExtensionWriter, 4> ExtensionWriters = {{
    {".jpeg", WriteJpegFile, MaxJpegSide},
    {".jpg", WriteJpegFile, MaxJpegSide},
    {".png", WritePngFile, MaxPngSide},
    {".tga", WriteTgaFile, MaxTgaSide},
}};

// Folds only A to Z, as the extension table is plain ASCII.
bool EqualIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

const ExtensionWriter* FindExtensionWriter(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return nullptr;
    for (const auto& entry : ExtensionWriters)
        if (EqualIgnoringAsciiCase(dot, entry.Extension))
            return &entry;
    return nullptr;
}

} // namespace

ImageWriter FindImageWriter(const char* fileName)
{
    const ExtensionWriter* entry = FindExtensionWriter(fileName);
    return entry ? entry->Writer : nullptr;
}

bool FitsImageFormat(const char* fileName, std::int32_t width, std::int32_t height)
{
    const ExtensionWriter* entry = FindExtensionWriter(fileName);
    return entry && width <= entry->MaxSide && height <= entry->MaxSide;
}

bool SaveImageFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    return SaveImageFileAs(fileName, fileName, view, options);
}

bool SaveImageFileAs(const char* fileName, const char* formatName, const RasterView& view,
                     const ImageWriteOptions& options)
{
    const ImageWriter writer = FindImageWriter(formatName);
    if (!writer || !fileName)
        return false;
    return writer(fileName, view, options);
}
