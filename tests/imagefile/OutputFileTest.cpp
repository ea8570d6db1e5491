#include "imagefile/OutputFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAndCommit(const std::string& name, const std::string& text)
{
    OutputFile file{};
    if (!OpenOutputFile(&file, name.c_str()))
        return false;
    std::fputs(text.c_str(), file.Stream);
    return CommitOutputFile(&file);
}

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(OutputFile, ReplacesOnlyWhenComplete)
{
    TemporaryFolder folder;
    const std::string path = folder.File("target");
    WriteFileBytes(path, {'o', 'l', 'd'});

    OutputFile file{};
    ASSERT_TRUE(OpenOutputFile(&file, path.c_str()));
    std::fputs("new", file.Stream);
    EXPECT_EQ(ReadText(path), "old");   // still there while the new one is written
    AbandonOutputFile(&file);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});

    ASSERT_TRUE(WriteAndCommit(path, "new"));
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});
}

TEST(OutputFile, KeepsTheModeOfAReplacedFile)
{
    TemporaryFolder folder;
    const std::string path = folder.File("target");
    WriteFileBytes(path, {'x'});
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteAndCommit(path, "y"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(OutputFile, ASymbolicLinkKeepsItsLink)
{
    TemporaryFolder folder;
    const std::string real = folder.File("real");
    const std::string link = folder.File("link");
    WriteFileBytes(real, {'o'});
    ASSERT_EQ(symlink("real", link.c_str()), 0);
    ASSERT_TRUE(WriteAndCommit(link, "through the link"));
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadText(real), "through the link");

    // A dangling link names the file to create.
    const std::string dangling = folder.File("dangling");
    ASSERT_EQ(symlink("created", dangling.c_str()), 0);
    ASSERT_TRUE(WriteAndCommit(dangling, "made"));
    EXPECT_EQ(ReadText(folder.File("created")), "made");
}

TEST(OutputFile, DevicesAreWrittenDirectly)
{
    EXPECT_TRUE(WriteAndCommit("/dev/null", "gone"));
    EXPECT_FALSE(WriteAndCommit("/dev/full", "no room"));
    EXPECT_EQ(errno, ENOSPC);
}

TEST(OutputFile, MissingFolderFails)
{
    TemporaryFolder folder;
    OutputFile file{};
    EXPECT_FALSE(OpenOutputFile(&file, folder.File("no/such/file").c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(OpenOutputFile(&file, ""));
}

TEST(OutputFile, LongNamesStillGetATemporaryFile)
{
    TemporaryFolder folder;
    const std::string path = folder.File(std::string(250, 'n') + ".tga");
    ASSERT_TRUE(WriteAndCommit(path, "long"));
    EXPECT_EQ(ReadText(path), "long");
    EXPECT_EQ(folder.Names().size(), 1u);
}

} // namespace
