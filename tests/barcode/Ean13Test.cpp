#include "barcode/Ean13.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

namespace {

std::string ModuleString(const Ean13Symbol& symbol)
{
    std::string text;
    for (bool dark : symbol.Modules)
        text += dark ? '1' : '0';
    return text;
}

std::string DigitString(const Ean13Symbol& symbol)
{
    return std::string(symbol.Digits.begin(), symbol.Digits.end());
}

TEST(EncodeEan13, DefaultValueGivesKnownModules)
{
    Ean13Symbol symbol{};
    ASSERT_TRUE(EncodeEan13("012345678901", &symbol));
    EXPECT_EQ(DigitString(symbol), "0123456789012");
    EXPECT_EQ(ModuleString(symbol),
              "10100110010010011011110101000110110001010111101010100010010010001110100111001011001101101100101");
}

struct EncodeCase {
    const char* Value;
    const char* Digits;
    const char* Modules;   // the 95 modules, dark as '1'; null where the digits say it all
};

// Check digits and symbols of published numbers: the check digit always
// follows the digits that are printed. The module strings were drawn up from the standard's L, G and R codes and
// the first digit's parity pattern, and agree with zint's.
const EncodeCase EncodeCases[] = {
    {"451234567890", "4512345678906",
     "10101100010110011001001101111010011101011100101010101000010001001001000111010011100101010000101"},
    {"950110153100", "9501101531000",
     "10101100010100111011001100110010100111001100101010100111010000101100110111001011100101110010101"},
    {"977138452401", "9771384524017",   // an ISSN
     "10101110110010001011001101111010001001010001101010100111011011001011100111001011001101000100101"},
    {"400638133393", "4006381333931",
     "10100011010100111010111101111010001001011001101010100001010000101000010111010010000101100110101"},
    {"590123412345", "5901234123457",
     "10100010110100111011001100100110111101001110101010110011011011001000010101110010011101000100101"},
    {"000000000000", "0000000000000",
     "10100011010001101000110100011010001101000110101010111001011100101110010111001011100101110010101"},
    {"9780201379624", "9780201379624",   // a 13th character is ignored
     "10101110110001001010011100100110100111001100101010100001010001001110100101000011011001011100101"},
    {"97802013796245555", "9780201379624", nullptr},
    {"012345678901x", "0123456789012", nullptr},
};

TEST(EncodeEan13, DigitsCheckDigitsAndModules)
{
    for (const auto& c : EncodeCases) {
        SCOPED_TRACE(c.Value);
        Ean13Symbol symbol{};
        ASSERT_TRUE(EncodeEan13(c.Value, &symbol));
        EXPECT_EQ(DigitString(symbol), c.Digits);
        if (c.Modules) {
            EXPECT_EQ(ModuleString(symbol), c.Modules);
        }
    }
}

// A byte other than a digit among the twelve is refused, never printed as
// some digit: the symbol would scan as a number nobody typed.
TEST(EncodeEan13, RefusesAByteThatIsNoDigitAmongTheTwelve)
{
    for (const char* value : {"0 2-45678901", "01234567890a", "\x80\xff" "1234567890", "/12345678901",
                              "01234567890:", "012345\x7f" "78901"}) {
        SCOPED_TRACE(value);
        Ean13Symbol symbol{};
        EXPECT_FALSE(EncodeEan13(value, &symbol));
    }
}

TEST(EncodeEan13, FailsBelowTwelveCharacters)
{
    Ean13Symbol symbol{};
    EXPECT_FALSE(EncodeEan13("01234567890", &symbol));
    EXPECT_FALSE(EncodeEan13("", &symbol));
    EXPECT_FALSE(EncodeEan13(nullptr, &symbol));
}

TEST(EncodeEan13, GuardsAndDigitShapesForEveryFirstDigit)
{
    for (char first = '0'; first <= '9'; ++first) {
        std::string value = "123456789012";
        value[0] = first;
        Ean13Symbol symbol{};
        ASSERT_TRUE(EncodeEan13(value.c_str(), &symbol));
        for (int dark : {0, 2, 46, 48, 92, 94})
            EXPECT_TRUE(symbol.Modules[static_cast<std::size_t>(dark)]) << value << " module " << dark;
        for (int light : {1, 45, 47, 49, 93})
            EXPECT_FALSE(symbol.Modules[static_cast<std::size_t>(light)]) << value << " module " << light;
        // Each digit: two bars and two spaces; left digits start light, right dark.
        for (int k = 0; k < 12; ++k) {
            const int start = k < 6 ? 3 + 7 * k : 50 + 7 * (k - 6);
            int runs = 1;
            for (int m = start + 1; m < start + 7; ++m)
                runs += symbol.Modules[static_cast<std::size_t>(m)] != symbol.Modules[static_cast<std::size_t>(m - 1)];
            EXPECT_EQ(runs, 4) << value << " digit " << k;
            EXPECT_EQ(symbol.Modules[static_cast<std::size_t>(start)], k >= 6) << value << " digit " << k;
        }
    }
}

TEST(PatternTables, EveryPatternHasTwoBarsAndTheRightParity)
{
    for (std::size_t d = 0; d < 10; ++d) {
        EXPECT_EQ(std::bitset<7>(PatternL[d]).count() % 2, 1u) << d;   // odd parity
        EXPECT_EQ(std::bitset<7>(PatternG[d]).count() % 2, 0u) << d;   // even parity
        EXPECT_EQ(PatternR[d], ~PatternL[d] & 0x7Fu) << d;
        EXPECT_EQ(std::bitset<6>(ParityTable[d]).count(), d == 0 ? 0u : 3u) << d;
    }
}

} // namespace
