#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"

#include <array>

namespace {

// The add-on symbols (GS1 standard 5.2, the 2-digit and
// 5-digit add-on symbols; ISO/IEC 15420, add-on symbols): the add-on guard,
// then the characters in number sets A and B with a delineator between
// each two.
constexpr std::uint32_t AddOnGuard = 0b1011;
constexpr std::size_t AddOnGuardModules = 4;
constexpr std::uint32_t Delineator = 0b01;
constexpr std::size_t DelineatorModules = 2;
constexpr std::size_t AddOnQuietModules = 5;

// Number sets of a 2-digit add-on by its value modulo 4, the first digit
// in bit 1; a set bit is number set B (GS1 standard 5.2, the
// number-set table of the 2-digit add-on).
constexpr std::array<std::uint32_t, 4> TwoDigitSets = {0b00, 0b01, 0b10, 0b11};
// Number sets of a 5-digit add-on by its weighted sum, the first digit in
// bit 4 (GS1 standard 5.2, the number-set table of the
// 5-digit add-on).
constexpr std::array<std::uint32_t, 10> FiveDigitSets = {0b11000, 0b10100, 0b10010, 0b10001, 0b01100,
                                                         0b00110, 0b00011, 0b01010, 0b01001, 0b00101};

std::uint32_t AddOnSets(std::string_view digits)
{
    if (digits.size() == 2)
        return TwoDigitSets[static_cast<std::size_t>(((digits[0] - '0') * 10 + (digits[1] - '0')) % 4)];
    // The weighted sum: 3 for the first, third and fifth digits, 9 for the
    // second and fourth.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 9);
    return FiveDigitSets[static_cast<std::size_t>(sum % 10)];
}

// A cell's left edge, walked as the layout sets the line.
std::int32_t CellLeftQuarters(const SymbolPlan& plan, std::size_t index)
{
    std::int32_t left = 0;
    for (std::size_t i = 0; i <= index; ++i) {
        const PlanCharacter& cell = plan.Characters[i];
        left = cell.StartsLine ? cell.LeftQuarters
                               : left + plan.Characters[i - 1].AdvanceQuarters + cell.GapQuarters;
    }
    return left;
}

std::int32_t ImageRightQuarters(const SymbolPlan& plan)
{
    return static_cast<std::int32_t>(TotalPlanModules(plan)) * QuartersPerModule;
}

} // namespace

bool CheckAddOnDigits(std::string_view digits, std::size_t* faultPosition)
{
    const std::size_t fault = FirstNonDigit(digits);
    if (fault < digits.size()) {
        *faultPosition = fault;
        return false;
    }
    if (digits.size() == 2 || digits.size() == 5)
        return true;
    *faultPosition = digits.size() > 5 ? 5 : digits.size();
    return false;
}

void AppendAddOn(std::string_view digits, std::int32_t gapModules, SymbolPlan* plan)
{
    // The quiet-zone mark of an EAN host moves past the add-on, as far
    // from the image's right edge as it stood without one, so the glyph
    // that fitted the main symbol's quiet zone fits the add-on's.
    bool mark = false;
    std::int32_t markFromRight = 0;
    if (plan->CharacterCount > 0 && plan->Characters[plan->CharacterCount - 1].Character == '>') {
        mark = true;
        markFromRight = ImageRightQuarters(*plan) - CellLeftQuarters(*plan, plan->CharacterCount - 1);
        --plan->CharacterCount;
    }

    const std::size_t start = plan->MainModules + static_cast<std::size_t>(gapModules);
    for (std::size_t i = plan->MainModules; i < start; ++i)
        plan->Modules[i] = BarClass::Light;
    PlacePattern(plan, start, AddOnGuard, AddOnGuardModules, BarClass::AddOn);
    const std::uint32_t sets = AddOnSets(digits);
    std::size_t module = start + AddOnGuardModules;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0) {
            PlacePattern(plan, module, Delineator, DelineatorModules, BarClass::AddOn);
            module += DelineatorModules;
        }
        const auto d = static_cast<std::size_t>(digits[k] - '0');
        const bool setB = ((sets >> (digits.size() - 1 - k)) & 1u) != 0;
        PlacePattern(plan, module, setB ? PatternG[d] : PatternL[d], CharacterModules, BarClass::AddOn);
        module += CharacterModules;
    }
    plan->ModuleCount = module;
    plan->RightQuietModules = AddOnQuietModules;

    // Each digit's cell stands over its character, as the main symbol's
    // digits stand under theirs.
    constexpr auto above = CharacterRow::AboveAddOn;
    const auto firstCharacter = static_cast<std::int32_t>(plan->LeftQuietModules + start + AddOnGuardModules);
    AppendStartingCell(plan, digits[0], CharacterSize::Digit, above, firstCharacter * QuartersPerModule);
    for (std::size_t k = 1; k < digits.size(); ++k)
        AppendFollowingCell(plan, digits[k], CharacterSize::Digit, above,
                            static_cast<std::int32_t>(DelineatorModules) * QuartersPerModule);
    if (mark)
        AppendStartingCell(plan, '>', CharacterSize::Digit, above, ImageRightQuarters(*plan) - markFromRight);

    plan->AddOn = digits;
}
