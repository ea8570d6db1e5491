#include "settings/OutputImage.h"

#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"

bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image, RenderFailure* failure)
{
    return RenderBarcodeWithReduction(image, settings.ValueText.c_str(), ZoomedWidthMm(settings),
                                      ZoomedHeightMm(settings), settings.ImageDpi, settings.BarWidthReductionMm,
                                      failure);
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
    return SaveImageFile(path, MakeRasterView(image), MakeOutputWriteOptions(settings));
}
