#include "barcode/EncodeSymbol.h"

#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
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

bool Refuse(std::size_t position, std::string reason, SymbolRefusal* refusal)
{
    if (refusal)
        *refusal = SymbolRefusal{position, false, std::move(reason)};
    return false;
}

bool EncodeEan13Plan(const SymbolRequest& request, SymbolPlan* plan, SymbolRefusal* refusal)
{
    const ValueCheck check = CheckValueText(request.Value);
    if (check.Fault == ValueFault::NotDigits)
        return Refuse(check.Position, "takes 12 digits, or 13 whose last is the check digit", refusal);
    if (check.Fault == ValueFault::WrongCheckDigit)
        return Refuse(check.Position, std::string("has the wrong check digit; the right one is ") + check.CheckDigit,
                      refusal);
    Ean13Symbol symbol{};
    const std::string digits(request.Value.substr(0, ValueDataDigits));
    if (!EncodeEan13(digits.c_str(), &symbol))
        return Refuse(0, "takes 12 digits", refusal);
    PlanEan13(symbol, plan);
    return true;
}

} // namespace

bool EncodeSymbol(const SymbolRequest& request, SymbolPlan* plan, SymbolRefusal* refusal)
{
    if (!plan)
        return false;
    switch (request.Kind) {
    case Symbology::Ean13:
        if (!request.AddOn.empty() || request.Value.find('+') != std::string_view::npos)
            return Refuse(0, "add-ons are not available yet", refusal);
        return EncodeEan13Plan(request, plan, refusal);
    default:
        return Refuse(0, "this symbology is not available yet", refusal);
    }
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
