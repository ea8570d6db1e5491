#include "cli/BatchList.h"

#include "barcode/Ean13.h"
#include "cli/CliOptions.h"
#include "cli/EscapeControlBytes.h"
#include "cli/SymbolRefusalText.h"
#include "imagefile/OutputFormats.h"
#include "platform/FileAccess.h"

#include <array>
#include <cstring>
#include <functional>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view FieldSpace = " \t";
constexpr char CommentMark = '#';
constexpr char SymbologyMark = ':';
constexpr char AddOnMark = '+';
constexpr std::size_t MaxFileNameBytes = 255;   // NAME_MAX of the file systems we write to

constexpr std::size_t NameBlockBytes = std::size_t{1} << 20;
constexpr std::size_t LineNumberBytes = sizeof(std::uint64_t);
constexpr std::size_t EntryHeaderBytes = LineNumberBytes + 1;   // the line, then the name's length
constexpr std::size_t InitialSlots = 1024;

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(FieldSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(FieldSpace);
    return text.substr(first, last - first + 1);
}

std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    quoted += EscapeControlBytes(std::string(text));
    quoted += '"';
    return quoted;
}

// Why a name may not be written into the output folder, or empty.
std::string RefuseFileName(std::string_view name)
{
    if (name.empty())
        return "the file name after the comma is empty";
    if (const auto separator = name.find_first_of(FolderSeparators()); separator != std::string_view::npos)
        return "the file name " + Quote(name) + " has a '" + name[separator] +
            "': a name is written within the output folder only";
    if (name == "." || name == "..")
        return "the file name " + Quote(name) + " names a folder, not a file";
    if (HoldsControlCharacters(name))
        return "the file name " + Quote(name) + " holds control characters or direction marks";
    if (name.size() > MaxFileNameBytes)
        return "the file name is longer than " + std::to_string(MaxFileNameBytes) + " bytes";
    if (!FindOutputFormat(name))
        return "cannot tell the format of " + Quote(name) + ": " +
            DescribeOutputError({OutputFailure::UnknownFormat, 0, {}});
    return {};
}

std::string ThirteenDigits(const std::string& digits)
{
    std::array<int, ValueLength> values{};
    for (std::size_t i = 0; i < ValueLength; ++i)
        values[i] = digits[i] - '0';
    return digits + static_cast<char>('0' + ComputeEan13CheckDigit(values));
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Takes a leading "SYMBOLOGY:" off *value into *kind. Only a word that
// starts with a letter is taken for a name, so that a value with a stray
// colon among its digits is refused for what it is, in --value's words.
bool TakeSymbologyName(std::string_view* value, Symbology* kind, std::string* message)
{
    const auto colon = value->find(SymbologyMark);
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(value->front()))
        return true;
    const std::string_view name = Trim(value->substr(0, colon));
    if (!FindSymbology(name, kind)) {
        *message = "the symbology " + Quote(name) + " before the colon is none of " + ListSymbologyNames();
        return false;
    }
    *value = Trim(value->substr(colon + 1));
    return true;
}

// The value checked by its encoder, as --value is; *number gets the name a
// line without one is given, before its extension.
bool CheckLineValue(std::string_view value, Symbology kind, const BatchRunSymbol& run, BatchEntry* entry,
                    std::string* number)
{
    if (kind == Symbology::Ean13 && run.AddOn.empty() && value.find(AddOnMark) == std::string_view::npos) {
        if (!ValidateValueText("value", std::string(value), &entry->Value, &entry->Message))
            return false;
        *number = ThirteenDigits(entry->Value);
        return true;
    }
    SymbolRequest request;
    request.Kind = kind;
    request.Value = value;
    request.AddOn = run.AddOn;
    request.AddOnGapModules = run.AddOnGapModules;
    SymbolPlan plan;
    SymbolRefusal refusal;
    if (!EncodeSymbol(request, &plan, &refusal)) {
        entry->Message = DescribeSymbolRefusal(refusal, kind, {"value", value}, {"--addon", run.AddOn});
        return false;
    }
    entry->Value = value;
    // Two lines of one number with different add-ons are two files.
    *number = plan.Number + (plan.AddOn.empty() ? "" : AddOnMark + plan.AddOn);
    return true;
}

char FoldAsciiCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view StoredName(const BatchNameSet& names, std::uint64_t slot, std::uint64_t* line)
{
    const std::uint64_t offset = slot - 1;
    const char* entry = names.Blocks[offset / NameBlockBytes].get() + offset % NameBlockBytes;
    std::memcpy(line, entry, LineNumberBytes);
    const auto length = static_cast<unsigned char>(entry[LineNumberBytes]);
    return {entry + EntryHeaderBytes, length};
}

std::size_t SlotIndex(std::string_view folded, std::size_t slotCount)
{
    return std::hash<std::string_view>{}(folded) & (slotCount - 1);
}

// Puts a stored entry into the first free slot of its probe sequence.
void PlaceSlot(std::vector<std::uint64_t>* slots, std::string_view folded, std::uint64_t slot)
{
    for (std::size_t i = SlotIndex(folded, slots->size());; i = (i + 1) & (slots->size() - 1)) {
        if ((*slots)[i] == 0) {
            (*slots)[i] = slot;
            return;
        }
    }
}

// Keeps the table at most half full, so that probes stay short.
void GrowSlots(BatchNameSet* names)
{
    if (!names->Slots.empty() && (names->Count + 1) * 2 <= names->Slots.size())
        return;
    std::vector<std::uint64_t> grown(names->Slots.empty() ? InitialSlots : names->Slots.size() * 2, 0);
    for (const std::uint64_t slot : names->Slots) {
        if (slot == 0)
            continue;
        std::uint64_t line = 0;
        PlaceSlot(&grown, StoredName(*names, slot, &line), slot);
    }
    names->Slots.swap(grown);
}

std::uint64_t StoreName(BatchNameSet* names, std::string_view folded, std::uint64_t line)
{
    const std::size_t size = EntryHeaderBytes + folded.size();
    if (names->Blocks.empty() || names->BlockUsed + size > NameBlockBytes) {
        names->Blocks.push_back(std::make_unique<char[]>(NameBlockBytes));
        names->BlockUsed = 0;
    }
    char* entry = names->Blocks.back().get() + names->BlockUsed;
    std::memcpy(entry, &line, LineNumberBytes);
    entry[LineNumberBytes] = static_cast<char>(static_cast<unsigned char>(folded.size()));
    std::memcpy(entry + EntryHeaderBytes, folded.data(), folded.size());
    const std::uint64_t slot = (names->Blocks.size() - 1) * NameBlockBytes + names->BlockUsed + 1;
    names->BlockUsed += size;
    return slot;
}

} // namespace

bool ReadBatchListLine(std::FILE* stream, std::string* line, bool* tooLong)
{
    line->clear();
    *tooLong = false;
    bool any = false;
    int c = 0;
    while ((c = ReadByteUnlocked(stream)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        if (line->size() < MaxBatchLineBytes)
            line->push_back(static_cast<char>(c));
        else
            *tooLong = true;
    }
    return any;
}

BatchEntry ParseBatchLine(std::string_view line, bool firstLine, const std::string& defaultExtension,
                          const BatchRunSymbol& run)
{
    if (firstLine && line.starts_with(ByteOrderMark))
        line.remove_prefix(ByteOrderMark.size());
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    line = Trim(line);
    BatchEntry entry;
    if (line.empty() || line.front() == CommentMark)
        return entry;
    entry.Kind = BatchLineKind::Refused;
    const auto comma = line.find(',');
    std::string_view value = Trim(line.substr(0, comma));
    entry.Symbol = run.Kind;
    std::string number;
    if (!TakeSymbologyName(&value, &entry.Symbol, &entry.Message) ||
        !CheckLineValue(value, entry.Symbol, run, &entry, &number))
        return entry;
    if (comma == std::string_view::npos) {
        entry.FileName = number + defaultExtension;
    } else {
        const std::string_view name = Trim(line.substr(comma + 1));
        entry.Message = RefuseFileName(name);
        if (!entry.Message.empty())
            return entry;
        entry.FileName = name;
    }
    entry.Kind = BatchLineKind::Job;
    return entry;
}

std::uint64_t ClaimBatchName(BatchNameSet* names, std::string_view name, std::uint64_t line)
{
    std::string folded(name.substr(0, MaxFileNameBytes));
    for (char& c : folded)
        c = FoldAsciiCase(c);
    GrowSlots(names);
    const std::size_t mask = names->Slots.size() - 1;
    for (std::size_t i = SlotIndex(folded, names->Slots.size());; i = (i + 1) & mask) {
        const std::uint64_t slot = names->Slots[i];
        if (slot == 0) {
            names->Slots[i] = StoreName(names, folded, line);
            ++names->Count;
            return 0;
        }
        std::uint64_t firstLine = 0;
        if (StoredName(*names, slot, &firstLine) == folded)
            return firstLine;
    }
}
