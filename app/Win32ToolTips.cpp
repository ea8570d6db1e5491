#include "app/Win32ToolTips.h"

#include "app/ToolTipTexts.h"
#include "platform/WindowsText.h"

#include <commctrl.h>

namespace {

constexpr int TipShowDelayMs = 0;
constexpr UINT DesignDpi = 96;

TTTOOLINFOW ToolFor(HWND control, wchar_t* text)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tip watches the control's own mouse messages, so no relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    return tool;
}

} // namespace

HWND CreateToolTips(HWND dialog)
{
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    if (!tips)
        return nullptr;
    const UINT dpi = GetDpiForWindow(dialog);
    // A maximum width makes the tip wrap its lines and honour line feeds.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, MulDiv(ToolTipMaxWidth, dpi ? static_cast<int>(dpi) : DesignDpi, DesignDpi));
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(TipShowDelayMs, 0));
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(ToolTipAutoPopMs, 0));
    return tips;
}

void SetToolTip(HWND tips, HWND control, const std::string& text)
{
    if (!tips || !control)
        return;
    std::wstring wide = WideFromUtf8(text);
    TTTOOLINFOW tool = ToolFor(control, wide.data());
    // The tip keeps its own copy of the text.
    TTTOOLINFOW known = ToolFor(control, nullptr);
    if (SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known)))
        SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    else
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
