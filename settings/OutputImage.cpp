#include "settings/OutputImage.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image)
{
    return RenderBarcodeWithReduction(image, settings.ValueText.c_str(), ZoomedWidthMm(settings),
                                      ZoomedHeightMm(settings), settings.ImageDpi, settings.BarWidthReductionMm);
}

RenderFailure FindOutputRenderFailure(const BarcodeImage& image, const BarcodeSettings& settings)
{
    return FindRenderFailure(image, settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                             settings.ImageDpi);
}

bool SaveOutputImage(const char* path, const BarcodeImage& image)
{
    return SaveImageFile(path, MakeRasterView(image), ImageWriteOptions{OutputJpegQuality});
}
