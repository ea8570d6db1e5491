#include "app/SaveAsCommand.h"

#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"

namespace {

bool SaveDrawing(const BarcodeSettings& settings, const std::string& name)
{
    SymbolDrawing drawing{};
    return DrawOutputSymbol(settings, &drawing) &&
        SaveOutputDrawing(name.c_str(), drawing, VectorWriteOptions{true});
}

} // namespace

void RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings)
{
    // The image is rendered first for every format, so settings that give no
    // symbol are reported before the user picks a name.
    BarcodeImage image{};
    if (!RenderOutputImage(settings, &image)) {
        host.ShowErrorBox("Barcode cannot be generated");
    } else {
        std::string name;
        // No length limit on the name: the toolkit's dialog hands back any path.
        if (host.ChooseFileName(name, SaveFileTypes, "Save")) {
            const bool saved = IsVectorFileName(name.c_str()) ? SaveDrawing(settings, name)
                                                               : SaveOutputImage(name.c_str(), image, settings);
            if (!saved)
                host.ShowErrorBox("Cannot write image file");
        }
    }
    ReleaseBarcodeImage(&image);
}
