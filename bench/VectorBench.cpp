#include "imagefile/ImageWriter.h"
#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The default symbol, drawn once; what is measured is the writer.
bool DrawDefaultSymbol(SymbolDrawing* drawing)
{
    const BarcodeSettings settings{StartValueText, StartWidthMm, StartHeightMm, StartZoomPercent, StartImageDpi,
                                   StartScreenDpi};
    return DrawOutputSymbol(settings, drawing);
}

// The file's text alone, as the clipboard's SVG is made.
void FormatDefaultSymbol(benchmark::State& state, VectorFormatter formatter)
{
    SymbolDrawing drawing{};
    if (!DrawDefaultSymbol(&drawing)) {
        state.SkipWithError("cannot draw the symbol");
        return;
    }
    const std::tm utc = CurrentUtcTime();
    std::string document;
    for (auto _ : state) {
        if (!formatter(drawing, VectorWriteOptions{true}, utc, &document)) {
            state.SkipWithError("cannot format the file");
            break;
        }
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = static_cast<double>(document.size());
}

// One save as the Save-as command makes it: file creation, flush to disk
// and rename included.
void SaveDefaultSymbol(benchmark::State& state, const char* extension)
{
    SymbolDrawing drawing{};
    if (!DrawDefaultSymbol(&drawing)) {
        state.SkipWithError("cannot draw the symbol");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumistrand-bench-" + std::to_string(getpid()) + extension)).string();
    for (auto _ : state) {
        if (!SaveVectorFile(path.c_str(), drawing, VectorWriteOptions{true})) {
            state.SkipWithError("cannot write the file");
            break;
        }
    }
    std::error_code error;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
    std::remove(path.c_str());
}

void BM_FormatPdf(benchmark::State& state) { FormatDefaultSymbol(state, FormatPdfDocument); }
void BM_FormatSvg(benchmark::State& state) { FormatDefaultSymbol(state, FormatSvgDocument); }
void BM_FormatEps(benchmark::State& state) { FormatDefaultSymbol(state, FormatEpsDocument); }
void BM_SavePdf(benchmark::State& state) { SaveDefaultSymbol(state, ".pdf"); }
void BM_SaveSvg(benchmark::State& state) { SaveDefaultSymbol(state, ".svg"); }
void BM_SaveEps(benchmark::State& state) { SaveDefaultSymbol(state, ".eps"); }

} // namespace

BENCHMARK(BM_FormatPdf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatSvg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatEps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePdf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSvg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveEps)->Unit(benchmark::kMicrosecond);
