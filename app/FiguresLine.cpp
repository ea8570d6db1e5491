#include "app/FiguresLine.h"

#include "settings/DecimalText.h"
#include "settings/SymbolSettings.h"

#include <cmath>

namespace {

// A module to a thousandth of a pixel, as --info gives it; the
// magnification to a tenth of a percent.
constexpr int ModuleDecimals = 3;
constexpr int PercentDecimals = 1;

// The settings an output image is made from; the screen resolution and the
// record choice leave its pixels as they are.
bool SameImage(const BarcodeSettings& a, const BarcodeSettings& b)
{
    return a.Kind == b.Kind && a.ValueText == b.ValueText && a.AddOnText == b.AddOnText &&
           a.AddOnGapModules == b.AddOnGapModules && a.WidthMm == b.WidthMm && a.HeightMm == b.HeightMm &&
           a.ZoomPercent == b.ZoomPercent && a.ImageDpi == b.ImageDpi &&
           a.BarWidthReductionMm == b.BarWidthReductionMm;
}

// Why the settings give no symbol, in the line's words; empty when they
// give one. The line speaks of the symbol Save and Copy make, so it asks
// what they ask; the encoder says why.
std::string RefuseSymbol(const BarcodeSettings& settings)
{
    SymbolPlan plan;
    if (PlanOutputSymbol(settings, &plan))
        return {};
    SymbolRefusal refusal;
    PlanSettingsSymbol(settings, &plan, &refusal);
    return std::string("no barcode: the ") + (refusal.InAddOn ? "add-on " : "value ") + refusal.Reason;
}

std::int64_t PixelCount(const BarcodeFigures& figures)
{
    return static_cast<std::int64_t>(figures.ImageWidthPx) * figures.ImageHeightPx;
}

// At most one decimal, none when it would be 0: "100", "102.6".
std::string FormatPercent(double percent)
{
    std::string result = FormatFixedDecimals(percent, PercentDecimals);
    if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0)
        result.resize(result.size() - 2);
    return result;
}

std::string FormatModule(const BarcodeFigures& figures)
{
    if (figures.WholePixelModules)
        return "module " + std::to_string(std::llround(figures.ModulePx)) + " px (whole)";
    return "module " + FormatFixedDecimals(figures.ModulePx, ModuleDecimals) + " px";
}

std::string FormatScan(const FiguresLine& line)
{
    switch (line.Scan) {
    case ScanStatus::Checking:
        return "checking\u2026";
    case ScanStatus::Scans:
        return "scans";
    case ScanStatus::DoesNotScan:
        return line.ScanReason.empty() ? "does not scan" : "does not scan: " + line.ScanReason;
    case ScanStatus::TooLarge:
        return "not checked: image too large";
    case ScanStatus::NoCheck:
        break;
    }
    return {};
}

} // namespace

FiguresLineUpdate UpdateFiguresLine(FiguresLine& line, const BarcodeSettings& settings)
{
    if (line.Shown && SameImage(line.Settings, settings))
        return {false, std::nullopt};
    // A value the symbology does not take gives no image; the figures of its
    // size would only distract from that.
    BarcodeFigures figures{};
    const bool hasFigures = RefuseSymbol(settings).empty() && ComputeBarcodeFigures(settings, &figures);
    return ShowFigures(line, settings, hasFigures ? &figures : nullptr);
}

FiguresLineUpdate ShowFigures(FiguresLine& line, const BarcodeSettings& settings, const BarcodeFigures* figures)
{
    line.Shown = true;
    ++line.Generation;
    line.Settings = settings;
    line.ScanReason.clear();
    line.Figures = figures ? *figures : BarcodeFigures{};
    if (!figures) {
        line.Scan = ScanStatus::NoCheck;
        return {true, std::nullopt};
    }
    const std::int64_t pixels = PixelCount(*figures);
    if (pixels > MaxScanCheckPixels) {
        line.Scan = ScanStatus::TooLarge;
        return {true, std::nullopt};
    }
    line.Scan = ScanStatus::Checking;
    const int delay = pixels <= QuickScanCheckPixels ? 0 : TypingPauseMs;
    return {true, ScanCheckRequest{line.Generation, settings, delay}};
}

bool AcceptScanCheck(FiguresLine& line, std::uint64_t generation, const ScanCheck& result)
{
    if (!line.Shown || generation != line.Generation || line.Scan != ScanStatus::Checking)
        return false;
    line.Scan = result.Scans ? ScanStatus::Scans : ScanStatus::DoesNotScan;
    line.ScanReason = result.Scans ? std::string() : result.Reason;
    return true;
}

std::string FormatFiguresLine(const FiguresLine& line)
{
    if (!line.Shown)
        return {};
    if (line.Scan == ScanStatus::NoCheck) {
        const std::string refusal = RefuseSymbol(line.Settings);
        return refusal.empty() ? "no image at these settings" : refusal;
    }
    const BarcodeFigures& f = line.Figures;
    const std::string separator = " \u00B7 ";
    std::string text = std::to_string(f.ImageWidthPx) + " \u00D7 " + std::to_string(f.ImageHeightPx) + " px";
    text += separator + FormatModule(f);
    text += separator + FormatPercent(f.MagnificationPercent) + " %";
    if (!f.MagnificationInRetailRange)
        text += " (outside " + FormatPercent(MinRetailMagnificationPercent) + "\u2013" +
                FormatPercent(MaxRetailMagnificationPercent) + " %)";
    text += separator + FormatScan(line);
    return text;
}
