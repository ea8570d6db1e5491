#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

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

// A tip window of our own rather than QToolTip: QToolTip shows nothing for
// an inactive window, waits before it shows, decides by itself whether text
// is rich text, and chooses its own width. This one shows the text as plain
// text at once when the pointer enters its control, whether or not the
// window is active, and hides when the pointer leaves, a mouse button goes
// down on the control, or the auto-pop time has passed.
class ToolTipWindow : public QLabel {
public:
    ToolTipWindow(QWidget* control, const QString& text);

    // Shows the tip below a pointer at globalPos, kept on the screen.
    void ShowAt(const QPoint& globalPos);

    const QTimer& AutoPopTimer() const { return autoPop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control_;
    QTimer autoPop_;
};

// Gives the control a tip with the text. The tip belongs to the control and
// goes with it; the caller need not keep the pointer.
ToolTipWindow* CreateToolTip(QWidget* control, const QString& text);
