#pragma once
#include "app/DialogHost.h"
#include "app/MainDialog.h"
#include "app/Win32ScanCheckRunner.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

// The main dialog's window on Win32: a dialog built at run time from the
// template's controls, in dialog units of the shell's dialog font, with the
// controls' notifications handed to the dialog logic as its notifications
// and commands.
class Win32MainDialog final : public DialogHost {
public:
    Win32MainDialog() = default;
    // A running check or Copy or Save ends first; what they report goes
    // nowhere. A saved file is written in full.
    ~Win32MainDialog();
    Win32MainDialog(const Win32MainDialog&) = delete;
    Win32MainDialog& operator=(const Win32MainDialog&) = delete;

    // Shows the dialog modally until it closes; false when the window could
    // not be created.
    bool Run(HINSTANCE instance);

    // DialogHost
    std::string GetFieldText(int id) override;
    void SetFieldText(int id, const std::string& text) override;
    FieldSelection GetFieldSelection(int id) override;
    void SetFieldSelection(int id, FieldSelection selection) override;
    void SetListEntries(int id, std::span<const std::string> entries) override;
    int GetListSelection(int id) override;
    void SetListSelection(int id, int index) override;
    void SetFieldCharacters(int id, std::string_view characters) override;
    bool IsButtonChecked(int id) override;
    void RepaintPreview() override;
    FrameSize GetPreviewFrameSize() override;
    void SetLineText(int id, const std::string& text) override;
    void RequestScanCheck(const ScanCheckRequest& request) override;
    void CancelScanCheck() override;
    void ShowErrorBox(const std::string& text) override;
    bool ChooseFileName(std::string& name, std::span<const FileType> types, const char* title) override;
    bool CopyImageToClipboard(const ClipboardContent& content) override;
    void PackClipboardContent(ClipboardContent& content) override;
    // Shows the busy cursor over the window until done has run.
    void RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void RunAboutBox() override;
    void EndDialog(int result) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
    static LRESULT CALLBACK ShortcutHook(int code, WPARAM wParam, LPARAM lParam);

    INT_PTR Initialise();
    INT_PTR Command(int id, int code, HWND control);
    INT_PTR Notify(const NMHDR& header);
    void FinishBackground();
    bool AcceptsCharacter(int id, wchar_t c) const;
    bool AcceptsPaste(int id) const;
    void ShowCursorNow();
    HWND Control(int id) const;

    HWND window_ = nullptr;
    MainDialog dialog_{};
    HWND tips_ = nullptr;
    HACCEL shortcuts_ = nullptr;
    HHOOK shortcutHook_ = nullptr;
    // The keys each edit field takes from the keyboard; a field not listed
    // takes any.
    std::map<int, std::wstring> fieldCharacters_;
    // Set while the program writes a field, whose own change notification
    // is then not the user's: SetFieldText delivers it itself.
    bool writingField_ = false;
    // Set once the window is closing: the fields' focus changes as they go
    // must not render again.
    bool closing_ = false;
    std::unique_ptr<Win32ScanCheckRunner> scanChecks_;
    // Copy's or Save's work; joined when it reports, or when the window goes.
    std::thread background_;
    std::function<void()> backgroundDone_;
    bool busy_ = false;
};
