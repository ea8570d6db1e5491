#include "settings/OutputImage.h"

#include "barcode/RenderBarcode.h"
#include "settings/SymbolSettings.h"
#include "imagefile/SaveImageFile.h"

bool RenderOutputImage(const BarcodeSettings& settings, BarcodeImage* image, RenderFailure* failure)
{
    SymbolPlan plan;
    if (!PlanOutputSymbol(settings, &plan))
        // White paper of an EAN-13's size, refused as an invalid value.
        return RenderBarcodeWithReduction(image, nullptr, ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                                          settings.ImageDpi, settings.BarWidthReductionMm, failure);
    return RenderPlan(image, plan, ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.ImageDpi,
                      settings.BarWidthReductionMm, failure);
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

bool RenderSettingsCorner(const BarcodeSettings& settings, double dpi, BarcodeImage* image, std::int32_t maxWidth,
                          std::int32_t maxHeight, RenderFailure* failure)
{
    SymbolPlan plan;
    if (!PlanOutputSymbol(settings, &plan))
        return RenderBarcodeCorner(image, nullptr, ZoomedWidthMm(settings), ZoomedHeightMm(settings), dpi,
                                   settings.BarWidthReductionMm, maxWidth, maxHeight, failure);
    return RenderPlanCorner(image, plan, ZoomedWidthMm(settings), ZoomedHeightMm(settings), dpi,
                            settings.BarWidthReductionMm, maxWidth, maxHeight, failure);
}
