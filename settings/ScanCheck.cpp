#include "settings/ScanCheck.h"

ScanCheck CheckImageScans(const BarcodeImage& image, const BarcodeSettings& settings)
{
    (void)image;
    (void)settings;
    return {false, "not checked yet"};
}

ScanCheck CheckOutputScans(const BarcodeSettings& settings)
{
    (void)settings;
    return {false, "not checked yet"};
}
