/*
 * Builds the About box afresh for each test, with a callback that records the links it is asked to
 * open instead of opening them, then drives it with simulated mouse and key events. A shared
 * fixture shows the box, lets Qt handle the pending events and looks up the two links and the
 * button by object name. The tests then read text, geometry, cursors, drawn pixels, dialog results
 * and the recorded links. The last one goes through the blocking call instead, so a timer has to
 * inspect and close the box from within.
 */
#include "app/AboutBox.h"
#include "app/DialogLayout.h"

#include "generated/ProductIdentity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Opened is declared before Box, so it is destroyed after it and outlives the callback that writes
// to it. The callback holds this fixture's address, so the fixture must stay where it was built.
// The three widget pointers belong to Box and are valid only as long as it is.
struct AboutFixture {
    std::vector<QUrl> Opened;
    std::unique_ptr<AboutBox> Box;
    QWidget* EmailLink = nullptr;
    QWidget* WebLink = nullptr;
    QPushButton* Ok = nullptr;

    AboutFixture()
    {
        Box = std::make_unique<AboutBox>(nullptr, [this](const QUrl& url) { Opened.push_back(url); });
        Box->show();
        // Showing only queues part of the work; focus, layout and painting are settled once these
        // events are handled, and the tests rely on that.
        QApplication::processEvents();
        // findChild gives null when no child has that name and type; the first test asserts all
        // three pointers.
        EmailLink = Box->findChild<QWidget*>(QStringLiteral("EmailLink"));
        WebLink = Box->findChild<QWidget*>(QStringLiteral("WebLink"));
        Ok = Box->findChild<QPushButton*>(QStringLiteral("OkButton"));
    }

    QStringList LabelTexts() const
    {
        QStringList texts;
        // Labels without text, such as those that carry only a pixmap, are left out of the list.
        for (const QLabel* label : Box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts;
    }
};

TEST(AboutBox, ShowsTheProductTheAuthorAndTheirLinks)
{
    AboutFixture f;
    EXPECT_EQ(f.Box->windowTitle(), QStringLiteral("About"));
    const QStringList texts = f.LabelTexts();
    for (const char* expected : {ProductName, ProductVersion, CopyrightNotice, AuthorName, "e-mail:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(f.Box->findChildren<QGroupBox*>().size(), 2);
    int icons = 0;
    for (const QLabel* label : f.Box->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            ++icons;
    EXPECT_EQ(icons, 2);
    ASSERT_NE(f.EmailLink, nullptr);
    ASSERT_NE(f.WebLink, nullptr);
    ASSERT_NE(f.Ok, nullptr);
    EXPECT_EQ(f.EmailLink->accessibleName(), QString::fromUtf8(AuthorEmail));
    EXPECT_EQ(f.WebLink->accessibleName(), QString::fromUtf8(AuthorWebAddress));
    EXPECT_EQ(f.Ok->text(), QStringLiteral("&Ok"));
    EXPECT_TRUE(f.Ok->hasFocus());
}

TEST(AboutBox, EveryChildFitsInsideTheBox)
{
    AboutFixture f;
    const QRect inside = f.Box->rect();
    for (const QWidget* child : f.Box->findChildren<QWidget*>())
        EXPECT_TRUE(inside.contains(child->geometry())) << child->metaObject()->className() << " "
                                                        << child->objectName().toStdString();
    // Each text is wide enough for its line.
    for (const QLabel* label : f.Box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
        }
    }
}

TEST(AboutBox, ClicksAndDoubleClicksOpenTheLinksAndLeaveTheBoxOpen)
{
    AboutFixture f;
    QTest::mouseClick(f.EmailLink, Qt::LeftButton);
    QTest::mouseClick(f.WebLink, Qt::LeftButton);
    // The right click must add nothing: three clicks, two recorded links.
    QTest::mouseClick(f.WebLink, Qt::RightButton);
    const std::vector<QUrl> expected{QUrl(QStringLiteral("mailto:") + QString::fromUtf8(AuthorEmail)),
                                     QUrl(QString::fromUtf8(AuthorWebAddress))};
    EXPECT_EQ(f.Opened, expected);
    EXPECT_EQ(f.Opened.at(0).toString(), QStringLiteral("mailto:") + QString::fromUtf8(AuthorEmail));
    EXPECT_EQ(f.Opened.at(1).toString(), QString::fromUtf8(AuthorWebAddress));
    EXPECT_TRUE(f.Box->isVisible());

    // A double click as the window system delivers it (press, release,
    // press): each press opens the link, as the first click and the
    // double click of the original each did.
    f.Opened.clear();
    // The double click goes to the native window, not to the link widget, so its position has to
    // be in the box's coordinates.
    const QPoint inWindow = f.EmailLink->mapTo(f.Box.get(), f.EmailLink->rect().center());
    QTest::mouseDClick(f.Box->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    EXPECT_EQ(f.Opened, std::vector<QUrl>(2, expected.at(0)));
    EXPECT_TRUE(f.Box->isVisible());
}

TEST(AboutBox, HandCursorOverTheLinksOnly)
{
    AboutFixture f;
    EXPECT_EQ(f.EmailLink->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.WebLink->cursor().shape(), Qt::PointingHandCursor);
    // Qt sets this attribute on a widget given its own cursor. Were it set on the box, children
    // without a cursor would inherit that one.
    EXPECT_FALSE(f.Box->testAttribute(Qt::WA_SetCursor));
    for (const QWidget* child : f.Box->findChildren<QWidget*>()) {
        if (child == f.EmailLink || child == f.WebLink)
            continue;
        EXPECT_FALSE(child->testAttribute(Qt::WA_SetCursor)) << child->metaObject()->className();
        EXPECT_EQ(child->cursor().shape(), Qt::ArrowCursor) << child->metaObject()->className();
    }
    // Other widgets keep the arrow: the hand is no class-wide setting.
    QLabel unrelated(QStringLiteral("text"));
    EXPECT_EQ(unrelated.cursor().shape(), Qt::ArrowCursor);
}

TEST(AboutBox, LinksAreDarkBlueCentredAndUnderlinedAcrossTheirWidth)
{
    AboutFixture f;
    for (QWidget* link : {f.EmailLink, f.WebLink}) {
        const QImage image = link->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grabbed image is in device pixels and the widget's width in logical ones: an image
        // 200 wide from a link 100 wide gives a scale of 2.
        const int scale = image.width() / link->width();
        ASSERT_GE(scale, 1);
        const int bottom = image.height() - 1;
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, bottom), qRgb(0, 0, 192)) << "underline pixel " << x;
        // Text pixels (anything away from the background above the
        // underline) are blue-ish and their extent is centred.
        const QRgb background = image.pixel(0, 0);
        // The extent starts out inverted, so if no pixel differs from the background, left stays
        // greater than right and the assertion after the loops fails.
        int left = image.width();
        int right = -1;
        // The rows next to the bottom are left out so that the underline doesn't count as text. It
        // spans the full width and would make any text look centred.
        for (int y = 0; y < bottom - scale; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    EXPECT_GE(qBlue(image.pixel(x, y)), qRed(image.pixel(x, y)));
                }
            }
        }
        ASSERT_LE(left, right) << "some text was drawn";
        // Compares the left margin with the right one: in an image 100 wide with text from 10 to
        // 89, both are 10. The tolerance is three logical pixels.
        EXPECT_NEAR(left, image.width() - 1 - right, 3 * scale) << "centred";
    }
}

TEST(AboutBox, OkEnterEscapeAndTheCloseBoxCloseIt)
{
    // Each case is a way to close the box and the result it must leave. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    const struct {
        const char* Name;
        void (*Close)(AboutFixture&);
        int Result;
    } cases[] = {
        {"Ok", [](AboutFixture& f) { QTest::mouseClick(f.Ok, Qt::LeftButton); }, QDialog::Accepted},
        {"Enter", [](AboutFixture& f) { QTest::keyClick(f.Box.get(), Qt::Key_Return); }, QDialog::Accepted},
        {"Keypad Enter", [](AboutFixture& f) { QTest::keyClick(f.Box.get(), Qt::Key_Enter); }, QDialog::Accepted},
        {"Escape", [](AboutFixture& f) { QTest::keyClick(f.Box.get(), Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](AboutFixture& f) { f.Box->close(); }, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        AboutFixture f;
        ASSERT_TRUE(f.Box->isVisible());
        // -1 is neither Accepted nor Rejected, so the result checked below must have been set by
        // the closing itself. Rejected is 0, the value a dialog starts with, and would otherwise
        // match even if closing set nothing.
        f.Box->setResult(-1);
        c.Close(f);
        EXPECT_FALSE(f.Box->isVisible());
        EXPECT_EQ(f.Box->result(), c.Result);
        EXPECT_TRUE(f.Opened.empty());
    }
}

TEST(AboutBox, KeepsItsSizeAndCarriesTheAppIcon)
{
    AboutFixture f;
    EXPECT_EQ(f.Box->minimumSize(), f.Box->maximumSize()) << "a fixed frame";
    EXPECT_FALSE(f.Box->windowIcon().isNull());
    const QIcon icon = AppIcon();
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    // A pixmap can come back smaller than the size asked for, so being non-null is not enough
    // here.
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
}

TEST(ShowAboutBox, RunsTheBoxModallyCentredOnTheScreen)
{
    QWidget owner;
    owner.setGeometry(10, 20, 200, 100);  // far from the centre: the box ignores it
    owner.show();
    QRect shown;
    bool wasModal = false;
    // Queued before the call below, which blocks until the box closes. The box's own event loop
    // runs this lambda, and reject() ends that loop. The geometry and modality are copied out here
    // because the box is open only now.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        wasModal = box->isModal();
        shown = box->frameGeometry();
        box->reject();
    });
    ShowAboutBox(&owner);
    EXPECT_TRUE(wasModal);
    const QRect screen = owner.screen()->geometry();
    // One pixel of difference is allowed because centres are whole numbers, and an odd difference
    // in size can't be split evenly.
    EXPECT_LE(std::abs(shown.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - screen.center().y()), 1);
    EXPECT_TRUE(owner.isVisible()) << "the owner carries on";
}

}  // namespace
