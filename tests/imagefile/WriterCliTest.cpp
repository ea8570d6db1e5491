/*
 * Runs the command-line program through a shell and checks the PNG and JPEG files it leaves: their
 * structure, the number zbar reads from them and the resolution that identify reports. RunCli
 * carries the calls to the program, and each test works in a temporary folder of its own. The last
 * test turns to writes that cannot succeed, and judges the exit code and the message instead of a
 * file.
 */
#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Standard error joins standard output in one string, so a test can search it for a failure
// message or print it beside a wrong exit code. The arguments are pasted in as shell text, so
// callers quote their paths.
int RunCli(const std::string& arguments, std::string* output)
{
    return RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>&1", output);
}

TEST(CliImageFormats, WritesPngAndJpegByTheExtension)
{
    TemporaryFolder folder;
    for (const char* name : {"x.png", "x.jpg", "x.JPEG"}) {
        const auto path = folder.File(name);
        std::string output;
        EXPECT_EQ(RunCli("--value 590123412345 --output " + ShellQuote(path), &output), 0) << name << ": " << output;
        const auto bytes = ReadFileBytes(path);
        // The comparison minds case, so x.JPEG goes to the JPEG branch along with x.jpg.
        const bool png = std::string(name).ends_with(".png");
        if (png)
            EXPECT_FALSE(ReadPngChunks(bytes).empty()) << name;
        else
            EXPECT_FALSE(ReadJpegHeaderSegments(bytes).empty()) << name;
        // The thirteenth digit is the check digit: 5+27+0+3+2+9+4+3+2+9+4+15 is 83, and 7 more
        // make 90.
        EXPECT_EQ(ReadEan13WithZbar(path), "5901234123457") << name;
    }
}

// The resolution goes into PNG and JPEG unless turned off; either way the
// symbol reads back.
TEST(CliImageFormats, RecordsTheResolutionUnlessTurnedOff)
{
    TemporaryFolder folder;
    const struct {
        const char* Option;
        bool Recorded;
    } choices[] = {{"", true}, {"--record-resolution ", true}, {"--no-record-resolution ", false}};
    for (const auto& [option, recorded] : choices) {
        for (const char* name : {"r.png", "r.jpg"}) {
            SCOPED_TRACE(std::string(name) + " " + option);
            const auto path = folder.File(name);
            std::string output;
            ASSERT_EQ(RunCli(std::string("--dpi 600 ") + option + "--output " + ShellQuote(path), &output), 0)
                << output;
            const auto bytes = ReadFileBytes(path);
            if (std::string(name).ends_with(".png")) {
                bool phys = false;
                for (const PngChunk& chunk : ReadPngChunks(bytes))
                    phys = phys || chunk.Type == "pHYs";
                EXPECT_EQ(phys, recorded);
            } else {
                const auto segments = ReadJpegHeaderSegments(bytes);
                ASSERT_GE(segments.size(), 2u);
                // A JFIF header's 14 bytes are the zero-ended name (5), version (2), unit (1), two
                // densities (4) and thumbnail sizes (2). Byte 7 is therefore the unit: 1 for dots
                // per inch, 0 for none.
                ASSERT_EQ(segments[1].Data.size(), 14u);
                EXPECT_EQ(segments[1].Data[7], recorded ? 1 : 0) << "density unit";
            }
            std::string dpi;
            ASSERT_EQ(RunCommand("identify -units PixelsPerInch -format '%x' " + ShellQuote(path), &dpi), 0);
            if (recorded) {
                // PNG stores whole pixels per metre: 600 dpi becomes 23622, which reads back as
                // 599.9988, hence the rounding.
                EXPECT_EQ(std::lround(std::atof(dpi.c_str())), 600) << dpi;
            }
            EXPECT_EQ(ReadEan13WithZbar(path), "0123456789012");
        }
    }
}

TEST(CliImageFormats, FailedWriteSaysWhyAndExitsWithOne)
{
    TemporaryFolder folder;
    // A name that leads to a full device fails half-way through the write.
    std::filesystem::create_symlink("/dev/full", folder.File("full.png"));
    std::filesystem::create_symlink("/dev/full", folder.File("full.jpg"));
    struct FailureCase {
        std::string Path;
        int Reason;   // told in the C library's words for it
    };
    const FailureCase cases[] = {
        {folder.File("missing/x.png"), ENOENT},
        {folder.File("missing/x.jpg"), ENOENT},
        {folder.File("full.png"), ENOSPC},
        {folder.File("full.jpg"), ENOSPC},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(RunCli("--output " + ShellQuote(c.Path), &output), 1) << c.Path;
        EXPECT_NE(output.find("Cannot write image file"), std::string::npos) << output;
        EXPECT_NE(output.find(c.Path), std::string::npos) << output;
        // The system's reason must reach the user, not just the general message and the path.
        EXPECT_NE(output.find(std::strerror(c.Reason)), std::string::npos) << output;
    }
}

} // namespace
