#include "imagefile/OutputFile.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteText(const std::string& path, const std::string& text, OutputFileGroup* group = nullptr)
{
    return WriteOutputFile(
        path.c_str(), [&](std::FILE* stream) { return std::fputs(text.c_str(), stream) >= 0; },
        OutputPlace{-1, group});
}

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The group of one test's writes.
struct DeferredCommits {
    OutputFileGroup Group;
};

// Nothing of a held file shows until the group is committed; then a new name
// and a replaced file (keeping its mode) are in place, with no temporary
// file left beside them.
TEST(OutputFileGroup, FilesAppearOnlyWhenTheGroupIsCommitted)
{
    TemporaryFolder folder;
    const std::string fresh = folder.File("fresh.png");
    const std::string existing = folder.File("existing.png");
    WriteFileBytes(existing, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    DeferredCommits deferred;
    ASSERT_TRUE(WriteText(fresh, "one", &deferred.Group));
    ASSERT_TRUE(WriteText(existing, "two", &deferred.Group));
    EXPECT_FALSE(WriteOutputFile(
        folder.File("refused.png").c_str(), [](std::FILE*) { return false; }, OutputPlace{-1, &deferred.Group}));
    ASSERT_EQ(deferred.Group.Files.size(), 2u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"existing.png"});
    EXPECT_EQ(ReadText(existing), "old");

    std::vector<int> errors;
    CommitOutputFileGroup(&deferred.Group, &errors);
    EXPECT_EQ(errors, (std::vector<int>{0, 0}));
    EXPECT_TRUE(deferred.Group.Files.empty());
    EXPECT_EQ(ReadText(fresh), "one");
    EXPECT_EQ(ReadText(existing), "two");
    struct stat info {};
    ASSERT_EQ(stat(existing.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    auto names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"existing.png", "fresh.png"}));
}

// One file that cannot be named is reported by its own error; the others of
// the group are put in place.
TEST(OutputFileGroup, AFailureIsReportedForItsFileAlone)
{
    TemporaryFolder folder;
    const std::string gone = folder.File("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    DeferredCommits deferred;
    ASSERT_TRUE(WriteText(folder.File("a.png"), "a", &deferred.Group));
    ASSERT_TRUE(WriteText(gone + "/b.png", "b", &deferred.Group));
    ASSERT_TRUE(WriteText(folder.File("c.png"), "c", &deferred.Group));
    ASSERT_EQ(rmdir(gone.c_str()), 0);   // an unnamed file does not keep its folder
    std::vector<int> errors;
    CommitOutputFileGroup(&deferred.Group, &errors);
    EXPECT_EQ(errors, (std::vector<int>{0, ENOENT, 0}));
    EXPECT_EQ(ReadText(folder.File("a.png")), "a");
    EXPECT_EQ(ReadText(folder.File("c.png")), "c");
}

// What is not written as an unnamed file (a device here) is committed at
// once, and a thread without a group commits at once as before.
TEST(OutputFileGroup, OnlyUnnamedFilesWait)
{
    TemporaryFolder folder;
    {
        DeferredCommits deferred;
        ASSERT_TRUE(WriteText("/dev/null", "x", &deferred.Group));
        EXPECT_TRUE(deferred.Group.Files.empty());
    }
    ASSERT_TRUE(WriteText(folder.File("now.png"), "now"));
    EXPECT_EQ(ReadText(folder.File("now.png")), "now");
}

// Where the file system has no unnamed files, the named temporary file is
// put in place at once, not held.
TEST(OutputFileGroup, WithoutUnnamedFilesEachFileIsCommittedAtOnce)
{
    TemporaryFolder folder;
    const pid_t child = fork();
    if (child == 0) {
        if (!RefuseUnnamedFiles())
            _exit(2);
        OutputFileGroup group;
        if (!WriteText(folder.File("a.png"), "image", &group) || !group.Files.empty())
            _exit(3);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(ReadText(folder.File("a.png")), "image");
}

// Held files are unnamed: a process killed before the commit leaves nothing.
TEST(OutputFileGroup, AKillBeforeTheCommitLeavesNothing)
{
    TemporaryFolder folder;
    const pid_t child = fork();
    if (child == 0) {
        OutputFileGroup group;
        for (const char* name : {"a.png", "b.png", "c.png"})
            if (!WriteText(folder.File(name), "image", &group))
                _exit(2);
        raise(SIGKILL);
        _exit(3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
