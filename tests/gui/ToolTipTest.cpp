#include "app/ToolTip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QWidget>

#include <cstring>

namespace {

TEST(SuggestWidthHelpText, HasFourParagraphsAndKeepsItsQuotes)
{
    const QString text = QString::fromLatin1(SuggestWidthHelpText);
    EXPECT_EQ(std::strlen(SuggestWidthHelpText), 666u);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Raster images with some physical size")));
    EXPECT_TRUE(text.contains(QStringLiteral("The \"Suggest width\" button find the nearest (to currently defined by "
                                             "\"Width\", \"Zoom\" and \"Resolution\") width,")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nThe minimum possible size is when module is exactly 1 pixel wide.")));
}

// Two "Suggest width" buttons in a window, each with its tip.
struct TipFixture {
    QWidget Window;
    QPushButton* First = new QPushButton(QStringLiteral("Suggest width"), &Window);
    QPushButton* Second = new QPushButton(QStringLiteral("Suggest width"), &Window);
    ToolTipWindow* FirstTip;
    ToolTipWindow* SecondTip;

    explicit TipFixture(const QString& text = QString::fromLatin1(SuggestWidthHelpText))
    {
        First->setGeometry(90, 195, 83, 24);
        Second->setGeometry(90, 236, 83, 24);
        Window.resize(400, 300);
        Window.show();
        FirstTip = CreateToolTip(First, text);
        SecondTip = CreateToolTip(Second, text);
    }

    static void Enter(QWidget* button)
    {
        const QPointF local(10, 10);
        QEnterEvent event(local, local, button->mapToGlobal(local));
        QApplication::sendEvent(button, &event);
    }

    static void Leave(QWidget* button)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
};

TEST(CreateToolTip, ShowsTheWholeTextAsPlainTextAtOnceAndWrappedAt300Pixels)
{
    TipFixture f;
    ASSERT_NE(f.FirstTip, nullptr);
    EXPECT_FALSE(f.FirstTip->isVisible());
    TipFixture::Enter(f.First);
    ASSERT_TRUE(f.FirstTip->isVisible()) << "shown on entry, without waiting";
    EXPECT_EQ(f.FirstTip->text(), QString::fromLatin1(SuggestWidthHelpText));
    EXPECT_EQ(f.FirstTip->textFormat(), Qt::PlainText);
    EXPECT_TRUE(f.FirstTip->wordWrap());
    EXPECT_TRUE(f.FirstTip->windowFlags().testFlag(Qt::ToolTip));
    const int textWidth = f.FirstTip->contentsRect().width() - 2 * f.FirstTip->margin();
    EXPECT_LE(textWidth, ToolTipMaxWidth);
    EXPECT_GT(textWidth, ToolTipMaxWidth - 20) << "long paragraphs use the whole width";

    // The text fits the window when laid out at its width: the height holds
    // at least one line per paragraph plus the wrapped lines.
    const QFontMetrics metrics(f.FirstTip->font());
    EXPECT_GE(f.FirstTip->contentsRect().height(), 8 * metrics.lineSpacing());
    EXPECT_FALSE(f.SecondTip->isVisible());
}

TEST(CreateToolTip, StaysUp32767MillisecondsOrUntilThePointerLeaves)
{
    TipFixture f;
    TipFixture::Enter(f.First);
    ASSERT_TRUE(f.FirstTip->isVisible());
    EXPECT_TRUE(f.FirstTip->AutoPopTimer().isActive());
    EXPECT_TRUE(f.FirstTip->AutoPopTimer().isSingleShot());
    EXPECT_EQ(f.FirstTip->AutoPopTimer().interval(), 32767);

    TipFixture::Leave(f.First);
    EXPECT_FALSE(f.FirstTip->isVisible());
    EXPECT_FALSE(f.FirstTip->AutoPopTimer().isActive());

    // The timer's end takes the tip down by itself.
    TipFixture::Enter(f.First);
    ASSERT_TRUE(f.FirstTip->isVisible());
    QMetaObject::invokeMethod(const_cast<QTimer*>(&f.FirstTip->AutoPopTimer()), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(f.FirstTip->isVisible());
}

TEST(CreateToolTip, SwitchesToTheOtherButtonsTipWithoutDelay)
{
    TipFixture f;
    TipFixture::Enter(f.First);
    TipFixture::Leave(f.First);
    TipFixture::Enter(f.Second);
    EXPECT_FALSE(f.FirstTip->isVisible());
    EXPECT_TRUE(f.SecondTip->isVisible());
}

TEST(CreateToolTip, ShowsAlsoWhenTheWindowIsNotActive)
{
    TipFixture f;
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(f.Window.isActiveWindow());
    TipFixture::Enter(f.Second);
    EXPECT_TRUE(f.SecondTip->isVisible());
}

TEST(CreateToolTip, ShowsMarkupAndAmpersandsAsTheyAre)
{
    // Text that Qt would otherwise take for rich text or a mnemonic.
    const QString text = QStringLiteral("<b>Save & Copy</b>\n&Width");
    TipFixture f(text);
    TipFixture::Enter(f.First);
    EXPECT_EQ(f.FirstTip->text(), text);
    EXPECT_EQ(f.FirstTip->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.FirstTip->buddy(), nullptr) << "no mnemonic processing";
    // Short lines: the tip is no wider than the longer line needs.
    const QFontMetrics metrics(f.FirstTip->font());
    EXPECT_LE(f.FirstTip->contentsRect().width() - 2 * f.FirstTip->margin(),
              metrics.horizontalAdvance(QStringLiteral("<b>Save & Copy</b>")) + 1);
}

TEST(CreateToolTip, APressOnTheButtonTakesTheTipDown)
{
    TipFixture f;
    TipFixture::Enter(f.First);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), f.First->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.First, &press);
    EXPECT_FALSE(f.FirstTip->isVisible());
}

TEST(CreateToolTip, GoesWithItsButton)
{
    TipFixture f;
    QPointer<ToolTipWindow> tip = f.FirstTip;
    delete f.First;
    EXPECT_TRUE(tip.isNull());
}

}  // namespace
