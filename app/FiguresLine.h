#pragma once
#include "settings/BarcodeFigures.h"
#include "settings/BarcodeSettings.h"
#include "settings/ScanCheck.h"

#include <cstdint>
#include <optional>
#include <string>

// The quiet line under the preview: what the image made from the settings
// will be at its resolution, and whether it reads back. The figures are
// cheap and follow every edit; the scan check renders at the image
// resolution and decodes, which at high resolutions takes far longer than a
// frame, so it runs later, off the interface thread, and its result counts
// only for the settings the line still shows.

// Checks of images up to this many pixels start at once: 1200 dpi at 100 %
// (1764 x 1226) is within it, and once the digits of that size are cached
// such a check is too short to be worth putting off.
inline constexpr std::int64_t QuickScanCheckPixels = 3'000'000;
// Larger ones wait until the typing pauses this long: each keystroke would
// otherwise start a render of tens of megabytes.
inline constexpr int TypingPauseMs = 250;
// Above this the check is not made. A check's memory is about its raster's,
// so beyond this it would hold more than the window itself does and take
// long enough to be noticed.
inline constexpr std::int64_t MaxScanCheckPixels = 16LL * 1024 * 1024;

enum class ScanStatus {
    Checking,      // a check for these settings is asked for or running
    Scans,
    DoesNotScan,
    TooLarge,      // above MaxScanCheckPixels: not checked
    NoCheck,       // no image, so no figures and nothing to check
};

// What the line shows and for which settings.
struct FiguresLine {
    // Counts the changes of the settings the line shows, so that a check's
    // result can tell whether it is still about them.
    std::uint64_t Generation = 0;
    bool Shown = false;              // false until the first update
    BarcodeSettings Settings{};      // the settings of the figures shown
    BarcodeFigures Figures{};        // meaningful unless Scan is NoCheck
    ScanStatus Scan = ScanStatus::NoCheck;
    std::string ScanReason;          // why it does not scan, when known
};

// A scan check the host is to run: CheckOutputScans(Settings), not before
// DelayMs, its result handed back with the generation.
struct ScanCheckRequest {
    std::uint64_t Generation;
    BarcodeSettings Settings;
    int DelayMs;
};

struct FiguresLineUpdate {
    bool Changed;                             // the text is to be set again
    std::optional<ScanCheckRequest> Check;    // a check to run for the new settings
};

// Follows the settings of a preview update. Settings that give the same
// image as those shown (the screen resolution, the record choice) change
// nothing, so a focus change or a preview-only edit does not restart the
// check; others are shown with ComputeBarcodeFigures' figures.
FiguresLineUpdate UpdateFiguresLine(FiguresLine& line, const BarcodeSettings& settings);

// Shows new settings with their figures (null when they give no image) and
// says which check they need.
FiguresLineUpdate ShowFigures(FiguresLine& line, const BarcodeSettings& settings, const BarcodeFigures* figures);

// A finished check. False, and the line unchanged, when the check was made
// for settings the line no longer shows.
bool AcceptScanCheck(FiguresLine& line, std::uint64_t generation, const ScanCheck& result);

// The line's text, for instance
// "444 × 307 px · module 3.898 px · 100 % · scans".
std::string FormatFiguresLine(const FiguresLine& line);
