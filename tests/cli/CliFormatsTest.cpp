/*
 * Runs the real program to check that one shared list of formats, OutputFormats(), governs its
 * help, its --format option, single files, batches and refusals. A first loop makes a single and a
 * piped file for each extension while it gathers the lines of a batch list. The batch then runs
 * once, and a second loop reads everything back and compares the first bytes with FileStarts. A
 * new format therefore needs a row in FileStarts before the test can pass.
 */
#include "imagefile/OutputFormats.h"
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// How each format's files begin, read back from what the program wrote.
const std::map<std::string, std::string, std::less<>> FileStarts = {
    {"png", "\x89PNG"}, {"jpg", "\xFF\xD8\xFF"}, {"tga", std::string("\0\0\x02", 3)},
    {"pdf", "%PDF-"},   {"svg", "<?xml"},        {"eps", "%!PS-Adobe"},
};

// Changes only the ASCII letters a to z, whatever the locale, and leaves digits and other bytes
// alone: "jpg" becomes "JPG".
std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

// A file shorter than size gives the bytes it has, so an empty or cut-off file compares unequal
// instead of being read past its end.
std::string FileStart(const std::string& path, std::size_t size)
{
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

// The list of formats is what the program's help names, what --format takes
// and what a batch and --output write: every extension in any letter case,
// each in its own format. A format added to the list and missed by any of
// them fails here.
TEST(CliFormats, TheHelpAndEveryWayOfWritingTakeEachListedFormat)
{
    const CliResult help = RunCli("--help");
    ASSERT_EQ(help.Status, 0);
    EXPECT_NE(help.Output.find("FORMAT is " + ListOutputExtensions(false) + ".\n"), std::string::npos);

    TemporaryFolder folder;
    std::string list;
    for (const OutputFormat& format : OutputFormats()) {
        // Must stop the test here: the loop that checks the files dereferences FileStarts.find()
        // without looking for end().
        ASSERT_EQ(FileStarts.count(format.Name), 1u) << format.Name << ": no file start to check it by";
        for (const std::string_view extension : format.Extensions) {
            const std::string ext(extension);
            EXPECT_NE(help.Output.find("." + ext), std::string::npos) << ext;
            // The extension is part of the base name too, and lower- and upper- differ beyond
            // letter case, so no two files of the batch share a name.
            list += "012345678901,lower-" + ext + "." + ext + "\n";
            list += "012345678901,upper-" + ext + "." + Upper(ext) + "\n";
            const CliResult single = RunCli("--output " + ShellQuote(folder.File("single-" + ext + "." + ext)));
            EXPECT_EQ(single.Status, 0) << single.Output;
            // The target's name has no extension, so --format alone decides what is written.
            const CliResult piped =
                RunCli("--output - --format " + ext + " > " + ShellQuote(folder.File("piped-" + ext)));
            EXPECT_EQ(piped.Status, 0) << piped.Output;
        }
    }
    // The unnamed stream closes at the end of this statement, which puts the whole list on disk
    // before the batch reads it.
    std::ofstream(folder.File("list.txt")) << list;
    std::filesystem::create_directory(folder.File("out"));
    const CliResult batch =
        RunCli("--batch " + ShellQuote(folder.File("list.txt")) + " --output-dir " + ShellQuote(folder.File("out")));
    EXPECT_EQ(batch.Status, 0) << batch.Output;
    for (const OutputFormat& format : OutputFormats()) {
        const std::string& start = FileStarts.find(format.Name)->second;
        for (const std::string_view extension : format.Extensions) {
            const std::string ext(extension);
            for (const std::string& path :
                 {folder.File("out/lower-" + ext + "." + ext), folder.File("out/upper-" + ext + "." + Upper(ext)),
                  folder.File("single-" + ext + "." + ext), folder.File("piped-" + ext)})
                EXPECT_EQ(FileStart(path, start.size()), start) << path;
        }
    }

    const std::string mustEnd = "the file name must end in " + ListOutputExtensions(true);
    const CliResult refusedOutput = RunCli("--output " + ShellQuote(folder.File("code.gif")));
    EXPECT_NE(refusedOutput.Output.find(mustEnd), std::string::npos) << refusedOutput.Output;
    const CliResult refusedFormat = RunCli("--output - --format gif");
    EXPECT_NE(refusedFormat.Output.find("--format takes " + ListOutputExtensions(false) + ", not \"gif\""),
              std::string::npos)
        << refusedFormat.Output;
}

} // namespace
