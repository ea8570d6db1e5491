#include "app/MainDialog.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Fields in memory; every write notifies at once, as the dialog needs.
class MemoryHost final : public DialogHost {
public:
    MemoryHost() { Dialog.Host = this; }
    ~MemoryHost() { CloseMainDialog(Dialog); }
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    std::string GetFieldText(int id) override { return Fields[id]; }
    void SetFieldText(int id, const std::string& text) override
    {
        Fields[id] = text;
        HandleFieldNotification(Dialog, id);
    }
    FieldSelection GetFieldSelection(int) override { return {0, 0}; }
    void SetFieldSelection(int, FieldSelection) override {}
    void RepaintPreview() override {}
    void ShowErrorBox(const std::string&) override {}
    bool ChooseFileName(std::string&, const char*, const char*) override { return false; }
    bool CopyImageToClipboard(const BarcodeImage&) override { return true; }
    void RunAboutBox() override {}
    void EndDialog(int) override {}

    MainDialog Dialog{};
    std::map<int, std::string> Fields;
};

// One keystroke in the value field: the field handler reads all six fields
// (with their clamps) and renders the preview at the screen resolution.
void BM_FieldEdit(benchmark::State& state)
{
    MemoryHost host;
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
