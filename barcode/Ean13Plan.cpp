#include "barcode/Ean13Plan.h"

#include "barcode/BarcodeGeometry.h"
#include "barcode/BarcodeLayout.h"

namespace {

constexpr std::size_t Ean13LeftQuietModules = 11;
constexpr std::size_t Ean13RightQuietModules = 7;
// The first digit stands in the left quiet zone, 2.75 modules in; the
// second starts the left half, past the quiet zone and the start guard.
constexpr std::int32_t FirstDigitQuarters = 11;
constexpr std::int32_t LeftHalfQuarters = (11 + 3) * QuartersPerModule;
constexpr std::int32_t CentreGuardQuarters = 5 * QuartersPerModule;
constexpr std::int32_t EndGuardQuarters = 4 * QuartersPerModule;

void AppendCell(SymbolPlan* plan, const PlanCharacter& cell)
{
    if (plan->CharacterCount < plan->Characters.size())
        plan->Characters[plan->CharacterCount++] = cell;
}

} // namespace

void AppendFollowingCell(SymbolPlan* plan, char character, CharacterSize size, CharacterRow row,
                         std::int32_t gapQuarters)
{
    AppendCell(plan, PlanCharacter{character, size, row, false, 0, gapQuarters, DigitCellQuarters});
}

void AppendStartingCell(SymbolPlan* plan, char character, CharacterSize size, CharacterRow row,
                        std::int32_t leftQuarters)
{
    AppendCell(plan, PlanCharacter{character, size, row, true, leftQuarters, 0, DigitCellQuarters});
}

const SymbolPlan& Ean13ShapePlan()
{
    static const SymbolPlan plan = [] {
        Ean13Symbol symbol{};
        symbol.Digits.fill('0');
        SymbolPlan made;
        PlanEan13(symbol, &made);
        return made;
    }();
    return plan;
}

void PlanEan13(const Ean13Symbol& symbol, SymbolPlan* plan)
{
    *plan = SymbolPlan{};
    plan->Kind = Symbology::Ean13;
    plan->ModuleCount = symbol.Modules.size();
    plan->MainModules = symbol.Modules.size();
    plan->LeftQuietModules = Ean13LeftQuietModules;
    plan->RightQuietModules = Ean13RightQuietModules;
    for (std::size_t i = 0; i < symbol.Modules.size(); ++i) {
        const bool guard = IsGuardModule(static_cast<int>(i));
        plan->Modules[i] = !symbol.Modules[i] ? BarClass::Light : guard ? BarClass::Guard : BarClass::Normal;
    }

    constexpr auto below = CharacterRow::BelowBars;
    constexpr auto digit = CharacterSize::Digit;
    AppendStartingCell(plan, symbol.Digits[0], digit, below, FirstDigitQuarters);
    AppendStartingCell(plan, symbol.Digits[1], digit, below, LeftHalfQuarters);
    for (std::size_t j = 2; j < symbol.Digits.size(); ++j)
        AppendFollowingCell(plan, symbol.Digits[j], digit, below, j == 7 ? CentreGuardQuarters : 0);
    AppendFollowingCell(plan, BarcodeGeometry::QuietZoneMark, digit, below, EndGuardQuarters);

    plan->NominalXMm = BarcodeGeometry::ModuleMm;
    plan->NominalBarHeightMm = 22.85;
    plan->Number.assign(symbol.Digits.begin(), symbol.Digits.end());
}
