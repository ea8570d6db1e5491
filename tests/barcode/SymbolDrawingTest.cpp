#include "barcode/BarcodeLayout.h"
#include "barcode/Ean13.h"
#include "barcode/GlyphCache.h"
#include "barcode/SymbolDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double DefaultWidthMm = 31.35;
constexpr double DefaultHeightMm = 22.85;
constexpr const char* DefaultValue = "012345678901";
constexpr double Exact = 1e-9;
constexpr int BarsOfEveryEan13 = 30;   // two a digit and two a guard

// The symbol's figures written out from their definition, not from the
// constants the code shares.
double ModuleEdgeMm(std::size_t edge, double W)
{
    return (11.0 + static_cast<double>(edge)) * W / 95.0;
}

double DigitBandMm(double W)
{
    return W * 3.08 / 31.35;
}

struct ExpectedBar {
    std::size_t First;
    std::size_t End;
    bool Guard;
};

std::vector<ExpectedBar> ExpectedBars(const char* value)
{
    Ean13Symbol symbol{};
    EXPECT_TRUE(EncodeEan13(value, &symbol));
    std::vector<ExpectedBar> bars;
    for (std::size_t i = 0; i < symbol.Modules.size(); ++i) {
        if (!symbol.Modules[i] || (i > 0 && symbol.Modules[i - 1]))
            continue;
        std::size_t end = i;
        while (end < symbol.Modules.size() && symbol.Modules[end])
            ++end;
        const bool guard = std::find(GuardBarModules.begin(), GuardBarModules.end(), static_cast<int>(i)) !=
            GuardBarModules.end();
        bars.push_back({i, end, guard});
    }
    return bars;
}

// A contour's extent: from a MoveTo to its Close, control points included.
struct Box {
    double Left = std::numeric_limits<double>::infinity();
    double Top = std::numeric_limits<double>::infinity();
    double Right = -std::numeric_limits<double>::infinity();
    double Bottom = -std::numeric_limits<double>::infinity();

    void Add(const DrawingPoint& p)
    {
        Left = std::min(Left, p.X);
        Right = std::max(Right, p.X);
        Top = std::min(Top, p.Y);
        Bottom = std::max(Bottom, p.Y);
    }
};

std::vector<Box> ContourBoxes(const std::vector<PathStep>& steps)
{
    std::vector<Box> boxes;
    bool open = false;
    for (const PathStep& step : steps) {
        switch (step.Verb) {
        case PathVerb::MoveTo:
            EXPECT_FALSE(open) << "a contour begins before the last one closed";
            boxes.emplace_back();
            boxes.back().Add(step.Points[0]);
            open = true;
            break;
        case PathVerb::LineTo:
            EXPECT_TRUE(open);
            boxes.back().Add(step.Points[0]);
            break;
        case PathVerb::CubicTo:
            EXPECT_TRUE(open);
            for (const DrawingPoint& p : step.Points)
                boxes.back().Add(p);
            break;
        case PathVerb::Close:
            EXPECT_TRUE(open);
            open = false;
            break;
        }
    }
    EXPECT_FALSE(open) << "the last contour is not closed";
    return boxes;
}

// The left edges of the 14 character cells, from the positions the symbol
// prints them at: the first digit in the left quiet zone, then one every
// seven modules, a centre guard's width between the halves, and the mark
// in the right quiet zone.
std::vector<double> CharacterCellLefts(double W)
{
    std::vector<double> nominal{0.9075, 4.62};
    for (int j = 2; j < 14; ++j)
        nominal.push_back(nominal.back() + 2.31 + (j == 7 ? 1.65 : 0.0) + (j == 13 ? 1.32 : 0.0));
    for (double& x : nominal)
        x *= W / 31.35;
    return nominal;
}

struct ShapeCase {
    const char* Value;
    double W;
    double H;
};

// Values whose bars span one to four modules (a 0 in the left half is a bar
// of two, a 0 in the right half one of three, a 9 bars of one and two), at
// the default size, zoomed and odd.
const ShapeCase ShapeCases[] = {
    {DefaultValue, DefaultWidthMm, DefaultHeightMm},
    {"000000000000", DefaultWidthMm, DefaultHeightMm},
    {"999999999999", 62.7, 45.7},
    {"400638133393", 20.0, 5.0},
    {"590123412345", 313.5, 1.0},
};

TEST(SymbolDrawing, PageAndBarsFollowTheModuleGrid)
{
    for (const auto& c : ShapeCases) {
        SCOPED_TRACE(std::string(c.Value) + " at " + std::to_string(c.W) + " x " + std::to_string(c.H));
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(c.Value, c.W, c.H, 0.0, &drawing));
        EXPECT_NEAR(drawing.PageWidthMm, c.W * 113.0 / 95.0, Exact);
        EXPECT_NEAR(drawing.PageHeightMm, DigitBandMm(c.W) + c.H, Exact);

        Ean13Symbol symbol{};
        ASSERT_TRUE(EncodeEan13(c.Value, &symbol));
        EXPECT_EQ(drawing.Digits, std::string(symbol.Digits.begin(), symbol.Digits.end()));

        // One rectangle a bar, however many modules it spans.
        const auto expected = ExpectedBars(c.Value);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(BarsOfEveryEan13));
        ASSERT_EQ(drawing.Bars.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("bar " + std::to_string(k));
            const DrawingRect& bar = drawing.Bars[k];
            EXPECT_NEAR(bar.Left, ModuleEdgeMm(expected[k].First, c.W), Exact);
            EXPECT_NEAR(bar.Left + bar.Width, ModuleEdgeMm(expected[k].End, c.W), Exact);
            EXPECT_EQ(bar.Top, 0.0);
            EXPECT_NEAR(bar.Height, expected[k].Guard ? c.H + DigitBandMm(c.W) / 2.0 : c.H, Exact);
        }
    }
}

TEST(SymbolDrawing, CharactersLieInTheDigitBandAtTheirCells)
{
    for (const auto& c : ShapeCases) {
        SCOPED_TRACE(std::string(c.Value) + " at " + std::to_string(c.W) + " x " + std::to_string(c.H));
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(c.Value, c.W, c.H, 0.0, &drawing));
        const double em = DigitBandMm(c.W);
        const std::vector<double> cells = CharacterCellLefts(c.W);
        std::vector<int> contoursInCell(cells.size(), 0);
        for (const Box& box : ContourBoxes(drawing.Glyphs)) {
            EXPECT_GE(box.Top, c.H);
            EXPECT_LE(box.Bottom, c.H + em);
            // A glyph of Arial's digits stays within its advance of 0.556 em
            // from the cell's left edge.
            const auto cell = std::find_if(cells.begin(), cells.end(), [&](double left) {
                return box.Left >= left && box.Right <= left + 0.556 * em;
            });
            ASSERT_NE(cell, cells.end()) << "a contour from " << box.Left << " to " << box.Right << " mm";
            ++contoursInCell[static_cast<std::size_t>(cell - cells.begin())];
        }
        for (std::size_t j = 0; j < cells.size(); ++j)
            EXPECT_GE(contoursInCell[j], 1) << "character " << j;
    }
}

// Where the raster puts each glyph and where its outline lies agree to the
// raster's rounding (cell, ascent and em height to whole pixels), its hinting
// and the bitmap's box rounded outwards: the same cell, ascent and size.
TEST(SymbolDrawing, OutlinesLieWhereTheRasterDrawsTheirGlyphs)
{
    constexpr double PixelsOff = 2.5;
    for (double dpi : {300.0, 600.0, 1200.0}) {
        SCOPED_TRACE(dpi);
        const double W = DefaultWidthMm;
        const double H = DefaultHeightMm;
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(DefaultValue, W, H, 0.0, &drawing));
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(W, H, dpi, &layout));
        const double pixelsPerMm = dpi / 25.4;
        const std::vector<double> cells = CharacterCellLefts(W);
        std::vector<Box> outlines(cells.size());
        for (const Box& box : ContourBoxes(drawing.Glyphs)) {
            const auto cell = std::upper_bound(cells.begin(), cells.end(), box.Left) - cells.begin() - 1;
            ASSERT_GE(cell, 0);
            Box& outline = outlines[static_cast<std::size_t>(cell)];
            outline.Add({box.Left, box.Top});
            outline.Add({box.Right, box.Bottom});
        }
        for (std::size_t j = 0; j < cells.size(); ++j) {
            SCOPED_TRACE("character " + std::to_string(j));
            const char character = j < drawing.Digits.size() ? drawing.Digits[j] : '>';
            const auto glyph = FindGlyph(layout.FontHeight, 1, character);
            ASSERT_NE(glyph, nullptr);
            const double left = layout.DigitColumns[j] + glyph->Left;
            const double top = layout.DigitRow + glyph->Top;
            EXPECT_NEAR(outlines[j].Left * pixelsPerMm, left, PixelsOff);
            EXPECT_NEAR(outlines[j].Right * pixelsPerMm, left + glyph->Width, PixelsOff);
            EXPECT_NEAR(outlines[j].Top * pixelsPerMm, top, PixelsOff);
            EXPECT_NEAR(outlines[j].Bottom * pixelsPerMm, top + glyph->Rows, PixelsOff);
        }
    }
}

TEST(SymbolDrawing, BarWidthReductionIsExactAndKeepsEachBarsCentre)
{
    const double W = DefaultWidthMm;
    const double halfModule = W / 95.0 / 2.0;
    SymbolDrawing plain{};
    ASSERT_TRUE(DrawSymbolShapes(DefaultValue, W, DefaultHeightMm, 0.0, &plain));
    for (double reduction : {0.001, 0.02, 0.1, halfModule}) {
        SCOPED_TRACE(reduction);
        SymbolDrawing narrowed{};
        ASSERT_TRUE(DrawSymbolShapes(DefaultValue, W, DefaultHeightMm, reduction, &narrowed));
        ASSERT_EQ(narrowed.Bars.size(), plain.Bars.size());
        for (std::size_t k = 0; k < plain.Bars.size(); ++k) {
            const DrawingRect& before = plain.Bars[k];
            const DrawingRect& after = narrowed.Bars[k];
            EXPECT_NEAR(after.Width, before.Width - reduction, Exact) << "bar " << k;
            EXPECT_NEAR(after.Left + after.Width / 2, before.Left + before.Width / 2, Exact) << "bar " << k;
            EXPECT_EQ(after.Top, before.Top);
            EXPECT_EQ(after.Height, before.Height);
        }
        // Only the bars change.
        EXPECT_EQ(narrowed.PageWidthMm, plain.PageWidthMm);
        EXPECT_EQ(narrowed.PageHeightMm, plain.PageHeightMm);
        ASSERT_EQ(narrowed.Glyphs.size(), plain.Glyphs.size());
        for (std::size_t s = 0; s < plain.Glyphs.size(); ++s)
            for (std::size_t p = 0; p < 3; ++p) {
                EXPECT_EQ(narrowed.Glyphs[s].Points[p].X, plain.Glyphs[s].Points[p].X);
                EXPECT_EQ(narrowed.Glyphs[s].Points[p].Y, plain.Glyphs[s].Points[p].Y);
            }
    }
}

struct RefusedShapes {
    const char* Label;
    const char* Value;
    double W;
    double H;
    double Reduction;
};

TEST(SymbolDrawing, RefusesWhatDescribesNoSymbolAndLeavesTheDrawingEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double halfModule = DefaultWidthMm / 95.0 / 2.0;
    const RefusedShapes cases[] = {
        {"no value", nullptr, DefaultWidthMm, DefaultHeightMm, 0.0},
        {"a short value", "01234567890", DefaultWidthMm, DefaultHeightMm, 0.0},
        {"a letter among the twelve", "01234a678901", DefaultWidthMm, DefaultHeightMm, 0.0},
        {"a negative width", DefaultValue, -1.0, DefaultHeightMm, 0.0},
        {"a negative height", DefaultValue, DefaultWidthMm, -0.01, 0.0},
        {"no width", DefaultValue, nan, DefaultHeightMm, 0.0},
        {"an endless height", DefaultValue, DefaultWidthMm, infinity, 0.0},
        {"an endless width", DefaultValue, infinity, DefaultHeightMm, 0.0},
        {"a negative reduction", DefaultValue, DefaultWidthMm, DefaultHeightMm, -0.001},
        {"a reduction beyond half a module", DefaultValue, DefaultWidthMm, DefaultHeightMm, halfModule * 1.000001},
        {"no reduction", DefaultValue, DefaultWidthMm, DefaultHeightMm, nan},
        {"a reduction on a symbol of no width", DefaultValue, 0.0, DefaultHeightMm, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(DefaultValue, DefaultWidthMm, DefaultHeightMm, 0.0, &drawing));
        EXPECT_FALSE(DrawSymbolShapes(c.Value, c.W, c.H, c.Reduction, &drawing));
        EXPECT_TRUE(drawing.Bars.empty());
        EXPECT_TRUE(drawing.Glyphs.empty());
        EXPECT_TRUE(drawing.Digits.empty());
        EXPECT_EQ(drawing.PageWidthMm, 0.0);
        EXPECT_EQ(drawing.PageHeightMm, 0.0);
    }
    EXPECT_FALSE(DrawSymbolShapes(DefaultValue, DefaultWidthMm, DefaultHeightMm, 0.0, nullptr));
}

} // namespace
