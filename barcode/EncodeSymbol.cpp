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
    default:
        return RefuseSymbol(0, "this symbology is not available yet", refusal);
    }
}

} // namespace

bool EncodeSymbol(const SymbolRequest& request, SymbolPlan* plan, SymbolRefusal* refusal)
{
    if (!plan)
        return false;
    if (!request.AddOn.empty() || request.Value.find('+') != std::string_view::npos)
        return RefuseSymbol(0, "add-ons are not available yet", refusal);
    return EncodeMainSymbol(request.Kind, request.Value, plan, refusal);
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
