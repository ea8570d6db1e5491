#include "barcode/Ean13.h"

#include "barcode/ValueRules.h"

#include <cstring>

int ComputeEan13CheckDigit(const std::array<int, 12>& digits)
{
    int even = 0;
    int odd = 0;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        odd += digits[i];
        even += digits[i + 1];
    }
    const int total = even * 3 + odd;
    return (10 - total % 10) % 10;
}

static void PlaceDigit(Ean13Symbol* symbol, int firstModule, std::uint32_t pattern)
{
    for (int bit = 6; bit >= 0; --bit)
        symbol->Modules[static_cast<std::size_t>(firstModule + 6 - bit)] = ((pattern >> bit) & 1u) != 0;
}

bool EncodeEan13(const char* value, Ean13Symbol* symbol)
{
    if (!value || !symbol || std::strlen(value) < 12)
        return false;

    std::array<int, 12> digits{};
    for (std::size_t i = 0; i < 12; ++i) {
        const char c = value[i];
        if (!IsValueDigit(c))
            return false;
        symbol->Digits[i] = c;
        digits[i] = c - '0';
    }
    const int check = ComputeEan13CheckDigit(digits);
    symbol->Digits[12] = static_cast<char>('0' + check);

    symbol->Modules.fill(false);
    for (std::int32_t module : GuardBarModules)
        symbol->Modules[static_cast<std::size_t>(module)] = true;

    const std::uint32_t parity = ParityTable[static_cast<std::size_t>(digits[0])];
    for (int k = 1; k <= 6; ++k) {
        const auto d = static_cast<std::size_t>(digits[static_cast<std::size_t>(k)]);
        const bool even = ((parity >> (6 - k)) & 1u) != 0;
        PlaceDigit(symbol, 3 + 7 * (k - 1), even ? PatternG[d] : PatternL[d]);
    }
    for (int k = 1; k <= 6; ++k) {
        const int d = k + 6 < 12 ? digits[static_cast<std::size_t>(k + 6)] : check;
        PlaceDigit(symbol, 50 + 7 * (k - 1), PatternR[static_cast<std::size_t>(d)]);
    }
    return true;
}
