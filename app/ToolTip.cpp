#include "app/ToolTip.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

namespace {

// Widest line that the text needs when no line may exceed the maximum width.
int WrappedTextWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    return std::min(widest + 1, ToolTipMaxWidth);
}

// The tip appears below the pointer's hot spot, clear of the pointer, so that
// it never covers the spot it explains and never takes the pointer away from
// its control.
constexpr int PointerClearance = 20;

}  // namespace

ToolTipWindow::ToolTipWindow(QWidget* control, const QString& text)
    : QLabel(control, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput),
      control_(control)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMargin(3);
    setText(text);

    const int contentsWidth = WrappedTextWidth(fontMetrics(), text);
    const int chrome = 2 * (frameWidth() + margin());
    const int width = contentsWidth + chrome;
    resize(width, heightForWidth(width));

    autoPop_.setSingleShot(true);
    autoPop_.setInterval(ToolTipAutoPopMs);
    QObject::connect(&autoPop_, &QTimer::timeout, this, &QWidget::hide);

    control_->installEventFilter(this);
}

void ToolTipWindow::ShowAt(const QPoint& globalPos)
{
    QPoint corner = globalPos + QPoint(0, PointerClearance);
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = control_->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (corner.y() + height() > area.bottom() + 1)
            corner.setY(globalPos.y() - PointerClearance - height());
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        corner.setY(std::max(corner.y(), area.top()));
    }
    move(corner);
    show();
    autoPop_.start();
}

bool ToolTipWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Enter: {
            const auto* enter = dynamic_cast<QEnterEvent*>(event);
            ShowAt(enter ? enter->globalPosition().toPoint() : QCursor::pos());
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            autoPop_.stop();
            hide();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

ToolTipWindow* CreateToolTip(QWidget* control, const QString& text)
{
    if (!control)
        return nullptr;
    return new ToolTipWindow(control, text);
}
