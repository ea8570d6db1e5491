#include "app/CopyCommand.h"

#include "app/ClipboardContent.h"
#include "app/OutputCheck.h"
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"
#include "settings/MakeOutput.h"
#include "settings/OutputImage.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr const char* CopyFailed = "Cannot copy image to clipboard";
// No system error tells why: the toolkit only sees that the clipboard does
// not hand back our data.
constexpr const char* ClipboardRefusalReason = "the clipboard did not take the image; another program may hold it";

// Copy's output: the PNG (the clipboard's main form) through the same steps
// as a saved file, the SVG document beside it when it can be made.
struct CopyWork {
    std::optional<ClipboardContent> Content;   // empty until the work has made the image
    OutputProblem Problem;
};

void MakeClipboardOutput(DialogHost& host, const BarcodeSettings& settings, CopyWork* work)
{
    OutputRequest request;
    request.Settings = settings;
    request.Format = FindOutputFormatNamed("png");
    MemorySink png;
    BarcodeImage image{};
    work->Problem = MakeOutput(request, png, &image).Problem;
    if (!work->Problem) {
        // Vector programs paste the symbol at its true size; without it the
        // image is still offered.
        request.Format = FindOutputFormatNamed("svg");
        MemorySink svg;
        const bool drawn = !MakeOutput(request, svg, &image).Problem;
        work->Content = TakeClipboardContent(&image, OutputRecordedDpi(settings), std::move(png.Bytes),
                                             drawn ? std::string(svg.Bytes.begin(), svg.Bytes.end()) : std::string());
        if (HasClipboardImage(*work->Content)) {
            host.PackClipboardContent(*work->Content);
        } else {
            // The bitmap beside the PNG found no memory.
            work->Problem.Stage = OutputStage::Write;
            work->Problem.Write = {OutputFailure::OutOfMemory, 0, {}};
        }
    }
}

} // namespace

bool RunCopyCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended)
{
    std::string refusal = RefuseNoSymbol(settings);
    if (refusal.empty())
        refusal = RefuseOutputImage(settings, nullptr);
    if (!refusal.empty()) {
        host.ShowErrorBox(refusal);
        return false;
    }
    auto work = std::make_shared<CopyWork>();
    host.RunInBackground([&host, settings, work] { MakeClipboardOutput(host, settings, work.get()); },
                         [&host, settings, work, ended = std::move(ended)] {
                             if (work->Problem)
                                 host.ShowErrorBox(WordOutputProblem(CopyFailed, work->Problem, settings));
                             else if (!host.CopyImageToClipboard(*work->Content))
                                 host.ShowErrorBox(std::string(CopyFailed) + "\n" + ClipboardRefusalReason);
                             // The clipboard holds its own copy of the bytes.
                             work->Content.reset();
                             if (ended)
                                 ended();
                         });
    return true;
}
