#pragma once
#include "barcode/EncodeSymbol.h"
#include "barcode/SymbolPlan.h"

#include <cstdint>
#include <string_view>

// The encoders behind EncodeSymbol, one a symbology, each reading the main
// symbol's part of the value (what precedes a "+") into a plan. A refusal's
// position counts from the value's first byte.

bool EncodeEan8Value(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal);
bool EncodeUpcAValue(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal);
bool EncodeUpcEValue(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal);
// kind is Isbn, Ismn or Issn.
bool EncodeBookNumberValue(Symbology kind, std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal);

// An add-on's digits are 2 or 5 bytes '0' to '9'; position counts from
// the first of them.
bool CheckAddOnDigits(std::string_view digits, std::size_t* faultPosition);
// Appends the add-on gapModules after the main symbol: its bars, its digits
// above them and the quiet zone after it. digits passed CheckAddOnDigits.
void AppendAddOn(std::string_view digits, std::int32_t gapModules, SymbolPlan* plan);
