#include "app/QtMainDialog.h"

#include "app/AboutBox.h"
#include "app/ClipboardPublish.h"
#include "app/DialogLayout.h"
#include "app/DialogTemplate.h"
#include "app/FiguresLabel.h"
#include "app/FontBaseUnits.h"
#include "app/FileChooser.h"
#include "app/PreviewFrame.h"
#include "app/RememberedChoices.h"
#include "app/ScanCheckRunner.h"
#include "app/ToolTip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

QRect ToRect(const PixelGeometry& g)
{
    return QRect(g.X, g.Y, g.Width, g.Height);
}

// Whether a label's text gives a mnemonic: an "&" not doubled.
bool HasMnemonic(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("(^|[^&])&[^&]")));
}

} // namespace

QString ControlObjectName(int id)
{
    return QStringLiteral("control%1").arg(id);
}

QtMainDialog::QtMainDialog(QWidget* parent, ScanCheckFunction scanCheck) : QDialog(parent)
{
    dialog_.Host = this;
    scanChecks_ = std::make_unique<ScanCheckRunner>(
        [this](std::uint64_t generation, const ScanCheck& result) { DeliverScanCheck(dialog_, generation, result); },
        nullptr, std::move(scanCheck));
    setWindowTitle(QString::fromUtf8(MainDialogCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    CreateControls();
    CreateShortcuts();
    // The initial size is the smallest; the preview and the button row follow
    // the window from there.
    InstallDialogLayout(this, {Control(IdPreviewFrame), Control(IdAbout), Control(IdCopy), Control(IdSaveAs),
                               Control(IdExit), Control(IdFiguresLine)});
    CenterWindow(this);
    const QString helpText = QString::fromLatin1(SuggestWidthHelpText);
    CreateToolTip(Control(IdSuggestImageWidth), helpText);
    CreateToolTip(Control(IdSuggestScreenWidth), helpText);
    CreateToolTip(Control(IdSymbolList), QString::fromUtf8(SymbolHelpText));
    CreateToolTip(Control(IdAddOnField), QString::fromUtf8(AddOnHelpText));

    InitMainDialog(dialog_);
    // The symbology chosen last, as if chosen again: the start width then
    // has its module width.
    const Symbology remembered = LoadSymbologyChoice();
    const auto found = std::find(AllSymbologies.begin(), AllSymbologies.end(), remembered);
    if (remembered != dialog_.Settings.Kind && found != AllSymbologies.end()) {
        SetListSelection(IdSymbolList, static_cast<int>(found - AllSymbologies.begin()));
        HandleCommand(dialog_, IdSymbolList);
    }
    // The value field, the first tab stop, takes the focus as the dialog
    // opens, and its focus notification makes the first real render. It is
    // delivered here rather than left to the window's activation, which
    // depends on the window manager.
    Field(IdValueField)->setFocus(Qt::OtherFocusReason);
    HandleFieldNotification(dialog_, IdValueField);
    previewRendered_ = true;
    preview_->installEventFilter(this);
}

QtMainDialog::~QtMainDialog()
{
    // A running check ends first; its report goes nowhere. So does a Copy's
    // or a Save's: the file is written in full, but nobody is told.
    scanChecks_.reset();
    if (background_.joinable()) {
        background_.join();
        QApplication::restoreOverrideCursor();
    }
    // The children go after this body has run; their focus changes must not
    // render into a released preview.
    for (const auto& [id, control] : controls_) {
        control->removeEventFilter(this);
        control->disconnect(this);
    }
    CloseMainDialog(dialog_);
}

void QtMainDialog::CreateControls()
{
    const DialogBaseUnits units = MeasureFontBaseUnits(fontMetrics());
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    QWidget* previousInTabOrder = nullptr;
    // A label's mnemonic takes the focus to the control that follows it.
    QLabel* labelWithMnemonic = nullptr;

    for (const TemplateControl& c : MainDialogTemplate) {
        const QRect rect = ToRect(DialogUnitsToPixels(units, c.X, c.Y, c.Width, c.Height));
        const QString text = QString::fromUtf8(c.Text);
        QWidget* widget = nullptr;
        switch (c.Kind) {
        case ControlKind::PreviewFrame:
            preview_ = new PreviewFrame(&dialog_.PreviewImage, this);
            widget = preview_;
            break;
        case ControlKind::Label: {
            auto* label = new QLabel(text, this);
            labelWithMnemonic = HasMnemonic(text) ? label : nullptr;
            widget = label;
            break;
        }
        case ControlKind::DropDown: {
            auto* list = new QComboBox(this);
            // The user's choices only (mouse, keys, wheel); the program's own
            // selection is not a choice.
            connect(list, &QComboBox::activated, this, [this, id = c.Id] {
                HandleCommand(dialog_, id);
                StoreSymbologyChoice(dialog_.Settings.Kind);
            });
            widget = list;
            break;
        }
        case ControlKind::Field: {
            auto* field = new QLineEdit(text, this);
            if (c.DigitsOnly)
                field->setValidator(new QRegularExpressionValidator(digits, field));
            // Typing, pasting, undo: the user's edits. The program's own
            // writes notify through SetFieldText.
            connect(field, &QLineEdit::textEdited, this, [this, id = c.Id] { HandleFieldNotification(dialog_, id); });
            field->installEventFilter(this);
            widget = field;
            break;
        }
        case ControlKind::ZoomArrows:
            widget = CreateZoomArrows(rect.width());
            break;
        case ControlKind::Button: {
            auto* button = new QPushButton(text, this);
            // Enter must reach the dialog as the command that does nothing.
            button->setAutoDefault(false);
            button->setDefault(false);
            connect(button, &QPushButton::clicked, this, [this, id = c.Id] { HandleCommand(dialog_, id); });
            widget = button;
            break;
        }
        case ControlKind::TextLine:
            figures_ = new FiguresLabel(this);
            widget = figures_;
            break;
        case ControlKind::CheckBox: {
            // The template's one check box is the choice the window remembers.
            auto* box = new QCheckBox(text, this);
            box->setChecked(LoadRecordResolutionChoice());
            // Only the user's clicks (mouse, space bar, Alt+R) are stored;
            // the state set above is not a choice.
            connect(box, &QCheckBox::clicked, this, [this, id = c.Id](bool checked) {
                StoreRecordResolutionChoice(checked);
                HandleCommand(dialog_, id);
            });
            widget = box;
            break;
        }
        }
        if (c.Kind == ControlKind::TextLine)
            // The layout keeps the line's height; a font taller than the
            // template's line still fits.
            widget->setGeometry(rect.adjusted(0, 0, 0, std::max(0, widget->sizeHint().height() - rect.height())));
        else if (c.Kind != ControlKind::ZoomArrows)
            widget->setGeometry(rect);
        if (c.Id != IdLabel) {
            widget->setObjectName(ControlObjectName(c.Id));
            controls_[c.Id] = widget;
            if (labelWithMnemonic) {
                labelWithMnemonic->setBuddy(widget);
                labelWithMnemonic = nullptr;
            }
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previousInTabOrder)
                setTabOrder(previousInTabOrder, widget);
            previousInTabOrder = widget;
        }
    }
    resize(DialogUnitsToPixelsX(units, MainDialogWidth), DialogUnitsToPixelsY(units, MainDialogHeight));
}

void QtMainDialog::CreateShortcuts()
{
    // Beside the buttons' mnemonics, the keys desktop programs give these
    // commands; Ctrl+C stays the fields' own copy of their text.
    const struct {
        QKeySequence Keys;
        int Id;
    } shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), IdSaveAs},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), IdCopy},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.Keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, id = s.Id] { HandleCommand(dialog_, id); });
    }
}

QWidget* QtMainDialog::CreateZoomArrows(int arrowWidth)
{
    // Up and down arrows at the zoom field's right edge; the field gives up
    // their width. They leave the keyboard focus where it is.
    QLineEdit* zoom = Field(IdZoomField);
    const QRect fieldRect = zoom->geometry();
    zoom->setGeometry(fieldRect.adjusted(0, 0, -arrowWidth, 0));
    auto* arrows = new QWidget(this);
    arrows->setGeometry(fieldRect.right() + 1 - arrowWidth, fieldRect.top(), arrowWidth, fieldRect.height());
    const int upHeight = fieldRect.height() / 2;
    const struct {
        Qt::ArrowType Arrow;
        int Delta;
        QRect Place;
        const char* Name;
    } buttons[] = {
        {Qt::UpArrow, +1, QRect(0, 0, arrowWidth, upHeight), "zoomUp"},
        {Qt::DownArrow, -1, QRect(0, upHeight, arrowWidth, fieldRect.height() - upHeight), "zoomDown"},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(arrows);
        button->setObjectName(QString::fromUtf8(b.Name));
        button->setArrowType(b.Arrow);
        button->setGeometry(b.Place);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, delta = b.Delta] { StepZoom(dialog_, delta); });
    }
    return arrows;
}

QWidget* QtMainDialog::Control(int id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QLineEdit* QtMainDialog::Field(int id) const
{
    return qobject_cast<QLineEdit*>(Control(id));
}

QComboBox* QtMainDialog::List(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

int QtMainDialog::FieldId(const QObject* object) const
{
    for (const auto& [id, control] : controls_)
        if (control == object && qobject_cast<const QLineEdit*>(control))
            return id;
    return -1;
}

std::string QtMainDialog::GetFieldText(int id)
{
    QLineEdit* field = Field(id);
    return field ? field->text().toStdString() : std::string();
}

void QtMainDialog::SetFieldText(int id, const std::string& text)
{
    QLineEdit* field = Field(id);
    if (!field)
        return;
    // QLineEdit says nothing when the text stays the same, and its edit
    // signal is for the user's edits only: the notification is ours to send.
    field->setText(QString::fromStdString(text));
    HandleFieldNotification(dialog_, id);
}

FieldSelection QtMainDialog::GetFieldSelection(int id)
{
    QLineEdit* field = Field(id);
    if (!field)
        return {0, 0};
    if (field->hasSelectedText())
        return {field->selectionStart(), field->selectionEnd()};
    return {field->cursorPosition(), field->cursorPosition()};
}

void QtMainDialog::SetFieldSelection(int id, FieldSelection selection)
{
    QLineEdit* field = Field(id);
    if (!field)
        return;
    const auto length = static_cast<int>(field->text().size());
    const int start = std::clamp(selection.Start, 0, length);
    const int end = std::clamp(selection.End, 0, length);
    if (start == end)
        field->setCursorPosition(start);
    else
        field->setSelection(start, end - start);
}

void QtMainDialog::SetListEntries(int id, std::span<const std::string> entries)
{
    QComboBox* list = List(id);
    if (!list)
        return;
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(QString::fromStdString(entry));
    list->setCurrentIndex(-1);
}

int QtMainDialog::GetListSelection(int id)
{
    const QComboBox* list = List(id);
    return list ? list->currentIndex() : -1;
}

void QtMainDialog::SetListSelection(int id, int index)
{
    if (QComboBox* list = List(id))
        list->setCurrentIndex(index);
}

void QtMainDialog::SetFieldCharacters(int id, std::string_view characters)
{
    QLineEdit* field = Field(id);
    if (!field)
        return;
    QString set;
    for (const char c : characters)
        set += QRegularExpression::escape(QString(QLatin1Char(c)));
    const QRegularExpression pattern(QStringLiteral("[%1]*").arg(set));
    // One validator at a time: the one of the symbology before goes.
    const QValidator* old = field->validator();
    field->setValidator(new QRegularExpressionValidator(pattern, field));
    delete old;
}

bool QtMainDialog::IsButtonChecked(int id)
{
    const auto* box = qobject_cast<const QCheckBox*>(Control(id));
    return box && box->isChecked();
}

void QtMainDialog::SetLineText(int id, const std::string& text)
{
    if (id == IdFiguresLine && figures_)
        figures_->SetFullText(QString::fromStdString(text));
}

void QtMainDialog::RequestScanCheck(const ScanCheckRequest& request)
{
    if (scanChecks_)
        scanChecks_->Request(request);
}

void QtMainDialog::CancelScanCheck()
{
    if (scanChecks_)
        scanChecks_->Cancel();
}

bool QtMainDialog::ScanCheckRunning() const
{
    return scanChecks_ && scanChecks_->Running();
}

void QtMainDialog::RepaintPreview()
{
    if (preview_)
        preview_->update();
}

FrameSize QtMainDialog::GetPreviewFrameSize()
{
    if (!preview_)
        return {0, 0};
    const QRect area = preview_->DevicePreviewRect();
    return {area.width(), area.height()};
}

void QtMainDialog::ShowErrorBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

bool QtMainDialog::ChooseFileName(std::string& name, std::span<const FileType> types, const char* title)
{
    // Most saves go where the last one went, in its format. A folder gone
    // since, or none yet, leaves the file dialog's own start (the working
    // folder at first); a type never used, the first.
    const SaveLocation last = LoadSaveLocation();
    std::size_t type = FileTypeOfExtension(types, last.Extension);
    if (type == types.size())
        type = 0;
    QString proposed = QFile::decodeName(name.c_str());
    if (!proposed.isEmpty() && !types.empty())
        proposed += QLatin1Char('.') + QString::fromStdString(types[type].DefaultExtension);
    if (!proposed.isEmpty() && !last.Folder.isEmpty() && QFileInfo(last.Folder).isDir())
        proposed = QDir(last.Folder).filePath(proposed);

    std::string chosen = QFile::encodeName(proposed).toStdString();
    if (!ChooseSaveFileName(this, chosen, types, title, type))
        return false;
    name = chosen;
    const QFileInfo file(QFile::decodeName(chosen.c_str()));
    // A name of another type (one that cannot be written) leaves the type.
    const std::size_t chosenType = FileTypeOfExtension(types, file.suffix());
    StoreSaveLocation({file.absolutePath(), chosenType < types.size()
                                                ? QString::fromStdString(types[chosenType].DefaultExtension)
                                                : last.Extension});
    return true;
}

bool QtMainDialog::CopyImageToClipboard(const ClipboardContent& content)
{
    return PublishClipboardContent(content);
}

void QtMainDialog::PackClipboardContent(ClipboardContent& content)
{
    PackClipboardBytes(content);
}

void QtMainDialog::RunInBackground(std::function<void()> work, std::function<void()> done)
{
    // The dialog starts one at a time; the previous one has been joined.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    background_ = std::thread([this, work = std::move(work), done = std::move(done)] {
        work();
        // Dropped unread if the window goes first.
        QMetaObject::invokeMethod(this, [this, done] { FinishBackground(done); }, Qt::QueuedConnection);
    });
}

void QtMainDialog::FinishBackground(const std::function<void()>& done)
{
    background_.join();
    QApplication::restoreOverrideCursor();
    done();
}

void QtMainDialog::RunAboutBox()
{
    ShowAboutBox(this);
}

void QtMainDialog::EndDialog(int result)
{
    done(result);
}

void QtMainDialog::reject()
{
    HandleCommand(dialog_, IdCancel);
}

void QtMainDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once more when it first shows, now that the window frame is known; not
    // when it is restored later, which must leave it where the user put it.
    if (!event->spontaneous() && !shownBefore_) {
        shownBefore_ = true;
        CenterWindow(this);
    }
    // The screen the window opens on decides the device pixels per frame
    // pixel, and with them how much of the symbol the frame shows.
    ResizePreview(dialog_);
}

void QtMainDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        HandleCommand(dialog_, IdOk);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool QtMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == preview_ && event->type() == QEvent::Resize && previewRendered_) {
        ResizePreview(dialog_);
        return QDialog::eventFilter(watched, event);
    }
    const int id = FieldId(watched);
    if (id < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        HandleFieldNotification(dialog_, id);
        break;
    case QEvent::KeyPress:
        if (id == IdZoomField) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                StepZoom(dialog_, key == Qt::Key_Up ? +1 : -1);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
