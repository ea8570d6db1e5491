#pragma once
#include "barcode/SymbolPlan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the encoders of the family share: the check digit, a symbol
// character written into a plan's modules, and the refusal they all give.

// The GS1 check digit of any number of data digits: weights 3 and 1
// alternate from the rightmost data digit, which weighs 3 (GS1 standard, the
// standard check digit calculation for GS1 data
// structures). Every byte must be a digit '0' to '9'.
char Gs1CheckDigit(std::string_view digits);

// The first byte of text that is no digit, or text.size() where all are.
std::size_t FirstNonDigit(std::string_view text);

// Writes a pattern's width modules from firstModule on: its bits leftmost
// first, a set bit a bar of the given class, a clear one light.
void PlacePattern(SymbolPlan* plan, std::size_t firstModule, std::uint32_t pattern, std::size_t width,
                  BarClass dark);

struct SymbolRefusal;
// Fills *refusal (when given) and returns false, so an encoder can refuse
// in one statement.
bool RefuseSymbol(std::size_t position, std::string_view reason, SymbolRefusal* refusal, bool inAddOn = false);

// "has the wrong check digit 3; the right one is 5"
bool RefuseCheckDigit(std::size_t position, char typed, char right, SymbolRefusal* refusal);

// The width of one symbol character of the family, in modules.
inline constexpr std::size_t CharacterModules = 7;

// Reads a value of dataDigits digits, or of those and their check digit,
// into *number with the check digit appended. lengthReason is the refusal
// for anything but digits of those lengths.
bool ReadNumberWithCheck(std::string_view value, std::size_t dataDigits, std::string_view lengthReason,
                         std::string* number, SymbolRefusal* refusal);
