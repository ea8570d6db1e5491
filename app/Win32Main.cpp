#include "app/Win32MainDialog.h"

#include <windows.h>

#include <commctrl.h>

namespace {

// The exit codes launchers and scripts read: closing the window, by Exit,
// Escape or the close box, is the program's normal end; a window that could
// not be created is a failure.
constexpr int NormalExitCode = 0;
constexpr int NoWindowExitCode = 1;

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The controls of the version 6 library the manifest asks for: the
    // up-down arrows, the tips and the About box's links.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);

    Win32MainDialog dialog;
    if (!dialog.Run(instance)) {
        MessageBoxW(nullptr, L"Cannot open the window.", L"Error", MB_OK | MB_ICONERROR);
        return NoWindowExitCode;
    }
    return NormalExitCode;
}
