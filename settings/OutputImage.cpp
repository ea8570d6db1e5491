#include "settings/OutputImage.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image, RenderFailure* failure)
{
    return RenderBarcodeWithReduction(image, settings.ValueText.c_str(), ZoomedWidthMm(settings),
                                      ZoomedHeightMm(settings), settings.ImageDpi, settings.BarWidthReductionMm,
                                      failure);
}

RenderFailure FindOutputRenderFailure(const BarcodeImage& image, const BarcodeSettings& settings)
{
    return FindRenderFailure(image, settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                             settings.ImageDpi);
}

double OutputRecordedDpi(const BarcodeSettings& settings)
{
    return settings.RecordResolution ? settings.ImageDpi : 0.0;
}

ImageWriteOptions MakeOutputWriteOptions(const BarcodeSettings& settings)
{
    return ImageWriteOptions{OutputJpegQuality, OutputRecordedDpi(settings)};
}

bool SaveOutputImage(const char* path, const BarcodeImage& image, const BarcodeSettings& settings)
{
    return SaveOutputImageAs(path, path, image, settings);
}

bool SaveOutputImageAs(const char* path, const char* formatName, const BarcodeImage& image,
                       const BarcodeSettings& settings)
{
    return SaveImageFileAs(path, formatName, MakeRasterView(image), MakeOutputWriteOptions(settings));
}
