// Any bytes as the value to encode, as a caller holding unchecked text would
// pass them.
#include "barcode/Ean13.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t DataDigits = 12;

// Two bars in every digit, three in each guard: 30 bars in all.
constexpr int BarsPerSymbol = 30;

int CountBars(const Ean13Symbol& symbol)
{
    int bars = 0;
    for (std::size_t i = 0; i < symbol.Modules.size(); ++i)
        if (symbol.Modules[i] && (i == 0 || !symbol.Modules[i - 1]))
            ++bars;
    return bars;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    Ean13Symbol symbol{};
    const bool encoded = EncodeEan13(value.c_str(), &symbol);
    const bool twelveDigits = std::strlen(value.c_str()) >= DataDigits &&
        std::all_of(value.begin(), value.begin() + DataDigits, [](char c) { return c >= '0' && c <= '9'; });
    if (encoded != twelveDigits)
        std::abort();
    if (!encoded)
        return 0;

    std::array<int, DataDigits> digits{};
    for (std::size_t i = 0; i < symbol.Digits.size(); ++i)
        if (symbol.Digits[i] < '0' || symbol.Digits[i] > '9')
            std::abort();
    for (std::size_t i = 0; i < DataDigits; ++i)
        digits[i] = symbol.Digits[i] - '0';
    if (symbol.Digits[DataDigits] - '0' != ComputeEan13CheckDigit(digits))
        std::abort();
    if (CountBars(symbol) != BarsPerSymbol)
        std::abort();
    return 0;
}
