#pragma once
#include "app/DialogHost.h"
#include "app/MainDialog.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// An in-memory window for the dialog logic: fields are strings, every write
// notifies at once (as the logic requires), and the error boxes and file
// dialogs are recorded. Tests type, move the focus and press buttons
// through it.
class ScriptedHost final : public DialogHost {
public:
    ScriptedHost();
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // The dialog opens: start values, then the value field takes the focus.
    void Open();

    // The user replaces a field's text, leaving the caret or selection given.
    void Type(int id, const std::string& text, FieldSelection selection);
    void Type(int id, const std::string& text);
    void MoveFocus(int from, int to);
    void Press(int id);

    std::string GetFieldText(int id) override;
    void SetFieldText(int id, const std::string& text) override;
    FieldSelection GetFieldSelection(int id) override;
    void SetFieldSelection(int id, FieldSelection selection) override;
    void RepaintPreview() override;
    void ShowErrorBox(const std::string& text) override;
    bool ChooseFileName(std::string& name, const char* filter, const char* title) override;
    bool CopyImageToClipboard(const BarcodeImage& image) override;
    void RunAboutBox() override;
    void EndDialog(int result) override;

    MainDialog Dialog{};
    std::map<int, std::string> Fields;
    std::map<int, FieldSelection> Selections;
    std::vector<int> Notifications;   // ids, in the order delivered
    int Repaints = 0;
    std::vector<std::string> ErrorBoxes;

    struct FileDialogCall {
        std::string ProposedName;
        std::string Filter;
        std::string Title;
    };
    std::vector<FileDialogCall> FileDialogs;
    std::optional<std::string> NextFileName;   // nullopt: the user cancels
    // What reached the clipboard: the size of each image, in pixels.
    struct ClipboardCopy {
        int Width;
        int Height;
    };
    std::vector<ClipboardCopy> ClipboardCopies;
    bool ClipboardAvailable = true;
    int AboutBoxes = 0;
    std::optional<int> EndResult;
};
