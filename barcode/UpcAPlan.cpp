#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"

#include <string>

namespace {

// A UPC-A is the EAN-13 whose implied first digit is 0 (GS1 standard 5.2,
// UPC-A), so its 95 modules are that EAN-13's. Its
// first and last characters (number system and check digit) reach as low
// as the guards, and their digits stand outside the bars at a smaller size.
constexpr std::size_t UpcAQuietModules = 9;
constexpr std::size_t FirstCharacterModule = 3;
constexpr std::size_t LastCharacterModule = 85;

// The number-system digit stands in the left quiet zone, its small glyph
// (at most four modules wide) ending a module short of the first bar; the
// check digit starts a module after the last bar, the mirror of it.
constexpr std::int32_t NumberSystemQuarters = 4 * QuartersPerModule;
// The second digit's cell starts at its character's first module, as
// EAN-13's do.
constexpr std::int32_t LeftHalfQuarters =
    static_cast<std::int32_t>(UpcAQuietModules + FirstCharacterModule + CharacterModules) * QuartersPerModule;
constexpr std::int32_t CentreGuardQuarters = 5 * QuartersPerModule;
// From the end of the last digit under the bars: the check character, the
// end guard and one light module.
constexpr std::int32_t CheckDigitGapQuarters = (7 + 3 + 1) * QuartersPerModule;

constexpr double UpcANominalBarHeightMm = 22.85;

} // namespace

bool EncodeUpcAValue(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    std::string number;
    if (!ReadNumberWithCheck(value, 11, "takes 11 digits, or 12 whose last is the check digit", &number, refusal))
        return false;
    Ean13Symbol symbol{};
    const std::string ean = "0" + number;
    if (!EncodeEan13(ean.c_str(), &symbol))
        return RefuseSymbol(0, "takes 11 digits, or 12 whose last is the check digit", refusal);

    PlanEan13(symbol, plan);
    plan->Kind = Symbology::UpcA;
    plan->LeftQuietModules = UpcAQuietModules;
    plan->RightQuietModules = UpcAQuietModules;
    for (std::size_t first : {FirstCharacterModule, LastCharacterModule})
        for (std::size_t i = first; i < first + CharacterModules; ++i)
            if (IsBar(plan->Modules[i]))
                plan->Modules[i] = BarClass::Guard;

    plan->CharacterCount = 0;
    constexpr auto below = CharacterRow::BelowBars;
    constexpr auto digit = CharacterSize::Digit;
    AppendStartingCell(plan, number[0], CharacterSize::Small, below, NumberSystemQuarters);
    AppendStartingCell(plan, number[1], digit, below, LeftHalfQuarters);
    for (std::size_t j = 2; j < 11; ++j)
        AppendFollowingCell(plan, number[j], digit, below, j == 6 ? CentreGuardQuarters : 0);
    AppendFollowingCell(plan, number[11], CharacterSize::Small, below, CheckDigitGapQuarters);

    plan->NominalBarHeightMm = UpcANominalBarHeightMm;
    plan->Number = number;
    return true;
}
