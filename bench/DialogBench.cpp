#include "testing/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One keystroke in the value field: the field handler reads all six fields
// (with their clamps), renders the preview at the screen resolution and
// computes the figures line at the image resolution. The line's scan check
// is not part of it: the window runs it later, off the interface thread
// (BM_CheckOutputScans measures it).
void BM_FieldEdit(benchmark::State& state)
{
    ScriptedHost host;
    InitMainDialog(host.Dialog);
    host.Fields[IdScreenDpiField] = std::to_string(state.range(0));
    HandleFieldNotification(host.Dialog, IdValueField);
    const char* values[] = {"012345678901", "400638133393"};
    int i = 0;
    for (auto _ : state) {
        host.Fields[IdValueField] = values[i ^= 1];
        HandleFieldNotification(host.Dialog, IdValueField);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(host.Dialog.PreviewImage.Width) * host.Dialog.PreviewImage.Height;
}

} // namespace

BENCHMARK(BM_FieldEdit)->Arg(72)->Arg(300)->Unit(benchmark::kMicrosecond);
