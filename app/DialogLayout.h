#pragma once
#include <QPoint>
#include <QSize>

class QPainter;
class QPalette;
class QWidget;

// A rectangle in pixels of a dialog's client area; right and bottom are
// exclusive, so the width is Right - Left.
struct PixelRect {
    int Left;
    int Top;
    int Right;
    int Bottom;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The controls that follow the window's size, and the etched frame drawn
// around the input column. Everything else in the dialog keeps its place.
struct DialogLayout {
    PixelRect Preview;   // IdPreviewFrame
    PixelRect About;     // IdAbout
    PixelRect Copy;      // IdCopy
    PixelRect Save;      // IdSaveAs
    PixelRect Exit;      // IdExit
    PixelRect EtchedFrame;
};

// The layout for a client area of clientWidth x clientHeight, computed from
// the controls' current rectangles: the preview keeps its left and top and
// reaches to 5 pixels from the right and 40 from the bottom; the button row
// keeps its sizes and sits 30 pixels above the bottom, About keeping its left
// edge and Copy, Save and Exit at 310, 190 and 95 pixels from the right; the
// etched frame spans (5, 7) to (180, clientHeight - 40). current.EtchedFrame
// is not used.
//
// Those offsets fit buttons 24 pixels high and 113, 90 and 90 wide, which is
// what the dialog's font gives them on the classic desktop. Buttons made
// larger by a larger font keep the margins and gaps instead (5 pixels to the
// right edge, 5 between Save and Exit, 7 between Copy and Save, 6 below the
// row, 10 between the preview and the row), so that none overlaps another or
// leaves the window, and the etched frame's right edge keeps 8 pixels to the
// preview's left edge, so that it still encloses the input column. At the
// classic sizes both give exactly the offsets above.
DialogLayout LayoutControls(int clientWidth, int clientHeight, const DialogLayout& current);

// The preview's area shared with the figures line under it: the line takes
// the bottom lineHeight pixels across the whole width, and the preview the
// rest but FiguresLineGap pixels. An area too low for both keeps the line
// and leaves the preview no height.
struct PreviewArea {
    PixelRect Preview;
    PixelRect FiguresLine;
};
inline constexpr int FiguresLineGap = 3;
PreviewArea SplitPreviewArea(const PixelRect& area, int lineHeight);

// Top-left corner that centres a window on a screen; each half rounds toward
// minus infinity, so a window larger than the screen gets a negative corner.
QPoint CenterWindowPosition(QSize screen, QSize window);

// Moves a top-level window (frame included) to the centre of its screen.
void CenterWindow(QWidget* window);

// The child's rectangle in the dialog's client coordinates.
PixelRect GetChildRect(const QWidget* dialog, const QWidget* child);

// The widgets that LayoutDialogWidgets moves; the figures line is optional.
struct LayoutWidgets {
    QWidget* Preview;
    QWidget* About;
    QWidget* Copy;
    QWidget* Save;
    QWidget* Exit;
    QWidget* FiguresLine = nullptr;
};

// Applies LayoutControls to the widgets for the dialog's current size, with
// the figures line, if any, keeping its height under the preview
// (SplitPreviewArea), and returns the etched frame's rectangle.
PixelRect LayoutDialogWidgets(QWidget* dialog, const LayoutWidgets& widgets);

// Draws a Windows-style etched edge (a sunken line inside a raised one)
// along the four sides of the rectangle, in the palette's shadow and light
// colours.
void PaintEtchedFrame(QPainter& painter, const PixelRect& frame, const QPalette& palette);

// All of the above for one dialog: records its present size as its minimum,
// lays the widgets out now and after every resize, and paints the etched
// frame under the children. Call once the dialog has its initial size and
// its widgets their template positions. The helper belongs to the dialog.
void InstallDialogLayout(QWidget* dialog, const LayoutWidgets& widgets);
