#include "imagefile/ImageWriter.h"
#include "settings/OutputImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int32_t SaveQuality = OutputJpegQuality;

// One save as the Save-as command makes it, file creation, flush to disk and
// rename included, at the resolution and zoom of the arguments.
void WriteDefaultSymbol(benchmark::State& state, ImageWriter writer, const char* extension)
{
    const auto dpi = static_cast<double>(state.range(0));
    const auto zoom = static_cast<double>(state.range(1));
    const BarcodeSettings settings{StartValueText, StartWidthMm, StartHeightMm, zoom, dpi, StartScreenDpi};
    BarcodeImage image{};
    if (!RenderOutputImage(settings, &image)) {
        state.SkipWithError("cannot render the symbol");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumistrand-bench-" + std::to_string(getpid()) + extension)).string();
    for (auto _ : state) {
        if (!writer(path.c_str(), MakeRasterView(image), ImageWriteOptions{SaveQuality})) {
            state.SkipWithError("cannot write the file");
            break;
        }
    }
    std::error_code error;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
    state.counters["pixels"] = static_cast<double>(image.Width) * image.Height;
    std::remove(path.c_str());
}

void BM_WritePng(benchmark::State& state) { WriteDefaultSymbol(state, WritePngFile, ".png"); }
void BM_WriteJpeg(benchmark::State& state) { WriteDefaultSymbol(state, WriteJpegFile, ".jpg"); }
void BM_WriteTga(benchmark::State& state) { WriteDefaultSymbol(state, WriteTgaFile, ".tga"); }

} // namespace

// Arguments: dpi, zoom in percent.
BENCHMARK(BM_WritePng)->Args({300, 100})->Args({1200, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJpeg)->Args({300, 100})->Args({1200, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTga)->Args({300, 100})->Args({1200, 200})->Unit(benchmark::kMillisecond);
