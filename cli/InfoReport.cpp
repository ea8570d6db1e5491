#include "cli/InfoReport.h"

#include "cli/OutputJob.h"
#include "barcode/ValueRules.h"
#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/OutputImage.h"
#include "settings/ScanCheck.h"
#include "settings/SymbolSettings.h"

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

// Digits, the scan check's reasons and the text line, which keeps the
// hyphens as the user typed them: the encoder lets nothing else through,
// but whatever goes in is escaped all the same.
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

// What the symbol is beyond its number: its symbology, its add-on, the
// characters printed with it and the 100 % symbol the magnification is
// judged against.
struct InfoSymbol {
    Symbology Kind = Symbology::Ean13;
    std::string AddOn;
    std::string TextLine;
    std::string PrintedDigits;   // under and above the bars, in order, add-on included
    double NominalXMm = 0;
    double NominalBarHeightMm = 0;
};

// From the plan every output reads; false where the value cannot be
// encoded, which the render has refused before.
bool DescribeInfoSymbol(const BarcodeSettings& settings, InfoSymbol* symbol)
{
    SymbolPlan plan;
    if (!PlanSettingsSymbol(settings, &plan))
        return false;
    symbol->Kind = plan.Kind;
    symbol->AddOn = plan.AddOn;
    symbol->TextLine = plan.TextLine;
    for (std::size_t i = 0; i < plan.CharacterCount; ++i)
        if (IsValueDigit(plan.Characters[i].Character))
            symbol->PrintedDigits += plan.Characters[i].Character;
    symbol->NominalXMm = plan.NominalXMm;
    symbol->NominalBarHeightMm = plan.NominalBarHeightMm;
    return true;
}

// Absent is null rather than "", as scan_problem is.
std::string JsonStringOrNull(const std::string& text)
{
    return text.empty() ? std::string("null") : JsonString(text);
}

std::string FormatJson(const BarcodeFigures& f, const InfoSymbol& symbol, const ScanCheck& check)
{
    return "{\"value\":" + JsonString(f.Digits) +
        ",\"symbology\":" + JsonString(std::string(SymbologyOptionName(symbol.Kind))) +
        ",\"addon\":" + JsonStringOrNull(symbol.AddOn) +
        ",\"text_line\":" + JsonStringOrNull(symbol.TextLine) +
        ",\"printed_digits\":" + JsonString(symbol.PrintedDigits) +
        ",\"nominal_x_mm\":" + FormatFixedDecimals(symbol.NominalXMm, XDimensionDecimals) +
        ",\"nominal_bar_height_mm\":" + FormatFixedDecimals(symbol.NominalBarHeightMm, MmDecimals) +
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

// The lines an EAN-13 without an add-on has no use for are left out, so
// that its report reads as it always has.
std::string FormatSymbolLines(const InfoSymbol& symbol)
{
    std::string lines;
    if (symbol.Kind != Symbology::Ean13)
        lines += "Symbology:       " + std::string(SymbologyDisplayName(symbol.Kind)) + "\n";
    if (!symbol.AddOn.empty())
        lines += "Add-on:          " + symbol.AddOn + "\n";
    if (!symbol.TextLine.empty())
        lines += "Text line:       " + symbol.TextLine + "\n";
    return lines;
}

std::string FormatPlain(const BarcodeSettings& settings, const BarcodeFigures& f, const InfoSymbol& symbol,
                        const ScanCheck& check)
{
    const std::string retail = FormatShort(MinRetailMagnificationPercent, 0) + " % to " +
        FormatShort(MaxRetailMagnificationPercent, 0) + " %";
    const std::string nominalHeight =
        FormatShort(symbol.NominalBarHeightMm * f.MagnificationPercent / PercentScale, SizeDecimals) + " mm";
    return "Value:           " + f.Digits + "\n" + FormatSymbolLines(symbol) +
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
    InfoSymbol symbol;
    // The figures fail only where the render does, which says why.
    RenderFailure failure{};
    if (!RenderOutputImage(settings, &image, &failure) || !ComputeBarcodeFigures(settings, &figures) ||
        !DescribeInfoSymbol(settings, &symbol)) {
        *message = "Barcode cannot be generated: " + DescribeRenderFailure(failure);
        return false;
    }
    const ScanCheck check = CheckImageScans(image, settings);
    *text = json ? FormatJson(figures, symbol, check) : FormatPlain(settings, figures, symbol, check);
    *scans = check.Scans;
    return true;
}
