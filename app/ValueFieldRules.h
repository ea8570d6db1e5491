#pragma once
#include "barcode/SymbolPlan.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the value field lets the user type for each symbology. The encoder
// alone decides whether a value is right; the field only keeps out
// characters no form of the symbology has, and text longer than its longest
// form, so that a slip of the keyboard is seen at once rather than as a
// refusal the user must read.

// The characters of the main number (before any "+"): digits, and for the
// book, music and serial numbers the hyphens, the check character X, the
// legacy ISMN's M and the space before an ISSN's variant, as they are
// printed. After a "+" come the add-on's digits, for every symbology: the
// encoder says why an add-on cannot go where it is not standard.
std::string_view ValueFieldCharacters(Symbology kind);

// Those and the add-on's mark: what the keyboard may enter into the field.
std::string ValueFieldKeys(Symbology kind);

// The longest main number the field keeps. EAN-13's is its twelve data
// digits, as the field has always held them: the check digit is printed
// from them, so a thirteenth typed or pasted digit is cut rather than
// checked. Every other symbology keeps its longest form, check character
// and hyphens included, since several of its forms carry the check.
std::size_t MaxValueMainLength(Symbology kind);

// What divides the main number from an add-on typed after it.
inline constexpr char AddOnMark = '+';

// An add-on has two or five digits.
inline constexpr std::size_t MaxAddOnDigits = 5;

// The text cut to what the field keeps: the main number to its longest
// form, and after the first "+" the add-on to MaxAddOnDigits characters.
// Characters are not looked at.
std::string CutValueText(Symbology kind, std::string_view text);

// The text with the characters the symbology's field does not take left
// out of the main number: what the field shows when the user switches to
// that symbology. It is not cut: a switch may pass through symbologies with
// shorter forms. An ISBN's hyphens go when it becomes an EAN-13, which then
// is the ISBN's own number.
std::string KeepValueTextFor(Symbology kind, std::string_view text);

// The add-on field's text cut to MaxAddOnDigits.
std::string CutAddOnText(std::string_view text);
