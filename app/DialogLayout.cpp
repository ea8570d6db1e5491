#include "app/DialogLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int Width(const PixelRect& rect) { return rect.Right - rect.Left; }
int Height(const PixelRect& rect) { return rect.Bottom - rect.Top; }

PixelRect MovedTo(const PixelRect& rect, int left, int top)
{
    return {left, top, left + Width(rect), top + Height(rect)};
}

QRect ToQRect(const PixelRect& rect)
{
    return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
}

// Keeps the dialog's widgets in place through resizes and paints the etched
// frame before the children are drawn over the background.
class DialogLayoutKeeper : public QObject {
public:
    DialogLayoutKeeper(QWidget* dialog, const LayoutWidgets& widgets)
        : QObject(dialog), dialog_(dialog), widgets_(widgets)
    {
        frame_ = LayoutDialogWidgets(dialog_, widgets_);
        dialog_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_) {
            if (event->type() == QEvent::Resize) {
                frame_ = LayoutDialogWidgets(dialog_, widgets_);
                dialog_->update();
            } else if (event->type() == QEvent::Paint) {
                QPainter painter(dialog_);
                PaintEtchedFrame(painter, frame_, dialog_->palette());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* dialog_;
    LayoutWidgets widgets_;
    PixelRect frame_{};
};

}  // namespace

DialogLayout LayoutControls(int clientWidth, int clientHeight, const DialogLayout& current)
{
    const int w = clientWidth;
    const int h = clientHeight;
    const int rowHeight = std::max({Height(current.About), Height(current.Copy), Height(current.Save), Height(current.Exit)});
    const int rowTop = std::min(h - 30, h - 6 - rowHeight);
    const int exitLeft = std::min(w - 95, w - 5 - Width(current.Exit));
    const int saveLeft = std::min(w - 190, exitLeft - 5 - Width(current.Save));
    const int copyLeft = std::min(w - 310, saveLeft - 7 - Width(current.Copy));
    const int bottom = rowTop - 10;

    DialogLayout next{};
    next.Preview = {current.Preview.Left, current.Preview.Top, w - 5, bottom};
    next.About = MovedTo(current.About, current.About.Left, rowTop);
    next.Copy = MovedTo(current.Copy, copyLeft, rowTop);
    next.Save = MovedTo(current.Save, saveLeft, rowTop);
    next.Exit = MovedTo(current.Exit, exitLeft, rowTop);
    next.EtchedFrame = {5, 7, current.Preview.Left - 8, bottom};
    return next;
}

PreviewArea SplitPreviewArea(const PixelRect& area, int lineHeight)
{
    const int height = std::clamp(lineHeight, 0, std::max(0, Height(area)));
    const PixelRect line{area.Left, area.Bottom - height, area.Right, area.Bottom};
    const int previewBottom = std::max(area.Top, line.Top - FiguresLineGap);
    return {{area.Left, area.Top, area.Right, previewBottom}, line};
}

QPoint CenterWindowPosition(QSize screen, QSize window)
{
    // >> on a negative int is an arithmetic shift in C++20: rounds down.
    return {(screen.width() - window.width()) >> 1, (screen.height() - window.height()) >> 1};
}

void CenterWindow(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.topLeft() + CenterWindowPosition(area.size(), window->frameGeometry().size()));
}

PixelRect GetChildRect(const QWidget* dialog, const QWidget* child)
{
    const QPoint topLeft = child->mapTo(dialog, QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + child->width(), topLeft.y() + child->height()};
}

PixelRect LayoutDialogWidgets(QWidget* dialog, const LayoutWidgets& widgets)
{
    const DialogLayout current{
        GetChildRect(dialog, widgets.Preview), GetChildRect(dialog, widgets.About),
        GetChildRect(dialog, widgets.Copy), GetChildRect(dialog, widgets.Save),
        GetChildRect(dialog, widgets.Exit), PixelRect{}};
    const DialogLayout next = LayoutControls(dialog->width(), dialog->height(), current);
    // The widgets are the dialog's direct children, so client coordinates
    // are their parent's coordinates.
    if (widgets.FiguresLine) {
        const PreviewArea area = SplitPreviewArea(next.Preview, widgets.FiguresLine->height());
        widgets.Preview->setGeometry(ToQRect(area.Preview));
        widgets.FiguresLine->setGeometry(ToQRect(area.FiguresLine));
    } else {
        widgets.Preview->setGeometry(ToQRect(next.Preview));
    }
    widgets.About->setGeometry(ToQRect(next.About));
    widgets.Copy->setGeometry(ToQRect(next.Copy));
    widgets.Save->setGeometry(ToQRect(next.Save));
    widgets.Exit->setGeometry(ToQRect(next.Exit));
    return next.EtchedFrame;
}

void PaintEtchedFrame(QPainter& painter, const PixelRect& frame, const QPalette& palette)
{
    // EDGE_ETCHED: the outer line sunken (shadow at top-left, light at
    // bottom-right), the inner line raised (the other way round). Together
    // they read as a groove one pixel inside the rectangle.
    const int left = frame.Left;
    const int top = frame.Top;
    const int right = frame.Right - 1;
    const int bottom = frame.Bottom - 1;
    if (right - left < 1 || bottom - top < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);

    // Outer ring.
    painter.setPen(shadow);
    painter.drawLine(left, top, right - 1, top);
    painter.drawLine(left, top, left, bottom - 1);
    painter.setPen(light);
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);
    // Inner ring.
    painter.setPen(light);
    painter.drawLine(left + 1, top + 1, right - 2, top + 1);
    painter.drawLine(left + 1, top + 1, left + 1, bottom - 2);
    painter.setPen(shadow);
    painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
    painter.restore();
}

void InstallDialogLayout(QWidget* dialog, const LayoutWidgets& widgets)
{
    if (!dialog)
        return;
    dialog->setMinimumSize(dialog->size());
    new DialogLayoutKeeper(dialog, widgets);
}
