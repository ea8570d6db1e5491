#pragma once
#include "app/ControlIds.h"

#include <array>

// What a control of the dialog template is.
enum class ControlKind {
    PreviewFrame,   // owner-drawn, sunken edge, no tab stop
    Label,          // static text, left-aligned
    Field,          // single-line edit field
    ZoomArrows,     // up and down arrows at the right edge of the field before it
    Button,         // push button, never a default button
    CheckBox,       // two-state check box; its state is the host's to remember
    DropDown,       // a list to choose one entry from, closed but for the entry chosen
    TextLine,       // one line of text the dialog writes, left-aligned, no tab stop
};

// One control of a dialog template, in dialog units.
struct TemplateControl {
    int Id;              // IdLabel for labels
    ControlKind Kind;
    const char* Text;
    int X, Y, Width, Height;
    // Fields that accept only digits from the keyboard. The value field
    // takes the characters of the symbology chosen, which its host sets.
    bool DigitsOnly;
};

inline constexpr int MainDialogWidth = 380;
inline constexpr int MainDialogHeight = 249;
inline constexpr const char* MainDialogCaption = "Lumistrand";

// The main dialog "EAN13", in template order, which is also the tab order.
inline constexpr std::array<TemplateControl, 31> MainDialogTemplate = {{
    {IdPreviewFrame, ControlKind::PreviewFrame, "Image", 125, 5, 250, 199, false},
    {IdFiguresLine, ControlKind::TextLine, "", 125, 206, 250, 8, false},
    {IdLabel, ControlKind::Label, "S&ymbol:", 10, 10, 65, 8, false},
    {IdSymbolList, ControlKind::DropDown, "", 10, 20, 65, 12, false},
    {IdLabel, ControlKind::Label, "Value:", 10, 35, 65, 8, false},
    {IdValueField, ControlKind::Field, "", 10, 45, 65, 12, false},
    {IdLabel, ControlKind::Label, "A&dd-on:", 80, 35, 35, 8, false},
    {IdAddOnField, ControlKind::Field, "", 80, 45, 35, 12, true},
    {IdLabel, ControlKind::Label, "Width:", 10, 60, 32, 8, false},
    {IdWidthField, ControlKind::Field, "", 10, 70, 32, 12, false},
    {IdLabel, ControlKind::Label, "mm", 45, 72, 15, 8, false},
    {IdLabel, ControlKind::Label, "Height:", 10, 85, 32, 8, false},
    {IdHeightField, ControlKind::Field, "", 10, 95, 32, 12, false},
    {IdLabel, ControlKind::Label, "mm", 45, 97, 15, 8, false},
    {IdLabel, ControlKind::Label, "Zoom:", 10, 110, 32, 8, false},
    {IdZoomField, ControlKind::Field, "", 10, 120, 32, 12, true},
    {IdZoomArrows, ControlKind::ZoomArrows, "", 42, 120, 10, 12, false},
    {IdLabel, ControlKind::Label, "%", 45, 122, 15, 8, false},
    {IdLabel, ControlKind::Label, "Image Resolution:", 10, 135, 75, 8, false},
    {IdImageDpiField, ControlKind::Field, "", 10, 145, 32, 12, false},
    {IdLabel, ControlKind::Label, "dpi", 45, 147, 15, 8, false},
    {IdSuggestImageWidth, ControlKind::Button, "Suggest width", 60, 145, 55, 15, false},
    {IdRecordResolution, ControlKind::CheckBox, "&Record resolution in file", 10, 161, 108, 10, false},
    {IdLabel, ControlKind::Label, "Screen Resolution:", 10, 174, 75, 8, false},
    {IdScreenDpiField, ControlKind::Field, "", 10, 184, 32, 12, false},
    {IdLabel, ControlKind::Label, "dpi", 45, 186, 15, 8, false},
    {IdSuggestScreenWidth, ControlKind::Button, "Suggest width", 60, 184, 55, 15, false},
    {IdAbout, ControlKind::Button, "&About...", 5, 219, 60, 15, false},
    {IdCopy, ControlKind::Button, "&Copy to clipboard", 150, 219, 75, 15, false},
    {IdSaveAs, ControlKind::Button, "&Save as...", 230, 219, 60, 15, false},
    {IdExit, ControlKind::Button, "E&xit", 295, 219, 60, 15, false},
}};
