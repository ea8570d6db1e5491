#pragma once
#include "barcode/BarcodeImage.h"
#include "app/PaintPreview.h"

#include <QFrame>

class QPainter;

// PaintPreview's target on a QPainter whose unit is one device pixel, with
// the frame's top-left corner at the origin.
class PainterPreviewTarget final : public PreviewTarget {
public:
    PainterPreviewTarget(QPainter& painter, int frameWidth, int frameHeight);
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       PreviewColour colour) override;
    void CopyImage(std::int32_t x, std::int32_t y, const BarcodeImage& image) override;

private:
    QPainter& painter_;
    int frameWidth_;
    int frameHeight_;
};

// The owner-drawn preview frame: a sunken edge around the preview image,
// which is painted pixel for pixel in device pixels, so that a high-density
// screen shows the raster unscaled and unsmoothed.
class PreviewFrame final : public QFrame {
    Q_OBJECT

public:
    PreviewFrame(const BarcodeImage* image, QWidget* parent);

    // The area inside the edge in device pixels, relative to the widget.
    QRect DevicePreviewRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BarcodeImage* image_;
};
