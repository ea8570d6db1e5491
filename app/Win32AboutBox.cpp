#include "app/Win32AboutBox.h"

#include "app/Win32DialogTemplate.h"
#include "app/Win32ResourceIds.h"
#include "generated/ProductIdentity.h"
#include "platform/WindowsText.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The box in dialog units, as on every other desktop.
constexpr short BoxWidth = 240;
constexpr short BoxHeight = 110;
constexpr short TextLeft = 10;
constexpr short TextWidth = 220;
constexpr short LineHeight = 8;
constexpr short LinkRowEmail = 63;
constexpr short LinkRowWeb = 71;
// The widest the links may be, and the least: the group box's inside.
constexpr short EmailLinkMinWidth = 72;
constexpr short WebLinkMinWidth = 86;
constexpr short EmailPromptMinWidth = 20;
// Room beside a link's text, so that its focus mark does not touch it.
constexpr short LinkPadding = 4;

enum AboutId : int {
    IdLeftIcon = 200,
    IdRightIcon,
    IdEmailPrompt,
    IdEmailLink,
    IdWebLink,
};

constexpr const wchar_t* EmailPrompt = L"e-mail:";

DialogItem Text(const char* text, short y)
{
    return {SS_CENTER | SS_NOPREFIX, 0, TextLeft, y, TextWidth, LineHeight, -1, DialogClassAtom::Static, {},
            WideFromUtf8(text), 0};
}

DialogItem GroupBox(short y)
{
    return {BS_GROUPBOX, 0, 5, y, 230, 40, -1, DialogClassAtom::Button, {}, {}, 0};
}

DialogItem Icon(int id)
{
    return {SS_ICON, 0, TextLeft, 10, 0, 0, id, DialogClassAtom::Static, {}, {}, LUMISTRAND_ICON_RESOURCE};
}

// The link markup shows the text itself; the address opened is ours, not
// read back from the markup.
std::wstring LinkMarkup(const char* text)
{
    return L"<a>" + WideFromUtf8(text) + L"</a>";
}

std::vector<DialogItem> AboutItems()
{
    return {
        GroupBox(2),
        Text(ProductName, 10),
        Text(ProductVersion, 18),
        Text(CopyrightNotice, 26),
        GroupBox(45),
        Icon(IdLeftIcon),
        Icon(IdRightIcon),
        Text(AuthorName, 55),
        {SS_LEFT | SS_NOPREFIX, 0, TextLeft, LinkRowEmail, EmailPromptMinWidth, LineHeight, IdEmailPrompt,
         DialogClassAtom::Static, {}, EmailPrompt, 0},
        // The links take the mouse only, as on every other desktop.
        {0, 0, TextLeft, LinkRowEmail, EmailLinkMinWidth, LineHeight, IdEmailLink, DialogClassAtom::Static,
         WC_LINK, LinkMarkup(AuthorEmail), 0},
        {0, 0, TextLeft, LinkRowWeb, WebLinkMinWidth, LineHeight, IdWebLink, DialogClassAtom::Static, WC_LINK,
         LinkMarkup(AuthorWebAddress), 0},
        {BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 82, 90, 75, 15, IDOK, DialogClassAtom::Button, {}, L"&Ok", 0},
    };
}

// In the control's own font: a link draws in an underlined face of its own.
int TextWidthOf(HWND control, const std::wstring& text)
{
    HDC dc = GetDC(control);
    if (!dc)
        return 0;
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

int DialogUnitsX(HWND dialog, int x)
{
    RECT r{0, 0, x, 0};
    MapDialogRect(dialog, &r);
    return r.right;
}

int DialogUnitsY(HWND dialog, int y)
{
    RECT r{0, 0, 0, y};
    MapDialogRect(dialog, &r);
    return r.bottom;
}

void Place(HWND dialog, int id, int x, int y, int width, int height)
{
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The links are as wide as their texts need (at least their template
// widths, at most the group box's inside) and stay centred in the box:
// the web link on its own, "e-mail:" and the e-mail link as one line. The
// right icon mirrors the left one, whatever the icon's size.
void LayOut(HWND dialog)
{
    const int centre = DialogUnitsX(dialog, BoxWidth / 2);
    const int widest = DialogUnitsX(dialog, TextWidth);
    const int padding = DialogUnitsX(dialog, LinkPadding);
    // The link control knows best what it needs, margins included; the
    // text's own extent stands in where it cannot tell. With a size to fill,
    // LM_GETIDEALHEIGHT is the ideal size message (LM_GETIDEALSIZE).
    const auto fitWidth = [&](int id, const char* text, int templateWidth) {
        SIZE ideal{};
        SendMessageW(GetDlgItem(dialog, id), LM_GETIDEALHEIGHT, static_cast<WPARAM>(widest),
                     reinterpret_cast<LPARAM>(&ideal));
        const int needed =
            std::max(static_cast<int>(ideal.cx), TextWidthOf(GetDlgItem(dialog, id), WideFromUtf8(text))) + padding;
        return std::min(widest, std::max(DialogUnitsX(dialog, templateWidth), needed));
    };
    const int lineHeight = DialogUnitsY(dialog, LineHeight);
    const int promptWidth =
        std::max(DialogUnitsX(dialog, EmailPromptMinWidth), TextWidthOf(GetDlgItem(dialog, IdEmailPrompt), EmailPrompt) + 1);
    const int emailWidth = std::min(fitWidth(IdEmailLink, AuthorEmail, EmailLinkMinWidth), widest - promptWidth);
    const int emailLeft = centre - (promptWidth + emailWidth) / 2;
    Place(dialog, IdEmailPrompt, emailLeft, DialogUnitsY(dialog, LinkRowEmail), promptWidth, lineHeight);
    Place(dialog, IdEmailLink, emailLeft + promptWidth, DialogUnitsY(dialog, LinkRowEmail), emailWidth, lineHeight);
    const int webWidth = fitWidth(IdWebLink, AuthorWebAddress, WebLinkMinWidth);
    Place(dialog, IdWebLink, centre - webWidth / 2, DialogUnitsY(dialog, LinkRowWeb), webWidth, lineHeight);

    RECT icon{};
    GetWindowRect(GetDlgItem(dialog, IdRightIcon), &icon);
    const int iconWidth = icon.right - icon.left;
    SetWindowPos(GetDlgItem(dialog, IdRightIcon), nullptr, DialogUnitsX(dialog, 230) - iconWidth,
                 DialogUnitsY(dialog, 10), 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OpenLink(HWND dialog, int id)
{
    std::wstring target;
    if (id == IdEmailLink)
        target = L"mailto:" + WideFromUtf8(AuthorEmail);
    else if (id == IdWebLink)
        target = WideFromUtf8(AuthorWebAddress);
    else
        return;
    // A missing handler simply opens nothing.
    ShellExecuteW(dialog, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        LayOut(dialog);
        const auto icon = reinterpret_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(LUMISTRAND_ICON_RESOURCE), IMAGE_ICON, 0, 0,
                       LR_DEFAULTSIZE | LR_SHARED));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        // Ok has the keyboard: Enter closes the box.
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code != NM_CLICK && header->code != NM_RETURN)
            return FALSE;
        OpenLink(dialog, static_cast<int>(header->idFrom));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void RunWin32AboutBox(HWND owner)
{
    const DialogFrame frame{DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, BoxWidth, BoxHeight,
                            L"About", DialogFontPoints, DialogFontFace};
    const std::vector<DWORD> words = BuildDialogTemplate(frame, AboutItems());
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                            AboutProc, 0);
}
