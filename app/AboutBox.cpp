#include "app/AboutBox.h"

#include "app/DialogLayout.h"
#include "app/FontBaseUnits.h"
#include "generated/ProductIdentity.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <utility>

namespace {

// The box is laid out in dialog units of its own font, so it scales with it.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        units_ = MeasureFontBaseUnits(QFontMetrics(font));
    }

    int X(int x) const { return DialogUnitsToPixelsX(units_, x); }
    int Y(int y) const { return DialogUnitsToPixelsY(units_, y); }
    QRect Rect(int x, int y, int width, int height) const { return {X(x), Y(y), X(width), Y(height)}; }

private:
    DialogBaseUnits units_{};
};

const QColor LinkColor(0, 0, 192);

// A link drawn like a web link: its text centred in the link colour and a
// line across the whole control on its bottom pixel row. Every left press
// opens it, so the first and second press of a double click each open it.
class LinkLabel : public QWidget {
public:
    LinkLabel(QWidget* parent, const QString& text, std::function<void()> open)
        : QWidget(parent), text_(text), open_(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(text);
    }

    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(LinkColor);
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text_);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            open_();
    }

    // Widgets receive the second press of a double click as the double-click
    // event alone; it opens the link once more.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    QString text_;
    std::function<void()> open_;
};

QLabel* MakeCentredText(QWidget* parent, const QString& text, const QRect& where)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(where);
    return label;
}

QLabel* MakeIcon(QWidget* parent, const QPoint& topLeft)
{
    constexpr int IconSize = 32;
    auto* icon = new QLabel(parent);
    icon->setPixmap(AppIcon().pixmap(IconSize, IconSize));
    icon->setGeometry(topLeft.x(), topLeft.y(), IconSize, IconSize);
    return icon;
}

QGroupBox* MakeGroupBox(QWidget* parent, const QRect& where)
{
    auto* box = new QGroupBox(parent);
    box->setGeometry(where);
    return box;
}

}  // namespace

// Outside any namespace: the resource initialiser is declared at file scope.
static void InitialiseResources()
{
    Q_INIT_RESOURCE(lumistrand);
}

void OpenUrlWithDesktop(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

QIcon AppIcon()
{
    // The resources live in a static library, whose registration the linker
    // would drop unless something refers to it.
    static const bool registered = (InitialiseResources(), true);
    (void)registered;
    QIcon icon;
    icon.addFile(QStringLiteral(":/lumistrand/lumistrand-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/lumistrand/lumistrand-32.png"), QSize(32, 32));
    return icon;
}

AboutBox::AboutBox(QWidget* owner, UrlOpener opener)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(AppIcon());
    setModal(true);
    const DialogUnits du(font());
    setFixedSize(du.X(240), du.Y(110));

    MakeGroupBox(this, du.Rect(5, 2, 230, 40));
    MakeCentredText(this, QString::fromUtf8(ProductName), du.Rect(10, 10, 220, 8));
    MakeCentredText(this, QString::fromUtf8(ProductVersion), du.Rect(10, 18, 220, 8));
    MakeCentredText(this, QString::fromUtf8(CopyrightNotice), du.Rect(10, 26, 220, 8));
    MakeGroupBox(this, du.Rect(5, 45, 230, 40));
    // The right icon mirrors the left one, whatever the icon's size, so that
    // both sit inside the group box.
    MakeIcon(this, QPoint(du.X(10), du.Y(10)));
    MakeIcon(this, QPoint(du.X(230) - 32, du.Y(10)));
    MakeCentredText(this, QString::fromUtf8(AuthorName), du.Rect(10, 55, 220, 8));

    // The links are as wide as their texts need (at least their template
    // widths, at most the group box's inside) and stay centred in the box:
    // the web link on its own, "e-mail:" and the e-mail link as one line.
    const QFontMetrics metrics(font());
    const int centre = du.X(120);
    const int widest = du.X(220);
    const auto fitWidth = [&](const QString& text, int templateWidth) {
        return std::min(widest, std::max(du.X(templateWidth), metrics.horizontalAdvance(text) + du.X(4)));
    };
    const QString emailPrompt = QStringLiteral("e-mail:");
    const QString email = QString::fromUtf8(AuthorEmail);
    const QString web = QString::fromUtf8(AuthorWebAddress);
    const int promptWidth = std::max(du.X(20), metrics.horizontalAdvance(emailPrompt) + 1);
    const int emailWidth = std::min(fitWidth(email, 72), widest - promptWidth);
    const int emailLeft = centre - (promptWidth + emailWidth) / 2;

    auto* prompt = new QLabel(emailPrompt, this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    prompt->setGeometry(emailLeft, du.Y(63), promptWidth, du.Y(8));

    const QUrl mailTarget(QStringLiteral("mailto:") + email);
    const QUrl webTarget(web);
    auto* emailLink = new LinkLabel(this, email, [opener, mailTarget] { opener(mailTarget); });
    emailLink->setObjectName(QStringLiteral("EmailLink"));
    emailLink->setGeometry(emailLeft + promptWidth, du.Y(63), emailWidth, du.Y(8));

    const int webWidth = fitWidth(web, 86);
    auto* webLink = new LinkLabel(this, web, [opener, webTarget] { opener(webTarget); });
    webLink->setObjectName(QStringLiteral("WebLink"));
    webLink->setGeometry(centre - webWidth / 2, du.Y(71), webWidth, du.Y(8));

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(du.Rect(82, 90, 75, 15));
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterWindow(this);
}

void ShowAboutBox(QWidget* owner)
{
    AboutBox box(owner);
    // Placed before it shows as well, so that Qt does not centre it over
    // the owner first.
    CenterWindow(&box);
    box.exec();
}
