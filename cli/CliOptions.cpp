#include "cli/CliOptions.h"

#include "settings/DecimalText.h"
#include "cli/BatchOptions.h"
#include "cli/EscapeControlBytes.h"
#include "cli/SymbolRefusalText.h"
#include "barcode/BarcodeGeometry.h"
#include "barcode/ValueRules.h"
#include "imagefile/OutputFormats.h"
#include "settings/SuggestedWidth.h"
#include "settings/SymbolSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The reduction's limit depends on the width and zoom and is rarely a round
// figure; micrometres are as fine as a printer's gain is known.
constexpr int ReductionDecimals = 3;
constexpr double ReductionDecimalScale = 1000.0;
// The texts are read in single precision, the width among them: a limit
// typed as the message shows it must not be refused for the last bit.
constexpr double ReductionLimitSlack = 1e-6;
// The width of the help text's lines, as a terminal of 80 columns shows them.
constexpr std::size_t HelpColumns = 79;

// A limit as the messages and the help name it.
std::string FormatLimit(double maximum)
{
    return FormatSettingNumber(maximum, WholeDecimals);
}

// A number option's range as the help gives it: above 0 where 0 can make no
// image.
std::string FormatRange(double maximum, bool zeroAllowed)
{
    return (zeroAllowed ? "0 to " : "above 0, at most ") + FormatLimit(maximum);
}

// Breaks the text into lines of at most HelpColumns characters at spaces.
std::string WrapHelpText(const std::string& text)
{
    std::string wrapped;
    std::size_t lineStart = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t lineLength = wrapped.size() - lineStart;
        if (lineLength > 0 && lineLength + 1 + (end - start) > HelpColumns) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (lineLength > 0) {
            wrapped += ' ';
        }
        wrapped.append(text, start, end - start);
        start = end + 1;
    }
    return wrapped + "\n";
}

// What the extension of FILE selects, from the list of formats.
std::string FormatsParagraph()
{
    const OutputKind raster = OutputKind::Raster;
    const OutputKind vector = OutputKind::Vector;
    return WrapHelpText("Writes a barcode image of the EAN/UPC family (EAN-13, EAN-8, UPC-A, UPC-E, ISBN, ISMN or "
                        "ISSN, with or without a 2- or 5-digit add-on) at an exact physical size. The format "
                        "follows the extension "
                        "of FILE: " + ListOutputExtensions(true, &raster) + ", or the vector formats " +
                        ListOutputExtensions(true, &vector) +
                        ", whose page is the symbol's size whatever the resolution. With --output -, the image "
                        "goes to standard output (not a terminal) in FORMAT.");
}

// The nominal widths that differ from EAN-13's, as the help gives them.
std::string NominalWidthList()
{
    std::string list;
    for (const Symbology kind : {Symbology::Ean8, Symbology::UpcE}) {
        list += list.empty() ? "" : ", ";
        list += FormatSettingNumber(NominalSymbolSize(kind).WidthMm, SizeDecimals) + " for " +
            std::string(SymbologyOptionName(kind));
    }
    return list;
}

std::string FormatCliUsage()
{
    const CliOptions defaults;
    return "Usage: lumistrand-cli [SETTINGS] --output FILE\n"
           "       lumistrand-cli [SETTINGS] --output - --format FORMAT\n"
           "       lumistrand-cli [SETTINGS] --batch LIST --output-dir DIR [--format FORMAT] [--jobs N]\n"
           "                      [--max-memory MIB]\n"
           "       lumistrand-cli [SETTINGS] --info [--json]\n"
           "\n"
           + FormatsParagraph() +
           "\n"
           "With --batch, writes one image for each line of LIST (- for standard input):\n"
           "VALUE or VALUE,NAME, NAME being the file's name within DIR; without it the\n"
           "file is named after the number read from the symbol (and +ADDON), in FORMAT\n"
           "(default png). VALUE takes the forms of --value, or those of another\n"
           "symbology after its name and a colon (upce:012345, isbn:978-0-306-40615-7),\n"
           "at the same module width. Blank lines and lines starting with # are skipped.\n"
           "The SETTINGS apply to every line; N images are made at once (default: one\n"
           "per core), fewer where their rasters would take more than MIB mebibytes\n"
           "together.\n"
           "\n"
           "FORMAT is " + OutputFormatList() + ".\n"
           "\n"
           "An image that would not scan by the built-in check is written all the same,\n"
           "with a warning on standard error; --verify refuses it instead.\n"
           "\n"
           "With --info, writes nothing and prints what the image would be: its size in\n"
           "pixels and millimetres, the module width in pixels, the magnification against\n"
           "the symbology's nominal size, and whether it scans.\n"
           "\n"
           "SETTINGS:\n"
           "  --symbology NAME  " + ListSymbologyNames() + " (default ean13)\n"
           "  --value DIGITS    12 digits, or 13 whose last is the check digit (default " + defaults.ValueText + ")\n"
           "                    for ean13; the others need one, in their forms:\n"
           "                      ean8  7 digits, or 8 whose last is the check digit\n"
           "                      upca  11 digits, or 12 whose last is the check digit\n"
           "                      upce  6 digits (number system 0), 7, or 8 with the check\n"
           "                            digit, or the 11 or 12 of the UPC-A it compresses\n"
           "                      isbn  ISBN-13 (978, 979) or ISBN-10, hyphens as printed:\n"
           "                            978-0-306-40615-7\n"
           "                      ismn  979-0-... or M-..., hyphens as printed\n"
           "                      issn  0317-8471, with a variant 0317-8471 00\n"
           "                    An add-on may follow a +: 4006381333931+12, 0317-8471 00+05\n"
           "  --addon DIGITS    a 2- or 5-digit add-on, unless written after + (not ean8)\n"
           "  --addon-gap MODULES\n"
           "                    light modules between the symbol and its add-on, " +
           std::to_string(MinAddOnGapModules) + " to " + std::to_string(MaxAddOnGapModules) + "\n"
           "                    (default 7 after an EAN, 9 after a UPC)\n"
           "  --width MM        width of the 95 modules, " + FormatRange(MaxSizeMm, false) +
           " (default " + defaults.WidthText + ")\n"
           "                    for ean13, of the 67 of ean8 and the 51 of upce;\n"
           "                    left out, the nominal width: " + NominalWidthList() + "\n"
           "  --height MM       height of the bars, " + FormatRange(MaxSizeMm, true) +
           " (default " + defaults.HeightText + ")\n"
           "                    (" + FormatSettingNumber(NominalSymbolSize(Symbology::Ean8).HeightMm, SizeDecimals) +
           " for ean8)\n"
           "  --zoom PERCENT    magnification of width and height, " + FormatRange(MaxZoomPercent, false) +
           " (default " + defaults.ZoomText + ")\n"
           "  --dpi DPI         resolution of the image, " + FormatRange(MaxDpi, false) +
           " (default " + defaults.DpiText + ")\n"
           "  --bar-width-reduction MM\n"
           "                    make every bar narrower by MM for print gain, its centre kept;\n"
           "                    0 to half a module, width x zoom / 19000 for 95 modules\n"
           "                    (/ 13400 for an EAN-8, / 10200 for a UPC-E) (default " +
           defaults.BarWidthReductionText + ")\n"
           "  --record-resolution\n"
           "                    state the resolution in PNG and JPEG files (the default)\n"
           "  --no-record-resolution\n"
           "                    state none; programs that place the image then assume\n"
           "                    72 or 96 dpi and show it at another size\n"
           "  --no-background   leave the white page out of a vector file\n"
           "  --suggest-width   first move the width to the nearest at which every module is\n"
           "                    a whole number of pixels at the resolution\n"
           "\n"
           "OUTPUT:\n"
           "  --verify          write only images that read back as their own number; with\n"
           "                    --info, exit with 1 when the image would not\n"
           "  --info            print the figures of the image instead of writing it\n"
           "  --json            with --info: the figures as one JSON object\n"
           "  --output FILE     the image file to write; - for standard output, in FORMAT\n"
           "  --batch LIST      one image for each line of LIST (- for standard input);\n"
           "                    a bad line is reported as LIST:LINE: (<stdin> for -)\n"
           "  --output-dir DIR  the existing folder the batch writes into\n"
           "  --format FORMAT   the format of lines without a file name (default png), and\n"
           "                    of standard output\n"
           "  --jobs N          images made at once, 1 to 256 (default: one per core)\n"
           "  --max-memory MIB  memory for the images being made together, " + std::to_string(MinBatchMemoryMib) +
           " to " + std::to_string(MaxBatchMemoryMib) + "\n"
           "                    (default: half the physical memory); an image larger than\n"
           "                    that is made alone\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
}

// An argument as a message shows it: in quotes, its control bytes escaped.
std::string Quote(const std::string& text)
{
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // inserting in front of a temporary string.
    std::string quoted = "\"";
    quoted += EscapeControlBytes(text);
    quoted += '"';
    return quoted;
}

// What follows an option that takes a value and is itself an option: the
// value was forgotten, and reading the option as the value would only move
// the complaint to the next argument.
bool LooksLikeOption(const std::string& argument)
{
    return argument.starts_with("--") || argument == "-h";
}

// The entry of a table of options with this name, or null.
template <typename Option, std::size_t Count>
const Option* FindOption(const std::array<Option, Count>& options, const std::string& name)
{
    for (const auto& option : options)
        if (name == option.Name)
            return &option;
    return nullptr;
}

struct Flag {
    const char* Name;
    bool CliOptions::*Field;
    bool Value;
};

constexpr std::array<Flag, 7> Flags = {{
    {"--record-resolution", &CliOptions::RecordResolution, true},
    {"--no-record-resolution", &CliOptions::RecordResolution, false},
    {"--no-background", &CliOptions::NoBackground, true},
    {"--verify", &CliOptions::Verify, true},
    {"--info", &CliOptions::ShowInfo, true},
    {"--json", &CliOptions::Json, true},
    {"--suggest-width", &CliOptions::SuggestWidth, true},
}};


struct TextOption {
    const char* Name;
    std::string CliOptions::*Text;
    // The value and the numbers are checked as the dialog's fields are, and
    // their checks refuse an empty text with the option's own message. For
    // the others an empty text is what leaving the option out gives, so an
    // empty argument (an unset shell variable) would silently drop it.
    bool EmptyIsLeftOut;
    // Set when the option is given, where leaving it out means more than its
    // start text; null for the others.
    bool CliOptions::*Given;
};

constexpr std::array<TextOption, 15> TextOptions = {{
    {"--symbology", &CliOptions::SymbologyText, true, nullptr},
    {"--value", &CliOptions::ValueText, false, &CliOptions::ValueGiven},
    {"--addon", &CliOptions::AddOnText, true, nullptr},
    {"--addon-gap", &CliOptions::AddOnGapText, true, nullptr},
    {"--width", &CliOptions::WidthText, false, &CliOptions::WidthGiven},
    {"--height", &CliOptions::HeightText, false, &CliOptions::HeightGiven},
    {"--zoom", &CliOptions::ZoomText, false, nullptr},
    {"--dpi", &CliOptions::DpiText, false, nullptr},
    {"--bar-width-reduction", &CliOptions::BarWidthReductionText, false, nullptr},
    {"--output", &CliOptions::OutputPath, true, nullptr},
    {"--batch", &CliOptions::BatchPath, true, nullptr},
    {"--output-dir", &CliOptions::OutputDir, true, nullptr},
    {"--format", &CliOptions::FormatText, true, nullptr},
    {"--jobs", &CliOptions::JobsText, true, nullptr},
    {"--max-memory", &CliOptions::MaxMemoryText, true, nullptr},
}};

bool IsStrictDecimal(const std::string& text)
{
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

// A width, zoom or resolution of 0 gives no image at all, so it is refused
// with the others out of range, before any work.
bool ConvertNumber(const char* name, const std::string& text, double maximum, bool zeroAllowed, double* value,
                   std::string* error)
{
    if (!IsStrictDecimal(text)) {
        *error = std::string(name) + " takes a decimal number such as 31.35, not " + Quote(text);
        return false;
    }
    *value = ParseDecimal(text.c_str(), 0.0f, 0);
    const bool aboveMinimum = zeroAllowed ? *value >= 0.0 : *value > 0.0;
    if (!(aboveMinimum && *value <= maximum)) {
        *error = std::string(name) + (zeroAllowed ? " must lie between 0 and " : " must be above 0 and at most ") +
            FormatLimit(maximum) + ", not " + EscapeControlBytes(text);
        return false;
    }
    return true;
}

// Half a module of the zoomed width at most, the limit shown rounded down to
// whole micrometres. A reading a hair above the limit is the limit itself,
// so that what is drawn never exceeds it.
bool ConvertReduction(const std::string& text, const BarcodeSettings& settings, double* value, std::string* error)
{
    constexpr const char* Name = "--bar-width-reduction";
    // The width spans the symbology's main modules: 95, or 67 and 51.
    const double limit = ZoomedWidthMm(settings) / static_cast<double>(SymbologyMainModules(settings.Kind)) *
        BarcodeGeometry::Half;
    const double shownLimit = std::floor(limit * (1.0 + ReductionLimitSlack) * ReductionDecimalScale) /
        ReductionDecimalScale;
    if (!IsStrictDecimal(text)) {
        *error = std::string(Name) + " takes a decimal number such as 0.02, not " + Quote(text);
        return false;
    }
    *value = ParseDecimal(text.c_str(), 0.0f, 0);
    if (!(*value >= 0.0 && *value <= limit * (1.0 + 2.0 * ReductionLimitSlack))) {
        *error = std::string(Name) + " must lie between 0 and " +
            FormatSettingNumber(shownLimit, ReductionDecimals) +
            " (half a module at this width and zoom), not " + EscapeControlBytes(text);
        return false;
    }
    *value = std::min(*value, limit);
    return true;
}

bool ConvertSymbology(const std::string& text, Symbology* kind, std::string* error)
{
    if (text.empty()) {
        *kind = Symbology::Ean13;
        return true;
    }
    if (FindSymbology(text, kind))
        return true;
    *error = "--symbology takes " + ListSymbologyNames() + ", not " + Quote(text);
    return false;
}

// Whole modules only: the gap is drawn as light modules.
bool ConvertAddOnGap(const std::string& text, std::int32_t* modules, std::string* error)
{
    constexpr const char* Name = "--addon-gap";
    if (text.empty()) {
        *modules = DefaultAddOnGap;
        return true;
    }
    if (!std::all_of(text.begin(), text.end(), IsValueDigit)) {
        *error = std::string(Name) + " takes a whole number of modules such as 9, not " + Quote(text);
        return false;
    }
    // Read no further than the range can reach, so that no count of digits
    // overflows; leading zeros are skipped first.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    constexpr std::size_t MaxDigits = 3;
    std::int32_t value = 0;
    if (text.size() - first <= MaxDigits)
        for (std::size_t i = first; i < text.size(); ++i)
            value = value * 10 + (text[i] - '0');
    if (text.size() - first > MaxDigits || value < MinAddOnGapModules || value > MaxAddOnGapModules) {
        *error = std::string(Name) + " must lie between " + std::to_string(MinAddOnGapModules) + " and " +
            std::to_string(MaxAddOnGapModules) + ", not " + EscapeControlBytes(text);
        return false;
    }
    *modules = value;
    return true;
}

// An EAN-13 without an add-on is checked as it always was, with the same
// messages, and becomes its 12 data digits; every other value goes to its
// encoder as typed, which refuses it with the position and the reason.
bool ConvertValue(const CliOptions& options, BarcodeSettings* settings, std::string* error)
{
    settings->AddOnText = options.AddOnText;
    if (settings->Kind == Symbology::Ean13 && options.AddOnText.empty() &&
        options.ValueText.find('+') == std::string::npos)
        return ValidateValueText("--value", options.ValueText, &settings->ValueText, error);
    settings->ValueText = options.ValueText;
    if (settings->Kind != Symbology::Ean13 && !options.ValueGiven) {
        // Each line of a list brings its own value; a single image has none
        // to fall back on, the start value being an EAN-13's.
        if (!options.BatchPath.empty()) {
            settings->ValueText.clear();
            return true;
        }
        *error = "--value is required with --symbology " + std::string(SymbologyOptionName(settings->Kind));
        return false;
    }
    SymbolPlan plan;
    SymbolRefusal refusal;
    if (PlanSettingsSymbol(*settings, &plan, &refusal))
        return true;
    *error = DescribeSymbolRefusal(refusal, settings->Kind, {"--value", options.ValueText},
                                   {"--addon", options.AddOnText});
    return false;
}

// A size left out is the symbology's nominal one, which for EAN-13 is the
// start text itself.
std::string SizeText(bool given, const std::string& text, double nominalMm)
{
    return given ? text : FormatSettingNumber(nominalMm, SizeDecimals);
}

} // namespace

bool ParseCliArguments(const std::vector<std::string>& arguments, CliOptions* options, std::string* error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options->ShowHelp = true;
            continue;
        }
        if (argument == "--version") {
            options->ShowVersion = true;
            continue;
        }
        if (const Flag* flag = FindOption(Flags, argument.substr(0, argument.find('=')))) {
            if (argument.find('=') != std::string::npos) {
                *error = std::string(flag->Name) + " takes no value";
                return false;
            }
            options->*(flag->Field) = flag->Value;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const TextOption* option = argument.starts_with("--") ? FindOption(TextOptions, name) : nullptr;
        if (!option) {
            *error = "unknown argument " + Quote(argument);
            return false;
        }
        std::string& text = options->*(option->Text);
        if (option->Given)
            options->*(option->Given) = true;
        if (equals != std::string::npos) {
            text = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !LooksLikeOption(arguments[i + 1])) {
            text = arguments[++i];
        } else {
            *error = name + " needs a value";
            return false;
        }
        if (text.empty() && option->EmptyIsLeftOut) {
            *error = name + " needs a value, not an empty argument";
            return false;
        }
    }
    return true;
}

const std::string& CliUsageText()
{
    static const std::string text = FormatCliUsage();
    return text;
}

bool ValidateValueText(const char* subject, const std::string& text, std::string* digits, std::string* error)
{
    static_assert(ValueLength == ValueDataDigits, "the dialog's field holds the data digits");
    const ValueCheck check = CheckValueText(text);
    if (check.Fault != ValueFault::None) {
        *error = DescribeValueFault(check, subject, text, Quote(text));
        return false;
    }
    *digits = text.substr(0, ValueLength);
    return true;
}

bool ValidateCliOptions(const CliOptions& options, BarcodeSettings* settings, std::string* error)
{
    settings->ScreenDpi = StartScreenDpi;
    settings->RecordResolution = options.RecordResolution;
    if (!ConvertSymbology(options.SymbologyText, &settings->Kind, error) ||
        !ConvertAddOnGap(options.AddOnGapText, &settings->AddOnGapModules, error))
        return false;
    const SymbolSize nominal = NominalSymbolSize(settings->Kind);
    if (!ConvertValue(options, settings, error) ||
        !ConvertNumber("--width", SizeText(options.WidthGiven, options.WidthText, nominal.WidthMm), MaxSizeMm, false,
                       &settings->WidthMm, error) ||
        !ConvertNumber("--height", SizeText(options.HeightGiven, options.HeightText, nominal.HeightMm), MaxSizeMm,
                       true, &settings->HeightMm, error) ||
        !ConvertNumber("--zoom", options.ZoomText, MaxZoomPercent, false, &settings->ZoomPercent, error) ||
        !ConvertNumber("--dpi", options.DpiText, MaxDpi, false, &settings->ImageDpi, error))
        return false;
    // Before the reduction, whose limit is half a module of the width in
    // force.
    if (options.SuggestWidth)
        settings->WidthMm = SuggestFieldWidthMm(*settings, settings->ImageDpi);
    if (!ConvertReduction(options.BarWidthReductionText, *settings, &settings->BarWidthReductionMm, error))
        return false;
    if (options.ShowInfo && (!options.OutputPath.empty() || !options.BatchPath.empty())) {
        *error = "--info writes no file: leave out --output and --batch";
        return false;
    }
    if (options.Json && !options.ShowInfo) {
        *error = "--json goes with --info";
        return false;
    }
    if (!ValidateBatchOptions(options, error))
        return false;
    if (options.OutputPath.empty() && options.BatchPath.empty() && !options.ShowInfo) {
        *error = "--output FILE is required";
        return false;
    }
    if (!options.OutputPath.empty() && options.OutputPath != StandardOutputName &&
        !FindOutputFormat(options.OutputPath)) {
        *error = "cannot tell the format of " + Quote(options.OutputPath) + ": " +
            DescribeOutputError({OutputFailure::UnknownFormat, 0, {}});
        return false;
    }
    return true;
}
