#pragma once
#include "app/ClipboardContent.h"

#include <windows.h>

// Moves the content's bytes into the global memory blocks the clipboard
// takes (Packed): the bitmap block as CF_DIB, the PNG under the registered
// format "PNG", the SVG document, unless empty, under "image/svg+xml".
// Safe off the interface thread; touches no window.
void PackWin32Clipboard(ClipboardContent& content);

// Puts the content, packed or not, on the clipboard in those formats, for
// the owner window. False when there is no image, or the clipboard could
// not be opened or did not take the bitmap and the PNG; the previous
// content may then be gone.
bool PublishWin32Clipboard(HWND owner, const ClipboardContent& content);
