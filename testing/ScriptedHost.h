#pragma once
#include "app/DialogHost.h"
#include "app/MainDialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Where the fields' change notifications go: to the dialog the host owns,
// or nowhere, for the field routines tried on their own.
enum class NotifyTo { Dialog, Nobody };

// An in-memory window for the dialog logic, shared by the tests and the
// benchmarks: fields are strings, every write notifies at once (as the logic
// requires), the preview is painted after each user action as an event loop
// would, and the error boxes and file dialogs are recorded. Tests type, move
// the focus and press buttons through it.
class ScriptedHost final : public DialogHost {
public:
    explicit ScriptedHost(NotifyTo notify = NotifyTo::Dialog);
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // The dialog opens: start values, then the value field takes the focus.
    void Open();

    // The user replaces a field's text, leaving the caret or selection given.
    void Type(int id, const std::string& text, FieldSelection selection);
    void Type(int id, const std::string& text);
    void MoveFocus(int from, int to);
    // The user presses a button; work it starts in the background runs to
    // its end before Press returns, as the event loop would run it.
    void Press(int id);
    // The user clicks a check box: its state flips, then the dialog hears of it.
    void Click(int id);
    // The user chooses an entry of a drop-down list, then the dialog hears of it.
    void Choose(int id, int index);

    // The event loop's turn after a notification or command: an asked-for
    // paint copies the preview image to Shown. The user actions above end
    // with it; a test that calls the dialog directly calls it itself.
    void PaintIfAsked();

    // Runs the background work asked for, then its completion, as the
    // event loop would; false when none was waiting.
    bool FinishBackgroundWork();

    // The frame's size changes; the dialog renders its preview again.
    void ResizeFrame(FrameSize size);

    // The host's check ends with this result, reported for the request
    // that was waiting (and taken from there); false when none was.
    bool FinishScanCheck(const ScanCheck& result);

    std::string GetFieldText(int id) override;
    void SetFieldText(int id, const std::string& text) override;
    FieldSelection GetFieldSelection(int id) override;
    void SetFieldSelection(int id, FieldSelection selection) override;
    void SetListEntries(int id, std::span<const std::string> entries) override;
    int GetListSelection(int id) override;
    void SetListSelection(int id, int index) override;
    void SetFieldCharacters(int id, std::string_view characters) override;
    bool IsButtonChecked(int id) override;
    void SetLineText(int id, const std::string& text) override;
    void RequestScanCheck(const ScanCheckRequest& request) override;
    void CancelScanCheck() override;
    void RepaintPreview() override;
    FrameSize GetPreviewFrameSize() override;
    void ShowErrorBox(const std::string& text) override;
    bool ChooseFileName(std::string& name, std::span<const FileType> types, const char* title) override;
    bool CopyImageToClipboard(const ClipboardContent& content) override;
    // Leaves the bytes as they are, for the tests to read.
    void PackClipboardContent(ClipboardContent& content) override;
    void RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void RunAboutBox() override;
    void EndDialog(int result) override;

    MainDialog Dialog{};
    std::map<int, std::string> Fields;
    std::map<int, FieldSelection> Selections;
    std::map<int, bool> Checked;       // the check boxes; set one before Open for a remembered choice
    std::map<int, std::vector<std::string>> ListEntries;
    std::map<int, int> ListSelections;
    std::map<int, std::string> FieldCharacters;   // what the keyboard may enter, where the dialog said
    std::vector<int> Notifications;   // ids, in the order delivered
    int FieldReads = 0;

    // What the preview frame shows: the preview image as of the last paint,
    // rows of ImageStride(Width) bytes. Empty before the first paint and
    // when the preview has no pixels.
    struct ShownImage {
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Pixels;
    };
    ShownImage Shown;
    bool PaintAsked = false;
    // The preview frame's inside, about what the desktop window's has.
    FrameSize Frame{480, 340};

    // Background work asked for and not yet run, and how much was asked for.
    struct BackgroundWork {
        std::function<void()> Work;
        std::function<void()> Done;
    };
    std::optional<BackgroundWork> WaitingWork;
    int BackgroundRuns = 0;

    std::vector<std::string> ErrorBoxes;

    std::map<int, std::string> Lines;             // what SetLineText wrote last
    std::optional<ScanCheckRequest> WaitingCheck; // asked for, not yet run
    int ScanCheckRequests = 0;

    struct FileDialogCall {
        std::string ProposedName;
        std::vector<FileType> Types;
        std::string Title;
    };
    std::vector<FileDialogCall> FileDialogs;
    std::optional<std::string> NextFileName;   // nullopt: the user cancels
    // What reached the clipboard: the size of each image, in pixels, the
    // resolution it was to state, the SVG document offered with it, and
    // the PNG's bytes.
    struct ClipboardCopy {
        int Width;
        int Height;
        double RecordedDpi;
        std::string Svg;
        std::vector<std::uint8_t> Png;
    };
    std::vector<ClipboardCopy> ClipboardCopies;
    bool ClipboardAvailable = true;
    int AboutBoxes = 0;
    std::optional<int> EndResult;

private:
    void Notify(int id);

    NotifyTo notify_;
};
