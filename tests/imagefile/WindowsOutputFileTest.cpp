#include "imagefile/OutputError.h"
#include "imagefile/OutputFile.h"
#include "tests/support/WindowsTestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

const std::string OldImage = "the old image, which must survive any refusal";

bool WriteText(const std::string& path, const std::string& text, OutputPlace place = {})
{
    return WriteOutputFile(
        path.c_str(), [&](std::FILE* stream) { return std::fwrite(text.data(), 1, text.size(), stream) == text.size(); },
        place);
}

std::string FailureText(int error, const std::string& path)
{
    return DescribeOutputError(OutputError{OutputFailure::CannotWrite, error, path});
}

// A name whose full path is longer than the old 260-character limit: three
// folders of 100 characters each, and the file.
std::string LongPathIn(const WindowsTestFolder& folder)
{
    std::string path = folder.Path();
    for (const char part : {'a', 'b', 'c'}) {
        path += "\\" + std::string(100, part);
        MakeFolder(path);
    }
    return path + "\\label.png";
}

TEST(WindowsOutputFile, NamesOfAnyScriptAndLengthAreWrittenAndReadBack)
{
    WindowsTestFolder folder;
    const std::string longPath = LongPathIn(folder);
    ASSERT_GT(longPath.size(), 260u);
    const std::string names[] = {
        folder.File("Ünïcødé-条码-🙂.png"),
        longPath,
        // Forward slashes, as a script may give them.
        folder.Path() + "/forward-slashes.png",
    };
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        const std::string image = "image for " + path;
        ASSERT_TRUE(WriteText(path, image)) << std::strerror(errno);
        EXPECT_EQ(ReadWholeFile(path), image);
    }
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{std::string(100, 'a'), "forward-slashes.png", "Ünïcødé-条码-🙂.png"}));
}

// A shorter image over a longer one: nothing of the old tail may stay.
TEST(WindowsOutputFile, AnExistingFileIsReplacedWhole)
{
    WindowsTestFolder folder;
    const std::string path = folder.File("label.png");
    ASSERT_TRUE(WriteWholeFile(path, std::string(100000, 'x')));
    ASSERT_TRUE(WriteText(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"label.png"});
}

// What stands in the way of replacing a file is found before the image is
// made, reported in the words a user understands, and the old file is left
// as it was with nothing beside it.
TEST(WindowsOutputFile, AFileThatMayNotBeReplacedIsRefusedAndKept)
{
    struct Case {
        const char* Name;
        int Error;
    };
    for (const Case c : {Case{"read-only", EACCES}, Case{"held open without sharing", EBUSY}}) {
        SCOPED_TRACE(c.Name);
        WindowsTestFolder folder;
        const std::string path = folder.File("label.png");
        ASSERT_TRUE(WriteWholeFile(path, OldImage));
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (c.Error == EACCES) {
            ASSERT_TRUE(SetReadOnly(path, true));
        } else {
            // As an image viewer holds a file: reading, and letting others
            // only read.
            holder = CreateFileW(LongWidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        errno = 0;
        EXPECT_FALSE(WriteText(path, "new"));
        const int error = errno;
        EXPECT_EQ(error, c.Error) << std::strerror(error);
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        SetReadOnly(path, false);
        EXPECT_EQ(ReadWholeFile(path), OldImage);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"label.png"});
    }
    EXPECT_EQ(FailureText(EACCES, "label.png"), "Permission denied");
    EXPECT_EQ(FailureText(EBUSY, "label.png"),
              "the file is open in another program, which does not let it be replaced");
}

// The temporary file is there while the image is written, and goes with
// the handle, whether the save is abandoned or the process ends.
TEST(WindowsOutputFile, AnAbandonedSaveLeavesNothing)
{
    WindowsTestFolder folder;
    const std::string path = folder.File("label.png");
    ASSERT_TRUE(WriteWholeFile(path, OldImage));
    OutputFile file{};
    ASSERT_TRUE(OpenOutputFile(&file, path.c_str()));
    ASSERT_EQ(std::fputs("partial", file.Stream), 0);
    ASSERT_EQ(std::fflush(file.Stream), 0);
    EXPECT_EQ(folder.Names().size(), 2u);
    AbandonOutputFile(&file);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"label.png"});
    EXPECT_EQ(ReadWholeFile(path), OldImage);
}

// Within a batch's folder a name is a regular file of that folder or a new
// one: no folder part, no stream of another file, no folder in its place;
// and the folder is the one that was opened, so that a folder put in its
// place afterwards never gets an image. (Windows writes into the moved
// folder; Wine 8 refuses the rename there and, as it removes files by their
// old path, leaves the temporary file in the moved folder.)
TEST(WindowsOutputFile, AConfinedFolderKeepsItsNamesToItself)
{
    WindowsTestFolder folder;
    const std::string outputs = folder.File("outputs");
    ASSERT_TRUE(MakeFolder(outputs));
    ASSERT_TRUE(MakeFolder(outputs + "\\taken"));
    ASSERT_TRUE(WriteWholeFile(outputs + "\\held.png", OldImage));
    const int confined = OpenOutputFolder(outputs.c_str());
    ASSERT_GE(confined, 0) << std::strerror(errno);
    const OutputPlace place{confined, nullptr};

    struct Case {
        std::string Name;
        int Error;   // 0: written, as the file of that name in the folder
        std::string Written;
    };
    const Case cases[] = {
        {"label.png", 0, "label.png"},
        {"..\\elsewhere\\label2.png", 0, "label2.png"},
        {"taken", EISDIR, ""},
        {"held.png:stream", EINVAL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        errno = 0;
        const bool written = WriteText(c.Name, "new", place);
        EXPECT_EQ(written, c.Error == 0) << std::strerror(errno);
        if (c.Error != 0)
            EXPECT_EQ(errno, c.Error) << std::strerror(errno);
        else
            EXPECT_EQ(ReadWholeFile(outputs + "\\" + c.Written), "new");
    }
    EXPECT_EQ(ReadWholeFile(outputs + "\\held.png"), OldImage);

    const std::string moved = folder.File("moved");
    ASSERT_TRUE(MoveFileW(LongWidePath(outputs).c_str(), LongWidePath(moved).c_str()));
    ASSERT_TRUE(MakeFolder(outputs));
    if (WriteText("after.png", "new", place)) {
        EXPECT_EQ(ReadWholeFile(moved + "\\after.png"), "new");
    }
    EXPECT_EQ(ReadWholeFile(outputs + "\\after.png"), "<unreadable>");
    EXPECT_EQ(WindowsTestFolder::NamesIn(outputs), std::vector<std::string>{});
    CloseOutputFolder(confined);
}

// A link in the folder is not followed, where the system lets a test make
// one.
TEST(WindowsOutputFile, AConfinedFolderFollowsNoLink)
{
    WindowsTestFolder folder;
    const std::string outside = folder.File("outside.png");
    ASSERT_TRUE(WriteWholeFile(outside, OldImage));
    const std::string outputs = folder.File("outputs");
    ASSERT_TRUE(MakeFolder(outputs));
    const std::string link = outputs + "\\link.png";
    // Wine 8 reports success and makes nothing.
    if (!CreateSymbolicLinkW(LongWidePath(link).c_str(), LongWidePath(outside).c_str(), 0) ||
        GetFileAttributesW(LongWidePath(link).c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no symbolic links here";
    const int confined = OpenOutputFolder(outputs.c_str());
    ASSERT_GE(confined, 0);
    errno = 0;
    EXPECT_FALSE(WriteText("link.png", "new", OutputPlace{confined, nullptr}));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(ReadWholeFile(outside), OldImage);
    CloseOutputFolder(confined);
}

} // namespace
