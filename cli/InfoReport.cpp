#include "cli/InfoReport.h"

#include "cli/OutputJob.h"
#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/OutputImage.h"
#include "settings/ScanCheck.h"

#include <array>
#include <charconv>

namespace {

// Pixels to a thousandth, as the scan check's reason gives them; millimetres
// to a micrometre, the X-dimension to a tenth of one.
constexpr int PixelDecimals = 3;
constexpr int PercentDecimals = 2;
constexpr int MmDecimals = 3;
constexpr int XDimensionDecimals = 4;
constexpr double PercentScale = 100.0;

// The plain report's numbers: no trailing zeros, as the fields show theirs.
std::string FormatShort(double value, int decimals)
{
    return FormatDecimal(static_cast<float>(value), decimals, false, '.');
}

const char* JsonBool(bool value)
{
    return value ? "true" : "false";
}

// Only our own texts go in: digits, and the scan check's reasons, which
// hold no quote, backslash or control character; escaped all the same.
std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escape{};
            const auto result = std::to_chars(escape.data(), escape.data() + escape.size(),
                                              static_cast<unsigned>(static_cast<unsigned char>(c)), 16);
            quoted += "\\u00";
            if (result.ptr - escape.data() < 2)
                quoted += '0';
            quoted.append(escape.data(), result.ptr);
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string FormatJson(const BarcodeFigures& f, const ScanCheck& check)
{
    return "{\"value\":" + JsonString(f.Digits) +
        ",\"image_width_px\":" + std::to_string(f.ImageWidthPx) +
        ",\"image_height_px\":" + std::to_string(f.ImageHeightPx) +
        ",\"module_px\":" + FormatFixedDecimals(f.ModulePx, PixelDecimals) +
        ",\"whole_pixel_modules\":" + JsonBool(f.WholePixelModules) +
        ",\"magnification_percent\":" + FormatFixedDecimals(f.MagnificationPercent, PercentDecimals) +
        ",\"x_dimension_mm\":" + FormatFixedDecimals(f.XDimensionMm, XDimensionDecimals) +
        ",\"magnification_in_retail_range\":" + JsonBool(f.MagnificationInRetailRange) +
        ",\"bar_height_truncated\":" + JsonBool(f.BarHeightTruncated) +
        ",\"width_mm\":" + FormatFixedDecimals(f.WidthMm, MmDecimals) +
        ",\"height_mm\":" + FormatFixedDecimals(f.HeightMm, MmDecimals) +
        ",\"scans\":" + JsonBool(check.Scans) +
        ",\"scan_problem\":" + (check.Scans ? std::string("null") : JsonString(check.Reason)) + "}\n";
}

std::string FormatPlain(const BarcodeSettings& settings, const BarcodeFigures& f, const ScanCheck& check)
{
    const std::string retail = FormatShort(MinRetailMagnificationPercent, 0) + " % to " +
        FormatShort(MaxRetailMagnificationPercent, 0) + " %";
    const std::string nominalHeight =
        FormatShort(NominalBarHeightMm * f.MagnificationPercent / PercentScale, SizeDecimals) + " mm";
    return "Value:           " + f.Digits + "\n" +
        "Width:           " + FormatSettingNumber(settings.WidthMm, SizeDecimals) + " mm at zoom " +
        FormatSettingNumber(settings.ZoomPercent, WholeDecimals) + " %\n" +
        "Image:           " + std::to_string(f.ImageWidthPx) + " x " + std::to_string(f.ImageHeightPx) +
        " pixels at " + FormatSettingNumber(settings.ImageDpi, WholeDecimals) + " dpi\n" +
        "Module width:    " + FormatFixedDecimals(f.ModulePx, PixelDecimals) + " pixels" +
        (f.WholePixelModules ? ", a whole number\n" : ", not a whole number\n") +
        "Magnification:   " + FormatShort(f.MagnificationPercent, PercentDecimals) + " %, " +
        (f.MagnificationInRetailRange ? "within " : "outside ") + retail + " (general retail scanning)\n" +
        "X-dimension:     " + FormatShort(f.XDimensionMm, XDimensionDecimals) + " mm\n" +
        "Bar height:      " + FormatShort(ZoomedHeightMm(settings), SizeDecimals) + " mm, " +
        (f.BarHeightTruncated ? "truncated: below " : "not below ") + "the nominal " + nominalHeight + "\n" +
        "Printed size:    " + FormatShort(f.WidthMm, SizeDecimals) + " x " + FormatShort(f.HeightMm, SizeDecimals) +
        " mm\n" +
        "Scans:           " + (check.Scans ? "yes" : "no: " + check.Reason) + "\n";
}

} // namespace

bool FormatInfoReport(const BarcodeSettings& settings, bool json, std::string* text, bool* scans,
                      std::string* message)
{
    BarcodeImage image{};
    BarcodeFigures figures{};
    // The figures fail only where the render does, which says why.
    RenderFailure failure{};
    if (!RenderOutputImage(settings, &image, &failure) || !ComputeBarcodeFigures(settings, &figures)) {
        *message = "Barcode cannot be generated: " + DescribeRenderFailure(failure);
        return false;
    }
    const ScanCheck check = CheckImageScans(image, settings);
    *text = json ? FormatJson(figures, check) : FormatPlain(settings, figures, check);
    *scans = check.Scans;
    return true;
}
