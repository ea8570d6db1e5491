#pragma once

// A key pressed and released through the X server's test extension, so that
// it reaches the program by the same road as the user's keyboard: the server,
// the toolkit's connection, its event queue, the focused window.
struct XKeyProbe;

// Opens a connection of its own to the display in DISPLAY; null when there is
// no display or the server lacks the test extension.
XKeyProbe* OpenXKeyProbe();
void CloseXKeyProbe(XKeyProbe* probe);

// Presses and releases the left Shift key: a key every widget receives and
// none acts on. False when the server refused it.
bool PressProbeKey(XKeyProbe* probe);
