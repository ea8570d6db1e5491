#include "barcode/EanCharacters.h"

#include "barcode/EncodeSymbol.h"

#include <string>

char Gs1CheckDigit(std::string_view digits)
{
    int total = 0;
    int weight = 3;
    for (std::size_t i = digits.size(); i-- > 0;) {
        total += (digits[i] - '0') * weight;
        weight = 4 - weight;
    }
    return static_cast<char>('0' + (10 - total % 10) % 10);
}

std::size_t FirstNonDigit(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return i;
    return text.size();
}

void PlacePattern(SymbolPlan* plan, std::size_t firstModule, std::uint32_t pattern, std::size_t width,
                  BarClass dark)
{
    for (std::size_t i = 0; i < width; ++i) {
        const bool bar = ((pattern >> (width - 1 - i)) & 1u) != 0;
        plan->Modules[firstModule + i] = bar ? dark : BarClass::Light;
    }
}

bool RefuseSymbol(std::size_t position, std::string_view reason, SymbolRefusal* refusal, bool inAddOn)
{
    if (refusal)
        *refusal = SymbolRefusal{position, inAddOn, std::string(reason)};
    return false;
}

bool RefuseCheckDigit(std::size_t position, char typed, char right, SymbolRefusal* refusal)
{
    std::string reason = "has the wrong check digit ";
    reason += typed;
    reason += "; the right one is ";
    reason += right;
    return RefuseSymbol(position, reason, refusal);
}

bool ReadNumberWithCheck(std::string_view value, std::size_t dataDigits, std::string_view lengthReason,
                         std::string* number, SymbolRefusal* refusal)
{
    const std::size_t fault = FirstNonDigit(value);
    if (fault < value.size())
        return RefuseSymbol(fault, lengthReason, refusal);
    if (value.size() < dataDigits)
        return RefuseSymbol(value.size(), lengthReason, refusal);
    if (value.size() > dataDigits + 1)
        return RefuseSymbol(dataDigits + 1, lengthReason, refusal);
    const char check = Gs1CheckDigit(value.substr(0, dataDigits));
    if (value.size() == dataDigits + 1 && value[dataDigits] != check)
        return RefuseCheckDigit(dataDigits, value[dataDigits], check, refusal);
    number->assign(value.substr(0, dataDigits));
    *number += check;
    return true;
}
