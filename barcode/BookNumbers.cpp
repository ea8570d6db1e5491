#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/EanCharacters.h"
#include "barcode/FamilyEncoders.h"

#include <array>
#include <string>

// ISBN, ISMN and ISSN as the EAN-13 symbols they are printed as, with the
// number in its own notation on a line above the bars. The line keeps the
// hyphens (or spaces) where the user typed them: the agencies place them by
// the range of each registrant, which only the user's copy of the number
// knows.

namespace {

constexpr std::size_t EanDataDigits = 12;

// The line must fit above the symbol in a size that can still be read. The
// forms read here keep it within 30 characters (13 digits and a separator
// between each two at most, and the label); this bound holds if a form is
// ever added that could go beyond.
constexpr std::size_t MaxTextLineCharacters = 40;

// A book number's character without the separators, and the byte it came
// from.
struct ReadCharacter {
    char Character;
    std::size_t Position;
};

constexpr std::size_t MaxTypedCharacters = 13;

struct TypedCharacters {
    std::array<ReadCharacter, MaxTypedCharacters> Read{};
    std::size_t Count = 0;
    char Separator = 0;   // the first hyphen or space typed, 0 for none
};

bool IsSeparator(char c)
{
    return c == '-' || c == ' ';
}

constexpr std::string_view SeparatorReason = "takes hyphens or spaces only between digits, one at a time";

// Reads digits joined by single hyphens or spaces; allowX lets the last
// character be an X (either case). More characters than MaxTypedCharacters
// are refused at the first one too many, with lengthReason.
bool ReadTyped(std::string_view value, std::size_t first, bool allowX, std::string_view lengthReason,
               TypedCharacters* typed, SymbolRefusal* refusal)
{
    for (std::size_t i = first; i < value.size(); ++i) {
        const char c = value[i];
        if (IsSeparator(c)) {
            if (i == first || i + 1 == value.size() || IsSeparator(value[i - 1]))
                return RefuseSymbol(i, SeparatorReason, refusal);
            if (typed->Separator == 0)
                typed->Separator = c;
            continue;
        }
        const bool x = allowX && (c == 'X' || c == 'x') && i + 1 == value.size();
        if ((c < '0' || c > '9') && !x)
            return RefuseSymbol(i, lengthReason, refusal);
        if (typed->Count == MaxTypedCharacters)
            return RefuseSymbol(i, lengthReason, refusal);
        typed->Read[typed->Count++] = ReadCharacter{x ? 'X' : c, i};
    }
    return true;
}

std::string Characters(const TypedCharacters& typed)
{
    std::string text;
    for (std::size_t i = 0; i < typed.Count; ++i)
        text += typed.Read[i].Character;
    return text;
}

// The mod 11 check character of ISBN-10 (ISBN Users' Manual, the ISBN-10
// check digit) and ISSN (ISSN Manual, the check digit): weights from
// digits.size() + 1 down to 2, and X for 10.
char Modulus11CheckCharacter(std::string_view digits)
{
    int total = 0;
    int weight = static_cast<int>(digits.size()) + 1;
    for (char d : digits)
        total += (d - '0') * weight--;
    const int check = (11 - total % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// The EAN-13 plan of twelve data digits, as the book number's kind, with
// its line above the bars.
bool PlanBookNumber(Symbology kind, const std::string& data, std::string textLine, SymbolPlan* plan,
                    SymbolRefusal* refusal)
{
    if (textLine.size() > MaxTextLineCharacters)
        return RefuseSymbol(0, "is too long to print above the symbol", refusal);
    Ean13Symbol symbol{};
    if (data.size() != EanDataDigits || !EncodeEan13(data.c_str(), &symbol))
        return RefuseSymbol(0, "takes 12 digits", refusal);
    PlanEan13(symbol, plan);
    plan->Kind = kind;
    plan->TextLine = std::move(textLine);
    return true;
}

// The typed text with the separators kept, the check character replaced.
std::string WithCheck(std::string_view value, std::size_t checkPosition, char check)
{
    std::string text(value);
    text[checkPosition] = check;
    return text;
}

constexpr std::string_view IsbnReason =
    "takes the 13 digits of an ISBN, or the 10 of an ISBN-10 whose last may be X, with or without hyphens";

bool EncodeIsbn(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    TypedCharacters typed;
    if (!ReadTyped(value, 0, true, IsbnReason, &typed, refusal))
        return false;
    const std::string characters = Characters(typed);
    if (typed.Count == 10) {
        // An ISBN-10 becomes the ISBN-13 that begins 978, with the check
        // digit recomputed; its line puts "978" and the first separator the
        // user typed (if any) before the ten typed characters.
        const std::string nine = characters.substr(0, 9);
        const char check = Modulus11CheckCharacter(nine);
        if (characters[9] != check)
            return RefuseCheckDigit(typed.Read[9].Position, characters[9], check, refusal);
        const std::string data = "978" + nine;
        const char eanCheck = Gs1CheckDigit(data);
        std::string line = "ISBN 978";
        if (typed.Separator != 0)
            line += typed.Separator;
        line += WithCheck(value, typed.Read[9].Position, eanCheck);
        return PlanBookNumber(Symbology::Isbn, data, line, plan, refusal);
    }
    if (typed.Count != 13 || characters.back() == 'X')
        return RefuseSymbol(typed.Count < 13 ? value.size() : typed.Read[typed.Count - 1].Position, IsbnReason,
                            refusal);
    if (characters.compare(0, 3, "978") != 0 && characters.compare(0, 3, "979") != 0)
        return RefuseSymbol(0, "is no ISBN: an ISBN starts with 978 or 979", refusal);
    if (characters.compare(0, 4, "9790") == 0)
        return RefuseSymbol(typed.Read[3].Position, "is an ISMN (979-0), not an ISBN", refusal);
    const std::string data = characters.substr(0, EanDataDigits);
    const char check = Gs1CheckDigit(data);
    if (characters[EanDataDigits] != check)
        return RefuseCheckDigit(typed.Read[EanDataDigits].Position, characters[EanDataDigits], check, refusal);
    return PlanBookNumber(Symbology::Isbn, data, "ISBN " + std::string(value), plan, refusal);
}

constexpr std::string_view IsmnReason =
    "takes the 13 digits of an ISMN (979-0-...), or an older one's M and 9 digits, with or without hyphens";

bool EncodeIsmn(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    // An older ISMN's M stands for 979-0 (ISMN Users' Manual, the 13-digit
    // ISMN): its check digit is already the 13-digit one's.
    const bool older = !value.empty() && (value[0] == 'M' || value[0] == 'm');
    const char separatorAfterM = older && value.size() > 1 && IsSeparator(value[1]) ? value[1] : 0;
    TypedCharacters typed;
    if (!ReadTyped(value, older ? (separatorAfterM != 0 ? 2 : 1) : 0, false, IsmnReason, &typed, refusal))
        return false;
    std::string characters = Characters(typed);
    const std::size_t expected = older ? 9 : 13;
    if (typed.Count != expected)
        return RefuseSymbol(typed.Count < expected ? value.size() : typed.Read[expected].Position, IsmnReason,
                            refusal);
    if (older)
        characters = "9790" + characters;
    else if (characters.compare(0, 4, "9790") != 0)
        return RefuseSymbol(0, "is no ISMN: an ISMN starts with 979-0", refusal);
    const std::string data = characters.substr(0, EanDataDigits);
    const char check = Gs1CheckDigit(data);
    const std::size_t checkPosition = typed.Read[typed.Count - 1].Position;
    if (characters[EanDataDigits] != check)
        return RefuseCheckDigit(checkPosition, characters[EanDataDigits], check, refusal);
    std::string line = "ISMN ";
    if (older) {
        // The M becomes "979", the separator the user typed after it (if
        // any) and the 0 it stood for.
        line += "979";
        if (separatorAfterM != 0)
            line += separatorAfterM;
        line += '0';
        line += value.substr(1);
    } else {
        line += value;
    }
    return PlanBookNumber(Symbology::Ismn, data, line, plan, refusal);
}

constexpr std::string_view IssnReason = "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant "
                                        "if it has one";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EncodeIssn(std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    // NNNN-NNNC, the hyphen optional, C a digit or X; then " VV".
    std::string seven;
    std::size_t i = 0;
    for (; i < value.size() && seven.size() < 7; ++i) {
        if (i == 4 && value[i] == '-')
            continue;
        if (!IsDigit(value[i]))
            return RefuseSymbol(i, IssnReason, refusal);
        seven += value[i];
    }
    if (i >= value.size())
        return RefuseSymbol(value.size(), IssnReason, refusal);
    const std::size_t checkPosition = i;
    const char typedCheck = value[i] == 'x' ? 'X' : value[i];
    if (!IsDigit(typedCheck) && typedCheck != 'X')
        return RefuseSymbol(i, IssnReason, refusal);
    const std::size_t issnEnd = i + 1;
    std::string variant = "00";
    if (issnEnd < value.size()) {
        const std::string_view rest = value.substr(issnEnd);
        if (rest[0] != ' ')
            return RefuseSymbol(issnEnd, IssnReason, refusal);
        for (std::size_t k = 1; k < rest.size(); ++k)
            if (!IsDigit(rest[k]) || k > 2)
                return RefuseSymbol(issnEnd + k, IssnReason, refusal);
        if (rest.size() != 3)
            return RefuseSymbol(value.size(), IssnReason, refusal);
        variant = rest.substr(1);
    }
    const char check = Modulus11CheckCharacter(seven);
    if (typedCheck != check)
        return RefuseCheckDigit(checkPosition, value[checkPosition], check, refusal);
    // The ISSN's own check character is not carried: the EAN-13 has its own
    // (GS1 standard, the ISSN in a GTIN-13 with prefix 977).
    std::string line = "ISSN " + std::string(value.substr(0, issnEnd));
    line.back() = typedCheck;
    return PlanBookNumber(Symbology::Issn, "977" + seven + variant, line, plan, refusal);
}

} // namespace

bool EncodeBookNumberValue(Symbology kind, std::string_view value, SymbolPlan* plan, SymbolRefusal* refusal)
{
    switch (kind) {
    case Symbology::Isbn:
        return EncodeIsbn(value, plan, refusal);
    case Symbology::Ismn:
        return EncodeIsmn(value, plan, refusal);
    case Symbology::Issn:
        return EncodeIssn(value, plan, refusal);
    default:
        return RefuseSymbol(0, "is no book number", refusal);
    }
}
