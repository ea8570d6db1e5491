#include "settings/OutputImage.h"
#include "settings/ScanCheck.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

BarcodeSettings MakeBenchSettings(double zoomPercent, double dpi)
{
    return BarcodeSettings{StartValueText, StartWidthMm, StartHeightMm, zoomPercent, dpi, StartScreenDpi};
}

// What --verify adds to every image of a batch: the decode of the raster
// already rendered for the file. Arguments: zoom in percent, resolution.
void BM_CheckImageScans(benchmark::State& state)
{
    const BarcodeSettings settings =
        MakeBenchSettings(static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
    BarcodeImage image{};
    RenderOutputImage(settings, &image);
    for (auto _ : state) {
        const ScanCheck check = CheckImageScans(image, settings);
        if (!check.Scans)
            state.SkipWithError(("does not scan: " + check.Reason).c_str());
        benchmark::DoNotOptimize(check);
    }
}

// What a vector file with --verify and --info pay: a render of their own.
void BM_CheckOutputScans(benchmark::State& state)
{
    const BarcodeSettings settings =
        MakeBenchSettings(static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckOutputScans(settings));
}

} // namespace

BENCHMARK(BM_CheckImageScans)->Args({100, 300})->Args({200, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOutputScans)->Args({100, 300})->Args({200, 1200})->Unit(benchmark::kMicrosecond);
