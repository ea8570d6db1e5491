#pragma once

// The main dialog's controls, addressed by the ids of its template: the
// template, the dialog logic, its hosts and the tests all name them here.
enum ControlId : int {
    IdLabel = -1,         // labels: never addressed
    IdOk = 1,             // the Enter key
    IdCancel = 2,         // the Escape key and the close box
    IdExit = 100,
    IdSaveAs = 101,
    IdCopy = 102,
    IdAbout = 103,
    IdValueField = 110,
    IdPreviewFrame = 111,
    IdWidthField = 112,
    IdHeightField = 113,
    IdZoomField = 114,
    IdZoomArrows = 115,
    IdImageDpiField = 116,
    IdScreenDpiField = 117,
    IdRecordResolution = 118,
    IdSuggestImageWidth = 119,
    IdSuggestScreenWidth = 120,
    IdFiguresLine = 121,  // the line of figures under the preview
    IdSymbolList = 122,   // the drop-down list of symbologies above the value
    IdAddOnField = 123,
};
