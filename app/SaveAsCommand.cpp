#include "app/SaveAsCommand.h"

#include "app/OutputCheck.h"
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"
#include "settings/MakeOutput.h"
#include "settings/SymbolSettings.h"

#include <memory>
#include <utility>

std::vector<FileType> MakeSaveFileTypes()
{
    std::vector<FileType> types;
    for (const OutputFormat& format : OutputFormats()) {
        const std::string extension(format.Extensions.front());
        types.push_back({std::string(format.DialogLabel), {"*." + extension}, extension});
    }
    return types;
}

std::string ProposedSaveName(const BarcodeSettings& settings)
{
    SymbolPlan plan;
    if (!PlanOutputSymbol(settings, &plan))
        return {};
    return plan.AddOn.empty() ? plan.Number : plan.Number + '+' + plan.AddOn;
}

bool RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended)
{
    // Settings that give no symbol are reported before the user picks a name.
    if (const std::string refusal = RefuseNoSymbol(settings); !refusal.empty()) {
        host.ShowErrorBox(refusal);
        return false;
    }
    std::string name = ProposedSaveName(settings);
    // No length limit on the name: the toolkit's dialog hands back any path.
    if (!host.ChooseFileName(name, SaveFileTypes, "Save"))
        return false;
    const OutputFormat* format = FindOutputFormat(name);
    // A vector file needs no raster, so no raster limit holds it back.
    if (format && format->Kind == OutputKind::Raster) {
        if (const std::string refusal = RefuseOutputImage(settings, format); !refusal.empty()) {
            host.ShowErrorBox(refusal);
            return false;
        }
    }
    auto outcome = std::make_shared<OutputOutcome>();
    host.RunInBackground(
        [settings, name, format, outcome] {
            OutputRequest request;
            request.Settings = settings;
            request.Format = format;
            FileSink sink(name);
            BarcodeImage image{};
            *outcome = MakeOutput(request, sink, &image);
        },
        [&host, settings, outcome, ended = std::move(ended)] {
            if (outcome->Problem)
                host.ShowErrorBox(WordOutputProblem("Cannot write image file", outcome->Problem, settings));
            if (ended)
                ended();
        });
    return true;
}
