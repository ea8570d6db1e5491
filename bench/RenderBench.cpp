#include "barcode/RenderBarcode.h"
#include "barcode/SymbolDrawing.h"
#include "settings/BarcodeSettings.h"
#include "settings/SymbolSettings.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr double DefaultWidthMm = StartWidthMm;
constexpr double DefaultHeightMm = StartHeightMm;

// A full render of the default symbol into a reused image, as the preview
// does on every keystroke.
void BM_RenderBarcode(benchmark::State& state)
{
    const auto dpi = static_cast<double>(state.range(0));
    BarcodeImage image{};
    RenderBarcode(&image, StartValueText, DefaultWidthMm, DefaultHeightMm, dpi);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderBarcode(&image, StartValueText, DefaultWidthMm, DefaultHeightMm, dpi));
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(image.Width) * image.Height;
}

// The floor under any render: writing every byte of the same raster once.
void BM_FillRaster(benchmark::State& state)
{
    const auto dpi = static_cast<double>(state.range(0));
    BarcodeImage image{};
    RenderBarcode(&image, StartValueText, DefaultWidthMm, DefaultHeightMm, dpi);
    const auto bytes = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3;
    for (auto _ : state) {
        std::memset(image.Pixels, 0xFF, bytes);
        benchmark::ClobberMemory();
    }
}

// The default symbol as shapes, outlines of its 14 characters included: what
// every vector file is written from.
void BM_DrawSymbolShapes(benchmark::State& state)
{
    SymbolDrawing drawing{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawSymbolShapes(StartValueText, DefaultWidthMm, DefaultHeightMm, 0.0, &drawing));
        benchmark::ClobberMemory();
    }
    state.counters["path steps"] = static_cast<double>(drawing.Glyphs.size());
}

// The busiest symbol of the family: an ISBN with its line above the bars
// and a 5-digit add-on with its digits above it, rendered from its plan.
void BM_RenderBookWithAddOn(benchmark::State& state)
{
    const auto dpi = static_cast<double>(state.range(0));
    BarcodeSettings settings{"978-0-306-40615-7+51299", DefaultWidthMm, DefaultHeightMm, 100, dpi, dpi};
    settings.Kind = Symbology::Isbn;
    SymbolPlan plan;
    if (!PlanSettingsSymbol(settings, &plan)) {
        state.SkipWithError("the ISBN does not encode");
        return;
    }
    BarcodeImage image{};
    RenderPlan(&image, plan, DefaultWidthMm, DefaultHeightMm, dpi, 0.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderPlan(&image, plan, DefaultWidthMm, DefaultHeightMm, dpi, 0.0));
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(image.Width) * image.Height;
}

} // namespace

BENCHMARK(BM_RenderBookWithAddOn)->Arg(72)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderBarcode)->Arg(72)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRaster)->Arg(72)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSymbolShapes)->Unit(benchmark::kMicrosecond);
