// Any batch list, read line by line as a batch reads it: every line within
// the length limit, every accepted line a 12-digit EAN-13 value or one its
// symbology's encoder takes as it stands, and a name that
// stays within the output folder and shows as it is, every refusal a message
// with nothing a terminal obeys, and the names given out found again.
#include "cli/BatchList.h"
#include "cli/EscapeControlBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr std::size_t MaxFileNameBytes = 255;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsTwelveDigits(const std::string& text)
{
    if (text.size() != 12)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string FoldAsciiCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string UpperAsciiCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void CheckJob(const BatchEntry& entry)
{
    if (entry.Symbol == Symbology::Ean13 && entry.Value.find('+') == std::string::npos) {
        Require(IsTwelveDigits(entry.Value));
    } else {
        SymbolRequest request;
        request.Kind = entry.Symbol;
        request.Value = entry.Value;
        SymbolPlan plan;
        Require(EncodeSymbol(request, &plan, nullptr));
    }
    Require(entry.Message.empty());
    const std::string& name = entry.FileName;
    Require(!name.empty() && name.size() <= MaxFileNameBytes);
    Require(name.find('/') == std::string::npos && name != "." && name != "..");
    Require(!HoldsControlCharacters(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    if (!stream)
        return 0;
    BatchNameSet names;
    std::map<std::string, std::uint64_t> claimed;   // folded name, first line
    std::string line;
    bool tooLong = false;
    std::uint64_t number = 0;
    while (ReadBatchListLine(stream, &line, &tooLong)) {
        ++number;
        Require(line.size() <= MaxBatchLineBytes && line.find('\n') == std::string::npos);
        Require(!tooLong || line.size() == MaxBatchLineBytes);
        if (tooLong)
            continue;
        const BatchEntry entry = ParseBatchLine(line, number == 1, ".png");
        switch (entry.Kind) {
        case BatchLineKind::Skipped:
            Require(entry.Value.empty() && entry.FileName.empty() && entry.Message.empty());
            break;
        case BatchLineKind::Refused:
            Require(!entry.Message.empty());
            Require(EscapeControlBytes(entry.Message) == entry.Message);
            break;
        case BatchLineKind::Job: {
            CheckJob(entry);
            const auto [known, fresh] = claimed.try_emplace(FoldAsciiCase(entry.FileName), number);
            const std::uint64_t first = ClaimBatchName(&names, entry.FileName, number);
            Require(first == (fresh ? 0 : known->second));
            Require(ClaimBatchName(&names, UpperAsciiCase(entry.FileName), number + 1) == known->second);
            break;
        }
        }
    }
    Require(!std::ferror(stream));
    std::fclose(stream);
    return 0;
}
