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
    TextLine,       // one line of text the dialog writes, left-aligned, no tab stop
};

// One control of a dialog template, in dialog units.
struct TemplateControl {
    int Id;              // IdLabel for labels
    ControlKind Kind;
    const char* Text;
    int X, Y, Width, Height;
    bool DigitsOnly;     // fields that accept only digits from the keyboard
};

inline constexpr int MainDialogWidth = 380;
inline constexpr int MainDialogHeight = 224;
inline constexpr const char* MainDialogCaption = "Lumistrand";

// The main dialog "EAN13", in template order, which is also the tab order.
inline constexpr std::array<TemplateControl, 27> MainDialogTemplate = {{
    {IdPreviewFrame, ControlKind::PreviewFrame, "Image", 125, 5, 250, 174, false},
    {IdFiguresLine, ControlKind::TextLine, "", 125, 181, 250, 8, false},
    {IdLabel, ControlKind::Label, "Value:", 10, 10, 75, 8, false},
    {IdValueField, ControlKind::Field, "", 10, 20, 85, 12, true},
    {IdLabel, ControlKind::Label, "Width:", 10, 35, 32, 8, false},
    {IdWidthField, ControlKind::Field, "", 10, 45, 32, 12, false},
    {IdLabel, ControlKind::Label, "mm", 45, 47, 15, 8, false},
    {IdLabel, ControlKind::Label, "Height:", 10, 60, 32, 8, false},
    {IdHeightField, ControlKind::Field, "", 10, 70, 32, 12, false},
    {IdLabel, ControlKind::Label, "mm", 45, 72, 15, 8, false},
    {IdLabel, ControlKind::Label, "Zoom:", 10, 85, 32, 8, false},
    {IdZoomField, ControlKind::Field, "", 10, 95, 32, 12, true},
    {IdZoomArrows, ControlKind::ZoomArrows, "", 42, 95, 10, 12, false},
    {IdLabel, ControlKind::Label, "%", 45, 97, 15, 8, false},
    {IdLabel, ControlKind::Label, "Image Resolution:", 10, 110, 75, 8, false},
    {IdImageDpiField, ControlKind::Field, "", 10, 120, 32, 12, false},
    {IdLabel, ControlKind::Label, "dpi", 45, 122, 15, 8, false},
    {IdSuggestImageWidth, ControlKind::Button, "Suggest width", 60, 120, 55, 15, false},
    {IdRecordResolution, ControlKind::CheckBox, "&Record resolution in file", 10, 136, 108, 10, false},
    {IdLabel, ControlKind::Label, "Screen Resolution:", 10, 149, 75, 8, false},
    {IdScreenDpiField, ControlKind::Field, "", 10, 159, 32, 12, false},
    {IdLabel, ControlKind::Label, "dpi", 45, 161, 15, 8, false},
    {IdSuggestScreenWidth, ControlKind::Button, "Suggest width", 60, 159, 55, 15, false},
    {IdAbout, ControlKind::Button, "&About...", 5, 194, 60, 15, false},
    {IdCopy, ControlKind::Button, "&Copy to clipboard", 150, 194, 75, 15, false},
    {IdSaveAs, ControlKind::Button, "&Save as...", 230, 194, 60, 15, false},
    {IdExit, ControlKind::Button, "E&xit", 295, 194, 60, 15, false},
}};
