#pragma once
#include <windows.h>

// The About box, modal over the owner and centred on its screen: product
// name, version, copyright notice and author, an e-mail link and a web link,
// which the desktop's handlers open (mail program, browser) while the box
// stays open. Ok, Enter, Escape and the close box close it.
void RunWin32AboutBox(HWND owner);
