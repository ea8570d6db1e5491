#pragma once
#include "barcode/SymbolPlan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <array>

// From what the user typed to a symbol plan, for every symbology. The
// encoders refuse what they cannot encode as it stands, with the position
// and the reason, rather than turning a stray byte into a digit: a symbol of
// digits nobody typed would scan as another number.

// The add-on gap a request gets when it names none: 7 modules after an EAN
// host, 9 after a UPC host.
inline constexpr std::int32_t DefaultAddOnGap = 0;
inline constexpr std::int32_t MinAddOnGapModules = 7;
inline constexpr std::int32_t MaxAddOnGapModules = 12;

struct SymbolRequest {
    Symbology Kind = Symbology::Ean13;
    // The value in any form the symbology takes; it may end in "+" and the
    // add-on's digits.
    std::string_view Value;
    // The add-on's 2 or 5 digits given on their own (empty for none); a
    // value with "+" and a separate add-on is refused as ambiguous.
    std::string_view AddOn;
    std::int32_t AddOnGapModules = DefaultAddOnGap;
};

struct SymbolRefusal {
    // The first byte of Value (or of AddOn, where InAddOn) at fault, or its
    // length where it ends too soon.
    std::size_t Position = 0;
    bool InAddOn = false;
    // What is wrong and what would be right, in words that follow the
    // value's name: "takes 11 digits, or 12 whose last is the check digit".
    std::string Reason;
};

// False, with *refusal saying why and *plan unspecified, when the request
// cannot be encoded.
bool EncodeSymbol(const SymbolRequest& request, SymbolPlan* plan, SymbolRefusal* refusal);

// The symbology's name on the command line ("ean13", "isbn", ...) and in the
// dialog ("EAN-13", "ISBN", ...).
std::string_view SymbologyOptionName(Symbology kind);
std::string_view SymbologyDisplayName(Symbology kind);
bool FindSymbology(std::string_view optionName, Symbology* kind);

// Every symbology, EAN-13 first.
inline constexpr std::array<Symbology, 7> AllSymbologies = {Symbology::Ean13, Symbology::Ean8, Symbology::UpcA,
                                                            Symbology::UpcE,  Symbology::Isbn, Symbology::Ismn,
                                                            Symbology::Issn};
