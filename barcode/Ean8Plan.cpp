#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"

#include <string>

namespace {

// The EAN-8 symbol (GS1 standard 5.2, EAN-8; ISO/IEC 15420):
// a normal guard, four characters of number set A, the centre guard, four
// of number set C, a normal guard; 67 modules between quiet zones of 7.
constexpr std::size_t Ean8Modules = 67;
constexpr std::size_t Ean8QuietModules = 7;
constexpr std::size_t HalfCharacters = 4;
constexpr std::size_t LeftHalfModule = 3;
constexpr std::size_t CentreGuardModule = LeftHalfModule + HalfCharacters * CharacterModules;
constexpr std::size_t RightHalfModule = CentreGuardModule + 5;
constexpr std::size_t EndGuardModule = RightHalfModule + HalfCharacters * CharacterModules;
constexpr std::uint32_t NormalGuard = 0b101;
constexpr std::uint32_t CentreGuard = 0b01010;

// The 100 % EAN-8: the same module as EAN-13's, and its own bar height.
constexpr double Ean8NominalBarHeightMm = 18.23;

// Each digit's cell starts at its character's first module, as EAN-13's do.
constexpr std::int32_t LeftHalfQuarters = static_cast<std::int32_t>(Ean8QuietModules + LeftHalfModule) * QuartersPerModule;
constexpr std::int32_t CentreGuardQuarters = 5 * QuartersPerModule;

} // namespace

bool EncodeEan8Value(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    std::string number;
    if (!ReadNumberWithCheck(value, 7, "takes 7 digits, or 8 whose last is the check digit", &number, refusal))
        return false;

    *plan = SymbolPlan{};
    plan->Kind = Symbology::Ean8;
    plan->ModuleCount = Ean8Modules;
    plan->MainModules = Ean8Modules;
    plan->LeftQuietModules = Ean8QuietModules;
    plan->RightQuietModules = Ean8QuietModules;
    PlacePattern(plan, 0, NormalGuard, 3, BarClass::Guard);
    PlacePattern(plan, CentreGuardModule, CentreGuard, 5, BarClass::Guard);
    PlacePattern(plan, EndGuardModule, NormalGuard, 3, BarClass::Guard);
    for (std::size_t k = 0; k < HalfCharacters; ++k) {
        const auto left = static_cast<std::size_t>(number[k] - '0');
        const auto right = static_cast<std::size_t>(number[k + HalfCharacters] - '0');
        PlacePattern(plan, LeftHalfModule + k * CharacterModules, PatternL[left], CharacterModules, BarClass::Normal);
        PlacePattern(plan, RightHalfModule + k * CharacterModules, PatternR[right], CharacterModules,
                     BarClass::Normal);
    }

    constexpr auto below = CharacterRow::BelowBars;
    constexpr auto digit = CharacterSize::Digit;
    AppendStartingCell(plan, number[0], digit, below, LeftHalfQuarters);
    for (std::size_t j = 1; j < number.size(); ++j)
        AppendFollowingCell(plan, number[j], digit, below, j == HalfCharacters ? CentreGuardQuarters : 0);

    plan->NominalXMm = 0.33;
    plan->NominalBarHeightMm = Ean8NominalBarHeightMm;
    plan->Number = number;
    return true;
}
