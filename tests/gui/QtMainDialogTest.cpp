#include "app/DialogTemplate.h"
#include "barcode/BarcodeLayout.h"
#include "app/FiguresLabel.h"
#include "app/FontBaseUnits.h"
#include "app/InterfaceFont.h"
#include "app/PreviewFrame.h"
#include "app/QtMainDialog.h"
#include "app/SaveAsCommand.h"
#include "app/ScanCheckRunner.h"
#include "app/ToolTip.h"
#include "generated/ProductIdentity.h"
#include "settings/SymbolSettings.h"
#include "tests/support/HeapPeak.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QCursor>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <ctime>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Watches for modal windows (message boxes, file dialogs) while a command
// runs its own event loop, records each one and hands it to the next
// scripted action; without an action the window is rejected.
class ModalScript : public QObject {
public:
    using Action = std::function<void(QWidget*)>;

    ModalScript()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
        timer_.start(10);
    }
    void Then(Action action) { actions_.push_back(std::move(action)); }

    QStringList Seen;   // class names, in the order the windows opened

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window counts once it is still the active modal one a poll later:
        // between the closing of its overwrite question and its own closing,
        // within one turn of the question's event loop, the file dialog is
        // the active modal window for an instant, and a poll that fell there
        // would count it again and answer it.
        if (modal != candidate_) {
            candidate_ = modal;
            return;
        }
        if (!modal || modal == last_)
            return;
        last_ = modal;
        Seen << QString::fromUtf8(modal->metaObject()->className());
        Action action = actions_.empty() ? Action([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); })
                                         : actions_.front();
        if (!actions_.empty())
            actions_.pop_front();
        // Outside this slot: the action may open further modal windows.
        QTimer::singleShot(0, modal, [action, modal] {
            action(modal);
            // A failed check inside an action returns early; the window must
            // not stay open and hang the test. Counted from the action's end,
            // so that an action waiting for its window on a loaded machine is
            // not cut short.
            QTimer::singleShot(5000, modal, [modal] {
                if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                    dialog->reject();
            });
        });
    }

    QTimer timer_;
    QPointer<QWidget> candidate_;
    QPointer<QWidget> last_;
    std::deque<Action> actions_;
};

DialogBaseUnits BaseUnitsOf(const QWidget& widget)
{
    return MeasureFontBaseUnits(widget.fontMetrics());
}

const QString Checking = QString::fromUtf8("checking\u2026");

// What zbarimg reads from an image file with the whole EAN/UPC family and
// the add-ons enabled: one line a symbol, sorted. UPC-A is read as its 12
// digits, an ISBN, ISMN or ISSN as its EAN-13, an add-on on a line of its own.
QStringList ReadWithZbar(const QString& path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--nodbus"), QStringLiteral("--quiet"), QStringLiteral("--raw"),
                QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable"), QStringLiteral("-Sean8.enable"),
                QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"), QStringLiteral("-Sean2.enable"),
                QStringLiteral("-Sean5.enable"), path});
    if (!zbar.waitForFinished(60000))
        return {QStringLiteral("zbarimg did not finish")};
    QStringList lines = QString::fromLatin1(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The mnemonic letter of a control's text, lowercase; 0 for none.
char MnemonicOf(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (*c == '&' && c[1] && c[1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
    return 0;
}

// How long a window may take to become active: long enough that only a
// window that never does fails, however loaded the machine.
constexpr int WindowDeadlineMs = 60000;

// A check that takes its time and counts how many run at once.
struct SlowCheck {
    std::chrono::milliseconds Takes;
    std::atomic<int> Running{0};
    std::atomic<int> MostAtOnce{0};
    std::atomic<int> Finished{0};

    ScanCheck operator()(const BarcodeSettings&)
    {
        const int now = ++Running;
        int most = MostAtOnce.load();
        while (now > most && !MostAtOnce.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(Takes);
        --Running;
        ++Finished;
        return {true, ""};
    }
};

} // namespace

class QtMainDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The window remembers choices in the user's settings: these tests keep
    // theirs in a scratch folder, each starting with none.
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        // The interface font the program sets before its window.
        AvoidMonospacedStandInFont();
    }
    void init()
    {
        RememberedSettings().clear();
        dialog_ = std::make_unique<QtMainDialog>();
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    void cleanup() { dialog_.reset(); }

    void startsWithTheDefaultsAndRendersTheSymbol()
    {
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Lumistrand"));
        QCOMPARE(Field(IdValueField)->text(), QStringLiteral("012345678901"));
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("31.35"));
        QCOMPARE(Field(IdHeightField)->text(), QStringLiteral("22.85"));
        QCOMPARE(Field(IdZoomField)->text(), QStringLiteral("100"));
        QCOMPARE(Field(IdImageDpiField)->text(), QStringLiteral("300"));
        QCOMPARE(Field(IdScreenDpiField)->text(), QStringLiteral("72"));
        QCOMPARE(dialog_->Logic().Settings.ValueText, std::string("012345678901"));
        QCOMPARE(dialog_->Logic().PreviewImage.Width, 108);
        QCOMPARE(dialog_->Logic().PreviewImage.Height, 74);
        QCOMPARE(Button(IdSaveAs)->text(), QStringLiteral("&Save as..."));
        for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void placesTheControlsInDialogUnitsOfItsFont()
    {
        const DialogBaseUnits units = BaseUnitsOf(*dialog_);
        QVERIFY(units.CharWidth > 0 && units.CharHeight > 0);
        QCOMPARE(dialog_->size(), QSize(DialogUnitsToPixelsX(units, 380), DialogUnitsToPixelsY(units, 249)));
        for (int id : {IdPreviewFrame, IdSymbolList, IdValueField, IdAddOnField, IdWidthField, IdImageDpiField, IdSuggestImageWidth,
                       IdRecordResolution, IdSuggestScreenWidth, IdAbout, IdCopy, IdSaveAs, IdExit}) {
            const TemplateControl* c = nullptr;
            for (const TemplateControl& t : MainDialogTemplate)
                if (t.Id == id)
                    c = &t;
            const PixelGeometry g = DialogUnitsToPixels(units, c->X, c->Y, c->Width, c->Height);
            const QRect placed = dialog_->Control(id)->geometry();
            if (id == IdPreviewFrame) {
                // The preview keeps its corner and reaches to the window's
                // right edge and down to the button row.
                QCOMPARE(placed.topLeft(), QPoint(g.X, g.Y));
                QCOMPARE(placed.right() + 1, dialog_->width() - 5);
                QVERIFY(placed.bottom() + 1 <= dialog_->height() - 40);
                QVERIFY(placed.bottom() < dialog_->Control(IdAbout)->geometry().top());
            } else if (id == IdExit || id == IdSaveAs || id == IdCopy || id == IdAbout) {
                // The button row keeps its sizes and follows the bottom edge.
                QCOMPARE(placed.size(), QSize(g.Width, g.Height));
                QVERIFY(placed.bottom() < dialog_->height());
                QVERIFY(placed.right() < dialog_->width());
            } else {
                QCOMPARE(placed, QRect(g.X, g.Y, g.Width, g.Height));
            }
        }
        // The arrows take the right end of the zoom field's place.
        const PixelGeometry zoom = DialogUnitsToPixels(units, 10, 120, 32, 12);
        const QRect arrows = dialog_->Control(IdZoomArrows)->geometry();
        QCOMPARE(arrows.left() + arrows.width(), zoom.X + zoom.Width);
        QCOMPARE(Field(IdZoomField)->geometry().left() + Field(IdZoomField)->width(), arrows.left());
        QVERIFY(dialog_->findChild<QLabel*>() != nullptr);
    }

    void resizingMovesThePreviewAndTheButtonsOnly()
    {
        const QSize initial = dialog_->size();
        QCOMPARE(dialog_->minimumSize(), initial);
        std::map<int, QRect> before;
        for (int id : {IdPreviewFrame, IdValueField, IdWidthField, IdSuggestImageWidth, IdAbout, IdCopy, IdSaveAs,
                       IdExit})
            before[id] = dialog_->Control(id)->geometry();

        dialog_->resize(initial + QSize(120, 90));
        QTRY_COMPARE(dialog_->size(), initial + QSize(120, 90));
        const QRect preview = dialog_->Control(IdPreviewFrame)->geometry();
        QCOMPARE(preview.topLeft(), before[IdPreviewFrame].topLeft());
        QCOMPARE(preview.size(), before[IdPreviewFrame].size() + QSize(120, 90));
        for (int id : {IdValueField, IdWidthField, IdSuggestImageWidth})
            QCOMPARE(dialog_->Control(id)->geometry(), before[id]);
        QCOMPARE(dialog_->Control(IdAbout)->geometry(), before[IdAbout].translated(0, 90));
        for (int id : {IdCopy, IdSaveAs, IdExit})
            QCOMPARE(dialog_->Control(id)->geometry(), before[id].translated(120, 90));
    }

    void bothSuggestWidthButtonsExplainThemselves()
    {
        for (int id : {IdSuggestImageWidth, IdSuggestScreenWidth}) {
            const auto tips = dialog_->Control(id)->findChildren<ToolTipWindow*>();
            QCOMPARE(tips.size(), 1);
            QCOMPARE(tips.front()->text(), QString::fromLatin1(SuggestWidthHelpText));
            QCOMPARE(tips.front()->textFormat(), Qt::PlainText);
        }
    }

    void aboutOpensTheAboutBox()
    {
        ModalScript script;
        QString caption;
        script.Then([&caption](QWidget* box) {
            caption = box->windowTitle();
            qobject_cast<QDialog*>(box)->accept();
        });
        Button(IdAbout)->click();
        QCOMPARE(script.Seen.size(), 1);
        QCOMPARE(caption, QStringLiteral("About"));
        QVERIFY(dialog_->isVisible());
    }

    void copyPutsTheImageOnTheClipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        Button(IdCopy)->click();
        WaitForCommand();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasFormat(QStringLiteral("image/png")));
        QVERIFY(data->hasFormat(QStringLiteral("image/bmp")));
        const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
        QCOMPARE(image.size(), QSize(444, 307));
        // Vector programs paste the symbol at its true size: 37.29 mm wide.
        QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        QVERIFY(svg.startsWith("<?xml"));
        QVERIFY(svg.contains("width=\"37.29mm\""));
    }

    // Under the image resolution, its text whole, inside the etched frame of
    // the input column and clear of every other control.
    void theRecordResolutionBoxFitsUnderTheImageResolution()
    {
        auto* box = RecordBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("&Record resolution in file"));
        const QRect placed = box->geometry();
        QVERIFY(placed.top() > Field(IdImageDpiField)->geometry().bottom());
        QVERIFY(placed.top() > Button(IdSuggestImageWidth)->geometry().bottom());
        QVERIFY(placed.bottom() < Field(IdScreenDpiField)->geometry().top());
        QVERIFY2(box->sizeHint().width() <= placed.width(),
                 qPrintable(QStringLiteral("needs %1 pixels, has %2").arg(box->sizeHint().width()).arg(placed.width())));
        QVERIFY(box->sizeHint().height() <= placed.height() + 2);
        QVERIFY(placed.right() < dialog_->Control(IdPreviewFrame)->geometry().left() - 8);
        for (QWidget* other : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != box && other->isVisible() && other->geometry().intersects(placed))
                QFAIL(qPrintable(QStringLiteral("overlaps %1").arg(other->objectName())));
    }

    // Every label, button and check box shows its whole text in the place
    // the template gives it, whichever face the interface font resolves to.
    void everyControlsTextFitsItsPlace()
    {
        for (QWidget* control : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(control); label && !qobject_cast<FiguresLabel*>(control))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                text = button->text();
            else
                continue;
            const QSize needed = control->sizeHint();
            QVERIFY2(needed.width() <= control->width(),
                     qPrintable(QStringLiteral("\"%1\" in %2 needs %3 pixels, has %4")
                                    .arg(text, control->font().family())
                                    .arg(needed.width())
                                    .arg(control->width())));
        }
    }

    // Whatever face fontconfig hands the toolkit's "Sans Serif" (a monospaced
    // one where no DejaVu is installed), the window's font is proportional;
    // a monospaced face named by the desktop stays.
    void theInterfaceFontIsProportionalUnlessAMonospacedOneIsNamed()
    {
        QVERIFY2(!QFontInfo(QApplication::font()).fixedPitch(), qPrintable(QFontInfo(QApplication::font()).family()));
        QVERIFY(!QFontInfo(dialog_->font()).fixedPitch());

        const QFont before = QApplication::font();
        QString monospaced;
        for (const QString& family : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch())
                monospaced = family;
        if (monospaced.isEmpty())
            QSKIP("no monospaced face is installed");
        QApplication::setFont(QFont(monospaced, before.pointSize()));
        AvoidMonospacedStandInFont();
        const QString kept = QApplication::font().family();
        QApplication::setFont(before);
        QCOMPARE(kept, monospaced);
    }

    // On the first time; every click is remembered for the next window, in
    // the settings folder the environment names.
    void theRecordResolutionChoiceIsRemembered()
    {
        QVERIFY(RecordBox()->isChecked());
        QVERIFY(dialog_->Logic().Settings.RecordResolution);
        for (const bool expected : {false, true, false}) {
            QTest::mouseClick(RecordBox(), Qt::LeftButton);
            QCOMPARE(RecordBox()->isChecked(), expected);
            QCOMPARE(dialog_->Logic().Settings.RecordResolution, expected);

            dialog_ = std::make_unique<QtMainDialog>();
            QCOMPARE(RecordBox()->isChecked(), expected);
            QCOMPARE(dialog_->Logic().Settings.RecordResolution, expected);
        }
        QVERIFY(QFile::exists(RememberedSettings().fileName()));
        QVERIFY(RememberedSettings().fileName().startsWith(config_.path() + QDir::separator()));
    }

    // With the box checked the clipboard's PNG states the image resolution.
    void copyStatesTheResolutionWhenTheBoxIsChecked()
    {
        for (const bool checked : {true, false}) {
            if (RecordBox()->isChecked() != checked)
                QTest::mouseClick(RecordBox(), Qt::LeftButton);
            Button(IdCopy)->click();
            WaitForCommand();
            const QMimeData* data = QApplication::clipboard()->mimeData();
            QVERIFY(data);
            const QByteArray png = data->data(QStringLiteral("image/png"));
            QCOMPARE(png.contains("pHYs"), checked);
            const QImage image = QImage::fromData(png, "PNG");
            QCOMPARE(image.size(), QSize(444, 307));
            if (checked)
                QCOMPARE(image.dotsPerMeterX(), 11811);
        }
    }

    void tabOrderIsTheTemplateOrder()
    {
        QStringList order;
        QWidget* w = dialog_->Control(IdSymbolList);
        do {
            if (w->focusPolicy() & Qt::TabFocus && w->isVisible())
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != dialog_->Control(IdSymbolList));
        QStringList expected;
        for (int id : {IdSymbolList, IdValueField, IdAddOnField, IdWidthField, IdHeightField, IdZoomField, IdImageDpiField, IdSuggestImageWidth,
                       IdRecordResolution, IdScreenDpiField, IdSuggestScreenWidth, IdAbout, IdCopy, IdSaveAs, IdExit})
            expected << ControlObjectName(id);
        QCOMPARE(order, expected);
    }

    // Above the value, EAN-13 first and chosen; the value field keeps the
    // first focus, so digits typed as the window opens still go there, and
    // Shift+Tab from it reaches the list.
    void theSymbolListOpensOnEan13AndTheValueKeepsTheFocus()
    {
        auto* list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, QStringList({"EAN-13", "EAN-8", "UPC-A", "UPC-E", "ISBN", "ISMN", "ISSN"}));
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(list->geometry().bottom() < Field(IdValueField)->geometry().top());
        QVERIFY(Field(IdAddOnField)->geometry().left() > Field(IdValueField)->geometry().right());

        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get(), WindowDeadlineMs));
        QCOMPARE(QApplication::focusWidget(), Field(IdValueField));
        // The window's activation selects the whole value: digits replace it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("590123412345"));
        QCOMPARE(Field(IdValueField)->text(), QStringLiteral("590123412345"));
        QCOMPARE(dialog_->Logic().Settings.ValueText, std::string("590123412345"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
    }

    // The keyboard enters what the chosen symbology's forms have and
    // nothing else; a switch keeps what the new one takes.
    void theValueFieldTakesTheChosenSymbologysCharacters()
    {
        const struct {
            int Index;
            const char* Typed;
            const char* Shown;
        } cases[] = {
            {4, "978-0-306-40615-7+51234", "978-0-306-40615-7+51234"},   // ISBN
            {4, "0-306-40615-X", "0-306-40615-X"},
            {6, "0317-847X 00+05", "0317-847X 00+05"},                   // ISSN
            {5, "M-060-11561-5", "M-060-11561-5"},                       // ISMN
            {0, "a-X 59012341234M5", "590123412345"},                    // EAN-13
            {1, "9638-5074", "96385074"},                                // EAN-8
        };
        auto* list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
        for (const auto& c : cases) {
            list->setFocus();
            while (list->currentIndex() != c.Index)
                QTest::keyClick(list, list->currentIndex() < c.Index ? Qt::Key_Down : Qt::Key_Up);
            QLineEdit* value = Field(IdValueField);
            value->setFocus();
            value->selectAll();
            QTest::keyClick(value, Qt::Key_Delete);
            QTest::keyClicks(value, QString::fromLatin1(c.Typed));
            QCOMPARE(value->text(), QString::fromLatin1(c.Shown));
            QCOMPARE(dialog_->Logic().Settings.ValueText, std::string(c.Shown));
        }
        // From the ISBN's form to EAN-13's, through EAN-8 and UPC-A on the
        // way: the hyphens go, the digits stay.
        ReplaceField(IdValueField, "");
        list->setFocus();
        while (list->currentIndex() != 4)
            QTest::keyClick(list, Qt::Key_Down);
        ReplaceField(IdValueField, "978-0-306-40615-7");
        while (list->currentIndex() != 0)
            QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(Field(IdValueField)->text(), QStringLiteral("9780306406157"));
    }

    // The next window opens on the symbology chosen last, its width that of
    // the start width's modules, the value field still first to take keys.
    void theSymbolChoiceIsRemembered()
    {
        const struct {
            int Downs;          // from the entry chosen before
            const char* Name;
            const char* Width;
        } choices[] = {{3, "UPC-E", "16.83"}, {-3, "EAN-13", "31.35"}, {1, "EAN-8", "22.11"}};
        for (const auto& choice : choices) {
            auto* list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
            list->setFocus();
            for (int i = 0; i < std::abs(choice.Downs); ++i)
                QTest::keyClick(list, choice.Downs > 0 ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(list->currentText(), QString::fromLatin1(choice.Name));

            dialog_ = std::make_unique<QtMainDialog>();
            dialog_->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
            list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
            QCOMPARE(list->currentText(), QString::fromLatin1(choice.Name));
            QCOMPARE(QString::fromUtf8(SymbologyDisplayName(dialog_->Logic().Settings.Kind).data()),
                     QString::fromLatin1(choice.Name));
            QCOMPARE(Field(IdWidthField)->text(), QString::fromLatin1(choice.Width));
            QCOMPARE(dialog_->focusWidget(), Field(IdValueField));
        }
    }

    // No two controls share a mnemonic; the new labels' take the focus to
    // their controls. Both new controls explain themselves.
    void theSymbolAndAddOnLabelsHaveTheirOwnMnemonicsAndTips()
    {
        std::map<char, std::string> taken;
        for (const TemplateControl& c : MainDialogTemplate) {
            const char letter = MnemonicOf(c.Text);
            if (!letter)
                continue;
            QVERIFY2(taken.emplace(letter, c.Text).second,
                     qPrintable(QStringLiteral("%1 and %2 share Alt+%3").arg(c.Text, taken[letter].c_str()).arg(letter)));
        }
        QVERIFY(taken.count('y') && taken.count('d'));

        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get(), WindowDeadlineMs));
        QTest::keyClick(dialog_.get(), Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Field(IdAddOnField));
        QTest::keyClick(dialog_.get(), Qt::Key_Y, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog_->Control(IdSymbolList));

        for (int id : {IdSymbolList, IdAddOnField}) {
            const auto tips = dialog_->Control(id)->findChildren<ToolTipWindow*>();
            QCOMPARE(tips.size(), 1);
            QVERIFY(!tips.front()->text().isEmpty());
            QCOMPARE(tips.front()->textFormat(), Qt::PlainText);
        }
    }

    // Every entry of the list in turn, chosen from the keyboard, with a
    // value of its own: the preview (whole modules at 150 dpi) and the file
    // Save writes read back as the number and its add-on.
    void everySymbologyPreviewsAndSavesWhatItReads()
    {
        const struct {
            const char* Value;
            const char* AddOn;
            QStringList Reads;   // sorted, as ReadWithZbar gives them
        } entries[] = {
            {"590123412345", "", {"5901234123457"}},
            {"9638507", "", {"96385074"}},
            {"01234567890", "12", {"012345678905", "12"}},
            {"0123456", "", {"01234565"}},
            {"978-0-306-40615-7", "51234", {"51234", "9780306406157"}},
            {"979-0-060-11561-5", "", {"9790060115615"}},
            {"0317-8471 00+05", "", {"05", "9770317847001"}},
        };
        QCOMPARE(std::size(entries), AllSymbologies.size());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        dialog_->resize(dialog_->minimumSize() + QSize(300, 100));
        ReplaceField(IdScreenDpiField, "150");
        auto* list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
        for (std::size_t i = 0; i < AllSymbologies.size(); ++i) {
            const QString name = QString::fromUtf8(SymbologyDisplayName(AllSymbologies[i]).data(),
                                                   static_cast<qsizetype>(SymbologyDisplayName(AllSymbologies[i]).size()));
            if (i > 0) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Down);
            }
            QCOMPARE(list->currentText(), name);
            QCOMPARE(dialog_->Logic().Settings.Kind, AllSymbologies[i]);
            ReplaceField(IdValueField, entries[i].Value);
            ReplaceField(IdAddOnField, entries[i].AddOn);
            QCOMPARE(Field(IdValueField)->text(), QString::fromLatin1(entries[i].Value));
            QTest::mouseClick(Button(IdSuggestScreenWidth), Qt::LeftButton);

            const BarcodeImage& preview = dialog_->Logic().PreviewImage;
            QVERIFY(preview.Pixels);
            const QString previewFile = folder.filePath(QStringLiteral("preview-%1.png").arg(i));
            QVERIFY(QImage(preview.Pixels, preview.Width, preview.Height, ImageStride(preview.Width),
                           QImage::Format_BGR888)
                        .save(previewFile));
            QCOMPARE(ReadWithZbar(previewFile), entries[i].Reads);

            const QString saved = folder.filePath(QStringLiteral("saved-%1.png").arg(i));
            ModalScript script;
            script.Then([&](QWidget* w) {
                auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                edit->setText(saved);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
            WaitForCommand();
            QCOMPARE(script.Seen, QStringList{"QFileDialog"});
            QCOMPARE(ReadWithZbar(saved), entries[i].Reads);
        }
    }

    // On an X server too: UPC-A with a 2-digit add-on keeps EAN-13's module
    // (both are 95 modules wide), and its image is wider than EAN-13's 444
    // pixels by the add-on: 138 modules of 3.898 pixels at least. The
    // check reads both the number and the add-on.
    void theFiguresLineFollowsUpcAWithAnAddOn()
    {
        auto* list = qobject_cast<QComboBox*>(dialog_->Control(IdSymbolList));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("UPC-A"));
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("31.35"));
        ReplaceField(IdValueField, "01234567890");
        ReplaceField(IdAddOnField, "12");
        QTRY_VERIFY_WITH_TIMEOUT(!FiguresText().endsWith(Checking), 60000);
        const QRegularExpression figures(QString::fromUtf8(
            "^(\\d+) \u00D7 (\\d+) px \u00B7 module 3\\.898 px \u00B7 100 % \u00B7 scans$"));
        const QRegularExpressionMatch match = figures.match(FiguresText());
        QVERIFY2(match.hasMatch(), qPrintable(FiguresText()));
        QVERIFY2(match.captured(1).toInt() >= 538, qPrintable(FiguresText()));
    }

    void aThirteenthDigitIsCutWhereverItIsTyped()
    {
        QLineEdit* value = Field(IdValueField);
        value->setFocus();
        QTest::keyClick(value, Qt::Key_End);
        QTest::keyClick(value, Qt::Key_2);
        QCOMPARE(value->text(), QStringLiteral("012345678901"));
        QCOMPARE(value->cursorPosition(), 12);

        QTest::keyClick(value, Qt::Key_Home);
        QTest::keyClick(value, Qt::Key_9);
        QCOMPARE(value->text(), QStringLiteral("901234567890"));
        QCOMPARE(value->cursorPosition(), 1);
        QCOMPARE(dialog_->Logic().Settings.ValueText, std::string("901234567890"));
    }

    void valueAndZoomTakeOnlyDigitsFromTheKeyboard()
    {
        for (int id : {IdValueField, IdZoomField, IdAddOnField}) {
            QLineEdit* field = Field(id);
            const QString before = field->text();
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral("a,.-"));
            QCOMPARE(field->text(), before);
        }
        // The width field takes anything: a comma is skipped when read.
        QLineEdit* width = Field(IdWidthField);
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("31,35"));
        QCOMPARE(width->text(), QStringLiteral("1000"));
        QCOMPARE(dialog_->Logic().Settings.WidthMm, 1000.0);
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("-3"));
        QCOMPARE(width->text(), QStringLiteral("0"));
        width->selectAll();
        QTest::keyClick(width, Qt::Key_Delete);
        QCOMPARE(width->text(), QString());
        QCOMPARE(dialog_->Logic().Settings.WidthMm, 0.0);
    }

    void movingTheFocusReadsTheFields()
    {
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
        QLineEdit* width = Field(IdWidthField);
        width->setFocus();
        QVERIFY(width->hasFocus());
        const double before = dialog_->Logic().Settings.WidthMm;
        width->setText(QStringLiteral("40"));   // no notification of its own
        QCOMPARE(dialog_->Logic().Settings.WidthMm, before);
        QTest::keyClick(width, Qt::Key_Tab);
        QVERIFY(Field(IdHeightField)->hasFocus());
        QCOMPARE(dialog_->Logic().Settings.WidthMm, 40.0);
    }

    void zoomArrowsAndArrowKeysStepTheZoom()
    {
        auto* up = dialog_->findChild<QToolButton*>(QStringLiteral("zoomUp"));
        auto* down = dialog_->findChild<QToolButton*>(QStringLiteral("zoomDown"));
        QVERIFY(up && down);
        QLineEdit* zoom = Field(IdZoomField);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(zoom->text(), QStringLiteral("105"));
        QTest::keyClick(zoom, Qt::Key_Up);
        QCOMPARE(zoom->text(), QStringLiteral("110"));
        zoom->selectAll();
        QTest::keyClicks(zoom, QStringLiteral("103"));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(zoom->text(), QStringLiteral("95"));
        QTest::keyClick(zoom, Qt::Key_Down);
        QCOMPARE(zoom->text(), QStringLiteral("90"));
        QCOMPARE(dialog_->Logic().Settings.ZoomPercent, 90.0);

        zoom->selectAll();
        QTest::keyClicks(zoom, QStringLiteral("1000"));
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(zoom->text(), QStringLiteral("1000"));
        zoom->selectAll();
        QTest::keyClicks(zoom, QStringLiteral("0"));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(zoom->text(), QStringLiteral("0"));
    }

    void suggestWidthButtonsWriteTheFieldTheWidthFollows()
    {
        QTest::mouseClick(Button(IdSuggestImageWidth), Qt::LeftButton);
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("32.17"));
        QCOMPARE(dialog_->Logic().Settings.WidthMm, static_cast<double>(32.17f));
        QTest::mouseClick(Button(IdSuggestImageWidth), Qt::LeftButton);
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("32.17"));
        QCOMPARE(dialog_->Logic().Settings.WidthMm, static_cast<double>(32.17f));
        QTest::mouseClick(Button(IdSuggestScreenWidth), Qt::LeftButton);
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("33.51"));
        QCOMPARE(dialog_->Logic().PreviewImage.Width, 116);
    }

    void enterDoesNothing()
    {
        for (int id : {IdValueField, IdWidthField, IdZoomField}) {
            QTest::keyClick(Field(id), Qt::Key_Return);
            QTest::keyClick(Field(id), Qt::Key_Enter, Qt::KeypadModifier);
        }
        Button(IdSaveAs)->setFocus();
        QTest::keyClick(Button(IdSaveAs), Qt::Key_Return);
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Field(IdValueField)->text(), QStringLiteral("012345678901"));
    }

    void escapeAndTheCloseBoxEndWithOne()
    {
        QTest::keyClick(Field(IdWidthField), Qt::Key_Escape);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), 1);

        dialog_->setResult(0);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
        QVERIFY(dialog_->close());
        QCOMPARE(dialog_->result(), 1);

        dialog_->setResult(0);
        dialog_->show();
        QTest::mouseClick(Button(IdExit), Qt::LeftButton);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), 1);
    }

    void saveWithElevenDigitsShowsTheErrorBoxAndNoFileDialog()
    {
        QLineEdit* value = Field(IdValueField);
        QTest::keyClick(value, Qt::Key_End);
        QTest::keyClick(value, Qt::Key_Backspace);
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            QCOMPARE(box->parentWidget(), dialog_.get());
            box->accept();
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        QCOMPARE(script.Seen, QStringList{"QMessageBox"});
        QCOMPARE(text, QStringLiteral("Barcode cannot be generated"));
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void theSaveDialogOffersTheTypesInOrderAndCancelShowsNothing()
    {
        ModalScript script;
        script.Then([](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            QVERIFY(files);
            QCOMPARE(files->windowTitle(), QStringLiteral("Save"));
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(files->nameFilters(), QStringList({"PNG files (*.png)", "JPEG files (*.jpg)", "Targa files (*.tga)",
                                                   "PDF document (*.pdf)", "SVG image (*.svg)", "EPS image (*.eps)"}));
            QCOMPARE(files->selectedNameFilter(), QStringLiteral("PNG files (*.png)"));
            QCOMPARE(files->defaultSuffix(), QStringLiteral("png"));
            QVERIFY(!files->testOption(QFileDialog::DontConfirmOverwrite));
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QCOMPARE(name->text(), QStringLiteral("0123456789012.png"));
            files->reject();
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        QCOMPARE(script.Seen, QStringList{"QFileDialog"});
    }

    // The 13 digits of the value, first as a PNG in the file dialog's own
    // folder, then with the type and in the folder of the last file saved,
    // also in the next window; a folder gone since leaves the dialog's own.
    void saveProposesTheDigitsInTheLastFolderAsTheLastType()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        struct Proposal {
            QString Name;
            QString Folder;
            QString Type;
            QString Suffix;
        };
        const auto propose = [this](const std::function<void(QFileDialog*)>& then) {
            Proposal seen;
            ModalScript script;
            script.Then([&](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                QVERIFY(files);
                seen = {files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                        files->directory().absolutePath(), files->selectedNameFilter(), files->defaultSuffix()};
                then(files);
            });
            QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
            WaitForCommand();
            return seen;
        };
        const auto cancel = [](QFileDialog* files) { files->reject(); };
        const QString dialogsOwnFolder = propose(cancel).Folder;

        Proposal first = propose([&](QFileDialog* files) {
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(folder.filePath(QStringLiteral("label.svg")));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QCOMPARE(first.Name, QStringLiteral("0123456789012.png"));
        QCOMPARE(first.Folder, dialogsOwnFolder);
        QCOMPARE(first.Type, QStringLiteral("PNG files (*.png)"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("label.svg"))));

        const QString folderPath = QDir(folder.path()).absolutePath();
        const Proposal expected{QStringLiteral("5901234123457.svg"), folderPath, QStringLiteral("SVG image (*.svg)"),
                                QStringLiteral("svg")};
        for (const bool nextWindow : {false, true}) {
            if (nextWindow) {
                dialog_ = std::make_unique<QtMainDialog>();
                dialog_->show();
                QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
            }
            ReplaceField(IdValueField, "590123412345");
            const Proposal next = propose(cancel);
            QCOMPARE(next.Name, expected.Name);
            QCOMPARE(next.Folder, expected.Folder);
            QCOMPARE(next.Type, expected.Type);
            QCOMPARE(next.Suffix, expected.Suffix);
        }
        QVERIFY(RememberedSettings().fileName().startsWith(config_.path() + QDir::separator()));
        QVERIFY(QFile::exists(RememberedSettings().fileName()));

        QVERIFY(folder.remove());
        const Proposal gone = propose(cancel);
        QCOMPARE(gone.Name, QStringLiteral("5901234123457.svg"));
        QVERIFY2(gone.Folder != folderPath, qPrintable(gone.Folder));
    }

    // Ctrl+Shift+C and Ctrl+S run Copy and Save from whichever field has the
    // focus; Ctrl+C in a field still copies the field's text.
    void ctrlShiftCCopiesAndCtrlSSaves()
    {
        QLineEdit* value = Field(IdValueField);
        value->setFocus();
        value->selectAll();
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("012345678901"));
        QVERIFY(!QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));

        QLineEdit* width = Field(IdWidthField);
        width->setFocus();
        QTest::keyClick(width, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        WaitForCommand();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(QStringLiteral("image/png")));
        QCOMPARE(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG").size(), QSize(444, 307));

        ModalScript script;
        QTest::keyClick(width, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.Seen, QStringList{"QFileDialog"});
    }

    void aNameWithoutExtensionGetsTheSelectedTypes()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString typed = folder.filePath(QStringLiteral("code"));
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);   // the user picks Targa
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(files->defaultSuffix(), QStringLiteral("tga"));
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            name->selectAll();   // the proposed name goes
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        WaitForCommand();
        QCOMPARE(script.Seen, QStringList{"QFileDialog"});
        QFile saved(typed + QStringLiteral(".tga"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray header = saved.read(18);
        QCOMPARE(static_cast<unsigned char>(header[12]) | static_cast<unsigned char>(header[13]) << 8, 444);
    }

    // The name's extension picks the format, whatever type is selected; a
    // name without one gets the selected type's, also a vector type's.
    void vectorNamesWriteVectorFiles()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const struct {
            const char* Typed;
            bool PickLastType;
            const char* Saved;
            QByteArray Start;
        } cases[] = {
            {"code.pdf", false, "code.pdf", "%PDF-1.4\n"},
            {"code.svg", false, "code.svg", "<?xml"},
            {"label", true, "label.eps", "%!PS-Adobe-3.0 EPSF-3.0\n"},
        };
        for (const auto& c : cases) {
            const QString typed = folder.filePath(QString::fromLatin1(c.Typed));
            ModalScript script;
            // On an X server the dialog's window becomes active some time
            // after it is shown, and the name field's completer pops up when
            // the folder's listing arrives; keys typed meanwhile go astray.
            // So the script waits for the window, picks the type on its list
            // as a user does, and enters the name through the dialog itself.
            script.Then([&](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                QVERIFY(files);
                QVERIFY(QTest::qWaitForWindowActive(files, WindowDeadlineMs));
                if (c.PickLastType) {
                    auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                    QVERIFY(types);
                    QTest::keyClick(types, Qt::Key_End);
                    QCOMPARE(files->selectedNameFilter(), files->nameFilters().last());
                    QCOMPARE(files->defaultSuffix(), QStringLiteral("eps"));
                }
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(typed);   // the proposed name goes
                static_cast<QDialog*>(files)->accept();   // the file dialog's own, as its Save button
            });
            QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
            WaitForCommand();
            QCOMPARE(script.Seen, QStringList{"QFileDialog"});
            QFile saved(folder.filePath(QString::fromLatin1(c.Saved)));
            QVERIFY2(saved.open(QIODevice::ReadOnly), c.Saved);
            QVERIFY2(saved.readAll().startsWith(c.Start), c.Saved);
        }
    }

    void aNameTypedWithPngSelectedIsSavedAsPng()
    {
        QTemporaryDir folder;
        const QString typed = folder.filePath(QStringLiteral("code"));
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        WaitForCommand();
        QCOMPARE(script.Seen, QStringList{"QFileDialog"});
        QFile saved(typed + QStringLiteral(".png"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    }

    // Save into a folder where no file may be made, whoever asks: sysfs
    // refuses a new file even to root, as a read-only folder refuses any
    // other user. The error box keeps its first line and gives the system's
    // reason on the second, the words the command line uses for it.
    void aRefusedSaveShowsTheSystemsReasonOnTheSecondLine()
    {
        const QString name = QStringLiteral("/sys/lumistrand-%1.png").arg(QCoreApplication::applicationPid());
        const QByteArray path = name.toLocal8Bit();
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int error = errno;
        if (fd >= 0) {
            close(fd);
            unlink(path.constData());
            QSKIP("this system lets a file be made in /sys");
        }
        QString text;
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            box->accept();
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        WaitForCommand();
        QCOMPARE(script.Seen, (QStringList{"QFileDialog", "QMessageBox"}));
        QCOMPARE(text, QStringLiteral("Cannot write image file\n") + QString::fromLocal8Bit(std::strerror(error)));
    }

    void theSaveDialogAsksBeforeReplacingAFile()
    {
        QTemporaryDir folder;
        const QString typed = folder.filePath(QStringLiteral("code"));
        QFile existing(typed + QStringLiteral(".png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();

        const auto typeAndAccept = [&](QWidget* w) {
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        };
        const auto answer = [](QMessageBox::StandardButton button) {
            return [button](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                QVERIFY(box->text().contains(QStringLiteral("already exists")));
                box->button(button)->click();
            };
        };
        ModalScript script;
        script.Then(typeAndAccept);
        script.Then(answer(QMessageBox::No));
        script.Then([&](QWidget* w) {   // the file dialog is still open
            QFile untouched(typed + QStringLiteral(".png"));
            QVERIFY(untouched.open(QIODevice::ReadOnly));
            QCOMPARE(untouched.readAll(), QByteArray("keep me"));
            typeAndAccept(w);
        });
        script.Then(answer(QMessageBox::Yes));
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        WaitForCommand();
        QCOMPARE(script.Seen, QStringList({"QFileDialog", "QMessageBox", "QFileDialog", "QMessageBox"}));
        QFile replaced(typed + QStringLiteral(".png"));
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(replaced.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    }

    // Under the preview, as wide, above the button row, also after a resize.
    void theFiguresLineSitsUnderThePreview()
    {
        QWidget* line = dialog_->Control(IdFiguresLine);
        QVERIFY(qobject_cast<FiguresLabel*>(line));
        QCOMPARE(line->focusPolicy(), Qt::NoFocus);
        for (const QSize grow : {QSize(0, 0), QSize(200, 150)}) {
            dialog_->resize(dialog_->minimumSize() + grow);
            QTRY_COMPARE(dialog_->size(), dialog_->minimumSize() + grow);
            const QRect preview = dialog_->Control(IdPreviewFrame)->geometry();
            const QRect placed = line->geometry();
            QCOMPARE(placed.left(), preview.left());
            QCOMPARE(placed.right(), preview.right());
            QVERIFY(placed.top() > preview.bottom());
            QVERIFY(placed.bottom() < dialog_->Control(IdAbout)->geometry().top());
            QVERIFY(placed.height() >= line->sizeHint().height());
        }
        QVERIFY(!FiguresText().isEmpty());
    }

    // What is shown is cut to the line's width; the whole text stays its
    // accessible name and tooltip.
    void aLongFiguresLineIsCutWithAnEllipsis()
    {
        auto* line = qobject_cast<FiguresLabel*>(dialog_->Control(IdFiguresLine));
        const QString text = QString(400, QLatin1Char('8'));
        line->SetFullText(text);
        QCOMPARE(line->accessibleName(), text);
        QCOMPARE(line->toolTip(), text);
        QVERIFY(line->text().endsWith(QString::fromUtf8("\u2026")));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
        dialog_->resize(dialog_->minimumSize() + QSize(4000, 0));
        QTRY_COMPARE(line->text(), text);
    }

    // The line shows the figures of the defaults, and after quick edits
    // those of the settings typed last, with their own check's result.
    void theFiguresLineShowsTheLatestSettings()
    {
        QTRY_VERIFY(!FiguresText().endsWith(Checking));
        QCOMPARE(FiguresText(), QString::fromUtf8("444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 scans"));

        // Each keystroke is a new setting, typed faster than a check takes;
        // at 250 % the suggested width makes every module 10 whole pixels.
        for (const auto& [id, typed] : {std::pair{IdWidthField, "32"}, {IdZoomField, "250"}}) {
            QLineEdit* field = Field(id);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(typed));
        }
        QTest::mouseClick(Button(IdSuggestImageWidth), Qt::LeftButton);
        QCOMPARE(Field(IdWidthField)->text(), QStringLiteral("32.17"));
        QTRY_VERIFY(!FiguresText().endsWith(Checking));
        QCOMPARE(FiguresText(), QString::fromUtf8("1132 \u00D7 769 px \u00B7 module 10 px (whole) \u00B7 256.5 % "
                                                  "(outside 80\u2013200 %) \u00B7 scans"));
        QVERIFY(!dialog_->ScanCheckRunning());
    }

    // Closing the window while a check runs waits for that check alone and
    // shows nothing of it: when the window is gone the check that ran has
    // finished, and the one typed meanwhile never started. The check here
    // takes a second, so that it is still running when the window goes.
    void closingWhileACheckRunsEndsCleanly()
    {
        SlowCheck slow{std::chrono::milliseconds(1000)};
        dialog_ = std::make_unique<QtMainDialog>(nullptr, std::ref(slow));
        dialog_->show();
        QTRY_VERIFY(dialog_->ScanCheckRunning());
        Field(IdImageDpiField)->selectAll();
        QTest::keyClicks(Field(IdImageDpiField), QStringLiteral("600"));   // waits for the running one
        QTest::keyClick(Field(IdImageDpiField), Qt::Key_Escape);
        QVERIFY(!dialog_->isVisible());
        dialog_.reset();
        QCOMPARE(slow.Finished.load(), 1);
        DrainEvents();
        QCOMPARE(slow.Finished.load(), 1);
        QCOMPARE(slow.Running.load(), 0);
    }

    // At most one check at a time; requests that arrive meanwhile give way
    // to the latest, and a delayed one waits for the pause.
    void theScanChecksRunOneAtATimeAndOnlyTheLatestWaits()
    {
        SlowCheck slow{std::chrono::milliseconds(300)};
        std::vector<std::uint64_t> reported;
        ScanCheckRunner runner([&](std::uint64_t generation, const ScanCheck&) { reported.push_back(generation); },
                               nullptr, std::ref(slow));
        const BarcodeSettings settings{};
        runner.Request({1, settings, 0});
        QTRY_VERIFY(runner.Running());
        runner.Request({2, settings, 0});
        runner.Request({3, settings, 0});
        QTRY_COMPARE(reported, (std::vector<std::uint64_t>{1, 3}));
        QCOMPARE(slow.MostAtOnce.load(), 1);

        // Typed again before the pause ended: only the latest runs, after
        // its own pause.
        runner.Request({4, settings, 1000});
        const auto typed = std::chrono::steady_clock::now();
        runner.Request({5, settings, 200});
        QTRY_COMPARE(reported, (std::vector<std::uint64_t>{1, 3, 5}));
        QVERIFY(std::chrono::steady_clock::now() - typed >= std::chrono::milliseconds(200));

        // A cancelled request never starts: without its cancel it would,
        // without a pause, on the next turn of the event loop.
        runner.Request({6, settings, 0});
        runner.Cancel();
        DrainEvents();
        QVERIFY(!runner.Running());
        QCOMPARE(reported, (std::vector<std::uint64_t>{1, 3, 5}));
        QCOMPARE(slow.Finished.load(), 3);
    }

    void destroyingTheRunnerWaitsForItsCheckAndReportsNothing()
    {
        SlowCheck slow{std::chrono::milliseconds(300)};
        int reports = 0;
        auto runner = std::make_unique<ScanCheckRunner>([&](std::uint64_t, const ScanCheck&) { ++reports; }, nullptr,
                                                        std::ref(slow));
        runner->Request({1, BarcodeSettings{}, 0});
        QTRY_VERIFY(runner->Running());
        runner.reset();
        QCOMPARE(slow.Finished.load(), 1);
        DrainEvents();
        QCOMPARE(reports, 0);
    }

    // At the highest screen resolution and 490 % the whole preview would be
    // about a gigabyte, rendered again on every keystroke; the frame shows a
    // few hundred pixels of it. Each keystroke's work on the interface
    // thread, painting included, stays under 100 ms, counted as that
    // thread's processor time so that other programs on a loaded machine do
    // not count against it; the preview's raster stays within the frame's
    // pixels and the process under 300 MB resident (under AddressSanitizer,
    // whose shadow memory and quarantine count as resident: the heap held
    // above what it held before, under the same bound).
    void typingStaysQuickAtTheHighestScreenResolution()
    {
        constexpr double KeystrokeBudgetMs = 100;
        constexpr std::int64_t ResidentBudgetBytes = std::int64_t{300} << 20;
        QVERIFY(ResetPeakResident());
        RestartHeapCount();
        auto* frame = qobject_cast<PreviewFrame*>(dialog_->Control(IdPreviewFrame));
        const struct {
            int Id;
            const char* Keys;   // '<' is Backspace
            bool Replace;
        } edits[] = {
            {IdScreenDpiField, "3000", true}, {IdZoomField, "490", true}, {IdWidthField, "<<35<1", false},
            {IdHeightField, "30", true},      {IdValueField, "<7", false}, {IdZoomField, "<5", false},
        };
        double slowestMs = 0;
        QString slowest;
        for (const auto& edit : edits) {
            QLineEdit* field = Field(edit.Id);
            field->setFocus();
            if (edit.Replace)
                field->selectAll();
            else
                field->end(false);
            for (const char* key = edit.Keys; *key; ++key) {
                const double start = ThreadCpuMs();
                if (*key == '<')
                    QTest::keyClick(field, Qt::Key_Backspace);
                else
                    QTest::keyClick(field, *key);
                QCoreApplication::processEvents();   // the preview's paint
                const double spent = ThreadCpuMs() - start;
                if (spent > slowestMs) {
                    slowestMs = spent;
                    slowest = field->objectName() + QStringLiteral(" \"") + field->text() + QStringLiteral("\"");
                }
                const BarcodeImage& preview = dialog_->Logic().PreviewImage;
                const QRect area = frame->DevicePreviewRect();
                QVERIFY2(preview.Width <= area.width() && preview.Height <= area.height(),
                         qPrintable(QStringLiteral("a preview of %1 x %2 for a frame of %3 x %4")
                                        .arg(preview.Width).arg(preview.Height).arg(area.width()).arg(area.height())));
            }
        }
        QCOMPARE(dialog_->Logic().Settings.ScreenDpi, 3000.0);
        QCOMPARE(dialog_->Logic().Settings.ZoomPercent, 495.0);
        QVERIFY2(slowestMs < KeystrokeBudgetMs,
                 qPrintable(QStringLiteral("%1 ms at %2").arg(slowestMs).arg(slowest)));
        const std::int64_t peak = CanCountHeap() ? HeapPeakBytes() : PeakResidentBytes();
        qInfo("slowest keystroke %.1f ms of processor time, at %s; %lld MB %s at most", slowestMs,
              qPrintable(slowest), static_cast<long long>(peak >> 20), CanCountHeap() ? "more heap" : "resident");
        QVERIFY2(peak > 0 && peak < ResidentBudgetBytes, qPrintable(QStringLiteral("%1 MB").arg(peak >> 20)));
    }

    // Copy and Save of an image of 30 million pixels (3000 dpi, 150 %)
    // render and encode off the interface thread: the click returns at
    // once under a busy cursor, a keystroke is answered while the work
    // runs, no turn of the event loop until the end (the clipboard taking
    // its bytes included) costs the interface thread 100 ms of processor
    // time, and the clipboard and the file end with the whole image. The
    // scan check the new settings start, and the paint they ask for, end
    // first: their turns are not the commands'.
    void copyAndSaveOfAHugeImageLeaveTheWindowAnswering()
    {
        constexpr double LongestTurnMs = 100;
        ReplaceField(IdImageDpiField, "3000");
        ReplaceField(IdZoomField, "150");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog_->ScanCheckRunning(), 60000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const BarcodeSettings settings = dialog_->Logic().Settings;
        BarcodeLayout layout{};
        QVERIFY(ComputeBarcodeLayout(ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.ImageDpi, &layout));
        QVERIFY(std::int64_t{layout.ImageWidth} * layout.ImageHeight > 30'000'000);

        QApplication::clipboard()->setText(QStringLiteral("before"));
        Button(IdCopy)->click();
        QVERIFY2(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor,
                 "no busy cursor");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(dialog_->Logic().CommandRunning);
        AnswersAKeystroke();
        const double copyTurnMs = WaitForCommandTimingTurns();
        QVERIFY2(copyTurnMs < LongestTurnMs, qPrintable(QStringLiteral("a turn of %1 ms").arg(copyTurnMs)));
        QVERIFY(!QApplication::overrideCursor());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QByteArray png = data->data(QStringLiteral("image/png"));
        QCOMPARE(BigEndian32(png, 16), layout.ImageWidth);   // IHDR
        QCOMPARE(BigEndian32(png, 20), layout.ImageHeight);
        const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
        QCOMPARE(LittleEndian32(bmp, 18), layout.ImageWidth);   // BITMAPINFOHEADER
        QCOMPARE(LittleEndian32(bmp, 22), layout.ImageHeight);

        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("huge.png"));
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(Button(IdSaveAs), Qt::LeftButton);
        QCOMPARE(script.Seen, QStringList{"QFileDialog"});
        QVERIFY2(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor,
                 "no busy cursor");
        QVERIFY(dialog_->Logic().CommandRunning);
        AnswersAKeystroke();
        const double saveTurnMs = WaitForCommandTimingTurns();
        QVERIFY2(saveTurnMs < LongestTurnMs, qPrintable(QStringLiteral("a turn of %1 ms").arg(saveTurnMs)));
        qInfo("longest turn of the event loop while Copy worked %.1f ms, while Save worked %.1f ms", copyTurnMs,
              saveTurnMs);
        QVERIFY(!QApplication::overrideCursor());
        QFile saved(name);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray header = saved.read(24);
        QCOMPARE(BigEndian32(header, 16), layout.ImageWidth);
        QCOMPARE(BigEndian32(header, 20), layout.ImageHeight);
    }

    // Settings whose image would exceed the memory an image may take are
    // refused by Copy at once, with the reason, before any work.
    void copyRefusesAnImageBeyondTheLimitAtOnce()
    {
        constexpr double RefusalBudgetMs = 250;
        ReplaceField(IdImageDpiField, "3000");
        ReplaceField(IdWidthField, "1000");
        ReplaceField(IdZoomField, "1000");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QString text;
        bool working = true;
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            working = dialog_->Logic().CommandRunning || QApplication::overrideCursor();
            box->accept();
        });
        const double start = ThreadCpuMs();
        Button(IdCopy)->click();
        const double spentMs = ThreadCpuMs() - start;
        QCOMPARE(script.Seen, QStringList{"QMessageBox"});
        QVERIFY2(text.contains(QStringLiteral("more than the 1024 MB an image may take")), qPrintable(text));
        QVERIFY(!working);
        QVERIFY(!dialog_->Logic().CommandRunning);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        // The box came up within the click, before any render: showing it
        // costs the interface thread 10 to 30 ms of processor time, drawing
        // an image near the limit about half a second. Processor time, not
        // the clock, so that other programs on a loaded machine do not count.
        qInfo("the refusal took %.1f ms of the interface thread's processor time", spentMs);
        QVERIFY2(spentMs < RefusalBudgetMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spentMs)));
    }

    void thePreviewIsPaintedPixelForPixel()
    {
        auto* frame = qobject_cast<PreviewFrame*>(dialog_->Control(IdPreviewFrame));
        QVERIFY(frame);
        const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QRect area = frame->DevicePreviewRect();
        QCOMPARE(shot.size(), frame->size() * frame->devicePixelRatioF());
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2"))
            QCOMPARE(frame->devicePixelRatioF(), 2.0);
        const BarcodeImage& image = dialog_->Logic().PreviewImage;
        const int x0 = area.left() + (area.width() - image.Width) / 2;
        const int y0 = area.top() + (area.height() - image.Height) / 2;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::uint8_t* p = image.Pixels + y * ImageStride(image.Width) + x * 3;
                if (QColor(shot.pixel(x0 + x, y0 + y)) != QColor(p[2], p[1], p[0]))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
            }
        const QColor grey(224, 224, 224);
        QCOMPARE(QColor(shot.pixel(area.left(), area.top())), grey);
        QCOMPARE(QColor(shot.pixel(area.right(), area.bottom())), grey);
        QCOMPARE(QColor(shot.pixel(x0 - 1, y0)), grey);
        QCOMPARE(QColor(shot.pixel(x0 + image.Width, y0 + image.Height - 1)), grey);
    }

private:
    // Copy and Save work off the interface thread; their result is there
    // once the event loop has run their end.
    void WaitForCommand() { QTRY_VERIFY_WITH_TIMEOUT(!dialog_->Logic().CommandRunning, 120000); }
    // Waits for Copy's or Save's end as WaitForCommand does and returns the
    // most processor time the interface thread spent between two ticks of
    // a timer meanwhile: the longest the window could not answer, whatever
    // else the machine is busy with.
    double WaitForCommandTimingTurns()
    {
        QTimer tick;
        double last = ThreadCpuMs();
        double longest = 0;
        connect(&tick, &QTimer::timeout, [&] {
            const double now = ThreadCpuMs();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start(1);
        WaitForCommand();
        QCoreApplication::processEvents();
        return std::max(longest, ThreadCpuMs() - last);
    }
    // A keystroke typed while Copy or Save works is taken at once.
    void AnswersAKeystroke()
    {
        QLineEdit* value = Field(IdValueField);
        value->setFocus();
        value->end(false);
        QTest::keyClick(value, Qt::Key_Backspace);
        QCOMPARE(dialog_->Logic().Settings.ValueText, std::string("01234567890"));
        QTest::keyClick(value, '1');
        QCOMPARE(dialog_->Logic().Settings.ValueText, std::string("012345678901"));
        QVERIFY2(dialog_->Logic().CommandRunning, "the work ended before the keystroke was taken");
    }
    void ReplaceField(int id, const char* text)
    {
        QLineEdit* field = Field(id);
        field->setFocus();
        field->selectAll();
        if (!*text)
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    static std::int32_t BigEndian32(const QByteArray& bytes, int at)
    {
        if (bytes.size() < at + 4)
            return -1;
        const auto byte = [&](int k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
        return static_cast<std::int32_t>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
    }
    static std::int32_t LittleEndian32(const QByteArray& bytes, int at)
    {
        if (bytes.size() < at + 4)
            return -1;
        const auto byte = [&](int k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
        return static_cast<std::int32_t>(byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0));
    }
    // Runs what is posted or due, and what that posts in turn, until a turn
    // of the event loop finds nothing to do: a report that has not come by
    // then is not on its way. Bounded, for the timers that always tick.
    static void DrainEvents()
    {
        constexpr int MostTurns = 100;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (int turn = 0; turn < MostTurns; ++turn) {
            QCoreApplication::sendPostedEvents();
            if (!dispatcher->processEvents(QEventLoop::AllEvents))
                break;
        }
    }
    // The processor time this thread has used, in milliseconds.
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    // Starts the peak resident size over from the present one.
    static bool ResetPeakResident()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    }
    static std::int64_t PeakResidentBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        return -1;
    }
    QLineEdit* Field(int id) { return qobject_cast<QLineEdit*>(dialog_->Control(id)); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(dialog_->Control(id)); }
    QString FiguresText() { return dialog_->Control(IdFiguresLine)->accessibleName(); }
    QCheckBox* RecordBox() { return qobject_cast<QCheckBox*>(dialog_->Control(IdRecordResolution)); }
    static QSettings RememberedSettings()
    {
        return QSettings(QString::fromUtf8(AuthorName), QString::fromUtf8(ProductName));
    }

    QTemporaryDir config_;
    std::unique_ptr<QtMainDialog> dialog_;
};

QTEST_MAIN(QtMainDialogTest)
#include "QtMainDialogTest.moc"
