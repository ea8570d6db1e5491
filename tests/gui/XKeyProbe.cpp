/*
 * Sends a left Shift press and release to the X server over a private display connection, which
 * the probe owns from opening to closing.
 */
#include "tests/gui/XKeyProbe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

struct XKeyProbe {
    Display* Connection;
    KeyCode Shift;
};

XKeyProbe* OpenXKeyProbe()
{
    Display* connection = XOpenDisplay(nullptr);
    if (!connection)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    const KeyCode shift = XKeysymToKeycode(connection, XK_Shift_L);
    // Keycode 0 means no key is mapped to left Shift; no probe exists yet to own the connection,
    // so it is closed here.
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor) || shift == 0) {
        XCloseDisplay(connection);
        return nullptr;
    }
    return new XKeyProbe{connection, shift};
}

void CloseXKeyProbe(XKeyProbe* probe)
{
    if (!probe)
        return;
    XCloseDisplay(probe->Connection);
    delete probe;
}

bool PressProbeKey(XKeyProbe* probe)
{
    // The release is attempted only if the press was accepted.
    const bool sent = XTestFakeKeyEvent(probe->Connection, probe->Shift, True, CurrentTime) &&
                      XTestFakeKeyEvent(probe->Connection, probe->Shift, False, CurrentTime);
    // Synchronously: the server has the key before the wait for it starts.
    XSync(probe->Connection, False);
    return sent;
}
