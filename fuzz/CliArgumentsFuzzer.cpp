// Any command line: the input is split into arguments at NUL bytes, as the
// kernel hands them to main.
#include "barcode/BarcodeGeometry.h"
#include "cli/CliOptions.h"
#include "settings/SymbolSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    const auto* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || text[i] == '\0') {
            if (i > start || i < size)
                arguments.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return arguments;
}

bool WithinRange(double value, double maximum)
{
    return value >= 0.0 && value <= maximum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(SplitArguments(data, size), &options, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    BarcodeSettings settings{};
    error.clear();
    if (!ValidateCliOptions(options, &settings, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    // What passes validation is what the renderer is promised: an EAN-13
    // without an add-on as its 12 data digits, any other value one its
    // encoder takes (or none, for a list's lines to bring theirs).
    const bool dataDigits = settings.Kind == Symbology::Ean13 && settings.AddOnText.empty() &&
        settings.ValueText.find('+') == std::string::npos;
    SymbolPlan plan;
    if (!dataDigits && !(settings.ValueText.empty() && !options.BatchPath.empty()) &&
        !PlanSettingsSymbol(settings, &plan))
        std::abort();
    if ((dataDigits && settings.ValueText.size() != ValueLength) || !WithinRange(settings.WidthMm, MaxSizeMm) ||
        !WithinRange(settings.HeightMm, MaxSizeMm) || !WithinRange(settings.ZoomPercent, MaxZoomPercent) ||
        !WithinRange(settings.ImageDpi, MaxDpi) ||
        (options.OutputPath.empty() && options.BatchPath.empty() && !options.ShowInfo) ||
        (options.ShowInfo && !(options.OutputPath.empty() && options.BatchPath.empty())) ||
        (options.Json && !options.ShowInfo) ||
        !WithinRange(settings.BarWidthReductionMm, BarcodeGeometry::MaxBarWidthReductionMm(ZoomedWidthMm(settings))))
        std::abort();
    for (char c : settings.ValueText)
        if (dataDigits && (c < '0' || c > '9'))
            std::abort();
    return 0;
}
