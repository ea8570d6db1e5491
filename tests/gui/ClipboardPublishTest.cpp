/*
 * Publishes a rendered barcode to the real application clipboard and reads it back as another
 * program would, by MIME type. The bitmap must match, byte for byte, a file built separately from
 * the same image, and both bitmap and PNG are decoded again and compared pixel by pixel with the
 * source. PNG chunks are also walked by hand, since their order and the stated resolution don't
 * show in the decoded pixels. The clipboard is shared by all the tests, so those that depend on
 * earlier content set it first.
 */
#include "app/ClipboardPublish.h"

#include "imagefile/ClipboardBlock.h"
#include "barcode/RenderBarcode.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copying is ruled out because Image holds pointers, which a copy would share. A failed rendering
// is recorded with EXPECT, as gtest's ASSERT macros can't be used in a constructor.
struct RenderedImage {
    BarcodeImage Image{};
    RenderedImage() { EXPECT_TRUE(RenderBarcode(&Image, "012345678901", 31.35, 22.85, 72.0)); }
    RenderedImage(const RenderedImage&) = delete;
    RenderedImage& operator=(const RenderedImage&) = delete;
};

bool PixelsEqual(const QImage& decoded, const BarcodeImage& image)
{
    // BGR888 puts three bytes per pixel in the order the rendered pixels use, so rows can be
    // compared as raw memory. Only Width * 3 bytes of each row count: the padding that may follow
    // is not part of the picture, and the two strides needn't agree.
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
    ASSERT_TRUE(PublishClipboardImage(rendered.Image, 0));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
    EXPECT_FALSE(data->hasText()) << "the earlier content is gone";

    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    const auto expected = MakeBitmapFile(MakeClipboardBlock(rendered.Image));
    // Rendered images are a multiple of 4 pixels wide: rows without padding.
    EXPECT_EQ(expected.size(), 14 + 44 + static_cast<std::size_t>(rendered.Image.Width) * rendered.Image.Height * 3);
    // Stops the test on a mismatch, since the comparison below reads expected.size() bytes from
    // both buffers.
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
    ASSERT_TRUE(PublishClipboardImage(rendered.Image, 0, svg));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")), QByteArray::fromStdString(svg));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));

    // Publishing again with an empty document must also remove the SVG offered by the call before.
    ASSERT_TRUE(PublishClipboardImage(rendered.Image, 0, {}));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/svg+xml")));
}

struct PngChunkTypes {
    std::vector<std::string> Types;
    std::uint32_t PixelsPerMetre = 0;   // of the pHYs chunk, across and down alike
};

// The chunk types in file order, read from the raw bytes.
PngChunkTypes ReadChunkTypes(const QByteArray& png)
{
    PngChunkTypes found;
    // The cast through unsigned char matters where char is signed: a byte such as 0x89 would
    // otherwise widen to 0xFFFFFF89 and spoil the number put together from it.
    const auto byte = [&png](qsizetype at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])); };
    const auto be32 = [&byte](qsizetype at) { return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3); };
    // Chunks start after the 8-byte PNG signature. Each has a 4-byte length, a 4-byte type, its
    // data and a 4-byte checksum, so 12 bytes is the smallest chunk and the least that must
    // remain.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = static_cast<qsizetype>(be32(at));
        const std::string type(png.constData() + at + 4, 4);
        found.Types.push_back(type);
        // The data holds the two densities and a unit byte, where 1 means per metre. In any other
        // form PixelsPerMetre stays 0.
        if (type == "pHYs" && length == 9 && be32(at + 8) == be32(at + 12) && byte(at + 16) == 1)
            found.PixelsPerMetre = be32(at + 8);
        // The length counts the data alone: a pHYs chunk with 9 bytes of data moves the position
        // on by 21.
        at += 12 + length;
    }
    return found;
}

// Unasked, neither image states a resolution (Qt's own PNG writer would have
// stated 96 dpi); asked, both state the one given, the PNG in a pHYs chunk
// after its text, the bitmap in its header.
TEST(PublishClipboardImage, StatesTheResolutionOnlyWhenAsked)
{
    RenderedImage rendered;
    const struct {
        double Dpi;
        // The densities are dpi / 0.0254 rounded to the nearest whole number: 72 gives 2834.6, so
        // 2835, and 300 gives 11811.02, so 11811. A dpi of 0 stands for no resolution.
        std::uint32_t PixelsPerMetre;
    } cases[] = {{0, 0}, {72, 2835}, {300, 11811}, {1200, 47244}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        ASSERT_TRUE(PublishClipboardImage(rendered.Image, c.Dpi));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);

        const QByteArray png = data->data(QStringLiteral("image/png"));
        const PngChunkTypes chunks = ReadChunkTypes(png);
        const auto phys = std::find(chunks.Types.begin(), chunks.Types.end(), "pHYs");
        EXPECT_EQ(phys != chunks.Types.end(), c.Dpi > 0);
        EXPECT_EQ(chunks.PixelsPerMetre, c.PixelsPerMetre);
        if (phys != chunks.Types.end()) {
            // PNG requires pHYs to come before the first IDAT, so the chunk's place is checked as
            // well as its value.
            EXPECT_EQ(*(phys - 1), "tEXt");
            EXPECT_EQ(*(phys + 1), "IDAT");
        }
        EXPECT_TRUE(PixelsEqual(QImage::fromData(png, "PNG"), rendered.Image));

        const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
        const auto expected = MakeBitmapFile(MakeClipboardBlock(rendered.Image, c.Dpi));
        ASSERT_EQ(static_cast<std::size_t>(bmp.size()), expected.size());
        EXPECT_EQ(std::memcmp(bmp.constData(), expected.data(), expected.size()), 0);
        const QImage decoded = QImage::fromData(bmp, "BMP");
        // For a dpi of 0 the byte comparison above already covers the header.
        if (c.Dpi > 0) {
            EXPECT_EQ(decoded.dotsPerMeterX(), static_cast<int>(c.PixelsPerMetre));
            EXPECT_EQ(decoded.dotsPerMeterY(), static_cast<int>(c.PixelsPerMetre));
        }
    }
}

TEST(PublishClipboardImage, AnImageWithoutPixelsLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(PublishClipboardImage(BarcodeImage{}, 0));
    // This image has a size but null pointers, so a check of width and height alone would let it
    // through. Both calls must refuse before they touch the clipboard, or the text set above would
    // be lost.
    EXPECT_FALSE(CopyImageToClipboard(BarcodeImage{nullptr, nullptr, nullptr, 4, 2}, 300));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace
