#include "app/ClipboardPublish.h"

#include "imagefile/ClipboardBlock.h"
#include "barcode/RenderBarcode.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

namespace {

struct RenderedImage {
    BarcodeImage Image{};
    RenderedImage() { EXPECT_TRUE(RenderBarcode(&Image, "012345678901", 31.35, 22.85, 72.0)); }
    ~RenderedImage() { ReleaseBarcodeImage(&Image); }
    RenderedImage(const RenderedImage&) = delete;
    RenderedImage& operator=(const RenderedImage&) = delete;
};

bool PixelsEqual(const QImage& decoded, const BarcodeImage& image)
{
    const QImage rgb = decoded.convertToFormat(QImage::Format_BGR888);
    if (rgb.width() != image.Width || rgb.height() != image.Height)
        return false;
    for (int y = 0; y < image.Height; ++y)
        if (std::memcmp(rgb.constScanLine(y), image.Pixels + y * ImageStride(image.Width),
                        static_cast<std::size_t>(image.Width) * 3) != 0)
            return false;
    return true;
}

TEST(PublishClipboardImage, OffersTheImageAsBitmapAndPng)
{
    RenderedImage rendered;
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier content"));
    ASSERT_TRUE(PublishClipboardImage(rendered.Image));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
    EXPECT_FALSE(data->hasText()) << "the earlier content is gone";

    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    const auto expected = MakeBitmapFile(MakeClipboardBlock(rendered.Image));
    // Rendered images are a multiple of 4 pixels wide: rows without padding.
    EXPECT_EQ(expected.size(), 14 + 44 + static_cast<std::size_t>(rendered.Image.Width) * rendered.Image.Height * 3);
    ASSERT_EQ(static_cast<std::size_t>(bmp.size()), expected.size());
    EXPECT_EQ(std::memcmp(bmp.constData(), expected.data(), expected.size()), 0);

    EXPECT_TRUE(PixelsEqual(QImage::fromData(bmp, "BMP"), rendered.Image));
    EXPECT_TRUE(PixelsEqual(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG"), rendered.Image));
}

// The SVG document goes on as it was given, beside the two bitmaps, and only
// when there is one.
TEST(PublishClipboardImage, OffersTheSvgDocumentWhenGiven)
{
    RenderedImage rendered;
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    ASSERT_TRUE(PublishClipboardImage(rendered.Image, svg));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")), QByteArray::fromStdString(svg));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));

    ASSERT_TRUE(PublishClipboardImage(rendered.Image, {}));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/svg+xml")));
}

TEST(PublishClipboardImage, AnImageWithoutPixelsLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(PublishClipboardImage(BarcodeImage{}));
    EXPECT_FALSE(CopyImageToClipboard(BarcodeImage{nullptr, nullptr, nullptr, 4, 2}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace
