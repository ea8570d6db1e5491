#pragma once
#include "barcode/EncodeSymbol.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A batch list: one image a line, "VALUE" or "VALUE,NAME", VALUE in any form
// the run's symbology takes or "SYMBOLOGY:VALUE" for a line of another one
// ("upce:012345", "isbn:978-0-306-40615-7+51299"). No value form holds a
// colon or a comma, and a value may hold spaces inside it (an ISSN's
// "0317-8471 00+05"), so neither needs quoting. It tolerates what
// lists exported from spreadsheets and catalogues hold: a UTF-8 byte-order
// mark, CRLF line ends, blank lines, lines starting with '#', a missing final
// newline and spaces or tabs around the fields. NAME is everything after the
// first comma (a comma may stand in a file name).

// Longer lines are refused: no list of values has them, and a file that is
// not a list (an image given by mistake) must not be read into memory whole.
inline constexpr std::size_t MaxBatchLineBytes = 4096;

// Reads one line, without its end, into *line. False at the end of the list
// (check ferror for a read error). *tooLong tells that the line was longer
// than MaxBatchLineBytes; *line then holds its beginning only.
bool ReadBatchListLine(std::FILE* stream, std::string* line, bool* tooLong);

enum class BatchLineKind { Skipped, Job, Refused };

struct BatchEntry {
    BatchLineKind Kind = BatchLineKind::Skipped;
    // The value as the settings take it (Job): an EAN-13's 12 data digits
    // where it has no add-on, else the text as written.
    std::string Value;
    Symbology Symbol = Symbology::Ean13;   // the line's, or the run's (Job)
    std::string FileName;   // the name within the output folder (Job)
    std::string Message;    // why the line is refused (Refused)
};

// What the run gives every line: its symbology, the add-on given on its own
// and the gap before it.
struct BatchRunSymbol {
    Symbology Kind = Symbology::Ean13;
    std::string_view AddOn;
    std::int32_t AddOnGapModules = DefaultAddOnGap;
};

// What one line asks for. The value is checked as --value checks it, with the
// same message; the name must stay within the output folder (no '/', not "."
// or "..", at most 255 bytes), hold no control character nor any mark that
// turns how it is shown around (a name shown as "gpj.exe" must not be
// "exe.jpg" on disk), and end in an extension we write. A line without a
// name gets the number a reader returns (13, 12 or 8 digits), "+" and the
// add-on where there is one, and defaultExtension.
BatchEntry ParseBatchLine(std::string_view line, bool firstLine, const std::string& defaultExtension,
                          const BatchRunSymbol& run = {});

// The output names a batch has given out, to find a second line writing the
// same file. Names are compared with ASCII letters folded, so that a list
// written for a folder that ignores case (a USB stick, a shared drive) cannot
// overwrite one line's image with another's. Kept compact, as a list may have
// millions of lines: about 40 bytes a name of 17 characters.
struct BatchNameSet {
    std::vector<std::unique_ptr<char[]>> Blocks;   // the names and their line numbers, packed
    std::size_t BlockUsed = 0;
    std::vector<std::uint64_t> Slots;              // open addressing: offset into Blocks plus 1, or 0
    std::size_t Count = 0;
};

// Remembers name as written by line and returns 0, or returns the line that
// gave it out first.
std::uint64_t ClaimBatchName(BatchNameSet* names, std::string_view name, std::uint64_t line);
