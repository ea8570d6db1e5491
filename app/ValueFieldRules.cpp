#include "app/ValueFieldRules.h"

#include <array>

namespace {

constexpr std::string_view Digits = "0123456789";

struct FieldRule {
    Symbology Kind;
    std::string_view Characters;
    std::size_t MaxMainLength;
};

// The longest forms: "96385074" (EAN-8), a UPC-A of 12 digits (UPC-E also
// takes the UPC-A it compresses from), "978-0-306-40615-7",
// "979-0-060-11561-5" and "0317-847X 00".
constexpr std::array<FieldRule, 7> Rules = {{
    {Symbology::Ean13, Digits, 12},
    {Symbology::Ean8, Digits, 8},
    {Symbology::UpcA, Digits, 12},
    {Symbology::UpcE, Digits, 12},
    {Symbology::Isbn, "0123456789-Xx", 17},
    {Symbology::Ismn, "0123456789-Mm", 17},
    {Symbology::Issn, "0123456789-Xx ", 12},
}};

const FieldRule& RuleOf(Symbology kind)
{
    for (const FieldRule& rule : Rules)
        if (rule.Kind == kind)
            return rule;
    return Rules.front();
}

} // namespace

std::string_view ValueFieldCharacters(Symbology kind)
{
    return RuleOf(kind).Characters;
}

std::string ValueFieldKeys(Symbology kind)
{
    return std::string(ValueFieldCharacters(kind)) + AddOnMark;
}

std::size_t MaxValueMainLength(Symbology kind)
{
    return RuleOf(kind).MaxMainLength;
}

std::string CutValueText(Symbology kind, std::string_view text)
{
    const std::size_t mark = text.find(AddOnMark);
    std::string kept(text.substr(0, mark).substr(0, MaxValueMainLength(kind)));
    if (mark != std::string_view::npos) {
        kept += AddOnMark;
        kept += text.substr(mark + 1, MaxAddOnDigits);
    }
    return kept;
}

std::string KeepValueTextFor(Symbology kind, std::string_view text)
{
    const std::string_view characters = ValueFieldCharacters(kind);
    const std::size_t mark = text.find(AddOnMark);
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool inAddOn = mark != std::string_view::npos && i > mark;
        if (i == mark || (inAddOn ? Digits : characters).find(text[i]) != std::string_view::npos)
            kept += text[i];
    }
    return kept;
}

std::string CutAddOnText(std::string_view text)
{
    return std::string(text.substr(0, MaxAddOnDigits));
}
