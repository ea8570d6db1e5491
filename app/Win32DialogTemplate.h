#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A dialog template built at run time, so that the windows come from the
// same tables in dialog units as on every other desktop, rather than from
// a resource script that would have to be kept in step with them.

// The classes the dialog manager knows by number.
enum class DialogClassAtom : WORD {
    Button = 0x0080,
    Edit = 0x0081,
    Static = 0x0082,
    ComboBox = 0x0085,
};

struct DialogItem {
    DWORD Style;
    DWORD ExStyle;
    short X, Y, Width, Height;   // dialog units
    int Id;
    // A class by number, or by name when ClassName is not empty (the common
    // controls: up-down arrows, links).
    DialogClassAtom Atom;
    std::wstring ClassName;
    std::wstring Text;
    // A resource id instead of a text: the icon an SS_ICON static shows.
    WORD ResourceId;
};

struct DialogFrame {
    DWORD Style;
    DWORD ExStyle;
    short Width, Height;         // dialog units; the dialog is centred by its host
    std::wstring Caption;
    WORD FontPoints;
    std::wstring FontFace;
};

// The extended template (DLGTEMPLATEEX and its items) with DS_SHELLFONT, in
// memory aligned for DialogBoxIndirectParamW.
std::vector<DWORD> BuildDialogTemplate(const DialogFrame& frame, const std::vector<DialogItem>& items);

// The dialog font every window of the program uses: with DS_SHELLFONT the
// system maps the shell's dialog face to its own interface face.
inline constexpr WORD DialogFontPoints = 8;
inline constexpr const wchar_t* DialogFontFace = L"MS Shell Dlg";
