#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"

#include <array>
#include <string>

namespace {

// The UPC-E symbol (GS1 standard 5.2, UPC-E; ISO/IEC 15420):
// a normal guard, six characters of number sets A and B, the special guard;
// 51 modules between quiet zones of 9 and 7. The number system (0 or 1) and
// the check digit are carried by the sets the six characters take.
constexpr std::size_t UpcEModules = 51;
constexpr std::size_t UpcELeftQuietModules = 9;
constexpr std::size_t UpcERightQuietModules = 7;
constexpr std::size_t UpcECharacters = 6;
constexpr std::size_t FirstCharacterModule = 3;
constexpr std::size_t SpecialGuardModule = FirstCharacterModule + UpcECharacters * CharacterModules;
constexpr std::uint32_t NormalGuard = 0b101;
constexpr std::uint32_t SpecialGuard = 0b010101;

// Number sets of the six characters of a number-system-0 UPC-E by its check
// digit, the first character in bit 5; a set bit is number set B, a clear
// one number set A. Number system 1 takes the other set at every place.
// (GS1 standard 5.2, UPC-E, the number-set table by check
// digit; ISO/IEC 15420, the same table.)
constexpr std::array<std::uint32_t, 10> NumberSystem0Sets = {
    0b111000, 0b110100, 0b110010, 0b110001, 0b101100, 0b100110, 0b100011, 0b101010, 0b101001, 0b100101};
constexpr std::uint32_t AllSixSets = 0b111111;

constexpr std::int32_t NumberSystemQuarters = 4 * QuartersPerModule;
constexpr std::int32_t FirstDigitQuarters =
    static_cast<std::int32_t>(UpcELeftQuietModules + FirstCharacterModule) * QuartersPerModule;
// From the end of the last digit: the special guard and one light module.
constexpr std::int32_t CheckDigitGapQuarters = (6 + 1) * QuartersPerModule;

constexpr double UpcENominalBarHeightMm = 22.85;

constexpr std::string_view LengthReason =
    "takes 6, 7 or 8 digits, or the 11 or 12 digits of the UPC-A it is short for";

// The UPC-A a UPC-E stands for: number system, six digits d1..d6; where d6
// says the zeros left out stand (GS1 standard 5.2, UPC-E, the
// table of zero suppression).
std::string ExpandUpcE(char numberSystem, std::string_view six)
{
    std::string a(1, numberSystem);
    switch (six[5]) {
    case '0':
    case '1':
    case '2':
        a += six.substr(0, 2);
        a += six[5];
        a += "0000";
        a += six.substr(2, 3);
        break;
    case '3':
        a += six.substr(0, 3);
        a += "00000";
        a += six.substr(3, 2);
        break;
    case '4':
        a += six.substr(0, 4);
        a += "00000";
        a += six[4];
        break;
    default:
        a += six.substr(0, 5);
        a += "0000";
        a += six[5];
        break;
    }
    return a;
}

// The six digits of the UPC-E for the eleven data digits of a UPC-A, tried
// in the order the expansion table reads, so each UPC-A has the one UPC-E
// that expands back to it; empty where the UPC-A has no UPC-E.
std::string CompressUpcA(std::string_view a)
{
    const std::string_view maker = a.substr(1, 5);
    const std::string_view item = a.substr(6, 5);
    std::string six;
    if (maker.substr(3, 2) == "00" && maker[2] <= '2' && item.substr(0, 2) == "00")
        six = std::string(maker.substr(0, 2)) + std::string(item.substr(2, 3)) + maker[2];
    else if (maker.substr(3, 2) == "00" && item.substr(0, 3) == "000")
        six = std::string(maker.substr(0, 3)) + std::string(item.substr(3, 2)) + '3';
    else if (maker[4] == '0' && item.substr(0, 4) == "0000")
        six = std::string(maker.substr(0, 4)) + item[4] + '4';
    else if (item.substr(0, 4) == "0000" && item[4] >= '5')
        six = std::string(maker) + item[4];
    if (!six.empty() && ExpandUpcE(a[0], six) != a)
        six.clear();
    return six;
}

bool RefuseNumberSystem(std::string_view value, SymbolRefusal* refusal)
{
    std::string reason = "cannot be written as a UPC-E: its number system is ";
    reason += value[0];
    reason += ", and a UPC-E's is 0 or 1";
    return RefuseSymbol(0, reason, refusal);
}

} // namespace

bool EncodeUpcEValue(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    const std::size_t fault = FirstNonDigit(value);
    if (fault < value.size())
        return RefuseSymbol(fault, LengthReason, refusal);

    char numberSystem = '0';
    std::string six;
    std::size_t checkPosition = 0;   // where a typed check digit stands, 0 for none
    switch (value.size()) {
    case 6:
        six = value;
        break;
    case 7:
    case 8:
        numberSystem = value[0];
        six = value.substr(1, UpcECharacters);
        checkPosition = value.size() == 8 ? 7 : 0;
        break;
    case 11:
    case 12:
        numberSystem = value[0];
        if (numberSystem == '0' || numberSystem == '1') {
            six = CompressUpcA(value.substr(0, 11));
            if (six.empty())
                return RefuseSymbol(1,
                                    "cannot be written as a UPC-E: a UPC-A shortens only where its manufacturer "
                                    "number and item number have zeros where a UPC-E leaves them out",
                                    refusal);
        }
        checkPosition = value.size() == 12 ? 11 : 0;
        break;
    default:
        return RefuseSymbol(value.size() < 6 ? value.size() : value.size() < 11 ? 8 : 12, LengthReason, refusal);
    }
    if (numberSystem != '0' && numberSystem != '1')
        return RefuseNumberSystem(value, refusal);

    const std::string upcA = ExpandUpcE(numberSystem, six);
    const char check = Gs1CheckDigit(upcA);
    if (checkPosition != 0 && value[checkPosition] != check)
        return RefuseCheckDigit(checkPosition, value[checkPosition], check, refusal);

    *plan = SymbolPlan{};
    plan->Kind = Symbology::UpcE;
    plan->ModuleCount = UpcEModules;
    plan->MainModules = UpcEModules;
    plan->LeftQuietModules = UpcELeftQuietModules;
    plan->RightQuietModules = UpcERightQuietModules;
    PlacePattern(plan, 0, NormalGuard, 3, BarClass::Guard);
    PlacePattern(plan, SpecialGuardModule, SpecialGuard, 6, BarClass::Guard);
    std::uint32_t sets = NumberSystem0Sets[static_cast<std::size_t>(check - '0')];
    if (numberSystem == '1')
        sets ^= AllSixSets;
    for (std::size_t k = 0; k < UpcECharacters; ++k) {
        const auto d = static_cast<std::size_t>(six[k] - '0');
        const bool setB = ((sets >> (UpcECharacters - 1 - k)) & 1u) != 0;
        PlacePattern(plan, FirstCharacterModule + k * CharacterModules, setB ? PatternG[d] : PatternL[d],
                     CharacterModules, BarClass::Normal);
    }

    constexpr auto below = CharacterRow::BelowBars;
    AppendStartingCell(plan, numberSystem, CharacterSize::Small, below, NumberSystemQuarters);
    AppendStartingCell(plan, six[0], CharacterSize::Digit, below, FirstDigitQuarters);
    for (std::size_t k = 1; k < UpcECharacters; ++k)
        AppendFollowingCell(plan, six[k], CharacterSize::Digit, below, 0);
    AppendFollowingCell(plan, check, CharacterSize::Small, below, CheckDigitGapQuarters);

    plan->NominalXMm = 0.33;
    plan->NominalBarHeightMm = UpcENominalBarHeightMm;
    plan->Number = std::string(1, numberSystem) + six + check;
    return true;
}
