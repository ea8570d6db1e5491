#include "app/MainDialog.h"

#include "app/CopyCommand.h"
#include "app/FieldRoutines.h"
#include "app/SaveAsCommand.h"
#include "app/ValueFieldRules.h"
#include "barcode/SuggestWidth.h"
#include "settings/OutputImage.h"
#include "settings/SymbolSettings.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ZoomStep = 5;

bool IsEditField(int id)
{
    switch (id) {
    case IdValueField:
    case IdAddOnField:
    case IdWidthField:
    case IdHeightField:
    case IdZoomField:
    case IdImageDpiField:
    case IdScreenDpiField:
        return true;
    default:
        return false;
    }
}

// Suggest width does not set UpdatingFields: writing the width re-reads
// every field, so the width in force is the two-decimal text the field shows.
void ApplySuggestedWidth(MainDialog& dialog, double dpi)
{
    BarcodeSettings& s = dialog.Settings;
    const double suggested = SuggestModuleWidth(SymbologyMainModules(s.Kind), s.WidthMm, s.ZoomPercent, dpi);
    // A zoom or resolution of 0 has no suggestion (it comes out infinite):
    // the user's width stays rather than turning into "inf", which reads as 0.
    if (!std::isfinite(suggested)) {
        RefreshPreview(dialog);
        return;
    }
    s.WidthMm = suggested;
    SetFieldDouble(*dialog.Host, IdWidthField, s.WidthMm, SizeDecimals);
    ClampField(*dialog.Host, IdWidthField, &s.WidthMm, 0.0, MaxSizeMm, SizeDecimals, true);
    RefreshPreview(dialog);
}

// Writes the text a field keeps back into it when it differs from what was
// typed, with the caret or selection where it was.
void KeepFieldText(DialogHost& host, int id, std::string* text, std::string kept)
{
    if (kept == *text)
        return;
    *text = std::move(kept);
    const FieldSelection selection = host.GetFieldSelection(id);
    host.SetFieldText(id, *text);
    host.SetFieldSelection(id, selection);
}

std::vector<std::string> SymbologyEntries()
{
    std::vector<std::string> entries;
    for (const Symbology kind : AllSymbologies)
        entries.emplace_back(SymbologyDisplayName(kind));
    return entries;
}

// A new symbology keeps the module width and the bar height: the width,
// which is that of the main symbol's modules, follows their count. The
// value keeps what the new symbology's field takes.
void ChangeSymbology(MainDialog& dialog)
{
    DialogHost& host = *dialog.Host;
    BarcodeSettings& s = dialog.Settings;
    const int index = host.GetListSelection(IdSymbolList);
    if (index < 0 || static_cast<std::size_t>(index) >= AllSymbologies.size())
        return;
    const Symbology kind = AllSymbologies[static_cast<std::size_t>(index)];
    if (kind == s.Kind)
        return;
    dialog.UpdatingFields = true;
    ReadSettings(dialog);
    const bool widthAsSwitched = !dialog.SwitchedWidthText.empty() &&
                                 host.GetFieldText(IdWidthField) == dialog.SwitchedWidthText;
    const double width = KeepModuleWidthMm(widthAsSwitched ? dialog.SwitchedWidthMm : s.WidthMm, s.Kind, kind);
    s.Kind = kind;
    host.SetFieldCharacters(IdValueField, ValueFieldKeys(kind));
    const std::string valueFrom = s.ValueText == dialog.SwitchedValueText ? dialog.SwitchedValueFrom : s.ValueText;
    s.ValueText = KeepValueTextFor(kind, valueFrom);
    host.SetFieldText(IdValueField, s.ValueText);
    s.WidthMm = width;
    SetFieldDouble(host, IdWidthField, s.WidthMm, SizeDecimals);
    ClampField(host, IdWidthField, &s.WidthMm, 0.0, MaxSizeMm, SizeDecimals, true);
    ReadSettings(dialog);
    dialog.SwitchedWidthMm = width;
    dialog.SwitchedWidthText = host.GetFieldText(IdWidthField);
    dialog.SwitchedValueFrom = valueFrom;
    dialog.SwitchedValueText = s.ValueText;
    dialog.UpdatingFields = false;
    RefreshPreview(dialog);
}

// The whole symbol is not needed for painting: the frame shows its top-left
// corner when it is larger, so only that corner is drawn, at a cost bounded
// by the frame's pixels whatever the resolution and zoom.
void RenderPreview(MainDialog& dialog)
{
    const BarcodeSettings& s = dialog.Settings;
    const FrameSize frame = dialog.Host->GetPreviewFrameSize();
    // A failed preview is not reported: the frame shows what the render
    // left, white for a short value.
    RenderSettingsCorner(s, s.ScreenDpi, &dialog.PreviewImage, frame.Width, frame.Height);
    dialog.Host->RepaintPreview();
}

// Copy and Save run one at a time; a click while one works does nothing.
void StartCommand(MainDialog& dialog, bool (*command)(DialogHost&, const BarcodeSettings&, std::function<void()>))
{
    if (dialog.CommandRunning)
        return;
    // The end never comes before the command returns (DialogHost), and a
    // refusal shown meanwhile is not a command at work.
    dialog.CommandRunning = command(*dialog.Host, dialog.Settings, [&dialog] { dialog.CommandRunning = false; });
}

// The figures follow every preview update; the check, when one is wanted,
// is the host's to run.
void UpdateFigures(MainDialog& dialog)
{
    const FiguresLineUpdate update = UpdateFiguresLine(dialog.Figures, dialog.Settings);
    if (!update.Changed)
        return;
    DialogHost& host = *dialog.Host;
    host.SetLineText(IdFiguresLine, FormatFiguresLine(dialog.Figures));
    if (update.Check)
        host.RequestScanCheck(*update.Check);
    else
        host.CancelScanCheck();
}

} // namespace

void InitMainDialog(MainDialog& dialog)
{
    DialogHost& host = *dialog.Host;
    dialog.UpdatingFields = true;
    dialog.PreviewImage = BarcodeImage{};
    dialog.Figures = FiguresLine{};
    dialog.CommandRunning = false;
    dialog.SwitchedWidthMm = 0.0;
    dialog.SwitchedWidthText.clear();
    dialog.SwitchedValueFrom.clear();
    dialog.SwitchedValueText.clear();
    BarcodeSettings& s = dialog.Settings;
    s.Kind = Symbology::Ean13;
    const std::vector<std::string> entries = SymbologyEntries();
    host.SetListEntries(IdSymbolList, entries);
    host.SetListSelection(IdSymbolList, 0);
    host.SetFieldCharacters(IdValueField, ValueFieldKeys(s.Kind));
    s.WidthMm = StartWidthMm;
    s.HeightMm = StartHeightMm;
    s.ZoomPercent = StartZoomPercent;
    s.ImageDpi = StartImageDpi;
    s.ScreenDpi = StartScreenDpi;
    SetFieldDouble(host, IdWidthField, s.WidthMm, SizeDecimals);
    SetFieldDouble(host, IdHeightField, s.HeightMm, SizeDecimals);
    SetFieldDouble(host, IdZoomField, s.ZoomPercent, WholeDecimals);
    SetFieldDouble(host, IdImageDpiField, s.ImageDpi, WholeDecimals);
    SetFieldDouble(host, IdScreenDpiField, s.ScreenDpi, WholeDecimals);
    host.SetFieldText(IdValueField, StartValueText);
    host.SetFieldText(IdAddOnField, "");
    s.RecordResolution = host.IsButtonChecked(IdRecordResolution);
    dialog.UpdatingFields = false;
}

void CloseMainDialog(MainDialog& dialog)
{
    ReleaseBarcodeImage(&dialog.PreviewImage);
}

void ReadSettings(MainDialog& dialog)
{
    DialogHost& host = *dialog.Host;
    BarcodeSettings& s = dialog.Settings;
    const std::string value = host.GetFieldText(IdValueField);
    s.AddOnText = host.GetFieldText(IdAddOnField);
    ClampField(host, IdWidthField, &s.WidthMm, 0.0, MaxSizeMm, SizeDecimals, false);
    ClampField(host, IdHeightField, &s.HeightMm, 0.0, MaxSizeMm, SizeDecimals, false);
    ClampField(host, IdZoomField, &s.ZoomPercent, 0.0, MaxZoomPercent, WholeDecimals, false);
    ClampField(host, IdImageDpiField, &s.ImageDpi, 0.0, MaxDpi, WholeDecimals, false);
    ClampField(host, IdScreenDpiField, &s.ScreenDpi, 0.0, MaxDpi, WholeDecimals, false);
    // Only a value the user changed is cut. A change of symbology keeps the
    // text, even where it is too long for the new one: the list's arrow keys
    // step through every entry on the way to the one wanted, and a value cut
    // to EAN-8's eight characters on the way would be lost for good.
    if (value != s.ValueText) {
        s.ValueText = value;
        KeepFieldText(host, IdValueField, &s.ValueText, CutValueText(s.Kind, value));
    }
    KeepFieldText(host, IdAddOnField, &s.AddOnText, CutAddOnText(s.AddOnText));
}

void RefreshPreview(MainDialog& dialog)
{
    RenderPreview(dialog);
    UpdateFigures(dialog);
}

void ResizePreview(MainDialog& dialog)
{
    RenderPreview(dialog);
}

void DeliverScanCheck(MainDialog& dialog, std::uint64_t generation, const ScanCheck& result)
{
    if (AcceptScanCheck(dialog.Figures, generation, result))
        dialog.Host->SetLineText(IdFiguresLine, FormatFiguresLine(dialog.Figures));
}

void HandleFieldNotification(MainDialog& dialog, int id)
{
    if (!IsEditField(id))
        return;
    if (!dialog.UpdatingFields) {
        dialog.UpdatingFields = true;
        ReadSettings(dialog);
        dialog.UpdatingFields = false;
    }
    RefreshPreview(dialog);
}

void HandleCommand(MainDialog& dialog, int id)
{
    switch (id) {
    case IdCancel:
    case IdExit:
        dialog.Host->EndDialog(1);
        break;
    case IdSaveAs:
        StartCommand(dialog, RunSaveAsCommand);
        break;
    case IdCopy:
        StartCommand(dialog, RunCopyCommand);
        break;
    case IdAbout:
        dialog.Host->RunAboutBox();
        break;
    case IdSuggestImageWidth:
        ApplySuggestedWidth(dialog, dialog.Settings.ImageDpi);
        break;
    case IdSuggestScreenWidth:
        ApplySuggestedWidth(dialog, dialog.Settings.ScreenDpi);
        break;
    case IdSymbolList:
        ChangeSymbology(dialog);
        break;
    case IdRecordResolution:
        // Changes the files only, not the preview.
        dialog.Settings.RecordResolution = dialog.Host->IsButtonChecked(IdRecordResolution);
        break;
    default:
        // The fields' ids run the field handler; any other id, IdOk (the
        // Enter key) among them, does nothing.
        HandleFieldNotification(dialog, id);
        break;
    }
}

void StepZoom(MainDialog& dialog, int delta)
{
    if (delta == 0)
        return;
    BarcodeSettings& s = dialog.Settings;
    // The zoom is always within [0, 1000] here, so the truncation is safe.
    const int z = static_cast<int>(s.ZoomPercent);
    s.ZoomPercent = (z / ZoomStep) * ZoomStep + (delta > 0 ? ZoomStep : -ZoomStep);
    SetFieldDouble(*dialog.Host, IdZoomField, s.ZoomPercent, WholeDecimals);
    ClampField(*dialog.Host, IdZoomField, &s.ZoomPercent, 0.0, MaxZoomPercent, WholeDecimals, true);
    RefreshPreview(dialog);
}
