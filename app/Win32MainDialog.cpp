#include "app/Win32MainDialog.h"

#include "app/DialogTemplate.h"
#include "app/ToolTipTexts.h"
#include "app/Win32AboutBox.h"
#include "app/Win32Clipboard.h"
#include "app/Win32DialogTemplate.h"
#include "app/Win32FileChooser.h"
#include "app/Win32PreviewFrame.h"
#include "app/Win32RememberedChoices.h"
#include "app/Win32ResourceIds.h"
#include "app/Win32ToolTips.h"
#include "platform/WindowsText.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr UINT ScanCheckFinishedMessage = WM_APP + 1;
constexpr UINT BackgroundFinishedMessage = WM_APP + 2;
constexpr UINT ScreenChangedMessage = WM_APP + 3;
constexpr UINT_PTR ScanCheckTimer = 1;

constexpr const wchar_t* DigitKeys = L"0123456789";
// A drop-down list's template height is that of the list when open: room
// for every symbology without a scroll bar.
constexpr short DropDownListHeight = 100;
// The up-down control keeps this position and refuses every change: each
// click is one step of the zoom, which the dialog logic makes.
constexpr int ArrowsLow = 0;
constexpr int ArrowsRest = 1;
constexpr int ArrowsHigh = 2;

// The one dialog whose keys the shortcut hook translates; the modal loop
// the dialog manager runs has no place for an accelerator table.
Win32MainDialog* shortcutTarget = nullptr;

DialogItem ItemOf(const TemplateControl& c)
{
    DialogItem item{0, 0, static_cast<short>(c.X), static_cast<short>(c.Y), static_cast<short>(c.Width),
                    static_cast<short>(c.Height), c.Id, DialogClassAtom::Static, {}, WideFromUtf8(c.Text), 0};
    switch (c.Kind) {
    case ControlKind::PreviewFrame:
        item.Style = SS_OWNERDRAW;
        item.ExStyle = WS_EX_CLIENTEDGE;
        item.Text.clear();
        break;
    case ControlKind::Label:
        item.Style = SS_LEFT;
        break;
    case ControlKind::TextLine:
        // SS_NOTIFY lets the line's tip see the pointer.
        item.Style = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY;
        break;
    case ControlKind::Field:
        item.Atom = DialogClassAtom::Edit;
        item.Style = ES_AUTOHSCROLL | WS_TABSTOP;
        item.ExStyle = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::ZoomArrows:
        // At the right edge of the field before it, which gives up their width.
        item.ClassName = UPDOWN_CLASSW;
        item.Style = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_HOTTRACK;
        break;
    case ControlKind::Button:
        item.Atom = DialogClassAtom::Button;
        item.Style = BS_PUSHBUTTON | WS_TABSTOP;
        break;
    case ControlKind::CheckBox:
        item.Atom = DialogClassAtom::Button;
        item.Style = BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
    case ControlKind::DropDown:
        item.Atom = DialogClassAtom::ComboBox;
        item.Style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        item.Height = DropDownListHeight;
        break;
    }
    return item;
}

std::vector<DialogItem> MainDialogItems()
{
    std::vector<DialogItem> items;
    for (const TemplateControl& c : MainDialogTemplate)
        items.push_back(ItemOf(c));
    return items;
}

bool IsField(int id)
{
    return std::any_of(MainDialogTemplate.begin(), MainDialogTemplate.end(),
                       [id](const TemplateControl& c) { return c.Id == id && c.Kind == ControlKind::Field; });
}

HICON AppIcon(int size)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(LUMISTRAND_ICON_RESOURCE),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

} // namespace

Win32MainDialog::~Win32MainDialog()
{
    scanChecks_.reset();
    if (background_.joinable())
        background_.join();
    if (shortcutHook_)
        UnhookWindowsHookEx(shortcutHook_);
    if (shortcuts_)
        DestroyAcceleratorTable(shortcuts_);
    if (shortcutTarget == this)
        shortcutTarget = nullptr;
    CloseMainDialog(dialog_);
}

bool Win32MainDialog::Run(HINSTANCE instance)
{
    const DialogFrame frame{DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            WS_EX_APPWINDOW,
                            MainDialogWidth,
                            MainDialogHeight,
                            WideFromUtf8(MainDialogCaption),
                            DialogFontPoints,
                            DialogFontFace};
    const std::vector<DWORD> words = BuildDialogTemplate(frame, MainDialogItems());
    // Beside the buttons' mnemonics, the keys desktop programs give these
    // commands; Ctrl+C stays the fields' own copy of their text.
    std::array<ACCEL, 2> keys{{
        {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(IdSaveAs)},
        {FVIRTKEY | FCONTROL | FSHIFT, 'C', static_cast<WORD>(IdCopy)},
    }};
    shortcuts_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    shortcutTarget = this;
    shortcutHook_ = SetWindowsHookExW(WH_MSGFILTER, ShortcutHook, nullptr, GetCurrentThreadId());
    const INT_PTR result = DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                                   nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    return result != -1 && result != 0;
}

LRESULT CALLBACK Win32MainDialog::ShortcutHook(int code, WPARAM wParam, LPARAM lParam)
{
    Win32MainDialog* self = shortcutTarget;
    // Only the dialog's own loop: a message box or the Save dialog over it
    // keeps its keys.
    if (code == MSGF_DIALOGBOX && self && self->window_ && self->shortcuts_) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if ((message->hwnd == self->window_ || IsChild(self->window_, message->hwnd)) &&
            TranslateAcceleratorW(self->window_, self->shortcuts_, message))
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK Win32MainDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32MainDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
        return self->Initialise();
    }
    auto* self = reinterpret_cast<Win32MainDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        return self->Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
        return self->Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID != static_cast<UINT>(IdPreviewFrame))
            return FALSE;
        PaintPreviewFrame(item, &self->dialog_.PreviewImage);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam != ScanCheckTimer || !self->scanChecks_)
            return FALSE;
        self->scanChecks_->OnTimer();
        return TRUE;
    case ScanCheckFinishedMessage:
        if (self->scanChecks_)
            self->scanChecks_->OnFinished();
        return TRUE;
    case BackgroundFinishedMessage:
        self->FinishBackground();
        return TRUE;
    case WM_SETCURSOR:
        if (!self->busy_)
            return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DPICHANGED:
        // The dialog manager scales the window and its controls after this
        // returns; the frame's new size is known only then.
        PostMessageW(window, ScreenChangedMessage, 0, 0);
        return FALSE;
    case ScreenChangedMessage:
        if (!self->closing_)
            ResizePreview(self->dialog_);
        return TRUE;
    case WM_DESTROY:
        self->closing_ = true;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR Win32MainDialog::Initialise()
{
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(AppIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(AppIcon(GetSystemMetrics(SM_CXSMICON))));
    scanChecks_ = std::make_unique<Win32ScanCheckRunner>(
        window_, ScanCheckTimer, ScanCheckFinishedMessage,
        [this](std::uint64_t generation, const ScanCheck& result) { DeliverScanCheck(dialog_, generation, result); });

    for (const TemplateControl& c : MainDialogTemplate) {
        if (c.Kind != ControlKind::Field)
            continue;
        if (c.DigitsOnly)
            fieldCharacters_[c.Id] = DigitKeys;
        SetWindowSubclass(Control(c.Id), FieldProc, static_cast<UINT_PTR>(c.Id), reinterpret_cast<DWORD_PTR>(this));
    }
    SendMessageW(Control(IdZoomArrows), UDM_SETRANGE32, ArrowsLow, ArrowsHigh);
    SendMessageW(Control(IdZoomArrows), UDM_SETPOS32, 0, ArrowsRest);
    // The template's one check box is the choice the window remembers.
    CheckDlgButton(window_, IdRecordResolution, LoadRecordResolutionChoice() ? BST_CHECKED : BST_UNCHECKED);

    tips_ = CreateToolTips(window_);
    SetToolTip(tips_, Control(IdSuggestImageWidth), SuggestWidthHelpText);
    SetToolTip(tips_, Control(IdSuggestScreenWidth), SuggestWidthHelpText);
    SetToolTip(tips_, Control(IdSymbolList), SymbolHelpText);
    SetToolTip(tips_, Control(IdAddOnField), AddOnHelpText);

    dialog_.Host = this;
    InitMainDialog(dialog_);
    // The symbology chosen last, as if chosen again: the start width then
    // has its module width.
    const Symbology remembered = LoadSymbologyChoice();
    const auto found = std::find(AllSymbologies.begin(), AllSymbologies.end(), remembered);
    if (remembered != dialog_.Settings.Kind && found != AllSymbologies.end()) {
        SetListSelection(IdSymbolList, static_cast<int>(found - AllSymbologies.begin()));
        HandleCommand(dialog_, IdSymbolList);
    }
    // The value field, the first tab stop the user wants, takes the focus
    // as the dialog opens, and its focus notification makes the first real
    // render.
    SetFocus(Control(IdValueField));
    HandleFieldNotification(dialog_, IdValueField);
    // The focus is set here, not by the dialog manager.
    return FALSE;
}

HWND Win32MainDialog::Control(int id) const
{
    return window_ ? GetDlgItem(window_, id) : nullptr;
}

INT_PTR Win32MainDialog::Command(int id, int code, HWND control)
{
    if (closing_)
        return FALSE;
    // A shortcut key: no control sends it.
    if (!control && code == 1) {
        HandleCommand(dialog_, id);
        return TRUE;
    }
    if (IsField(id)) {
        switch (code) {
        case EN_CHANGE:
            if (!writingField_)
                HandleFieldNotification(dialog_, id);
            return TRUE;
        case EN_SETFOCUS:
        case EN_KILLFOCUS:
            HandleFieldNotification(dialog_, id);
            return TRUE;
        default:
            return FALSE;
        }
    }
    switch (id) {
    case IdSymbolList:
        // The user's choices only (mouse, keys, wheel); the program's own
        // selection sends nothing.
        if (code != CBN_SELCHANGE)
            return FALSE;
        HandleCommand(dialog_, id);
        StoreSymbologyChoice(dialog_.Settings.Kind);
        return TRUE;
    case IdRecordResolution:
        // Only the user's clicks (mouse, space bar, Alt+R) are stored; the
        // state set as the dialog opens is not a choice.
        if (code != BN_CLICKED)
            return FALSE;
        StoreRecordResolutionChoice(IsButtonChecked(IdRecordResolution));
        HandleCommand(dialog_, id);
        return TRUE;
    default:
        // Buttons, and Enter (IdOk) and Escape or the close box (IdCancel)
        // from the dialog manager.
        if (code != BN_CLICKED)
            return FALSE;
        HandleCommand(dialog_, id);
        return TRUE;
    }
}

INT_PTR Win32MainDialog::Notify(const NMHDR& header)
{
    if (closing_ || header.idFrom != static_cast<UINT_PTR>(IdZoomArrows) || header.code != UDN_DELTAPOS)
        return FALSE;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    StepZoom(dialog_, change.iDelta > 0 ? +1 : change.iDelta < 0 ? -1 : 0);
    // The arrows' own position stays where it is.
    SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

LRESULT CALLBACK Win32MainDialog::FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR self)
{
    auto* dialog = reinterpret_cast<Win32MainDialog*>(self);
    const int fieldId = static_cast<int>(id);
    switch (message) {
    case WM_CHAR:
        if (!dialog->AcceptsCharacter(fieldId, static_cast<wchar_t>(wParam)))
            return 0;
        break;
    case WM_PASTE:
        if (!dialog->AcceptsPaste(fieldId))
            return 0;
        break;
    case WM_KEYDOWN:
        if (fieldId == IdZoomField && (wParam == VK_UP || wParam == VK_DOWN)) {
            if (!dialog->closing_)
                StepZoom(dialog->dialog_, wParam == VK_UP ? +1 : -1);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(field, FieldProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

bool Win32MainDialog::AcceptsCharacter(int id, wchar_t c) const
{
    // Control characters are the field's own editing keys (Backspace,
    // Ctrl+C, Ctrl+V, ...), not text.
    if (c < L' ')
        return true;
    const auto found = fieldCharacters_.find(id);
    return found == fieldCharacters_.end() || found->second.find(c) != std::wstring::npos;
}

// Text pasted into a field with a set of keys is taken whole or not at all,
// as typing it would have been.
bool Win32MainDialog::AcceptsPaste(int id) const
{
    if (fieldCharacters_.find(id) == fieldCharacters_.end())
        return true;
    if (!OpenClipboard(window_))
        return false;
    bool accepted = true;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (const wchar_t* c = text; *c && accepted; ++c)
                accepted = AcceptsCharacter(id, *c) && *c >= L' ';
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return accepted;
}

std::string Win32MainDialog::GetFieldText(int id)
{
    HWND field = Control(id);
    if (!field)
        return {};
    const int length = GetWindowTextLengthW(field);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), length + 1)));
    return Utf8FromWide(text);
}

void Win32MainDialog::SetFieldText(int id, const std::string& text)
{
    HWND field = Control(id);
    if (!field)
        return;
    // The edit control's own notification cannot be told from the user's:
    // it is held back, and the dialog's sent here, also for the same text.
    const bool wasWriting = std::exchange(writingField_, true);
    SetWindowTextW(field, WideFromUtf8(text).c_str());
    writingField_ = wasWriting;
    HandleFieldNotification(dialog_, id);
}

FieldSelection Win32MainDialog::GetFieldSelection(int id)
{
    DWORD start = 0;
    DWORD end = 0;
    if (HWND field = Control(id))
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void Win32MainDialog::SetFieldSelection(int id, FieldSelection selection)
{
    HWND field = Control(id);
    if (!field)
        return;
    const int length = GetWindowTextLengthW(field);
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(std::clamp(selection.Start, 0, length)),
                 static_cast<LPARAM>(std::clamp(selection.End, 0, length)));
}

void Win32MainDialog::SetListEntries(int id, std::span<const std::string> entries)
{
    HWND list = Control(id);
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(entry).c_str()));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int Win32MainDialog::GetListSelection(int id)
{
    HWND list = Control(id);
    if (!list)
        return -1;
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void Win32MainDialog::SetListSelection(int id, int index)
{
    if (HWND list = Control(id))
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32MainDialog::SetFieldCharacters(int id, std::string_view characters)
{
    fieldCharacters_[id] = WideFromUtf8(characters);
}

bool Win32MainDialog::IsButtonChecked(int id)
{
    HWND control = Control(id);
    if (!control || (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) != BS_AUTOCHECKBOX)
        return false;
    return IsDlgButtonChecked(window_, id) == BST_CHECKED;
}

void Win32MainDialog::RepaintPreview()
{
    if (HWND preview = Control(IdPreviewFrame))
        InvalidateRect(preview, nullptr, FALSE);
}

FrameSize Win32MainDialog::GetPreviewFrameSize()
{
    RECT area{};
    HWND preview = Control(IdPreviewFrame);
    if (!preview || !GetClientRect(preview, &area))
        return {0, 0};
    return {area.right - area.left, area.bottom - area.top};
}

void Win32MainDialog::SetLineText(int id, const std::string& text)
{
    if (id != IdFiguresLine)
        return;
    HWND line = Control(id);
    if (!line)
        return;
    SetWindowTextW(line, WideFromUtf8(text).c_str());
    // The line shows what fits, with an ellipsis; its tip shows it whole.
    SetToolTip(tips_, line, text);
}

void Win32MainDialog::RequestScanCheck(const ScanCheckRequest& request)
{
    if (scanChecks_)
        scanChecks_->Request(request);
}

void Win32MainDialog::CancelScanCheck()
{
    if (scanChecks_)
        scanChecks_->Cancel();
}

void Win32MainDialog::ShowErrorBox(const std::string& text)
{
    MessageBoxW(window_, WideFromUtf8(text).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

bool Win32MainDialog::ChooseFileName(std::string& name, std::span<const FileType> types, const char* title)
{
    // Most saves go where the last one went, in its format. A folder gone
    // since, or none yet, leaves the working folder; a type never used, the
    // first.
    const LastSaveLocation last = LoadLastSaveLocation();
    std::size_t type = FindFileTypeOfExtension(types, last.Extension);
    if (type == types.size())
        type = 0;
    std::string proposed = name;
    if (!proposed.empty() && !types.empty())
        proposed += "." + types[type].DefaultExtension;
    std::string folder;
    if (!last.Folder.empty()) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(last.Folder).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            folder = last.Folder;
    }
    if (!ChooseSaveFileName(window_, proposed, types, title, folder, type))
        return false;
    name = proposed;
    // A name of another type (one that cannot be written) leaves the type.
    const std::size_t chosenType = FindFileTypeOfExtension(types, PathExtension(name));
    StoreLastSaveLocation({std::string(PathFolder(name)),
                           chosenType < types.size() ? types[chosenType].DefaultExtension : last.Extension});
    return true;
}

bool Win32MainDialog::CopyImageToClipboard(const ClipboardContent& content)
{
    return PublishWin32Clipboard(window_, content);
}

void Win32MainDialog::PackClipboardContent(ClipboardContent& content)
{
    PackWin32Clipboard(content);
}

void Win32MainDialog::RunInBackground(std::function<void()> work, std::function<void()> done)
{
    // The dialog starts one at a time; the previous one has been joined.
    busy_ = true;
    ShowCursorNow();
    backgroundDone_ = std::move(done);
    background_ = std::thread([this, work = std::move(work)] {
        work();
        // Dropped unread if the window goes first.
        PostMessageW(window_, BackgroundFinishedMessage, 0, 0);
    });
}

void Win32MainDialog::FinishBackground()
{
    if (!background_.joinable())
        return;
    background_.join();
    busy_ = false;
    ShowCursorNow();
    const std::function<void()> done = std::exchange(backgroundDone_, nullptr);
    if (done)
        done();
}

// The cursor changes at once where the pointer rests, not only when it next moves.
void Win32MainDialog::ShowCursorNow()
{
    POINT pointer{};
    if (!GetCursorPos(&pointer))
        return;
    HWND under = WindowFromPoint(pointer);
    if (under == window_ || IsChild(window_, under))
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(pointer.x, pointer.y)), WM_MOUSEMOVE));
}

void Win32MainDialog::RunAboutBox()
{
    RunWin32AboutBox(window_);
}

void Win32MainDialog::EndDialog(int result)
{
    closing_ = true;
    ::EndDialog(window_, result);
}
