#include "app/SaveAsCommand.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

namespace {

constexpr std::int32_t BytesPerPixel = 3;
constexpr std::int32_t JpegQuality = 99;
constexpr std::int32_t RowAlignment = 4;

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
        if (host.ChooseFileName(name, SaveFileTypes, "Save")) {
            // The rendered image holds only grey levels, so the channel order
            // flag makes no difference to the picture.
            if (!SaveImageFile(name.c_str(), image.Width, image.Height, BytesPerPixel, image.Pixels,
                               JpegQuality, RowAlignment, false))
                host.ShowErrorBox("Cannot write image file");
        }
    }
    ReleaseBarcodeImage(&image);
}
