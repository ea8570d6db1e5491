#include "app/DialogLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

// The main dialog's controls at their template positions on a font whose
// base units are 6 x 13 (x 1.5, y 1.625 pixels per dialog unit), and its
// start client size.
constexpr int StartWidth = 570;
constexpr int StartHeight = 364;

DialogLayout TemplateRects()
{
    DialogLayout layout{};
    layout.Preview = {188, 8, 563, 307};
    layout.About = {8, 315, 98, 339};
    layout.Copy = {225, 315, 338, 339};
    layout.Save = {345, 315, 435, 339};
    layout.Exit = {443, 315, 533, 339};
    return layout;
}

int Width(const PixelRect& r) { return r.Right - r.Left; }
int Height(const PixelRect& r) { return r.Bottom - r.Top; }

// The controls' rectangles, and the etched frame unless it was not computed.
void ExpectRuleHolds(const DialogLayout& before, const DialogLayout& after, int w, int h, bool withFrame = true)
{
    EXPECT_EQ(after.Preview, (PixelRect{before.Preview.Left, before.Preview.Top, w - 5, h - 40}));
    EXPECT_EQ(after.About, (PixelRect{before.About.Left, h - 30, before.About.Left + Width(before.About), h - 30 + Height(before.About)}));
    const struct {
        PixelRect Before;
        PixelRect After;
        int Left;
    } row[] = {{before.Copy, after.Copy, w - 310}, {before.Save, after.Save, w - 190}, {before.Exit, after.Exit, w - 95}};
    for (const auto& button : row)
        EXPECT_EQ(button.After, (PixelRect{button.Left, h - 30, button.Left + Width(button.Before), h - 30 + Height(button.Before)}));
    if (withFrame) {
        EXPECT_EQ(after.EtchedFrame, (PixelRect{5, 7, 180, h - 40}));
    }
}

TEST(LayoutControls, FollowsThePixelRulesForEverySize)
{
    const DialogLayout start = TemplateRects();
    const struct { int W; int H; } sizes[] = {{StartWidth, StartHeight}, {1280, 1000}, {StartWidth + 1, StartHeight + 7}, {0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.W << " x " << size.H);
        const DialogLayout once = LayoutControls(size.W, size.H, start);
        ExpectRuleHolds(start, once, size.W, size.H);
        // Laying out the result again changes nothing: minimising and
        // restoring give back the same layout.
        const DialogLayout twice = LayoutControls(size.W, size.H, once);
        ExpectRuleHolds(once, twice, size.W, size.H);
        EXPECT_EQ(twice.Preview, once.Preview);
        EXPECT_EQ(twice.Exit, once.Exit);
    }
}

TEST(LayoutControls, ReturnsToTheSameLayoutAfterAGrowAndShrink)
{
    const DialogLayout start = LayoutControls(StartWidth, StartHeight, TemplateRects());
    const DialogLayout grown = LayoutControls(1600, 1200, start);
    const DialogLayout back = LayoutControls(StartWidth, StartHeight, grown);
    EXPECT_EQ(back.Preview, start.Preview);
    EXPECT_EQ(back.About, start.About);
    EXPECT_EQ(back.Copy, start.Copy);
    EXPECT_EQ(back.Save, start.Save);
    EXPECT_EQ(back.Exit, start.Exit);
}

TEST(LayoutControls, ButtonsOfALargerFontKeepTheirGapsInsideTheWindow)
{
    // Base units 7 x 16: the buttons are 30 pixels high, Copy 131 and the
    // others 105 wide, wider than the gaps of the classic offsets allow.
    DialogLayout large{};
    large.Preview = {219, 10, 656, 350};
    large.About = {9, 360, 114, 390};
    large.Copy = {263, 360, 394, 390};
    large.Save = {403, 360, 508, 390};
    large.Exit = {516, 360, 621, 390};
    const int w = 665;
    const int h = 420;
    const DialogLayout next = LayoutControls(w, h, large);

    const PixelRect row[] = {next.About, next.Copy, next.Save, next.Exit};
    for (const PixelRect& button : row) {
        EXPECT_EQ(button.Top, h - 36);
        EXPECT_EQ(button.Bottom, h - 6) << "the row keeps its margin below";
        EXPECT_EQ(Height(button), 30);
    }
    EXPECT_EQ(next.Exit.Right, w - 5);
    EXPECT_EQ(next.Save.Right, next.Exit.Left - 5);
    EXPECT_EQ(next.Copy.Right, next.Save.Left - 7);
    EXPECT_EQ(Width(next.Copy), 131);
    EXPECT_LT(next.About.Right, next.Copy.Left);
    EXPECT_EQ(next.About.Left, 9);
    EXPECT_EQ(next.Preview, (PixelRect{219, 10, w - 5, h - 46}));
    EXPECT_EQ(next.EtchedFrame, (PixelRect{5, 7, 211, h - 46})) << "encloses the column, clear of the preview";
}

TEST(SplitPreviewArea, TheLineTakesTheBottomAndThePreviewTheRest)
{
    const struct {
        PixelRect Area;
        int LineHeight;
        PixelRect Preview;
        PixelRect Line;
    } cases[] = {
        {{188, 8, 565, 324}, 13, {188, 8, 565, 324 - 13 - FiguresLineGap}, {188, 311, 565, 324}},
        {{188, 8, 565, 324}, 0, {188, 8, 565, 324 - FiguresLineGap}, {188, 324, 565, 324}},
        // Too low for both: the line keeps its height, the preview has none.
        {{188, 8, 565, 20}, 13, {188, 8, 565, 8}, {188, 8, 565, 20}},
        {{188, 8, 565, 8}, 13, {188, 8, 565, 8}, {188, 8, 565, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bottom " << c.Area.Bottom << ", line " << c.LineHeight);
        const PreviewArea split = SplitPreviewArea(c.Area, c.LineHeight);
        EXPECT_EQ(split.Preview, c.Preview);
        EXPECT_EQ(split.FiguresLine, c.Line);
        EXPECT_LE(split.Preview.Bottom, split.FiguresLine.Top) << "never overlap";
    }
}

TEST(CenterWindowPosition, HalvesTheSpareRoomRoundingDown)
{
    const struct { QSize Screen; QSize Window; QPoint Expected; } cases[] = {
        {{1280, 1024}, {600, 400}, {340, 312}},
        {{1280, 1024}, {601, 401}, {339, 311}},     // odd room: 679 / 2 -> 339
        {{800, 600}, {1001, 603}, {-101, -2}},      // larger than the screen: -201 / 2 -> -101, -3 / 2 -> -2
        {{800, 600}, {800, 600}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenterWindowPosition(c.Screen, c.Window), c.Expected) << c.Window.width() << " x " << c.Window.height();
}

// A dialog-like window with the five moving widgets at template positions,
// and the figures line when asked for.
struct LayoutFixture {
    QWidget Dialog;
    QWidget* Preview = new QWidget(&Dialog);
    QPushButton* About = new QPushButton(QStringLiteral("&About..."), &Dialog);
    QPushButton* Copy = new QPushButton(QStringLiteral("&Copy to clipboard"), &Dialog);
    QPushButton* Save = new QPushButton(QStringLiteral("&Save as..."), &Dialog);
    QPushButton* Exit = new QPushButton(QStringLiteral("E&xit"), &Dialog);
    QWidget* Field = new QWidget(&Dialog);  // stands for the input column
    QWidget* Line = nullptr;

    explicit LayoutFixture(bool withFiguresLine = false)
    {
        const DialogLayout rects = TemplateRects();
        const auto place = [](QWidget* w, const PixelRect& r) { w->setGeometry(r.Left, r.Top, Width(r), Height(r)); };
        place(Preview, rects.Preview);
        place(About, rects.About);
        place(Copy, rects.Copy);
        place(Save, rects.Save);
        place(Exit, rects.Exit);
        Field->setGeometry(15, 30, 127, 19);
        if (withFiguresLine) {
            Line = new QWidget(&Dialog);
            Line->setGeometry(188, 290, 375, 13);
        }
        Dialog.resize(StartWidth, StartHeight);
        InstallDialogLayout(&Dialog, {Preview, About, Copy, Save, Exit, Line});
    }

    DialogLayout Current() const
    {
        return {GetChildRect(&Dialog, Preview), GetChildRect(&Dialog, About), GetChildRect(&Dialog, Copy),
                GetChildRect(&Dialog, Save), GetChildRect(&Dialog, Exit), PixelRect{}};
    }
};

TEST(InstallDialogLayout, LaysOutAtOnceAndAfterAResizeToALargerSize)
{
    LayoutFixture f;
    const DialogLayout start = f.Current();
    EXPECT_EQ(start.Preview, (PixelRect{188, 8, StartWidth - 5, StartHeight - 40}));
    EXPECT_EQ(start.Exit.Left, StartWidth - 95);

    f.Dialog.show();
    f.Dialog.resize(1100, 800);
    QApplication::processEvents();
    ASSERT_EQ(f.Dialog.size(), QSize(1100, 800));
    const DialogLayout grown = f.Current();
    ExpectRuleHolds(start, grown, 1100, 800, false);
    EXPECT_EQ(f.Field->geometry(), QRect(15, 30, 127, 19)) << "the input column stays";

    // The etched frame follows the bottom edge and keeps its right edge.
    const QImage shown = f.Dialog.grab().toImage();
    const QRgb dark = f.Dialog.palette().color(QPalette::Dark).rgb();
    const QRgb light = f.Dialog.palette().color(QPalette::Light).rgb();
    EXPECT_EQ(shown.pixel(90, 800 - 42), dark);
    EXPECT_EQ(shown.pixel(90, 800 - 41), light);
    EXPECT_EQ(shown.pixel(178, 400), dark);
    EXPECT_EQ(shown.pixel(179, 400), light);
}

TEST(InstallDialogLayout, AFiguresLineKeepsItsHeightUnderThePreview)
{
    LayoutFixture f(true);
    f.Dialog.show();
    for (const QSize size : {QSize(StartWidth, StartHeight), QSize(900, 700)}) {
        f.Dialog.resize(size);
        QApplication::processEvents();
        const int bottom = size.height() - 40;
        EXPECT_EQ(GetChildRect(&f.Dialog, f.Line), (PixelRect{188, bottom - 13, size.width() - 5, bottom}));
        EXPECT_EQ(GetChildRect(&f.Dialog, f.Preview), (PixelRect{188, 8, size.width() - 5, bottom - 13 - FiguresLineGap}));
        EXPECT_EQ(GetChildRect(&f.Dialog, f.Exit).Top, size.height() - 30) << "the button row stays";
    }
}

TEST(InstallDialogLayout, TheStartSizeIsTheMinimum)
{
    LayoutFixture f;
    f.Dialog.show();
    EXPECT_EQ(f.Dialog.minimumSize(), QSize(StartWidth, StartHeight));
    f.Dialog.resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(f.Dialog.size(), QSize(StartWidth, StartHeight));
    f.Dialog.resize(StartWidth - 1, StartHeight + 50);
    QApplication::processEvents();
    EXPECT_EQ(f.Dialog.size(), QSize(StartWidth, StartHeight + 50));
    ExpectRuleHolds(f.Current(), f.Current(), StartWidth, StartHeight + 50, false);
}

TEST(PaintEtchedFrame, DrawsASunkenLineInsideARaisedOneAlongTheRectangle)
{
    QImage canvas(200, 120, QImage::Format_RGB32);
    const QColor face(0xc0, 0xc0, 0xc0);
    canvas.fill(face);
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Light, QColor(0xff, 0xff, 0xff));
    {
        QPainter painter(&canvas);
        PaintEtchedFrame(painter, PixelRect{5, 7, 180, 100}, palette);
    }
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    // Top edge: shadow then light; bottom edge: shadow then light, going outward.
    EXPECT_EQ(canvas.pixel(90, 7), dark);
    EXPECT_EQ(canvas.pixel(90, 8), light);
    EXPECT_EQ(canvas.pixel(90, 98), dark);
    EXPECT_EQ(canvas.pixel(90, 99), light);
    EXPECT_EQ(canvas.pixel(5, 50), dark);
    EXPECT_EQ(canvas.pixel(6, 50), light);
    EXPECT_EQ(canvas.pixel(178, 50), dark);
    EXPECT_EQ(canvas.pixel(179, 50), light);
    // Nothing outside the rectangle or inside the groove.
    EXPECT_EQ(canvas.pixel(180, 50), face.rgb());
    EXPECT_EQ(canvas.pixel(90, 100), face.rgb());
    EXPECT_EQ(canvas.pixel(4, 50), face.rgb());
    EXPECT_EQ(canvas.pixel(90, 50), face.rgb());
}

}  // namespace
