// A soak of the real window: the desktop app's QtMainDialog on the X
// platform of a private X server, fed seeded random input through Qt's event
// system for a while. After every step the window must still be there, every
// field's setting must equal what its text reads as (within the dialog's
// ranges), the process's memory must stay below a fixed bound, and a key sent
// through the X server must reach the focused control within a second.
//
// Usage: window_soak [--screen-dpi N] [--seed N] [--steps N] [--seconds S] [--trace 1]
// Without --steps it runs for --seconds, or LUMISTRAND_SOAK_SECONDS, or the
// default. The seed is printed first; --seed with --steps replays a run, and
// --trace 1 prints every step with the fields' texts after it. Only holding
// a zoom arrow depends on time (its auto-repeat), so a replay may part from
// the original run after a hold.

#include "settings/DecimalText.h"
#include "app/DialogHost.h"
#include "app/MainDialog.h"
#include "app/QtMainDialog.h"
#include "app/ValueFieldRules.h"
#include "barcode/BarcodeImage.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/SuggestWidth.h"
#include "tests/gui/XKeyProbe.h"
#include "tests/support/HeapPeak.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double DefaultSeconds = 25.0;
constexpr double StartScreenDpi = 72.0;
constexpr int ProbeTimeoutMs = 1000;
constexpr std::size_t RememberedSteps = 25;

// Resident memory allowed besides the preview image, in KiB; the preview
// itself is held to MaxImageBytes, so the whole stays below the sum. The
// program starts at about 33 MiB. Runs of 25 s to 120 s at 600 dpi reached
// 80 to 165 MiB (freed previews the allocator keeps, the glyph cache), 80 to
// 110 MiB with the glyph cache held to two sizes; the bound leaves more than
// twice the latter. Under AddressSanitizer the shadow memory and the
// quarantine of freed blocks (256 MiB) come on top: 400 to 475 MiB measured.
#if LUMISTRAND_ADDRESS_SANITIZER
constexpr std::int64_t RssLimitKiB = 1024 * 1024;
#else
constexpr std::int64_t RssLimitKiB = 256 * 1024;
#endif

// The dialog's numeric fields and their ranges: each setting lies in
// [0, Maximum] and a text outside it is replaced by the limit.
struct NumericField {
    int Id;
    double BarcodeSettings::*Setting;
    double Maximum;
};
constexpr std::array<NumericField, 5> NumericFields = {{
    {IdWidthField, &BarcodeSettings::WidthMm, 1000.0},
    {IdHeightField, &BarcodeSettings::HeightMm, 1000.0},
    {IdZoomField, &BarcodeSettings::ZoomPercent, 1000.0},
    {IdImageDpiField, &BarcodeSettings::ImageDpi, 3000.0},
    {IdScreenDpiField, &BarcodeSettings::ScreenDpi, 3000.0},
}};

// The fields the random input may edit. The screen resolution is the run's
// condition: it decides how large every preview is, and so what memory a
// correct program needs. It is typed once at the start and left alone.
constexpr std::array<int, 5> EditedFields = {IdValueField, IdWidthField, IdHeightField, IdZoomField,
                                             IdImageDpiField};

// What the random input does. Save, Copy, About and Exit are never clicked,
// Escape and Alt (their mnemonics) never pressed, and Space never reaches a
// button: each would open a modal window or end the dialog, and a modal run
// would stop the soak. A watchdog rejects any modal window that opens anyway
// and fails the run.
enum class Action { TypeCharacter, EditKey, Paste, Retype, Tab, ClickField, ZoomArrow, HoldZoomArrow, SuggestWidth, PageKey };

struct WeightedAction {
    Action What;
    int Weight;
};
constexpr std::array<WeightedAction, 10> Actions = {{
    {Action::TypeCharacter, 30},
    {Action::EditKey, 20},
    {Action::Paste, 8},
    {Action::Retype, 6},
    {Action::Tab, 8},
    {Action::ClickField, 6},
    {Action::ZoomArrow, 6},
    {Action::HoldZoomArrow, 1},
    {Action::SuggestWidth, 4},
    {Action::PageKey, 3},
}};

// Digits are typed most: they are what changes the numbers.
constexpr const char* TypedCharacters = "01234567890123456789012345678901234567890123456789.-eE,+ xA";

struct KeyChord {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Name;
};
const std::array<KeyChord, 22> EditKeys = {{
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
    {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
    {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
    {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
    {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Return, Qt::NoModifier, "Return"},
    {Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
}};

// Texts a user might paste: numbers of every shape, with and without the
// characters the reader skips, far too long, and not numbers at all.
const std::array<const char*, 24> PasteTexts = {{
    "", "0", "7", "42", "31.35", "22.85", "150", "600", "1000", "1001", "99999", "-5", ".5", "1.2.3",
    "1e3", "2.5E-1", "1e-50", "9e99", "e", "--", " 12 mm ", "12,5", "\xd9\xa1\xd9\xa2",   // Arabic-Indic digits
    "0123456789012",
}};

// Random typing drifts to the largest sizes, where every keystroke renders
// hundreds of megabytes and the run would test little else. A key that would
// take the preview above this size is left out (a Tab goes instead), and when
// the preview is above it anyway (undo) the next step types a new zoom or
// size, as a user would who had overshot. A Suggest width that would overshoot (a resolution
// of a few dpi suggests metres) types a new image resolution instead.
constexpr std::int64_t PreviewBudgetBytes = std::int64_t{32} << 20;

// What the user types over a whole field: a size a label might have.
struct RetypeRange {
    int Id;
    int Lowest;
    int Highest;
    bool Decimals;
};
constexpr std::array<RetypeRange, 4> RetypeRanges = {{
    {IdWidthField, 5, 80, true},
    {IdHeightField, 5, 60, true},
    {IdZoomField, 10, 300, false},
    {IdImageDpiField, 50, 1200, false},
}};

struct Options {
    double ScreenDpi = StartScreenDpi;
    std::uint64_t Seed = 0;
    bool SeedGiven = false;
    long Steps = 0;
    double Seconds = DefaultSeconds;
    bool Trace = false;
};

std::int64_t ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtoll(line.c_str() + 6, nullptr, 10);
    return -1;
}

class WindowSoak final : public QObject {
public:
    WindowSoak(QtMainDialog& dialog, XKeyProbe* probe, std::uint64_t seed) : dialog_(dialog), probe_(probe), random_(seed)
    {
        qApp->installEventFilter(this);
        connect(&modalWatch_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog_) {
                modalSeen_ = QString::fromUtf8(modal->metaObject()->className()).toStdString();
                if (auto* box = qobject_cast<QDialog*>(modal))
                    box->reject();
            }
        });
        modalWatch_.start(100);
    }
    ~WindowSoak() override { qApp->removeEventFilter(this); }

    // One random action; its description goes into the log.
    void Step(long number)
    {
        QElapsedTimer clock;
        clock.start();
        std::string what = RunRandomAction();
        QCoreApplication::processEvents();
        log_.push_back(std::to_string(number) + ": " + what + " -> " + FieldTexts() + " (" +
                       std::to_string(clock.elapsed()) + " ms, " + std::to_string(ResidentKiB()) + " KiB)");
        if (trace_)
            std::printf("  step %s\n", log_.back().c_str());
        if (log_.size() > RememberedSteps)
            log_.pop_front();
    }

    // Empty when the window is sound after the last step, else what is wrong.
    std::string Check()
    {
        if (!modalSeen_.empty())
            return "a modal window opened: " + modalSeen_;
        if (!dialog_.isVisible())
            return "the window closed";
        if (std::string mismatch = CheckFields(); !mismatch.empty())
            return mismatch;
        // The preview the settings ask for is the one block that rightly
        // grows with them (up to the image limit); all else must stay within
        // the fixed bound.
        const std::int64_t rss = ResidentKiB();
        const std::int64_t previewKiB = PreviewBytes() / 1024;
        peakKiB_ = std::max(peakKiB_, rss);
        peakBesidesPreviewKiB_ = std::max(peakBesidesPreviewKiB_, rss - previewKiB);
        if (rss < 0 || rss - previewKiB > RssLimitKiB)
            return "resident memory " + std::to_string(rss) + " KiB, of which " + std::to_string(previewKiB) +
                   " KiB the preview, exceeds the preview and " + std::to_string(RssLimitKiB) + " KiB";
        return CheckKeyReachesFocus();
    }

    // Types the text into a field as the user would: click, select all, type.
    void TypeInto(int id, const QString& text)
    {
        QLineEdit* field = Field(id);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QCoreApplication::processEvents();
    }

    void PrintLog() const
    {
        for (const std::string& line : log_)
            std::fprintf(stderr, "  step %s\n", line.c_str());
    }
    void TraceSteps() { trace_ = true; }
    std::int64_t PeakKiB() const { return peakKiB_; }
    std::int64_t PeakBesidesPreviewKiB() const { return peakBesidesPreviewKiB_; }
    qint64 SlowestProbeMs() const { return slowestProbeMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (probing_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift && watched == QApplication::focusWidget()) {
            probeArrived_ = true;
            if (probeLoop_)
                probeLoop_->quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow* Window() const { return dialog_.windowHandle(); }
    QLineEdit* Field(int id) const { return qobject_cast<QLineEdit*>(dialog_.Control(id)); }

    int Pick(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }

    bool FocusOnEditedField() const
    {
        QWidget* focus = QApplication::focusWidget();
        return std::any_of(EditedFields.begin(), EditedFields.end(), [&](int id) { return focus == Field(id); });
    }

    std::int64_t PreviewBytes() const
    {
        const BarcodeImage& image = dialog_.Logic().PreviewImage;
        return image.Pixels ? ImageStride(image.Width) * image.Height : 0;
    }

    // The preview's size in bytes if the field held the text, all else kept.
    std::int64_t PreviewBytesWith(int id, const QString& text) const
    {
        BarcodeSettings s = dialog_.Logic().Settings;
        for (const NumericField& f : NumericFields)
            if (f.Id == id) {
                const double read = ParseDecimal(text.toStdString().c_str(), 0.0f, 0);
                s.*f.Setting = read >= 0.0 ? std::min(read, f.Maximum) : 0.0;
            }
        BarcodeLayout layout{};
        if (!ComputeBarcodeLayout(ZoomedWidthMm(s), ZoomedHeightMm(s), s.ScreenDpi, &layout))
            return std::numeric_limits<std::int64_t>::max();
        return ImageStride(layout.ImageWidth) * layout.ImageHeight;
    }

    // The numeric field with the keyboard focus, or null.
    const NumericField* FocusedNumericField() const
    {
        QWidget* focus = QApplication::focusWidget();
        for (const NumericField& f : NumericFields)
            if (focus && Field(f.Id) == focus)
                return &f;
        return nullptr;
    }

    // Whether the key would take the preview above the budget. The key goes
    // first to a hidden copy of the focused field (text, caret, selection,
    // validator), so Qt itself says what the text becomes; only undo and
    // redo, which the copy has no history for, pass unforeseen.
    bool KeyWouldOvershoot(Qt::Key key, Qt::KeyboardModifiers modifiers, char character = 0) const
    {
        const NumericField* numeric = FocusedNumericField();
        if (!numeric)
            return false;
        QLineEdit* field = Field(numeric->Id);
        if (numeric->Id == IdZoomField && (key == Qt::Key_Up || key == Qt::Key_Down))
            return ZoomStepWouldOvershoot(key == Qt::Key_Up ? 1 : -1);
        QLineEdit copy;
        copy.setValidator(field->validator());
        copy.setText(field->text());
        if (field->hasSelectedText()) {
            const auto length = static_cast<int>(field->selectedText().size());
            const bool caretAtStart = field->cursorPosition() == field->selectionStart();
            copy.setSelection(caretAtStart ? field->selectionStart() + length : field->selectionStart(),
                              caretAtStart ? -length : length);
        } else {
            copy.setCursorPosition(field->cursorPosition());
        }
        if (character)
            QTest::keyClick(&copy, character);
        else
            QTest::keyClick(&copy, key, modifiers);
        return PreviewBytesWith(numeric->Id, copy.text()) > PreviewBudgetBytes;
    }

    // Whether steps of the zoom (arrow clicks, auto-repeat, arrow keys) would
    // take the preview above the budget.
    bool ZoomStepWouldOvershoot(int steps) const
    {
        const int zoom = static_cast<int>(dialog_.Logic().Settings.ZoomPercent);
        return PreviewBytesWith(IdZoomField, QString::number((zoom / 5) * 5 + 5 * steps)) > PreviewBudgetBytes;
    }

    // Clicks into the field, selects everything and types a new text.
    std::string Retype(int id)
    {
        QString text;
        if (id == IdValueField) {
            const int length = 11 + Pick(3);
            for (int i = 0; i < length; ++i)
                text += QChar(u'0' + Pick(10));
        }
        // A few tries for a size within the budget. Each text's beginnings
        // read as no more than the text, so the keystrokes on the way stay
        // within the budget too.
        for (const RetypeRange& r : RetypeRanges) {
            if (r.Id != id)
                continue;
            for (int attempt = 0; attempt < 4 && (text.isEmpty() || PreviewBytesWith(id, text) > PreviewBudgetBytes);
                 ++attempt) {
                text = QString::number(r.Lowest + Pick(r.Highest - r.Lowest + 1));
                if (r.Decimals && Pick(2) == 0)
                    text += QStringLiteral(".%1").arg(Pick(100), 2, 10, QChar(u'0'));
            }
            // With the other sizes large even the smallest may not do; the
            // zoom then comes down instead.
            if (PreviewBytesWith(id, text) > PreviewBudgetBytes) {
                if (id != IdZoomField)
                    return Retype(IdZoomField);
                text = QString::number(r.Lowest);
            }
        }
        QTest::mouseClick(Field(id), Qt::LeftButton);
        QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(Window(), static_cast<char>(c.unicode()));
        return "retype field " + std::to_string(id) + " as \"" + text.toStdString() + "\"";
    }

    Action PickAction()
    {
        int total = 0;
        for (const WeightedAction& a : Actions)
            total += a.Weight;
        int at = Pick(total);
        for (const WeightedAction& a : Actions) {
            if (at < a.Weight)
                return a.What;
            at -= a.Weight;
        }
        return Action::Tab;
    }

    std::string RunRandomAction()
    {
        // The size the settings ask for: a preview too large to allocate
        // has no pixels but still needs bringing back.
        if (PreviewBytesWith(0, {}) > PreviewBudgetBytes) {
            const BarcodeSettings& s = dialog_.Logic().Settings;
            return Retype(s.ZoomPercent > 300 ? IdZoomField : s.WidthMm > 80 ? IdWidthField : IdHeightField);
        }
        Action action = PickAction();
        // Keys go to the focused control; on anything but an edited field
        // only the focus moves on.
        const bool keyAction = action == Action::TypeCharacter || action == Action::EditKey ||
                               action == Action::Paste || action == Action::PageKey;
        if (keyAction && !FocusOnEditedField())
            action = Action::Tab;

        switch (action) {
        case Action::TypeCharacter: {
            const char c = TypedCharacters[Pick(static_cast<int>(std::char_traits<char>::length(TypedCharacters)))];
            if (KeyWouldOvershoot(Qt::Key_unknown, Qt::NoModifier, c))
                return std::string("(not '") + c + "') " + PressTab();
            QTest::keyClick(Window(), c);
            return std::string("type '") + c + "'";
        }
        case Action::EditKey: {
            const KeyChord& k = EditKeys[static_cast<std::size_t>(Pick(static_cast<int>(EditKeys.size())))];
            if (KeyWouldOvershoot(k.Key, k.Modifiers))
                return std::string("(not ") + k.Name + ") " + PressTab();
            QTest::keyClick(Window(), k.Key, k.Modifiers);
            return k.Name;
        }
        case Action::Paste: {
            const QString text = RandomPasteText();
            QApplication::clipboard()->setText(text);
            const bool shiftInsert = Pick(4) == 0;
            if (KeyWouldOvershoot(Qt::Key_V, Qt::ControlModifier))
                return "(not pasting \"" + text.toStdString() + "\") " + PressTab();
            if (shiftInsert)
                QTest::keyClick(Window(), Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier);
            return std::string(shiftInsert ? "Shift+Insert" : "Ctrl+V") + " of \"" + text.toStdString() + "\"";
        }
        case Action::Retype:
            return Retype(EditedFields[static_cast<std::size_t>(Pick(static_cast<int>(EditedFields.size())))]);
        case Action::Tab:
            return PressTab();
        case Action::ClickField: {
            const int id = EditedFields[static_cast<std::size_t>(Pick(static_cast<int>(EditedFields.size())))];
            QLineEdit* field = Field(id);
            const QPoint at(1 + Pick(std::max(1, field->width() - 2)), field->height() / 2);
            const bool twice = Pick(4) == 0;
            if (twice)
                QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, at);
            else
                QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, at);
            return std::string(twice ? "double-click" : "click") + " field " + std::to_string(id) + " at " +
                   std::to_string(at.x());
        }
        case Action::ZoomArrow: {
            const bool up = Pick(2) == 0 && !ZoomStepWouldOvershoot(1);
            QTest::mouseClick(ZoomArrow(up), Qt::LeftButton);
            return up ? "zoom up" : "zoom down";
        }
        case Action::HoldZoomArrow: {
            // Long enough for the arrow's auto-repeat to step a few times.
            const int heldMs = 350 + Pick(400);
            const bool up = Pick(2) == 0 && !ZoomStepWouldOvershoot(heldMs / 50);
            QTest::mousePress(ZoomArrow(up), Qt::LeftButton);
            QTest::qWait(heldMs);
            QTest::mouseRelease(ZoomArrow(up), Qt::LeftButton);
            return std::string(up ? "hold zoom up " : "hold zoom down ") + std::to_string(heldMs) + " ms";
        }
        case Action::SuggestWidth: {
            const int id = Pick(2) == 0 ? IdSuggestImageWidth : IdSuggestScreenWidth;
            const BarcodeSettings& s = dialog_.Logic().Settings;
            const double suggested =
                SuggestWidth(s.WidthMm, s.ZoomPercent, id == IdSuggestImageWidth ? s.ImageDpi : s.ScreenDpi);
            if (std::isfinite(suggested) &&
                PreviewBytesWith(IdWidthField, QString::number(suggested, 'f', 2)) > PreviewBudgetBytes)
                return Retype(IdImageDpiField);
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog_.Control(id)), Qt::LeftButton);
            return "suggest width " + std::to_string(id);
        }
        case Action::PageKey: {
            const bool up = Pick(2) == 0;
            QTest::keyClick(Window(), up ? Qt::Key_PageUp : Qt::Key_PageDown);
            return up ? "PageUp" : "PageDown";
        }
        }
        return "nothing";
    }

    // Tab or, one time in three, Shift+Tab: a step that changes no text.
    std::string PressTab()
    {
        const bool back = Pick(3) == 0;
        QTest::keyClick(Window(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return back ? "Shift+Tab" : "Tab";
    }

    QToolButton* ZoomArrow(bool up) const
    {
        return dialog_.findChild<QToolButton*>(up ? QStringLiteral("zoomUp") : QStringLiteral("zoomDown"));
    }

    QString RandomPasteText()
    {
        if (Pick(3) != 0)
            return QString::fromUtf8(PasteTexts[static_cast<std::size_t>(Pick(static_cast<int>(PasteTexts.size())))]);
        // A run of digits, now and then very long.
        const int length = Pick(5) == 0 ? 40 + Pick(200) : Pick(14);
        QString digits;
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + Pick(10));
        return digits;
    }

    std::string FieldTexts() const
    {
        std::string texts;
        for (int id : EditedFields)
            texts += (texts.empty() ? "" : " ") + ("\"" + Field(id)->text().toStdString() + "\"");
        return texts;
    }

    std::string CheckFields()
    {
        const BarcodeSettings& s = dialog_.Logic().Settings;
        const std::string value = Field(IdValueField)->text().toStdString();
        if (s.ValueText != value || value != CutValueText(s.Kind, value))
            return "value field shows \"" + value + "\" but the setting is \"" + s.ValueText + "\"";
        for (const NumericField& f : NumericFields) {
            const std::string text = Field(f.Id)->text().toStdString();
            const double read = ParseDecimal(text.c_str(), 0.0f, 0);
            const double setting = s.*f.Setting;
            // A text that reads outside the range must have been replaced.
            if (!(read >= 0.0 && read <= f.Maximum) || setting != read) {
                char message[200];
                std::snprintf(message, sizeof message, "field %d shows \"%s\" (reads %.9g) but the setting is %.9g",
                              f.Id, text.c_str(), read, setting);
                return message;
            }
        }
        return {};
    }

    std::string CheckKeyReachesFocus()
    {
        if (!QApplication::focusWidget())
            return "no control has the keyboard focus";
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        probing_ = true;
        probeArrived_ = false;
        probeLoop_ = &loop;
        QElapsedTimer clock;
        clock.start();
        if (!PressProbeKey(probe_)) {
            probing_ = false;
            probeLoop_ = nullptr;
            return "the X server refused the probe key";
        }
        timeout.start(ProbeTimeoutMs);
        if (!probeArrived_)
            loop.exec();
        probing_ = false;
        probeLoop_ = nullptr;
        const qint64 took = clock.elapsed();
        slowestProbeMs_ = std::max(slowestProbeMs_, took);
        if (!probeArrived_)
            return "a key sent through the X server did not reach the focused control within " +
                   std::to_string(ProbeTimeoutMs) + " ms";
        return {};
    }

    QtMainDialog& dialog_;
    XKeyProbe* probe_;
    std::mt19937_64 random_;
    QTimer modalWatch_;
    std::string modalSeen_;
    std::deque<std::string> log_;
    std::int64_t peakKiB_ = 0;
    std::int64_t peakBesidesPreviewKiB_ = 0;
    qint64 slowestProbeMs_ = 0;
    bool trace_ = false;
    bool probing_ = false;
    bool probeArrived_ = false;
    QEventLoop* probeLoop_ = nullptr;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    if (const char* seconds = std::getenv("LUMISTRAND_SOAK_SECONDS"); seconds && *seconds)
        options.Seconds = std::strtod(seconds, nullptr);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--screen-dpi")
            options.ScreenDpi = std::strtod(value, nullptr);
        else if (name == "--seed") {
            options.Seed = std::strtoull(value, nullptr, 10);
            options.SeedGiven = true;
        } else if (name == "--steps")
            options.Steps = std::strtol(value, nullptr, 10);
        else if (name == "--trace")
            options.Trace = std::strtol(value, nullptr, 10) != 0;
        else if (name == "--seconds")
            options.Seconds = std::strtod(value, nullptr);
        else
            return false;
    }
    return argc % 2 == 1 && options.Seconds > 0 && options.ScreenDpi > 0;
}

// Without a window manager the window takes the keyboard only when asked,
// and only once it is mapped: ask until it has it.
bool ActivateWindow(QtMainDialog& dialog)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        dialog.activateWindow();
        if (QTest::qWaitForWindowActive(&dialog, 500))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: window_soak [--screen-dpi N] [--seed N] [--steps N] [--seconds S] [--trace 1]\n");
        return 2;
    }
    if (!options.SeedGiven)
        options.Seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::printf("window soak: seed %llu, screen resolution %g, %s\n", static_cast<unsigned long long>(options.Seed),
                options.ScreenDpi,
                options.Steps > 0 ? (std::to_string(options.Steps) + " steps").c_str()
                                  : (std::to_string(options.Seconds) + " s").c_str());
    std::printf("replay: window_soak --screen-dpi %g --seed %llu --steps N\n", options.ScreenDpi,
                static_cast<unsigned long long>(options.Seed));
    std::fflush(stdout);

    // The real window system, not the offscreen stand-in.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    XKeyProbe* probe = OpenXKeyProbe();
    if (!probe) {
        std::fprintf(stderr, "window soak: no X display with the XTEST extension\n");
        return 1;
    }

    int status = 0;
    {
        QtMainDialog dialog;
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog) || !ActivateWindow(dialog)) {
            std::fprintf(stderr, "window soak: the window never became active\n");
            CloseXKeyProbe(probe);
            return 1;
        }
        WindowSoak soak(dialog, probe, options.Seed);
        if (options.Trace)
            soak.TraceSteps();
        soak.TypeInto(IdScreenDpiField, QString::number(options.ScreenDpi));
        soak.TypeInto(IdValueField, QStringLiteral("012345678901"));
        std::string failure = soak.Check();
        if (failure.empty() && dialog.Logic().Settings.ScreenDpi != options.ScreenDpi)
            failure = "the screen resolution did not take the typed " + std::to_string(options.ScreenDpi);

        QElapsedTimer clock;
        clock.start();
        const auto limitMs = static_cast<qint64>(options.Seconds * 1000.0);
        long step = 0;
        while (failure.empty() && (options.Steps > 0 ? step < options.Steps : clock.elapsed() < limitMs)) {
            soak.Step(++step);
            failure = soak.Check();
        }
        std::printf("window soak: %ld steps in %.1f s, peak resident memory %lld KiB, %lld KiB besides the preview "
                    "(limit %lld KiB), slowest key %lld ms\n",
                    step, static_cast<double>(clock.elapsed()) / 1000.0, static_cast<long long>(soak.PeakKiB()),
                    static_cast<long long>(soak.PeakBesidesPreviewKiB()), static_cast<long long>(RssLimitKiB),
                    static_cast<long long>(soak.SlowestProbeMs()));
        if (!failure.empty()) {
            std::fprintf(stderr, "window soak: FAILED after step %ld (seed %llu): %s\nlast steps:\n", step,
                         static_cast<unsigned long long>(options.Seed), failure.c_str());
            soak.PrintLog();
            status = 1;
        }
    }
    CloseXKeyProbe(probe);
    return status;
}
