#include "app/PreviewFrame.h"

#include <QImage>
#include <QPainter>

PainterPreviewTarget::PainterPreviewTarget(QPainter& painter, int frameWidth, int frameHeight)
    : painter_(painter), frameWidth_(frameWidth), frameHeight_(frameHeight)
{
}

void PainterPreviewTarget::FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom, PreviewColour colour)
{
    painter_.fillRect(QRect(left, top, right - left, bottom - top), QColor(colour.Red, colour.Green, colour.Blue));
}

void PainterPreviewTarget::CopyImage(std::int32_t x, std::int32_t y, const BarcodeImage& image)
{
    // Only the part inside the frame: a preview far larger than the frame
    // costs no more than one that fits.
    const QRect placed(x, y, image.Width, image.Height);
    const QRect visible = placed & QRect(0, 0, frameWidth_, frameHeight_);
    if (visible.isEmpty() || !image.Pixels)
        return;
    const QImage wrapped(image.Pixels, image.Width, image.Height, static_cast<qsizetype>(ImageStride(image.Width)),
                         QImage::Format_BGR888);
    painter_.drawImage(visible.topLeft(), wrapped, visible.translated(-x, -y));
}

PreviewFrame::PreviewFrame(const BarcodeImage* image, QWidget* parent) : QFrame(parent), image_(image)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted on each call: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect PreviewFrame::DevicePreviewRect() const
{
    const qreal ratio = devicePixelRatioF();
    const QRect area = contentsRect();
    const int left = qRound(area.left() * ratio);
    const int top = qRound(area.top() * ratio);
    const int right = qRound((area.left() + area.width()) * ratio);
    const int bottom = qRound((area.top() + area.height()) * ratio);
    return QRect(left, top, right - left, bottom - top);
}

void PreviewFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = DevicePreviewRect();
    // One painter unit is one device pixel from here on.
    painter.scale(1.0 / devicePixelRatioF(), 1.0 / devicePixelRatioF());
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    PainterPreviewTarget target(painter, area.width(), area.height());
    PaintPreview(target, area.width(), area.height(), image_);
}
