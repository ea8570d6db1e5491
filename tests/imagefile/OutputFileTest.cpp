#include "imagefile/OutputFile.h"
#include "imagefile/SaveInterruption.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool WriteAndCommit(const std::string& name, const std::string& text, OutputPlace place = {})
{
    OutputFile file{};
    if (!OpenOutputFile(&file, name.c_str(), place))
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
            ForgetPartialFile(RegisterPartialFile(AT_FDCWD, finished.c_str()));
            RegisterPartialFile(AT_FDCWD, partial.c_str());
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

// A file whose owner goes without committing it is abandoned: its named
// temporary file goes and its descriptors are closed, once, whichever of
// its owners (moved from one to another, or into a group) holds it last.
TEST(OutputFile, AnUncommittedFileIsAbandonedByItsLastOwner)
{
    TemporaryFolder folder;
    const std::string path = folder.File("target");
    WriteFileBytes(path, {'o', 'l', 'd'});
    const pid_t child = fork();
    if (child == 0) {
        if (!RefuseUnnamedFiles())
            _exit(2);
        const auto openDescriptors = [] {
            return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                 std::filesystem::directory_iterator{});
        };
        const auto before = openDescriptors();
        {
            OutputFile file{};
            if (!OpenOutputFile(&file, path.c_str()) || file.Mode != OutputMode::Named)
                _exit(3);
            std::fputs("new", file.Stream);
            OutputFile moved = std::move(file);
            if (file.Stream || !moved.Stream)
                _exit(4);
            OutputFileGroup group;
            group.Files.push_back(std::move(moved));
        }
        _exit(openDescriptors() == before ? 0 : 5);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});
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
            if (!OpenOutputFile(&file, path.c_str()) || file.Mode != OutputMode::Named || file.TemporaryName.empty() ||
                faccessat(file.Folder, file.TemporaryName.c_str(), F_OK, 0) != 0)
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

// The status a forked child ended with, or -1 when it could not be had.
int WaitForChild(pid_t child)
{
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

// Within a confined folder a name is a regular file of that folder or a new
// one: whatever else stands under it (a link to anywhere, a fifo that would
// block the writer, a device, a folder) is refused and left as it was, and
// nothing outside is touched. A regular file is replaced, and one with other
// hard links written in place, as anywhere.
TEST(OutputFile, AConfinedNameIsOnlyARegularFileOfItsFolder)
{
    struct Planted {
        const char* Name;
        std::function<int(const std::string& path, const std::string& outside)> Plant;   // 0 or errno
        int Error;   // 0 when written
    };
    const Planted cases[] = {
        {"link to a file outside", [](const std::string& path, const std::string& outside) {
             return symlink((outside + "/kept").c_str(), path.c_str()) == 0 ? 0 : errno; }, ELOOP},
        {"dangling link", [](const std::string& path, const std::string& outside) {
             return symlink((outside + "/made").c_str(), path.c_str()) == 0 ? 0 : errno; }, ELOOP},
        {"link to standard output", [](const std::string& path, const std::string&) {
             return symlink("/proc/self/fd/1", path.c_str()) == 0 ? 0 : errno; }, ELOOP},
        {"fifo", [](const std::string& path, const std::string&) {
             return mkfifo(path.c_str(), 0666) == 0 ? 0 : errno; }, EPERM},
        {"device", [](const std::string& path, const std::string&) {
             return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? 0 : errno; }, EPERM},
        {"folder", [](const std::string& path, const std::string&) {
             return mkdir(path.c_str(), 0755) == 0 ? 0 : errno; }, EISDIR},
        {"regular file", [](const std::string& path, const std::string&) {
             WriteFileBytes(path, {'o', 'l', 'd'});
             return 0; }, 0},
        {"hard-linked regular file", [](const std::string& path, const std::string& outside) {
             WriteFileBytes(path, {'o', 'l', 'd'});
             return link(path.c_str(), (outside + "/other").c_str()) == 0 ? 0 : errno; }, 0},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder outside;
        WriteFileBytes(outside.File("kept"), {'k', 'e', 'p', 't'});
        TemporaryFolder folder;
        const std::string path = folder.File("label.png");
        if (const int error = c.Plant(path, outside.Path().string()); error != 0) {
            std::printf("Skipping \"%s\": %s\n", c.Name, std::strerror(error));
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const int confined = open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(confined, 0);
        // Only the last part of the name counts: the folder is the one given.
        errno = 0;
        const bool written = WriteAndCommit("elsewhere/label.png", "new", OutputPlace{confined, nullptr});
        const int error = errno;
        close(confined);

        EXPECT_EQ(written, c.Error == 0);
        EXPECT_EQ(written ? 0 : error, c.Error);
        EXPECT_EQ(ReadText(outside.File("kept")), "kept");
        EXPECT_FALSE(std::filesystem::exists(outside.File("made")));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"label.png"});
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        if (written) {
            EXPECT_EQ(ReadText(path), "new");
            if (before.st_nlink > 1) {
                EXPECT_EQ(ReadText(outside.File("other")), "new");
            }
        } else {
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

// A file written in place has no old file to fall back on: an interruption
// that comes while its image is copied in, on whichever thread and however
// often, waits until the copy is done, so that the other name never shows a
// mix of the new image and the old content or the zeros of the room made.
// Whether the signals land mid-copy depends on the scheduler; every attempt
// must leave the whole new image, and at least one of a few must have sent
// its signals while the copy was under way, or the case fails.
TEST(OutputFile, AnInterruptedInPlaceWriteLeavesTheWholeNewImage)
{
    constexpr int LowestPriority = 19;
    constexpr int Attempts = 5;
    constexpr std::size_t ImageBytes = std::size_t{16} << 20;
    std::string image(ImageBytes, '\0');
    for (std::size_t i = 0; i < ImageBytes; ++i)
        image[i] = static_cast<char>('A' + i % 23);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool toWriter : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(signalNumber)) + (toWriter ? " to the writing thread" : " to another"));
            bool caughtMidCopy = false;
            for (int attempt = 0; attempt < Attempts && !caughtMidCopy; ++attempt) {
                TemporaryFolder folder;
                const std::string path = folder.File("a.tga");
                const std::string other = folder.File("b.tga");
                WriteFileBytes(path, {'o', 'l', 'd', '\n'});
                ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
                int channel[2];
                ASSERT_EQ(pipe(channel), 0);
                const pid_t child = fork();
                if (child == 0) {
                    for (const int reset : {SIGINT, SIGTERM, SIGHUP})
                        std::signal(reset, SIG_DFL);
                    InstallSaveInterruptHandlers();
                    OutputFile file{};
                    if (!OpenOutputFile(&file, path.c_str()) || file.Mode != OutputMode::InPlace ||
                        std::fwrite(image.data(), 1, image.size(), file.Stream) != image.size() ||
                        std::fflush(file.Stream) != 0)
                        _exit(3);
                    const pthread_t writer = pthread_self();
                    std::atomic<bool> watching{false};
                    std::atomic<bool> sent{false};
                    std::thread watcher([&] {
                        const int fd = open(other.c_str(), O_RDONLY);
                        char first = 'o';
                        watching.store(true);
                        while (pread(fd, &first, 1, 0) == 1 && first == 'o') {
                        }
                        // Whether the copy was still under way when the signals
                        // went: the image's last byte not written yet.
                        char last = 0;
                        const bool lastWritten = pread(fd, &last, 1, ImageBytes - 1) == 1 && last == image.back();
                        const char underway = lastWritten ? 'n' : 'y';
                        if (write(channel[1], &underway, 1) != 1)
                            _exit(5);
                        for (int again = 0; again < 2; ++again) {
                            if (toWriter)
                                pthread_kill(writer, signalNumber);
                            else
                                raise(signalNumber);   // this thread's own
                        }
                        sent.store(true);
                        for (;;)
                            pause();
                    });
                    // The watcher looks before the copy begins, and the copy
                    // gives way to it, so that the signals mostly go while the
                    // copy is under way.
                    while (!watching.load()) {
                    }
                    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), LowestPriority);
                    CommitOutputFile(&file);
                    // Signals sent by now should have ended the process; ones
                    // still to come, after a copy that was over first, end it
                    // here.
                    if (sent.load())
                        _exit(4);
                    for (;;)
                        pause();
                }
                ASSERT_GT(child, 0);
                close(channel[1]);
                char underway = 0;
                EXPECT_EQ(read(channel[0], &underway, 1), 1);
                close(channel[0]);
                const int status = WaitForChild(child);
                caughtMidCopy = underway == 'y';
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;
                EXPECT_TRUE(ReadText(other) == image) << "the other name holds " << ReadText(other).size() << " bytes";
                EXPECT_EQ(SortedNames(folder, "."), (std::vector<std::string>{"a.tga", "b.tga"}));
            }
            EXPECT_TRUE(caughtMidCopy) << "in " << Attempts << " attempts the copy was always over before the signal";
        }
    }
}

// The longest path the system takes (PATH_MAX - 1 bytes), with a short name
// or one of NAME_MAX bytes, is written, new or replaced, with unnamed files
// and with named temporary ones: the temporary name is taken within the
// folder and never longer than NAME_MAX.
TEST(OutputFile, TheLongestPathStillGetsATemporaryFile)
{
    constexpr std::size_t LongestPath = PATH_MAX - 1;
    constexpr std::size_t FolderNameBytes = 200;
    for (const std::size_t nameBytes : {std::size_t{5}, std::size_t{NAME_MAX}}) {
        for (const bool withoutUnnamedFiles : {false, true}) {
            for (const bool replacing : {false, true}) {
                SCOPED_TRACE(std::to_string(nameBytes) + "-byte name" +
                             (withoutUnnamedFiles ? ", named temporary file" : "") + (replacing ? ", replacing" : ""));
                TemporaryFolder folder;
                const std::string name = std::string(nameBytes - 4, 'n') + ".tga";
                std::string path = folder.Path().string();
                // Folders fill the path up to the name, none of them of a single byte.
                while (path.size() + 1 + name.size() < LongestPath) {
                    std::size_t room = LongestPath - path.size() - 1 - name.size() - 1;
                    std::size_t part = std::min(room, FolderNameBytes);
                    if (room - part == 1)
                        --part;
                    path += "/" + std::string(part, 'd');
                    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << std::strerror(errno);
                }
                const std::string folderPath = path;
                path += "/" + name;
                ASSERT_EQ(path.size(), LongestPath);
                if (replacing)
                    WriteFileBytes(path, {'o', 'l', 'd'});
                const pid_t child = fork();
                if (child == 0) {
                    if (withoutUnnamedFiles && !RefuseUnnamedFiles())
                        _exit(2);
                    _exit(WriteAndCommit(path, "long") ? 0 : errno);
                }
                const int status = WaitForChild(child);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << "status " << status << ": " << std::strerror(WEXITSTATUS(status));
                EXPECT_EQ(ReadText(path), "long");
                std::vector<std::string> names;
                for (const auto& entry : std::filesystem::directory_iterator(folderPath))
                    names.push_back(entry.path().filename().string());
                EXPECT_EQ(names, std::vector<std::string>{name});
            }
        }
    }
}

} // namespace
