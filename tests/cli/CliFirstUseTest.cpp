#include "tests/cli/CliProcess.h"
#include "tests/cli/PngChunks.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// What a new user meets first: files at their true size without asking,
// one-line usage errors, images on standard output, and a warning before an
// image that would not scan.

namespace {

constexpr const char* StandardValue = "--value 590123412345 ";

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The signature and every chunk but the one that holds the creation time.
std::string PngWithoutTheTime(const std::string& png)
{
    std::string kept = png.substr(0, PngSignatureBytes);
    for (const std::string& chunk : ChunksButTheTime(png))
        kept += chunk;
    return kept;
}

// A Targa file's date and time stamp zeroed: six 16-bit fields from byte 367
// of the extension area, which the footer's first field locates.
std::string TgaWithoutTheTime(std::string tga)
{
    constexpr std::size_t FooterBytes = 26;
    constexpr std::size_t StampAt = 367;
    constexpr std::size_t StampBytes = 12;
    if (tga.size() < FooterBytes)
        return tga;
    std::size_t area = 0;
    for (std::size_t i = 0; i < 4; ++i)
        area |= static_cast<std::size_t>(static_cast<unsigned char>(tga[tga.size() - FooterBytes + i])) << (8 * i);
    if (area != 0 && area + StampAt + StampBytes <= tga.size())
        tga.replace(area + StampAt, StampBytes, StampBytes, '\0');
    return tga;
}

// Every byte but the moment of writing: the PNG chunk that holds it left
// out, Targa's stamp zeroed, the times in the other formats' texts replaced.
std::string WithoutTheTime(const std::string& format, const std::string& bytes)
{
    if (format == "png")
        return PngWithoutTheTime(bytes);
    if (format == "tga")
        return TgaWithoutTheTime(bytes);
    static const std::regex time(R"(\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\dZ?|D:\d{14})");
    return std::regex_replace(bytes, time, "0");
}

// The files the tool wrote for "--value 590123412345 --output x.png" (and
// x.jpg) before it recorded the resolution unasked.
TEST(CliTrueSize, FilesStateTheirResolutionUnlessTurnedOff)
{
    TemporaryFolder folder;
    for (const char* format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        const std::string path = folder.File(std::string("x.") + format);
        ASSERT_EQ(RunCli(StandardValue + std::string("--output ") + ShellQuote(path)).Status, 0);
        std::string dpi;
        ASSERT_EQ(RunCommand("identify -units PixelsPerInch -format '%x %y' " + ShellQuote(path), &dpi), 0);
        EXPECT_EQ(dpi, "300 300");

        const std::string plain = folder.File(std::string("plain.") + format);
        const CliResult result = RunCli(StandardValue + std::string("--no-record-resolution --output ") + ShellQuote(plain));
        ASSERT_EQ(result.Status, 0) << result.Output;
        EXPECT_EQ(result.Output, "");
        const std::string reference =
            ReadText(std::string(LUMISTRAND_TEST_DATA_DIR) + "/cli/5901234123457-no-resolution." + format);
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(WithoutTheTime(format, ReadText(plain)) == WithoutTheTime(format, reference))
            << "differs from the stored file beyond its time";
    }
}

// The image bytes on a pipe, read by another program, are the bytes of the
// same image written to a file.
TEST(CliStandardOutput, WritesTheFormatNamedToAPipe)
{
    TemporaryFolder folder;
    for (const char* format : {"png", "jpg", "jpeg", "tga", "pdf", "svg", "eps"}) {
        SCOPED_TRACE(format);
        const std::string piped = folder.File("piped");
        std::string messages;
        ASSERT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --output - --format " + format + " | cat > " +
                                 ShellQuote(piped) + " 2>&1",
                             &messages),
                  0);
        EXPECT_EQ(messages, "");
        const std::string file = folder.File(std::string("file.") + format);
        ASSERT_EQ(RunCli("--output " + ShellQuote(file)).Status, 0);
        const std::string kind = format == std::string("jpeg") ? "jpg" : format;
        EXPECT_TRUE(WithoutTheTime(kind, ReadText(piped)) == WithoutTheTime(kind, ReadText(file)))
            << ReadText(piped).size() << " bytes piped, " << ReadText(file).size() << " in the file";
    }
    std::string read;
    ASSERT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) +
                             " --output - --format png | identify -units PixelsPerInch -format '%m %w %h %x' png:-",
                         &read),
              0);
    EXPECT_EQ(read, "PNG 444 307 300");
    ASSERT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --output - --format jpeg > " +
                             ShellQuote(folder.File("redirected.jpg")),
                         &read),
              0);
    EXPECT_EQ(ReadEan13WithZbar(folder.File("redirected.jpg")), "0123456789012");
}

// Image bytes on a terminal would garble it: refused before any work, on a
// pseudo-terminal as a user's shell has.
TEST(CliStandardOutput, ATerminalIsRefused)
{
    for (const char* format : {"png", "svg"}) {
        SCOPED_TRACE(format);
        std::string shown;
        const int status = RunCommand("script -qec " +
                                          ShellQuote(std::string(LUMISTRAND_CLI_PATH) + " --output - --format " +
                                                     format) +
                                          " /dev/null </dev/null",
                                      &shown);
        EXPECT_EQ(status, 2) << shown;
        EXPECT_EQ(shown,
                  "lumistrand-cli: standard output is a terminal; send the image to a file or a pipe "
                  "(--output - > FILE)\r\n");
    }
}

struct WarningCase {
    const char* Name;
    std::string Arguments;   // before --output or the batch's options
    const char* File;        // the file written, within the folder
    std::string Reason;
};

const std::string NarrowModules =
    "does not scan as 0123456789012: modules are 0.935 pixels wide; at least 1.5 are needed (or a whole number): "
    "raise the width, zoom or resolution";
const std::string ShortBars =
    "does not scan as 0123456789012: the bars are 2 pixels tall above the digits; at least 3 are needed: raise the "
    "height, zoom or resolution";

const WarningCase WarningCases[] = {
    {"raster, narrow modules", "--dpi 72", "label.png", NarrowModules},
    {"vector, narrow modules", "--dpi 72", "label.pdf", NarrowModules},
    {"raster, short bars", "--height 0.1", "label.tga", ShortBars},
    {"vector, short bars", "--height 0.1", "label.svg", ShortBars},
};

// An image that would not scan is written, with one line on standard error
// that names it and says why; --verify refuses it instead.
TEST(CliScanWarning, TheImageIsWrittenWithOneLineThatSaysWhy)
{
    for (const auto& c : WarningCases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder folder;
        const std::string path = folder.File(c.File);
        const CliResult result = RunCli(c.Arguments + " --output " + ShellQuote(path));
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Output, "lumistrand-cli: warning: " + path + " " + c.Reason + "\n");
        EXPECT_FALSE(ReadFileBytes(path).empty());

        const CliResult verified = RunCli("--verify " + c.Arguments + " --output " + ShellQuote(folder.File("v")) +
                                          std::string(c.File));
        EXPECT_EQ(verified.Status, 1);
        EXPECT_EQ(verified.Output, "lumistrand-cli: " + c.Reason + "\n");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{c.File});
    }
}

TEST(CliScanWarning, StandardOutputIsNamedAsSuch)
{
    TemporaryFolder folder;
    std::string messages;
    ASSERT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --dpi 72 --output - --format png 2>&1 >" +
                             ShellQuote(folder.File("a.png")),
                         &messages),
              0);
    EXPECT_EQ(messages, "lumistrand-cli: warning: standard output " + NarrowModules + "\n");
    EXPECT_FALSE(ReadFileBytes(folder.File("a.png")).empty());
}

// In a batch each such line gets its warning, counted as written; with
// --verify each is a failure, and the status says so.
TEST(CliScanWarning, EachLineOfABatchIsWarnedOf)
{
    for (const auto& c : WarningCases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder folder;
        const std::string list = folder.File("list.txt");
        const std::string format = std::filesystem::path(c.File).extension().string().substr(1);
        const std::string lines = "012345678901\n# a comment\n012345678901,second." + format + "\n";
        WriteFileBytes(list, std::vector<std::uint8_t>(lines.begin(), lines.end()));
        const std::string out = folder.File("out");
        std::filesystem::create_directory(out);
        const std::string batch = " --batch " + ShellQuote(list) + " --output-dir " + ShellQuote(out) +
            " --format " + format + " --jobs 1";
        std::string messages;
        const int status = RunCommand(std::string(LUMISTRAND_CLI_PATH) + " " + c.Arguments + batch + " 2>&1", &messages);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(messages, list + ":1: warning: " + out + "/0123456789012." + format + " " + c.Reason + "\n" + list +
                      ":3: warning: " + out + "/second." + format + " " + c.Reason + "\n2 written, 0 failed\n");
        EXPECT_GT(std::filesystem::file_size(out + "/second." + format), 0u);

        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        const int verifiedStatus =
            RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --verify " + c.Arguments + batch + " 2>&1", &messages);
        EXPECT_EQ(verifiedStatus, 1);
        EXPECT_EQ(messages,
                  list + ":1: " + c.Reason + "\n" + list + ":3: " + c.Reason + "\n0 written, 2 failed\n");
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

// What scans is written without a word, alone or in a batch.
TEST(CliScanWarning, NothingIsSaidOfWhatScans)
{
    TemporaryFolder folder;
    for (const char* name : {"a.png", "a.jpg", "a.pdf", "a.eps"}) {
        const CliResult result = RunCli("--output " + ShellQuote(folder.File(name)));
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Output, "") << name;
    }
}

} // namespace
