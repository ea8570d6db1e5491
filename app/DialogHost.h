#pragma once
#include "app/ControlIds.h"
#include "app/FileType.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

struct ClipboardContent;
struct ScanCheckRequest;

// Caret and selection of an edit field, in characters; Start == End is a
// bare caret.
struct FieldSelection {
    int Start;
    int End;
};

// The preview frame's inside in device pixels: what one raster pixel each
// can show.
struct FrameSize {
    int Width;
    int Height;
};

// What the dialog logic needs from the window system, and nothing more. A
// desktop toolkit implements it for the real window; the tests script it.
class DialogHost {
public:
    virtual std::string GetFieldText(int id) = 0;

    // Replaces the field's text and delivers the field's change notification
    // before it returns, also when the text is the same as before: the dialog
    // relies on every write re-reading the fields.
    virtual void SetFieldText(int id, const std::string& text) = 0;

    // Positions past the end of the text stand for the end.
    virtual FieldSelection GetFieldSelection(int id) = 0;
    virtual void SetFieldSelection(int id, FieldSelection selection) = 0;

    // The drop-down list's entries, replaced, in order; none chosen after.
    virtual void SetListEntries(int id, std::span<const std::string> entries) = 0;
    // The index of the entry chosen, -1 for none. The user's choice is
    // delivered as the command of the list's id; the program's own
    // SetListSelection delivers nothing.
    virtual int GetListSelection(int id) = 0;
    virtual void SetListSelection(int id, int index) = 0;

    // The characters the keyboard may enter into a field (the value field's
    // follow its symbology); text set by the program is not held to them.
    virtual void SetFieldCharacters(int id, std::string_view characters) = 0;

    // Whether a check box is checked; false for any other id.
    virtual bool IsButtonChecked(int id) = 0;

    // Asks for the preview frame to be painted again soon; does not paint now.
    virtual void RepaintPreview() = 0;

    // The preview frame's size now. The host renders the preview again
    // (ResizePreview) whenever it changes.
    virtual FrameSize GetPreviewFrameSize() = 0;

    // Replaces the text of a line the dialog writes (IdFiguresLine).
    virtual void SetLineText(int id, const std::string& text) = 0;

    // Runs CheckOutputScans for the request's settings, not before its delay
    // and off the interface thread, then hands the result to
    // DeliverScanCheck on the interface thread. A request replaces any that
    // has not started; at most one check runs at a time.
    virtual void RequestScanCheck(const ScanCheckRequest& request) = 0;

    // Drops a request that has not started; a running check still reports.
    virtual void CancelScanCheck() = 0;

    // A modal box owned by the dialog: caption "Error", error icon, one OK button.
    virtual void ShowErrorBox(const std::string& text) = 0;

    // Asks for the name of a file to save, offering the types in their order.
    // name holds the proposed name on entry, bare: the host places it in a
    // folder and gives it the extension of a type it selects (the last ones
    // the user saved with, or the working folder and the first type). name
    // holds the chosen full path after a true result. False when the user
    // cancels.
    virtual bool ChooseFileName(std::string& name, std::span<const FileType> types, const char* title) = 0;

    // Puts the encoded image, and the symbol as an SVG document unless the
    // content has none, on the desktop clipboard, served for as long as the
    // program runs. False when the clipboard cannot be taken.
    virtual bool CopyImageToClipboard(const ClipboardContent& content) = 0;

    // Puts the content's bytes into the form the clipboard takes, so that
    // copying up to a gigabyte of them does not hold up the window. Called
    // off the interface thread, before CopyImageToClipboard; touches neither
    // the window nor anything else of the host's.
    virtual void PackClipboardContent(ClipboardContent& content) = 0;

    // Runs work off the interface thread and then done on it, the window
    // meanwhile answering the user with a busy cursor. The dialog starts one
    // at a time. The host lives until work has ended; work touches neither
    // the dialog nor the host but for the methods safe off the interface
    // thread. done runs from the event loop, never before this returns, and
    // only while the host lives.
    virtual void RunInBackground(std::function<void()> work, std::function<void()> done) = 0;

    // Runs the About box modally; returns when it closes.
    virtual void RunAboutBox() = 0;

    // Closes the dialog; the toolkit's modal run returns the result.
    virtual void EndDialog(int result) = 0;

protected:
    ~DialogHost() = default;
};
