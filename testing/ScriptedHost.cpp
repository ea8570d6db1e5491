#include "testing/ScriptedHost.h"

#include "app/ClipboardContent.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

ScriptedHost::ScriptedHost(NotifyTo notify) : notify_(notify)
{
    Dialog.Host = this;
}

ScriptedHost::~ScriptedHost()
{
    CloseMainDialog(Dialog);
}

void ScriptedHost::Notify(int id)
{
    Notifications.push_back(id);
    if (notify_ == NotifyTo::Dialog)
        HandleFieldNotification(Dialog, id);
}

void ScriptedHost::Open()
{
    InitMainDialog(Dialog);
    HandleFieldNotification(Dialog, IdValueField);
    PaintIfAsked();
}

void ScriptedHost::Type(int id, const std::string& text, FieldSelection selection)
{
    Fields[id] = text;
    Selections[id] = selection;
    Notify(id);
    PaintIfAsked();
}

void ScriptedHost::Type(int id, const std::string& text)
{
    const int end = static_cast<int>(text.size());
    Type(id, text, {end, end});
}

void ScriptedHost::MoveFocus(int from, int to)
{
    Notify(from);
    Notify(to);
    PaintIfAsked();
}

void ScriptedHost::Press(int id)
{
    HandleCommand(Dialog, id);
    FinishBackgroundWork();
    PaintIfAsked();
}

bool ScriptedHost::FinishBackgroundWork()
{
    if (!WaitingWork)
        return false;
    BackgroundWork work = std::move(*WaitingWork);
    WaitingWork.reset();
    work.Work();
    work.Done();
    return true;
}

void ScriptedHost::ResizeFrame(FrameSize size)
{
    Frame = size;
    ResizePreview(Dialog);
    PaintIfAsked();
}

void ScriptedHost::Click(int id)
{
    Checked[id] = !Checked[id];
    HandleCommand(Dialog, id);
    PaintIfAsked();
}

void ScriptedHost::Choose(int id, int index)
{
    ListSelections[id] = index;
    HandleCommand(Dialog, id);
    PaintIfAsked();
}

void ScriptedHost::PaintIfAsked()
{
    if (!PaintAsked)
        return;
    PaintAsked = false;
    const BarcodeImage& preview = Dialog.PreviewImage;
    Shown.Width = preview.Width;
    Shown.Height = preview.Height;
    // Freed before the copy, so that the host never holds more than one copy
    // of the preview (the memory tests count it as one raster).
    Shown.Pixels = std::vector<std::uint8_t>();
    if (preview.Pixels && preview.Width > 0 && preview.Height > 0)
        Shown.Pixels.assign(preview.Pixels, preview.Pixels + ImageStride(preview.Width) * preview.Height);
}

std::string ScriptedHost::GetFieldText(int id)
{
    ++FieldReads;
    return Fields[id];
}

void ScriptedHost::SetFieldText(int id, const std::string& text)
{
    Fields[id] = text;
    // A toolkit's field puts the caret at the end after its text is set.
    const int end = static_cast<int>(text.size());
    Selections[id] = {end, end};
    Notify(id);
}

FieldSelection ScriptedHost::GetFieldSelection(int id)
{
    return Selections[id];
}

void ScriptedHost::SetFieldSelection(int id, FieldSelection selection)
{
    const int end = static_cast<int>(Fields[id].size());
    Selections[id] = {std::clamp(selection.Start, 0, end), std::clamp(selection.End, 0, end)};
}

void ScriptedHost::SetListEntries(int id, std::span<const std::string> entries)
{
    ListEntries[id].assign(entries.begin(), entries.end());
    ListSelections[id] = -1;
}

int ScriptedHost::GetListSelection(int id)
{
    const auto found = ListSelections.find(id);
    return found == ListSelections.end() ? -1 : found->second;
}

void ScriptedHost::SetListSelection(int id, int index)
{
    ListSelections[id] = index;
}

void ScriptedHost::SetFieldCharacters(int id, std::string_view characters)
{
    FieldCharacters[id] = characters;
}

bool ScriptedHost::IsButtonChecked(int id)
{
    const auto found = Checked.find(id);
    return found != Checked.end() && found->second;
}

bool ScriptedHost::FinishScanCheck(const ScanCheck& result)
{
    if (!WaitingCheck)
        return false;
    const std::uint64_t generation = WaitingCheck->Generation;
    WaitingCheck.reset();
    DeliverScanCheck(Dialog, generation, result);
    return true;
}

void ScriptedHost::SetLineText(int id, const std::string& text)
{
    Lines[id] = text;
}

void ScriptedHost::RequestScanCheck(const ScanCheckRequest& request)
{
    ++ScanCheckRequests;
    WaitingCheck = request;
}

void ScriptedHost::CancelScanCheck()
{
    WaitingCheck.reset();
}

void ScriptedHost::RepaintPreview()
{
    PaintAsked = true;
}

FrameSize ScriptedHost::GetPreviewFrameSize()
{
    return Frame;
}

void ScriptedHost::ShowErrorBox(const std::string& text)
{
    ErrorBoxes.push_back(text);
}

bool ScriptedHost::ChooseFileName(std::string& name, std::span<const FileType> types, const char* title)
{
    FileDialogs.push_back({name, {types.begin(), types.end()}, title});
    if (!NextFileName)
        return false;
    name = *NextFileName;
    return true;
}

bool ScriptedHost::CopyImageToClipboard(const ClipboardContent& content)
{
    if (!ClipboardAvailable)
        return false;
    ClipboardCopies.push_back({content.Width, content.Height, content.RecordedDpi, content.Svg, content.Png});
    return true;
}

void ScriptedHost::PackClipboardContent(ClipboardContent&)
{
}

void ScriptedHost::RunInBackground(std::function<void()> work, std::function<void()> done)
{
    // The dialog starts one at a time; a second would be a fault of its own.
    if (WaitingWork)
        std::abort();
    ++BackgroundRuns;
    WaitingWork = BackgroundWork{std::move(work), std::move(done)};
}

void ScriptedHost::RunAboutBox()
{
    ++AboutBoxes;
}

void ScriptedHost::EndDialog(int result)
{
    EndResult = result;
}
