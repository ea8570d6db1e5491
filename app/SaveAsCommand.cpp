#include "app/SaveAsCommand.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

namespace {

constexpr std::int32_t JpegQuality = 99;

} // namespace

void RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings)
{
    BarcodeImage image{};
    if (!RenderBarcode(&image, settings.ValueText.c_str(), ZoomedWidthMm(settings),
                       ZoomedHeightMm(settings), settings.ImageDpi)) {
        host.ShowErrorBox("Barcode cannot be generated");
    } else {
        std::string name;
        // No length limit on the name: the toolkit's dialog hands back any path.
        if (host.ChooseFileName(name, SaveFileFilter, "Save")) {
            if (!SaveImageFile(name.c_str(), MakeRasterView(image), ImageWriteOptions{JpegQuality}))
                host.ShowErrorBox("Cannot write image file");
        }
    }
    ReleaseBarcodeImage(&image);
}
