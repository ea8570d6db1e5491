#pragma once
#include "app/DialogHost.h"
#include "app/FiguresLine.h"
#include "barcode/BarcodeImage.h"
#include "settings/BarcodeSettings.h"

// The state of the one main dialog, owned by its host for the whole run.
struct MainDialog {
    DialogHost* Host;
    BarcodeSettings Settings;
    // Set while the fields are written or read in a row, so that the nested
    // field notifications only repaint instead of re-reading everything.
    bool UpdatingFields;
    // The symbol at ScreenDpi, cut to the top-left corner the preview frame
    // can show: painted centred, it lies exactly where the whole symbol
    // would, and the rest would never be seen.
    BarcodeImage PreviewImage;
    FiguresLine Figures;         // of the whole image at ImageDpi, under the preview
    // While Copy or Save works off the interface thread; neither starts
    // again until it is over.
    bool CommandRunning;
    // The width a change of symbology computed, before the width field
    // rounded it to two decimals, and the text the field was given. While
    // the field still shows that text the next change starts from the exact
    // width, so that switching back and forth keeps the module width rather
    // than letting each round trip move it by a hundredth.
    double SwitchedWidthMm;
    std::string SwitchedWidthText;
    // The same for the value: the text a change of symbology started from
    // and the text it left, without the characters the new symbology does
    // not take. Stepping through the list and back gives an ISBN its
    // hyphens again.
    std::string SwitchedValueFrom;
    std::string SwitchedValueText;
};

// Writes the start values into the fields and takes the check box's state,
// which the host has set from the user's last choice. The first real render
// follows when the value field takes the focus.
void InitMainDialog(MainDialog& dialog);

// Releases the preview image; the dialog is gone after this.
void CloseMainDialog(MainDialog& dialog);

// Any notification of the seven edit fields: text changed, focus gained or lost.
void HandleFieldNotification(MainDialog& dialog, int id);

// A button, a click on the check box, a choice of symbology, or the Enter
// (1) or Escape (2) key.
void HandleCommand(MainDialog& dialog, int id);

// One step of the zoom arrows: delta > 0 up, < 0 down, 0 nothing.
void StepZoom(MainDialog& dialog, int delta);

// A scan check the host ran for a request of the dialog's; shown only when
// it is about the settings the figures line still shows.
void DeliverScanCheck(MainDialog& dialog, std::uint64_t generation, const ScanCheck& result);

// The preview frame changed its size: the preview is cut again to fit it.
void ResizePreview(MainDialog& dialog);

void ReadSettings(MainDialog& dialog);
void RefreshPreview(MainDialog& dialog);
