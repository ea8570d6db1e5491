#pragma once
#include "barcode/EncodeSymbol.h"

#include <string>
#include <string_view>

// Where a value came from, as a refusal names it: the option or the batch
// list's field ("--value", "value") and the text as it was typed.
struct RefusedText {
    std::string_view Subject;
    std::string_view Text;
};

// The encoder's refusal in the command line's words: the subject, the text
// in quotes with its control bytes made safe, the reason, and the symbology
// with the byte at fault counted from 1 (or "at the end" where the text ends
// too soon). addOn is the add-on given on its own, which a refusal in the
// add-on points into.
std::string DescribeSymbolRefusal(const SymbolRefusal& refusal, Symbology kind, RefusedText value, RefusedText addOn);

// Every name --symbology takes, as a refusal and the help list them:
// "ean13, ean8, upca, upce, isbn, ismn or issn".
std::string ListSymbologyNames();
