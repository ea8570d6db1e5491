#include "app/CopyCommand.h"

#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"

void RunCopyCommand(DialogHost& host, const BarcodeSettings& settings)
{
    BarcodeImage image{};
    if (!RenderOutputImage(settings, &image))
        host.ShowErrorBox("Barcode cannot be generated");
    else if (!host.CopyImageToClipboard(image, OutputRecordedDpi(settings), FormatOutputSvg(settings)))
        host.ShowErrorBox("Cannot copy image to clipboard");
    ReleaseBarcodeImage(&image);
}
