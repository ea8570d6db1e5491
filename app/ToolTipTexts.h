#pragma once

// The tips of the main dialog's controls, shared by every window host so
// that each desktop explains the same things in the same words.

// The explanation both "Suggest width" buttons show: four paragraphs
// separated by single line feeds, 666 characters.
inline constexpr char SuggestWidthHelpText[] =
    "Raster images with some physical size and resolution are approximately arranged on pixels when rendered.\n"
    "Barcodes must be as accurate as possible. This is possible, when modules (each bar is made of N modules) "
    "and spaces between them all have the same width in pixels. So, only some specified physical sizes give "
    "exact pixel arrangement.\n"
    "The \"Suggest width\" button find the nearest (to currently defined by \"Width\", \"Zoom\" and "
    "\"Resolution\") width, that gives the exact pixel arrangement, which can be then printed correctly "
    "(distance in pixels between leftmost and rightmost bar is multiplier of 95).\n"
    "The minimum possible size is when module is exactly 1 pixel wide.";

// Lines wrap at this width; each line feed starts a new line.
inline constexpr int ToolTipMaxWidth = 300;
// How long a tip stays up while the pointer rests on its control.
inline constexpr int ToolTipAutoPopMs = 32767;

// What the symbol list and the add-on field explain.
inline constexpr char SymbolHelpText[] =
    "The kind of barcode: EAN-13, EAN-8, UPC-A or UPC-E, or the EAN-13 of a book's ISBN, a score's ISMN or a "
    "serial's ISSN.\n"
    "A new kind keeps the width of a module and the height of the bars; the width shown follows the number of "
    "modules.";
inline constexpr char AddOnHelpText[] =
    "2 or 5 digits printed as a small symbol right of the main one: a serial's issue number or a book's price.\n"
    "They may also follow the value after a \"+\", as in 9780306406157+51234.";
