#include "settings/OutputImage.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image)
{
    return RenderBarcode(image, settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                         settings.ImageDpi);
}

RenderFailure FindOutputRenderFailure(const BarcodeImage& image, const BarcodeSettings& settings)
{
    return FindRenderFailure(image, settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                             settings.ImageDpi);
}

bool SaveOutputImage(const char* path, const BarcodeImage& image)
{
    // The rendered image holds only grey levels, so the channel order flag
    // makes no difference to the picture.
    return SaveImageFile(path, image.Width, image.Height, OutputBytesPerPixel, image.Pixels, OutputJpegQuality,
                         OutputRowAlignment, false);
}
