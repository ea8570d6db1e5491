#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What a typed value must be to become a symbol: its 12 data digits, or
// those and the check digit that follows from them. Every way in (the
// command line, a batch list) checks here, so that all refuse alike and the
// encoder below never has to guess what a stray byte meant.

inline constexpr std::size_t ValueDataDigits = 12;

enum class ValueFault {
    None,
    NotDigits,         // a byte that is no digit 0 to 9, or a length other than 12 or 13
    WrongCheckDigit,   // 13 digits whose last is not the check digit of the first 12
};

struct ValueCheck {
    ValueFault Fault;
    // The first byte at fault: the first that is no digit, else the end of a
    // value too short, the 14th byte of one too long, or the check digit.
    std::size_t Position;
    char CheckDigit;   // the right check digit where 12 data digits lead; 0 otherwise
};

bool IsValueDigit(char c);

ValueCheck CheckValueText(std::string_view text);

// The refusal in the command line's words: subject names where the value
// came from ("--value", or "value" for a line of a batch list); quoted is
// the text as the message may show it (in quotes, control bytes made safe),
// used where the text may hold anything.
std::string DescribeValueFault(const ValueCheck& check, std::string_view subject, std::string_view text,
                               std::string_view quoted);
