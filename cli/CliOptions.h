#pragma once
#include "settings/BarcodeSettings.h"

#include <string>
#include <vector>

// What the command line asks for, in the dialog's units; the texts are kept
// so that they are converted exactly as the dialog converts its fields, and
// an option left out reads as the start value the dialog's field shows.
struct CliOptions {
    std::string SymbologyText;   // empty: EAN-13
    std::string ValueText = StartValueText;
    std::string AddOnText;       // the add-on's digits on their own; empty: none (or after "+" in the value)
    std::string AddOnGapText;    // modules; empty: the symbology's default
    std::string WidthText = FormatSettingNumber(StartWidthMm, SizeDecimals);
    std::string HeightText = FormatSettingNumber(StartHeightMm, SizeDecimals);
    std::string ZoomText = FormatSettingNumber(StartZoomPercent, WholeDecimals);
    std::string DpiText = FormatSettingNumber(StartImageDpi, WholeDecimals);
    std::string BarWidthReductionText = "0";
    std::string OutputPath;   // StandardOutputName for standard output
    // Many images from a list: FILE ("-" for standard input), one line each,
    // written into OutputDir; FormatText names the format of lines without a
    // file name (empty reads as png) and of standard output (where it is
    // required), JobsText the worker count (empty: one
    // per core), MaxMemoryText the memory in MiB the images being made may
    // take together (empty: half the physical memory). Empty means left out:
    // an empty argument is refused while reading the arguments.
    std::string BatchPath;
    std::string OutputDir;
    std::string FormatText;
    std::string JobsText;
    std::string MaxMemoryText;
    bool Verify = false;         // refuse an image that does not read back as its own number
    bool ShowInfo = false;       // print the figures of the image instead of writing it
    bool Json = false;           // the figures as one JSON object
    bool SuggestWidth = false;   // move the width to the nearest whole-pixel module first
    // Placing programs take a file without it at 72 or 96 dpi, several times
    // too large.
    bool RecordResolution = true;
    bool NoBackground = false;   // vector files only: no white page under the symbol
    bool ShowHelp = false;
    bool ShowVersion = false;
    // The start value is an EAN-13's, and the start size is the nominal size
    // of EAN-13 only: another symbology needs to know whether they were given.
    bool ValueGiven = false;
    bool WidthGiven = false;
    bool HeightGiven = false;
};

// What --output takes for standard output.
inline constexpr const char* StandardOutputName = "-";

// Reads the arguments (without the program name). On a usage error returns
// false and says what is wrong in *error, with the arguments it quotes made
// safe for a terminal. An option followed by another option (or by nothing)
// lacks its value, as does one given an empty argument; a value that begins
// with "--" is given as --name=VALUE.
bool ParseCliArguments(const std::vector<std::string>& arguments, CliOptions* options, std::string* error);

// Checks the texts strictly and converts them; false with a message when a
// value is refused. An EAN-13 value without an add-on becomes its 12 data
// digits; any other is kept as typed, once its encoder has taken it. A width
// or height left out is the symbology's nominal one. The screen
// resolution, which no output uses, keeps its start value. The bar width
// reduction may be at most half a module of the zoomed width, the width
// being the one --suggest-width moved it to, if asked.
bool ValidateCliOptions(const CliOptions& options, BarcodeSettings* settings, std::string* error);

// Checks a value as --value takes it: 12 digits, or 13 whose last is the
// check digit, which a refusal names. subject begins the message ("--value",
// or "value" for a line of a batch list); *digits gets the 12 data digits.
bool ValidateValueText(const char* subject, const std::string& text, std::string* digits, std::string* error);

// The text of --help, with the defaults and ranges the settings give.
const std::string& CliUsageText();
