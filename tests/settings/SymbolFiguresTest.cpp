#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/SuggestedWidth.h"
#include "settings/SymbolSettings.h"

#include <gtest/gtest.h>

#include <cmath>

// The figures judge each symbology against its own nominal symbol, and the
// width suggestion makes every module of its plan (add-on included) whole.
namespace {

struct SymbolCase {
    Symbology Kind;
    const char* Value;
    double NominalWidthMm;       // the main symbol's modules at 100 %
    double NominalBarHeightMm;
    const char* Digits;
    const char* AddOn;
};

const SymbolCase Cases[] = {
    {Symbology::Ean13, "590123412345+12", 31.35, 22.85, "5901234123457", "12"},
    {Symbology::Ean8, "9638507", 22.11, 18.23, "96385074", ""},
    {Symbology::UpcA, "03600029145+12345", 31.35, 22.85, "036000291452", "12345"},
    {Symbology::UpcE, "425261+07", 16.83, 22.85, "04252614", "07"},
    {Symbology::Isbn, "978-0-306-40615-7", 31.35, 22.85, "9780306406157", ""},
    {Symbology::Issn, "0317-8471 00+05", 31.35, 22.85, "9770317847001", "05"},
};

BarcodeSettings SettingsAt(const SymbolCase& c, double widthMm, double heightMm, double dpi)
{
    BarcodeSettings settings{c.Value, widthMm, heightMm, 100, dpi, StartScreenDpi};
    settings.Kind = c.Kind;
    return settings;
}

TEST(SymbolFigures, MagnificationAndBarHeightAreTheSymbologysOwn)
{
    for (const SymbolCase& c : Cases) {
        SCOPED_TRACE(c.Value);
        const SymbolSize nominal = NominalSymbolSize(c.Kind);
        EXPECT_DOUBLE_EQ(nominal.WidthMm, c.NominalWidthMm);
        EXPECT_DOUBLE_EQ(nominal.HeightMm, c.NominalBarHeightMm);
        BarcodeFigures figures{};
        ASSERT_TRUE(ComputeBarcodeFigures(SettingsAt(c, nominal.WidthMm, nominal.HeightMm, 300), &figures));
        EXPECT_EQ(figures.Digits, c.Digits);
        EXPECT_EQ(figures.AddOn, c.AddOn);
        EXPECT_NEAR(figures.MagnificationPercent, 100.0, 1e-9);
        EXPECT_NEAR(figures.XDimensionMm, 0.33, 1e-12);
        EXPECT_FALSE(figures.BarHeightTruncated);
        EXPECT_DOUBLE_EQ(figures.NominalBarHeightMm, c.NominalBarHeightMm);

        // Twice the width is 200 %, a bar height under twice the nominal
        // one short.
        ASSERT_TRUE(ComputeBarcodeFigures(
            SettingsAt(c, nominal.WidthMm * 2, nominal.HeightMm * 2 - 0.1, 300), &figures));
        EXPECT_NEAR(figures.MagnificationPercent, 200.0, 1e-9);
        EXPECT_TRUE(figures.MagnificationInRetailRange);
        EXPECT_TRUE(figures.BarHeightTruncated);
    }
}

TEST(SymbolFigures, TheSuggestedWidthMakesEveryModuleWhole)
{
    for (const SymbolCase& c : Cases)
        for (const double dpi : {96.0, 300.0, 600.0, 1200.0})
            for (const double typedMm : {20.0, 33.3, 47.0}) {
                SCOPED_TRACE(testing::Message() << c.Value << " at " << dpi << " dpi from " << typedMm << " mm");
                BarcodeSettings settings = SettingsAt(c, typedMm, 20.0, dpi);
                settings.WidthMm = SuggestFieldWidthMm(settings, dpi);
                BarcodeFigures figures{};
                ASSERT_TRUE(ComputeBarcodeFigures(settings, &figures));
                EXPECT_TRUE(figures.WholePixelModules) << figures.ModulePx;
                // The field holds hundredths of a millimetre, so the module's
                // nominal width is within a hundredth of a pixel of whole.
                EXPECT_NEAR(figures.ModulePx, std::round(figures.ModulePx), 0.01);
            }
}

} // namespace
