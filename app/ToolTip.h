#pragma once
#include "app/ToolTipTexts.h"

#include <QLabel>
#include <QString>
#include <QTimer>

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
