#include "imagefile/OutputFile.h"
#include "imagefile/SaveInterruption.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

constexpr uid_t UnprivilegedId = 65534;   // nobody and nogroup

// Runs the save in a child process as an ordinary user: root passes every
// permission check, so as root the child takes on nobody's identity. The
// child's exit code is 0 when saved, otherwise the errno of the failure.
int SaveAsOrdinaryUser(const std::string& path, const std::string& text)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UnprivilegedId) != 0 ||
                               setuid(UnprivilegedId) != 0))
            _exit(255);
        _exit(WriteAndCommit(path, text) ? 0 : errno);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> SortedNames(const TemporaryFolder& folder, const std::string& sub)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / sub))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Saving respects what the user set up, as the shell's `>` would: what may
// not be written is refused, and what cannot be replaced without losing a
// link, its owner or needing a new file in the folder is written in place.
// Either way the file stays the same file, with its owner and mode.
TEST(OutputFile, RespectsPermissionsOwnersAndLinks)
{
    struct PermissionCase {
        const char* Name;
        mode_t FolderMode;
        mode_t FileMode;
        bool AnotherOwnersFile;
        bool HardLinked;
        bool Saved;   // otherwise refused with EACCES
    };
    const PermissionCase cases[] = {
        {"read-only file", 0755, 0444, false, false, false},
        {"another owner's file in a world-writable folder", 0777, 0644, true, false, false},
        {"writable file in a read-only folder", 0555, 0644, false, false, true},
        {"hard-linked file", 0755, 0644, false, true, true},
        {"another owner's file the user's group may write", 0777, 0664, true, false, true},
    };
    const bool root = geteuid() == 0;
    TemporaryFolder folder;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AnotherOwnersFile && !root) {
            std::printf("Skipping \"%s\": making a file of another owner needs root.\n", c.Name);
            continue;
        }
        const std::string sub = "case" + std::to_string(index++);
        const std::string path = folder.File(sub + "/target");
        const std::string other = folder.File(sub + "/other");
        ASSERT_TRUE(std::filesystem::create_directory(folder.Path() / sub));
        WriteFileBytes(path, {'o', 'l', 'd'});
        if (c.HardLinked) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.FileMode), 0);
        if (root) {
            ASSERT_EQ(chown(folder.File(sub).c_str(), c.AnotherOwnersFile ? 0 : UnprivilegedId,
                            c.AnotherOwnersFile ? 0 : UnprivilegedId), 0);
            ASSERT_EQ(chown(path.c_str(), c.AnotherOwnersFile ? 0 : UnprivilegedId, UnprivilegedId), 0);
        }
        ASSERT_EQ(chmod(folder.File(sub).c_str(), c.FolderMode), 0);
        const auto namesBefore = SortedNames(folder, sub);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        EXPECT_EQ(SaveAsOrdinaryUser(path, "new"), c.Saved ? 0 : EACCES);

        EXPECT_EQ(ReadText(path), c.Saved ? "new" : "old");
        if (c.HardLinked) {
            EXPECT_EQ(ReadText(other), "new");
        }
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(SortedNames(folder, sub), namesBefore);
        chmod(folder.File(sub).c_str(), 0755);   // so that the folder can be removed
    }
}

// A file written in place is staged first, so a failed write leaves the old
// content as it was.
TEST(OutputFile, AnAbandonedInPlaceWriteLeavesTheFile)
{
    TemporaryFolder folder;
    const std::string path = folder.File("target");
    WriteFileBytes(path, {'o', 'l', 'd'});
    ASSERT_EQ(link(path.c_str(), folder.File("other").c_str()), 0);
    OutputFile file{};
    ASSERT_TRUE(OpenOutputFile(&file, path.c_str()));
    std::fputs("a longer new image", file.Stream);
    std::fflush(file.Stream);
    AbandonOutputFile(&file);
    EXPECT_EQ(ReadText(path), "old");
    ASSERT_TRUE(WriteAndCommit(path, "new"));   // and a shorter image leaves no tail of the old
    EXPECT_EQ(ReadText(folder.File("other")), "new");
}

// The handlers remove a registered partial file and end the process by the
// signal itself; a file no longer registered is left alone.
TEST(OutputFile, InterruptHandlersRemovePartialFiles)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        TemporaryFolder folder;
        const std::string partial = folder.File("partial");
        const std::string finished = folder.File("finished");
        WriteFileBytes(partial, {'p'});
        WriteFileBytes(finished, {'f'});
        const pid_t child = fork();
        if (child == 0) {
            for (const int reset : {SIGINT, SIGTERM, SIGHUP})
                std::signal(reset, SIG_DFL);
            InstallSaveInterruptHandlers();
            ForgetPartialFile(RegisterPartialFile(finished.c_str()));
            RegisterPartialFile(partial.c_str());
            raise(signalNumber);
            _exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"finished"});
    }
}

// Where the file system has no unnamed files, the named temporary file
// takes their place: it is put in place when complete, and removed when the
// save is abandoned or interrupted.
TEST(OutputFile, WithoutUnnamedFilesANamedOneIsUsedAndCleanedUp)
{
    enum class Ending { Commit, Abandon, Interrupt };
    for (const Ending ending : {Ending::Commit, Ending::Abandon, Ending::Interrupt}) {
        SCOPED_TRACE(static_cast<int>(ending));
        TemporaryFolder folder;
        const std::string path = folder.File("target");
        WriteFileBytes(path, {'o', 'l', 'd'});
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            InstallSaveInterruptHandlers();
            if (!RefuseUnnamedFiles())
                _exit(2);
            OutputFile file{};
            if (!OpenOutputFile(&file, path.c_str()) || file.Mode != OutputMode::Named || file.TemporaryPath.empty() ||
                access(file.TemporaryPath.c_str(), F_OK) != 0)
                _exit(3);
            std::fputs("new", file.Stream);
            std::fflush(file.Stream);
            if (ending == Ending::Interrupt)
                raise(SIGTERM);
            if (ending == Ending::Abandon) {
                AbandonOutputFile(&file);
                _exit(0);
            }
            _exit(CommitOutputFile(&file) ? 0 : 4);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (ending == Ending::Interrupt) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        EXPECT_EQ(ReadText(path), ending == Ending::Commit ? "new" : "old");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});
    }
}

} // namespace
