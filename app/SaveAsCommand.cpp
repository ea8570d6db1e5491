#include "app/SaveAsCommand.h"

#include "app/OutputCheck.h"
#include "barcode/Ean13.h"
#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"

#include <memory>
#include <utility>

namespace {

struct SaveOutcome {
    bool Rendered = true;
    bool Saved = false;
};

bool SaveDrawing(const BarcodeSettings& settings, const std::string& name)
{
    SymbolDrawing drawing{};
    return DrawOutputSymbol(settings, &drawing) &&
        SaveOutputDrawing(name.c_str(), drawing, VectorWriteOptions{true});
}

void SaveImage(const BarcodeSettings& settings, const std::string& name, SaveOutcome* outcome)
{
    BarcodeImage image{};
    outcome->Rendered = RenderOutputImage(settings, &image);
    outcome->Saved = outcome->Rendered && SaveOutputImage(name.c_str(), image, settings);
}

} // namespace

std::string ProposedSaveName(const std::string& value)
{
    Ean13Symbol symbol{};
    if (!EncodeEan13(value.c_str(), &symbol))
        return {};
    return std::string(symbol.Digits.begin(), symbol.Digits.end());
}

bool RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended)
{
    // Settings that give no symbol are reported before the user picks a name.
    if (const std::string refusal = RefuseNoSymbol(settings); !refusal.empty()) {
        host.ShowErrorBox(refusal);
        return false;
    }
    std::string name = ProposedSaveName(settings.ValueText);
    // No length limit on the name: the toolkit's dialog hands back any path.
    if (!host.ChooseFileName(name, SaveFileTypes, "Save"))
        return false;
    // A vector file needs no raster, so no raster limit holds it back.
    const bool vector = IsVectorFileName(name.c_str());
    if (!vector) {
        if (const std::string refusal = RefuseOutputImage(settings, name); !refusal.empty()) {
            host.ShowErrorBox(refusal);
            return false;
        }
    }
    auto outcome = std::make_shared<SaveOutcome>();
    host.RunInBackground(
        [settings, name, vector, outcome] {
            if (vector)
                outcome->Saved = SaveDrawing(settings, name);
            else
                SaveImage(settings, name, outcome.get());
        },
        [&host, outcome, ended = std::move(ended)] {
            if (!outcome->Rendered)
                host.ShowErrorBox(NoBarcodeMessage);
            else if (!outcome->Saved)
                host.ShowErrorBox("Cannot write image file");
            if (ended)
                ended();
        });
    return true;
}
