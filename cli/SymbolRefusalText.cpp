#include "cli/SymbolRefusalText.h"

#include "cli/EscapeControlBytes.h"

std::string DescribeSymbolRefusal(const SymbolRefusal& refusal, Symbology kind, RefusedText value, RefusedText addOn)
{
    const RefusedText& at = refusal.InAddOn ? addOn : value;
    std::string message(at.Subject);
    message += " \"";
    message += EscapeControlBytes(at.Text);
    message += "\" ";
    message += refusal.Reason;
    message += " (";
    message += SymbologyDisplayName(kind);
    // A control byte may stand where the fault is; the count is of bytes as
    // typed, not of the escapes the message shows in their place.
    if (refusal.Position < at.Text.size())
        message += ", byte " + std::to_string(refusal.Position + 1);
    else
        message += ", at the end";
    message += ')';
    return message;
}

std::string ListSymbologyNames()
{
    std::string list;
    for (std::size_t i = 0; i < AllSymbologies.size(); ++i) {
        if (i > 0)
            list += i + 1 == AllSymbologies.size() ? " or " : ", ";
        list += SymbologyOptionName(AllSymbologies[i]);
    }
    return list;
}
