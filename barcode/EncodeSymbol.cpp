#include "barcode/EncodeSymbol.h"

#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"
#include "barcode/ValueRules.h"

#include <string>

namespace {

struct SymbologyNames {
    Symbology Kind;
    std::string_view Option;
    std::string_view Display;
};

constexpr std::array<SymbologyNames, 7> Names = {{
    {Symbology::Ean13, "ean13", "EAN-13"},
    {Symbology::Ean8, "ean8", "EAN-8"},
    {Symbology::UpcA, "upca", "UPC-A"},
    {Symbology::UpcE, "upce", "UPC-E"},
    {Symbology::Isbn, "isbn", "ISBN"},
    {Symbology::Ismn, "ismn", "ISMN"},
    {Symbology::Issn, "issn", "ISSN"},
}};

// The gap an add-on gets unless the request names one: the narrowest GS1
// allows after each host, 7 modules after an EAN-13 and 9 after a UPC-A or
// UPC-E.
constexpr std::int32_t EanAddOnGapModules = 7;
constexpr std::int32_t UpcAddOnGapModules = 9;

bool EncodeEan13Plan(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    const ValueCheck check = CheckValueText(value);
    if (check.Fault == ValueFault::NotDigits)
        return RefuseSymbol(check.Position, "takes 12 digits, or 13 whose last is the check digit", refusal);
    if (check.Fault == ValueFault::WrongCheckDigit)
        return RefuseCheckDigit(check.Position, value[check.Position], check.CheckDigit, refusal);
    Ean13Symbol symbol{};
    const std::string digits(value.substr(0, ValueDataDigits));
    if (!EncodeEan13(digits.c_str(), &symbol))
        return RefuseSymbol(0, "takes 12 digits", refusal);
    PlanEan13(symbol, plan);
    return true;
}

bool EncodeMainSymbol(Symbology kind, std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    switch (kind) {
    case Symbology::Ean13:
        return EncodeEan13Plan(value, plan, refusal);
    case Symbology::Ean8:
        return EncodeEan8Value(value, plan, refusal);
    case Symbology::UpcA:
        return EncodeUpcAValue(value, plan, refusal);
    case Symbology::UpcE:
        return EncodeUpcEValue(value, plan, refusal);
    case Symbology::Isbn:
    case Symbology::Ismn:
    case Symbology::Issn:
        return EncodeBookNumberValue(kind, value, plan, refusal);
    default:
        return RefuseSymbol(0, "this symbology is not available yet", refusal);
    }
}

} // namespace

bool EncodeSymbol(const SymbolRequest& request, SymbolPlan* plan, SymbolRefusal* refusal)
{
    if (!plan)
        return false;
    const std::size_t plus = request.Value.find('+');
    const std::string_view main = request.Value.substr(0, plus);
    std::string_view addOn = request.AddOn;
    std::size_t addOnOffset = 0;
    const bool addOnApart = plus == std::string_view::npos;
    if (!addOnApart) {
        if (!request.AddOn.empty())
            return RefuseSymbol(plus, "takes its add-on after \"+\" or on its own, not both", refusal);
        addOn = request.Value.substr(plus + 1);
        addOnOffset = plus + 1;
    }
    const std::int32_t gap = request.AddOnGapModules;
    if (gap != DefaultAddOnGap && (gap < MinAddOnGapModules || gap > MaxAddOnGapModules))
        return RefuseSymbol(0, "takes an add-on gap of 7 to 12 modules", refusal);

    if (!EncodeMainSymbol(request.Kind, main, plan, refusal))
        return false;
    const bool hasAddOn = !addOnApart || !addOn.empty();
    if (!hasAddOn)
        return true;
    if (request.Kind == Symbology::Ean8)
        return RefuseSymbol(addOnApart ? 0 : plus, "takes no add-on: an EAN-8 has none", refusal, addOnApart);
    std::size_t fault = 0;
    if (!CheckAddOnDigits(addOn, &fault))
        return RefuseSymbol(addOnOffset + fault,
                            addOnApart ? "takes 2 or 5 digits" : "takes an add-on of 2 or 5 digits", refusal,
                            addOnApart);
    const bool upcHost = request.Kind == Symbology::UpcA || request.Kind == Symbology::UpcE;
    const std::int32_t defaultGap = upcHost ? UpcAddOnGapModules : EanAddOnGapModules;
    AppendAddOn(addOn, gap == DefaultAddOnGap ? defaultGap : gap, plan);
    return true;
}

std::string_view SymbologyOptionName(Symbology kind)
{
    for (const SymbologyNames& names : Names)
        if (names.Kind == kind)
            return names.Option;
    return {};
}

std::string_view SymbologyDisplayName(Symbology kind)
{
    for (const SymbologyNames& names : Names)
        if (names.Kind == kind)
            return names.Display;
    return {};
}

bool FindSymbology(std::string_view optionName, Symbology* kind)
{
    for (const SymbologyNames& names : Names)
        if (names.Option == optionName) {
            *kind = names.Kind;
            return true;
        }
    return false;
}
