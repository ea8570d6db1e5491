#include "ScriptedHost.h"

#include <algorithm>

ScriptedHost::ScriptedHost()
{
    Dialog.Host = this;
}

ScriptedHost::~ScriptedHost()
{
    CloseMainDialog(Dialog);
}

void ScriptedHost::Open()
{
    InitMainDialog(Dialog);
    HandleFieldNotification(Dialog, IdValueField);
}

void ScriptedHost::Type(int id, const std::string& text, FieldSelection selection)
{
    Fields[id] = text;
    Selections[id] = selection;
    Notifications.push_back(id);
    HandleFieldNotification(Dialog, id);
}

void ScriptedHost::Type(int id, const std::string& text)
{
    const int end = static_cast<int>(text.size());
    Type(id, text, {end, end});
}

void ScriptedHost::MoveFocus(int from, int to)
{
    Notifications.push_back(from);
    HandleFieldNotification(Dialog, from);
    Notifications.push_back(to);
    HandleFieldNotification(Dialog, to);
}

void ScriptedHost::Press(int id)
{
    HandleCommand(Dialog, id);
}

std::string ScriptedHost::GetFieldText(int id)
{
    return Fields[id];
}

void ScriptedHost::SetFieldText(int id, const std::string& text)
{
    Fields[id] = text;
    // A toolkit's field puts the caret at the end after its text is set.
    const int end = static_cast<int>(text.size());
    Selections[id] = {end, end};
    Notifications.push_back(id);
    HandleFieldNotification(Dialog, id);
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

void ScriptedHost::RepaintPreview()
{
    ++Repaints;
}

void ScriptedHost::ShowErrorBox(const std::string& text)
{
    ErrorBoxes.push_back(text);
}

bool ScriptedHost::ChooseFileName(std::string& name, const char* filter, const char* title)
{
    FileDialogs.push_back({name, filter, title});
    if (!NextFileName)
        return false;
    name = *NextFileName;
    return true;
}

bool ScriptedHost::CopyImageToClipboard(const BarcodeImage& image)
{
    if (!ClipboardAvailable)
        return false;
    ClipboardCopies.push_back({image.Width, image.Height});
    return true;
}

void ScriptedHost::RunAboutBox()
{
    ++AboutBoxes;
}

void ScriptedHost::EndDialog(int result)
{
    EndResult = result;
}
