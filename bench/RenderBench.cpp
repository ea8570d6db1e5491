#include "barcode/RenderBarcode.h"
#include "barcode/SymbolDrawing.h"
#include "settings/BarcodeSettings.h"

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

} // namespace

BENCHMARK(BM_RenderBarcode)->Arg(72)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRaster)->Arg(72)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSymbolShapes)->Unit(benchmark::kMicrosecond);
