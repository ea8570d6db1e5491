#pragma once
#include <windows.h>

#include <string>

// The tip window of one dialog, with a tip for any of its controls: plain
// text wrapped at ToolTipMaxWidth (in pixels at 96 dpi, scaled to the
// dialog's screen), each line feed starting a new line, shown as soon as
// the pointer rests on the control and for ToolTipAutoPopMs. It belongs to
// the dialog and goes with it.
HWND CreateToolTips(HWND dialog);

// Gives the control a tip with the text (UTF-8), or replaces its text.
void SetToolTip(HWND tips, HWND control, const std::string& text);
