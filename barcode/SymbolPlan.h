#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What every symbol of the EAN/UPC family is, once its encoder has read the
// user's text: a run of modules, each light or a bar of some height class,
// the quiet zones, and the characters printed around it. The layout, the
// raster, the vector shapes, the scan check and the figures read this alone,
// so they know no symbology; each encoder is the only place that does.

enum class Symbology { Ean13, Ean8, UpcA, UpcE, Isbn, Ismn, Issn };

// How far a module's bar reaches. Normal bars end where the digits start;
// guard bars (and UPC's outer characters) reach half the digits' band lower;
// add-on bars start below the add-on's digits and end with the guards.
enum class BarClass : std::uint8_t { Light, Normal, Guard, AddOn };

// The em height a printed character is set at: the digits' (the band under
// the bars), the smaller one of UPC's number-system and check digits, or
// the text line's above the symbol, which is sized to fit the main bars.
enum class CharacterSize : std::uint8_t { Digit, Small };

// Where a character's cell stands vertically: in the digits' band under the
// bars, or above the add-on's bars.
enum class CharacterRow : std::uint8_t { BelowBars, AboveAddOn };

// Positions across the symbol are counted in quarter modules from the left
// edge of the image (the left quiet zone's start), so every cell of the
// family lands on an exact value. The printed digits are set like type: a
// cell either starts a line at LeftQuarters or follows the one before it,
// one advance on and then GapQuarters further (a guard between them). The
// order matters to the last bit of a millimetre position, which is why the
// plan keeps it rather than absolute positions.
struct PlanCharacter {
    char Character;
    CharacterSize Size;
    CharacterRow Row;
    bool StartsLine;
    std::int32_t LeftQuarters;      // where StartsLine
    std::int32_t GapQuarters;       // where it follows: skipped after the previous cell's advance
    std::int32_t AdvanceQuarters;   // the cell's own width
};

// The largest symbol of the family: an EAN-13 (95 modules), the widest gap
// (12) and a 5-digit add-on (47).
inline constexpr std::size_t MaxPlanModules = 95 + 12 + 47;
// 13 digits, the quiet-zone mark and five add-on digits, with room to spare.
inline constexpr std::size_t MaxPlanCharacters = 24;

struct SymbolPlan {
    Symbology Kind = Symbology::Ean13;

    // Modules from the first bar of the main symbol to the last of the
    // add-on (the gap between them counted as light modules).
    std::size_t ModuleCount = 0;
    std::array<BarClass, MaxPlanModules> Modules{};
    // The width the user gives is the width of the main symbol's first
    // MainModules modules (95, 67 or 51); everything else scales with it.
    std::size_t MainModules = 0;
    std::size_t LeftQuietModules = 0;
    std::size_t RightQuietModules = 0;   // after the last module, add-on included

    std::size_t CharacterCount = 0;
    std::array<PlanCharacter, MaxPlanCharacters> Characters{};

    // A line printed above the bars across the main symbol ("ISBN 978-..."),
    // empty for none; set in the digits' face at the size that fits.
    std::string TextLine;

    // The 100 % symbol: its module width and its normal bars' height.
    double NominalXMm = 0.33;
    double NominalBarHeightMm = 22.85;

    // What a reader returns: the main symbol's number as printed (13, 12 or
    // 8 digits) and the add-on's digits, empty without one.
    std::string Number;
    std::string AddOn;
};

// The modules a plan's image spans: quiet zones, symbol, gap and add-on.
inline std::size_t TotalPlanModules(const SymbolPlan& plan)
{
    return plan.LeftQuietModules + plan.ModuleCount + plan.RightQuietModules;
}

inline bool IsBar(BarClass module)
{
    return module != BarClass::Light;
}
