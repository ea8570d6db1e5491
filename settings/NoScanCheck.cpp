#include "settings/ScanCheck.h"

// A build without a barcode reader (zxing-cpp cannot be had for every
// system this is built for). No check passes: an image that was never read
// must not be reported as one that scans.

bool ScanCheckIsBuiltIn()
{
    return false;
}

ScanCheck CheckImageScans(const BarcodeImage&, const BarcodeSettings&)
{
    return {false, ScanCheckNotBuiltInReason};
}

ScanCheck CheckOutputScans(const BarcodeSettings&)
{
    return {false, ScanCheckNotBuiltInReason};
}

ScanCheck CheckOutputScansInto(const BarcodeSettings&, BarcodeImage*)
{
    return {false, ScanCheckNotBuiltInReason};
}
