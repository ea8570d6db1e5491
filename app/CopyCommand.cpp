#include "app/CopyCommand.h"

#include "app/ClipboardContent.h"
#include "app/OutputCheck.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"

#include <memory>
#include <optional>
#include <utility>

bool RunCopyCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended)
{
    std::string refusal = RefuseNoSymbol(settings);
    if (refusal.empty())
        refusal = RefuseOutputImage(settings, {});
    if (!refusal.empty()) {
        host.ShowErrorBox(refusal);
        return false;
    }
    // Empty until the work has rendered an image.
    auto content = std::make_shared<std::optional<ClipboardContent>>();
    host.RunInBackground(
        [&host, settings, content] {
            BarcodeImage image{};
            if (RenderOutputImage(settings, &image)) {
                *content = TakeClipboardContent(&image, OutputRecordedDpi(settings), FormatOutputSvg(settings));
                host.PackClipboardContent(**content);
            }
        },
        [&host, content, ended = std::move(ended)] {
            if (!content->has_value())
                host.ShowErrorBox(NoBarcodeMessage);
            else if (!host.CopyImageToClipboard(**content))
                host.ShowErrorBox("Cannot copy image to clipboard");
            // The clipboard holds its own copy of the bytes.
            content->reset();
            if (ended)
                ended();
        });
    return true;
}
