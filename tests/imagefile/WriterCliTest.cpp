#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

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
        const bool png = std::string(name).ends_with(".png");
        if (png)
            EXPECT_FALSE(ReadPngChunks(bytes).empty()) << name;
        else
            EXPECT_FALSE(ReadJpegHeaderSegments(bytes).empty()) << name;
        EXPECT_EQ(ReadEan13WithZbar(path), "5901234123457") << name;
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
        const char* Reason;
    };
    const FailureCase cases[] = {
        {folder.File("missing/x.png"), "No such file or directory"},
        {folder.File("missing/x.jpg"), "No such file or directory"},
        {folder.File("full.png"), "No space left on device"},
        {folder.File("full.jpg"), "No space left on device"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(RunCli("--output " + ShellQuote(c.Path), &output), 1) << c.Path;
        EXPECT_NE(output.find("Cannot write image file"), std::string::npos) << output;
        EXPECT_NE(output.find(c.Path), std::string::npos) << output;
        EXPECT_NE(output.find(c.Reason), std::string::npos) << output;
    }
}

} // namespace
