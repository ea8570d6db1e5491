#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/PlanLayout.h"
#include "barcode/RenderBarcode.h"
#include "barcode/SymbolDrawing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// A plan with every part the layout knows: a text line above the bars, an
// add-on with its digits above it, small digits, and bars of each class.
// Built by hand so that these checks stand apart from any encoder.
namespace {

constexpr double WidthMm = 31.35;
constexpr double HeightMm = 22.85;

SymbolPlan MakeFullPlan()
{
    Ean13Symbol symbol{};
    EXPECT_TRUE(EncodeEan13("978030640615", &symbol));
    SymbolPlan plan;
    PlanEan13(symbol, &plan);
    plan.TextLine = "ISBN 978-0-306-40615-7";
    const char* addOn = "10110001101010111001";   // "05": L then G parity
    std::size_t i = plan.ModuleCount + 7;
    for (const char* p = addOn; *p; ++p, ++i)
        plan.Modules[i] = *p == '1' ? BarClass::AddOn : BarClass::Light;
    plan.ModuleCount = i;
    plan.RightQuietModules = 5;
    plan.CharacterCount = 13;   // the '>' goes
    plan.Characters[0].Size = CharacterSize::Small;
    AppendStartingCell(&plan, '0', CharacterSize::Digit, CharacterRow::AboveAddOn, (11 + 95 + 7 + 4) * 4);
    AppendFollowingCell(&plan, '5', CharacterSize::Digit, CharacterRow::AboveAddOn, 2 * 4);
    return plan;
}

bool IsBlack(const BarcodeImage& image, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* p = image.Pixels + y * ImageStride(image.Width) + x * 3;
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool IsWhite(const BarcodeImage& image, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* p = image.Pixels + y * ImageStride(image.Width) + x * 3;
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

TEST(PlanRender, EachBarCoversExactlyTheRowsOfItsClass)
{
    SymbolPlan plan = MakeFullPlan();
    plan.CharacterCount = 0;
    plan.TextLine = "ISBN";   // keeps the text band, drawn clear of the bars
    for (const double dpi : {150.0, 300.0, 1200.0}) {
        PlanLayout layout{};
        ASSERT_TRUE(ComputePlanLayout(plan, WidthMm, HeightMm, dpi, &layout));
        BarcodeImage image;
        ASSERT_TRUE(RenderPlan(&image, plan, WidthMm, HeightMm, dpi, 0.0));
        EXPECT_GT(layout.BarTop, 0) << dpi;
        EXPECT_GT(layout.AddOnBarTop, layout.BarTop) << dpi;
        for (std::size_t m = 0; m < plan.ModuleCount; ++m) {
            const BarClass kind = plan.Modules[m];
            const std::int32_t x = (layout.ModuleLeft[m] + layout.ModuleRight[m] - 1) / 2;
            const std::int32_t top = kind == BarClass::AddOn ? layout.AddOnBarTop : layout.BarTop;
            const std::int32_t bottom = kind == BarClass::Normal ? layout.BarRows : layout.GuardRows;
            for (std::int32_t y = layout.TextRow + layout.TextFontHeight + 1; y < image.Height; ++y) {
                const bool inBar = IsBar(kind) && y >= top && y < bottom;
                ASSERT_EQ(IsBlack(image, x, y), inBar) << dpi << " dpi, module " << m << ", row " << y;
                if (!inBar) {
                    ASSERT_TRUE(IsWhite(image, x, y)) << dpi << " dpi, module " << m << ", row " << y;
                }
            }
        }
    }
}

TEST(PlanRender, TheTextLineAndTheAddOnDigitsStayAboveTheirBars)
{
    SymbolPlan plan = MakeFullPlan();
    for (std::size_t m = 0; m < plan.ModuleCount; ++m)
        plan.Modules[m] = BarClass::Light;
    for (const double dpi : {150.0, 300.0, 600.0}) {
        PlanLayout layout{};
        ASSERT_TRUE(ComputePlanLayout(plan, WidthMm, HeightMm, dpi, &layout));
        BarcodeImage image;
        ASSERT_TRUE(RenderPlan(&image, plan, WidthMm, HeightMm, dpi, 0.0));
        const std::int32_t addOnLeft = layout.ModuleLeft[95 + 7];
        bool textInk = false;
        bool addOnInk = false;
        for (std::int32_t y = 0; y < layout.DigitRow; ++y)
            for (std::int32_t x = 0; x < image.Width; ++x) {
                if (IsWhite(image, x, y))
                    continue;
                if (x < addOnLeft) {
                    ASSERT_LT(y, layout.BarTop) << dpi << " dpi: text line ink at " << x << "," << y;
                    textInk = true;
                } else {
                    ASSERT_LT(y, layout.AddOnBarTop) << dpi << " dpi: add-on digit ink at " << x << "," << y;
                    addOnInk = true;
                }
            }
        EXPECT_TRUE(textInk && addOnInk) << dpi;
        // The line fits across the main symbol's bars.
        EXPECT_GE(layout.TextColumns[0], layout.ModuleLeft[0]) << dpi;
        EXPECT_LE(layout.TextColumns[plan.TextLine.size() - 1], layout.ModuleRight[94]) << dpi;
    }
}

TEST(PlanRender, CornersHaveTheWholeImagesPixels)
{
    const SymbolPlan plan = MakeFullPlan();
    constexpr double dpi = 300.0;
    BarcodeImage whole;
    ASSERT_TRUE(RenderPlan(&whole, plan, WidthMm, HeightMm, dpi, 0.1));
    const std::int64_t stride = ImageStride(whole.Width);
    const struct {
        std::int32_t Width, Height;
    } cuts[] = {{whole.Width, whole.Height}, {40, 30}, {300, whole.Height}, {whole.Width, 45}, {517, 211}};
    for (const auto& cut : cuts) {
        BarcodeImage corner;
        ASSERT_TRUE(RenderPlanCorner(&corner, plan, WidthMm, HeightMm, dpi, 0.1, cut.Width, cut.Height));
        ASSERT_EQ(corner.Width, cut.Width);
        ASSERT_EQ(corner.Height, cut.Height);
        for (std::int32_t y = 0; y < corner.Height; ++y)
            ASSERT_EQ(std::memcmp(corner.Pixels + y * ImageStride(corner.Width), whole.Pixels + y * stride,
                                  static_cast<std::size_t>(corner.Width) * 3),
                      0)
                << cut.Width << "x" << cut.Height << ", row " << y;
    }
}

TEST(PlanRender, TheShapesPutEachBarWhereTheRasterDoes)
{
    const SymbolPlan plan = MakeFullPlan();
    constexpr double dpi = 600.0;
    SymbolDrawing drawing;
    ASSERT_TRUE(DrawPlanShapes(plan, WidthMm, HeightMm, 0.0, &drawing));
    PlanLayout layout{};
    ASSERT_TRUE(ComputePlanLayout(plan, WidthMm, HeightMm, dpi, &layout));
    const double pxPerMm = dpi / 25.4;
    EXPECT_NEAR(drawing.PageWidthMm * pxPerMm, layout.ImageWidth, 4.0);
    EXPECT_NEAR(drawing.PageHeightMm * pxPerMm, layout.ImageHeight, 1.0);
    std::size_t addOnBars = 0;
    for (const DrawingRect& bar : drawing.Bars) {
        const bool addOn = bar.Left * pxPerMm > layout.ModuleRight[94];
        addOnBars += addOn;
        EXPECT_NEAR(bar.Top * pxPerMm, addOn ? layout.AddOnBarTop : layout.BarTop, 1.0);
        const double bottom = (bar.Top + bar.Height) * pxPerMm;
        EXPECT_TRUE(std::abs(bottom - layout.BarRows) <= 1.0 || std::abs(bottom - layout.GuardRows) <= 1.0) << bottom;
    }
    EXPECT_EQ(addOnBars, 7U);
    EXPECT_EQ(drawing.Digits, "9780306406157");
}

} // namespace
