#include "app/PaintPreview.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rect {
    std::int32_t Left, Top, Right, Bottom;
    bool operator==(const Rect&) const = default;
};

void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

// Records the calls instead of drawing.
class RecordingTarget final : public PreviewTarget {
public:
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       PreviewColour colour) override
    {
        EXPECT_EQ(colour.Red, 224);
        EXPECT_EQ(colour.Green, 224);
        EXPECT_EQ(colour.Blue, 224);
        Fills.push_back({left, top, right, bottom});
    }
    void CopyImage(std::int32_t x, std::int32_t y, const BarcodeImage& image) override
    {
        Copies.push_back({x, y, x + image.Width, y + image.Height});
    }

    std::vector<Rect> Fills;
    std::vector<Rect> Copies;
};

// An image with pixels, as the rasterizer leaves it.
class PixelImage {
public:
    PixelImage(std::int32_t width, std::int32_t height) { CreateBarcodeImage(&Image, width, height); }
    BarcodeImage Image{};
};

struct PaintCase {
    const char* Name;
    std::int32_t FrameWidth, FrameHeight, ImageWidth, ImageHeight;
    Rect Copy;
    std::vector<Rect> Fills;   // above, below, left, right; empty strips are not filled
};

const PaintCase PaintCases[] = {
    {"centred", 300, 200, 108, 74, {96, 63, 204, 137},
     {{96, 0, 204, 63}, {96, 137, 204, 200}, {0, 0, 96, 200}, {204, 0, 300, 200}}},
    {"odd spare pixel goes right and down", 301, 201, 108, 74, {96, 63, 204, 137},
     {{96, 0, 204, 63}, {96, 137, 204, 201}, {0, 0, 96, 201}, {204, 0, 301, 201}}},
    {"larger than the frame", 300, 200, 444, 307, {0, 0, 444, 307}, {}},
    {"exactly the frame", 108, 74, 108, 74, {0, 0, 108, 74}, {}},
    {"wider only", 100, 200, 108, 74, {0, 63, 108, 137}, {{0, 0, 100, 63}, {0, 137, 100, 200}}},
};

TEST(PaintPreviewTest, CentresTheImageUnscaledAndFillsEverythingElse)
{
    for (const PaintCase& c : PaintCases) {
        SCOPED_TRACE(c.Name);
        PixelImage image(c.ImageWidth, c.ImageHeight);
        RecordingTarget target;
        EXPECT_TRUE(PaintPreview(target, c.FrameWidth, c.FrameHeight, &image.Image));
        EXPECT_EQ(target.Copies, std::vector<Rect>{c.Copy});
        EXPECT_EQ(target.Fills, c.Fills);
    }
}

TEST(PaintPreviewTest, AnEmptyImageLeavesTheFrameUniformlyGrey)
{
    const BarcodeImage empty{};
    RecordingTarget target;
    EXPECT_TRUE(PaintPreview(target, 300, 200, &empty));
    EXPECT_TRUE(target.Copies.empty());
    // A 0 x 0 image sits in the middle: the left and right strips meet there.
    EXPECT_EQ(target.Fills, (std::vector<Rect>{{0, 0, 150, 200}, {150, 0, 300, 200}}));
}

TEST(PaintPreviewTest, AnImageWithoutPixelsShowsAsBackground)
{
    // A size that gets a drawing context but no pixel memory.
    BarcodeImage image{};
    CreateBarcodeImage(&image, 0, 74);
    image.Width = 108;
    RecordingTarget target;
    EXPECT_TRUE(PaintPreview(target, 300, 200, &image));
    EXPECT_TRUE(target.Copies.empty());
    EXPECT_EQ(target.Fills.front(), (Rect{96, 63, 204, 137}));
    EXPECT_EQ(target.Fills.size(), 5u);
}

TEST(PaintPreviewTest, ANullImageDrawsNothing)
{
    RecordingTarget target;
    EXPECT_FALSE(PaintPreview(target, 300, 200, nullptr));
    EXPECT_TRUE(target.Copies.empty());
    EXPECT_TRUE(target.Fills.empty());
}

} // namespace
