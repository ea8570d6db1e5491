#pragma once
#include "app/DialogHost.h"
#include "app/MainDialog.h"
#include "settings/ScanCheck.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <thread>

class FiguresLabel;
class QComboBox;
class QLineEdit;
class PreviewFrame;
class ScanCheckRunner;

// The object name of the control with a template id, "control110" for
// IdValueField: what the tests find a control by.
QString ControlObjectName(int id);

// The main dialog's window on Qt: the template's controls, placed in dialog
// units of the dialog's font, with the toolkit's signals and events handed to
// the dialog logic as its notifications and commands.
class QtMainDialog final : public QDialog, public DialogHost {
    Q_OBJECT

public:
    // The scan check is CheckOutputScans; the tests may stand in a slower one.
    using ScanCheckFunction = std::function<ScanCheck(const BarcodeSettings&)>;
    explicit QtMainDialog(QWidget* parent = nullptr, ScanCheckFunction scanCheck = CheckOutputScans);
    ~QtMainDialog() override;

    // Whether a scan check is running on its worker thread.
    bool ScanCheckRunning() const;

    // The control with a template id (IdValueField, IdPreviewFrame, the zoom
    // arrows' container IdZoomArrows, ...), or null.
    QWidget* Control(int id) const;
    const MainDialog& Logic() const { return dialog_; }

    // DialogHost
    std::string GetFieldText(int id) override;
    void SetFieldText(int id, const std::string& text) override;
    FieldSelection GetFieldSelection(int id) override;
    void SetFieldSelection(int id, FieldSelection selection) override;
    void SetListEntries(int id, std::span<const std::string> entries) override;
    int GetListSelection(int id) override;
    void SetListSelection(int id, int index) override;
    void SetFieldCharacters(int id, std::string_view characters) override;
    bool IsButtonChecked(int id) override;
    void SetLineText(int id, const std::string& text) override;
    void RequestScanCheck(const ScanCheckRequest& request) override;
    void CancelScanCheck() override;
    void RepaintPreview() override;
    FrameSize GetPreviewFrameSize() override;
    void ShowErrorBox(const std::string& text) override;
    bool ChooseFileName(std::string& name, std::span<const FileType> types, const char* title) override;
    bool CopyImageToClipboard(const ClipboardContent& content) override;
    void PackClipboardContent(ClipboardContent& content) override;
    // Shows the busy cursor over the application until done has run.
    void RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void RunAboutBox() override;
    void EndDialog(int result) override;

    // Escape and the close box arrive here.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateShortcuts();
    QWidget* CreateZoomArrows(int arrowWidth);
    QLineEdit* Field(int id) const;
    QComboBox* List(int id) const;
    int FieldId(const QObject* object) const;
    void FinishBackground(const std::function<void()>& done);

    MainDialog dialog_{};
    std::map<int, QWidget*> controls_;
    PreviewFrame* preview_ = nullptr;
    FiguresLabel* figures_ = nullptr;
    std::unique_ptr<ScanCheckRunner> scanChecks_;
    bool shownBefore_ = false;
    // Set once the first preview is rendered: the frame's size changes
    // before that are the template's, not the user's.
    bool previewRendered_ = false;
    // Copy's or Save's work; joined when it reports, or when the window goes.
    std::thread background_;
};
