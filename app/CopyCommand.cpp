#include "app/CopyCommand.h"

#include "barcode/RenderBarcode.h"

void RunCopyCommand(DialogHost& host, const BarcodeSettings& settings)
{
    BarcodeImage image{};
    if (!RenderBarcode(&image, settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                       settings.ImageDpi))
        host.ShowErrorBox("Barcode cannot be generated");
    else if (!host.CopyImageToClipboard(image))
        host.ShowErrorBox("Cannot copy image to clipboard");
    ReleaseBarcodeImage(&image);
}
