#include "settings/DecimalText.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/FontFace.h"
#include "barcode/RenderBarcode.h"
#include "tests/cli/LinuxCliProcess.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

namespace {

struct FailureCase {
    std::string Arguments;
    int Status;
    std::string Says;
};

// Files that cannot be written, in Linux's words; CliRunTest.cpp has the
// usage errors.
TEST(CliRun, FailuresToWriteSayWhatWentWrong)
{
    TemporaryFolder folder;
    const std::string missing = folder.File("no/such/folder/a.tga");
    const FailureCase cases[] = {
        {"--output " + missing, 1, "Cannot write image file " + missing + ": No such file or directory"},
        {"--output " + folder.File("full.tga"), 1, "Cannot write image file"},
        {"--output " + ShellQuote(folder.File("no\x1b]0;x\x07/a.tga")), 1,
         "Cannot write image file " + folder.File("no\\x1b]0;x\\x07/a.tga") + ": No such file or directory"},
    };
    ASSERT_EQ(symlink("/dev/full", folder.File("full.tga").c_str()), 0);   // a disk with no room
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments << "\n" << result.Output;
        EXPECT_NE(result.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << result.Output;
        EXPECT_EQ(result.Output.find_first_of("\x07\x1b"), std::string::npos) << c.Arguments;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"full.tga"});
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Targa records each side in 16 bits and libjpeg takes at most 65500 pixels:
// such an image is refused from its size alone, before seconds of rendering
// and a gigabyte of raster, with the message a failed write gives.
TEST(CliRun, ASizeTheFormatCannotHoldIsRefusedBeforeRendering)
{
    struct Case {
        const char* Settings;
        const char* Name;
        std::int32_t MinWidth, MaxWidth, MinHeight;
    };
    const Case cases[] = {
        {"--width 466.6 --height 0 --dpi 3000", "wide.tga", 65536, 70000, 0},
        {"--width 1 --height 560 --dpi 3000", "high.tga", 0, 1000, 65536},
        {"--width 466.4 --height 0 --dpi 3000", "wide.jpg", 65501, 65535, 0},
        {"--width 1 --height 560 --dpi 3000", "high.jpeg", 0, 1000, 65501},
    };
    constexpr double CpuSecondsAllowed = 0.5;
    TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Settings) + " " + c.Name);
        double W = 0, H = 0, D = 0;
        ASSERT_EQ(std::sscanf(c.Settings, "--width %lf --height %lf --dpi %lf", &W, &H, &D), 3);
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(W, H, D, &layout));
        ASSERT_GE(layout.ImageWidth, c.MinWidth);
        ASSERT_LE(layout.ImageWidth, c.MaxWidth);
        ASSERT_GE(layout.ImageHeight, c.MinHeight);

        const std::string path = folder.File(c.Name);
        const double before = ChildrenCpuSeconds();
        const CliResult result = RunCli(std::string(c.Settings) + " --output " + ShellQuote(path));
        const double spent = ChildrenCpuSeconds() - before;
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Output,
                  "lumistrand-cli: Cannot write image file " + path + ": the image is too large for this format\n");
        EXPECT_LT(spent, CpuSecondsAllowed);
    }
    EXPECT_TRUE(folder.Names().empty());
}

// A machine without the face: the symbol is refused rather than drawn
// without its digits, and the message names the font to install.
TEST(CliRun, AMissingFontIsNamed)
{
    TemporaryFolder folder;
    const std::string config = folder.File("fonts.conf");
    const std::string empty = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.File("none") + "</dir><cachedir>" +
        folder.File("cache") + "</cachedir></fontconfig>";
    WriteFileBytes(config, std::vector<std::uint8_t>(empty.begin(), empty.end()));
    // The vector files set the digits as outlines from the same face.
    for (const char* name : {"a.png", "a.pdf"}) {
        const std::string output = folder.File(name);
        const CliResult result = RunCli("--output " + ShellQuote(output), "FONTCONFIG_FILE=" + ShellQuote(config));
        EXPECT_EQ(result.Status, 1) << result.Output;
        EXPECT_NE(result.Output.find("Barcode cannot be generated"), std::string::npos) << result.Output;
        EXPECT_NE(result.Output.find("\"Arial\""), std::string::npos) << result.Output;
        EXPECT_NE(result.Output.find("fonts-liberation2"), std::string::npos) << result.Output;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// What fontconfig prints when it loads the configuration that config names
// once, on its own: fc-match's complaints under the same FONTCONFIG_FILE.
std::vector<std::string> FontconfigsOwnReport(const std::string& config)
{
    std::string report;
    RunCommand("FONTCONFIG_FILE=" + ShellQuote(config) + " fc-match -f '' " + ShellQuote(DigitFaceName) +
                   " 2>&1 >/dev/null",
               &report);
    return LinesOf(report);
}

// A configuration that fontconfig has to mend, with no file where the user
// points or one it cannot parse: its own fallback still finds a face and the
// image is made. What is printed is fontconfig's complaint and nothing else,
// once for each time the program has fontconfig read the file: a missing
// file only by the fallback, an unparsable one first for the configuration,
// then again by the fallback. The complaints' wording is fontconfig's and
// changes between its versions, so it is taken from fontconfig itself.
TEST(CliRun, FontconfigsFallbackStillFindsTheFace)
{
    TemporaryFolder folder;
    const std::string unparsable = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.File("none") +
        "</dir><unclosed></fontconfig>";
    WriteFileBytes(folder.File("unparsable.conf"), std::vector<std::uint8_t>(unparsable.begin(), unparsable.end()));
    struct FallbackCase {
        const char* Name;
        std::string Config;
        std::size_t Reads;
    };
    const FallbackCase cases[] = {
        {"missing", folder.File("missing.conf"), 1},
        {"unparsable", folder.File("unparsable.conf"), 2},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // When fontconfig says nothing of it, neither may the program.
        const std::vector<std::string> own = FontconfigsOwnReport(c.Config);
        const std::string output = folder.File(std::string(c.Name) + ".png");
        const CliResult result = RunCli("--output " + ShellQuote(output), "FONTCONFIG_FILE=" + ShellQuote(c.Config));
        EXPECT_EQ(result.Status, 0) << result.Output;
        EXPECT_EQ(ReadEan13WithZbar(output), "0123456789012");
        const std::vector<std::string> printed = LinesOf(result.Output);
        for (const std::string& line : printed)
            EXPECT_NE(std::find(own.begin(), own.end(), line), own.end()) << "not fontconfig's: " << line;
        for (const std::string& line : own)
            EXPECT_EQ(static_cast<std::size_t>(std::count(printed.begin(), printed.end(), line)),
                      c.Reads * static_cast<std::size_t>(std::count(own.begin(), own.end(), line)))
                << line << "\n" << result.Output;
    }
}

// A fontconfig setup whose only face is the digit face with its glyph
// outlines overwritten: the face opens, but no character can be rendered.
std::string WriteDamagedFontConfig(const TemporaryFolder& folder)
{
    std::string face;
    EXPECT_EQ(RunCommand("fc-match -f '%{file}' " + ShellQuote(DigitFaceName), &face), 0);
    auto bytes = ReadFileBytes(face);
    const auto get = [&](std::size_t at, int size) {
        std::size_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
        return value;
    };
    bool damaged = false;
    for (std::size_t table = 0; table < get(4, 2); ++table) {
        const std::size_t record = 12 + 16 * table;
        if (std::string(bytes.begin() + static_cast<long>(record), bytes.begin() + static_cast<long>(record) + 4) == "glyf") {
            std::fill_n(bytes.begin() + static_cast<long>(get(record + 8, 4)), get(record + 12, 4), 0xFF);
            damaged = true;
        }
    }
    EXPECT_TRUE(damaged) << face << " has no glyph outlines to damage";
    std::filesystem::create_directory(folder.File("fonts"));
    WriteFileBytes(folder.File("fonts/damaged.ttf"), bytes);
    const std::string config = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.File("fonts") +
        "</dir><cachedir>" + folder.File("cache") + "</cachedir></fontconfig>";
    WriteFileBytes(folder.File("fonts.conf"), std::vector<std::uint8_t>(config.begin(), config.end()));
    return folder.File("fonts.conf");
}

// Only a size above the limit may be blamed on the size.
TEST(CliRun, ADamagedFontIsNotBlamedOnTheSize)
{
    TemporaryFolder folder;
    const std::string output = folder.File("a.png");
    const CliResult damaged = RunCli("--output " + ShellQuote(output),
                                     "FONTCONFIG_FILE=" + ShellQuote(WriteDamagedFontConfig(folder)));
    EXPECT_EQ(damaged.Status, 1) << damaged.Output;
    EXPECT_NE(damaged.Output.find("the digits cannot be drawn"), std::string::npos) << damaged.Output;
    EXPECT_EQ(damaged.Output.find("1 GiB"), std::string::npos) << damaged.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(CliRun, ShortMemoryIsNotBlamedOnTheSize)
{
    // AddressSanitizer cannot start within a small address space.
    const char* program = MeasuredCliPath();
    if (program == nullptr)
        GTEST_SKIP() << "no program without AddressSanitizer to run in a small address space";
    TemporaryFolder folder;
    const std::string output = folder.File("a.png");
    // About 370 MB of pixels, well below the limit, in a 200 MB address space.
    const CliResult starved =
        RunCli("--zoom 300 --dpi 3000 --output " + ShellQuote(output), "ulimit -v 200000 &&", program);
    EXPECT_EQ(starved.Status, 1) << starved.Output;
    EXPECT_NE(starved.Output.find("not enough memory"), std::string::npos) << starved.Output;
    EXPECT_EQ(starved.Output.find("1 GiB"), std::string::npos) << starved.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Help and version are the output asked for: lost, they are a failure.
TEST(CliRun, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char* arguments : {"--help >/dev/full", "--version >/dev/full", "--help >&-"}) {
        std::string output;
        const int status = RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " 2>&1 " + arguments, &output);
        EXPECT_EQ(status, 1) << arguments;
        EXPECT_NE(output.find("Cannot write to standard output"), std::string::npos) << arguments << "\n" << output;
    }
}

constexpr std::size_t DefaultTgaSize = 539u + 444u * 307u * 3u;
constexpr std::size_t TgaFooterSize = 26;
constexpr std::size_t TgaExtensionSize = 495;

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The tool on its own, silent, with the signals at their defaults whatever
// the test runner set up, so that each one reaches the tool's own handling.
pid_t SpawnCli(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = LUMISTRAND_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return child;
}

// True once the process holds a file in the folder open, that is, once it
// is writing the image there (named or not, the descriptor shows it).
bool IsWritingIn(pid_t process, const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (!linkError && target.rfind(folder + "/", 0) == 0)
            return true;
    }
    return false;
}

bool HasExited(pid_t process, int* status)
{
    return waitpid(process, status, WNOHANG) == process;
}

// A save cut short, even by SIGKILL, leaves the old file as it was and no
// partial file beside it; a handled signal still ends the tool by that
// signal, as the shell expects.
TEST(CliRun, AnInterruptedSaveLeavesNothingBehind)
{
    const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
    for (const int signalNumber : signals) {
        SCOPED_TRACE(strsignal(signalNumber));
        TemporaryFolder folder;
        const std::string path = folder.File("old.png");
        WriteText(path, "the old image");
        const pid_t child = SpawnCli({"--dpi", "3000", "--zoom", "200", "--output", path});
        ASSERT_GT(child, 0);
        int status = 0;
        bool exited = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        const std::string writtenIn = std::filesystem::canonical(folder.Path()).string();
        while (!(exited = HasExited(child, &status)) && !IsWritingIn(child, writtenIn) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_FALSE(exited) << "the save ended before it could be interrupted";
        kill(child, signalNumber);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ADD_FAILURE() << "the save finished before the signal arrived";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.png"});
        EXPECT_TRUE(ReadText(path) == "the old image") << "the old file has changed";
    }
}

// A file size limit is a write error like any other, not a silent death by
// SIGXFSZ with a partial file left over.
TEST(CliRun, AFileSizeLimitIsReported)
{
    struct SizeLimitCase {
        std::string Name;
        bool Exists;
        bool HardLinked;
    };
    const SizeLimitCase cases[] = {
        {"new.tga", false, false},
        {"old.tga", true, false},
        {"linked.tga", true, true},   // written in place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder folder;
        const std::string path = folder.File(c.Name);
        std::vector<std::string> expected;
        if (c.Exists) {
            WriteText(path, "the old image");
            expected.push_back(c.Name);
        }
        if (c.HardLinked) {
            ASSERT_EQ(link(path.c_str(), folder.File("other").c_str()), 0);
            expected.push_back("other");
        }
        const CliResult result = RunCli("--output " + ShellQuote(path), "ulimit -f 8;");
        EXPECT_EQ(result.Status, 1) << result.Output;
        EXPECT_NE(result.Output.find("Cannot write image file " + path + ": " + std::strerror(EFBIG)), std::string::npos)
            << result.Output;
        auto names = folder.Names();
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        if (c.Exists) {
            EXPECT_TRUE(ReadText(path) == "the old image") << "the old file has changed";
        }
    }
}

// Standard output named as a file is written through the descriptor: a pipe
// gets the image, and a log opened for appending keeps what it had.
TEST(CliRun, StandardOutputNamedAsAFileIsWrittenThroughItsDescriptor)
{
    TemporaryFolder folder;
    // The name must end in a format's extension, so a link names standard output.
    const std::string targets[] = {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"};
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        const std::string name = folder.File("link.tga");
        std::filesystem::remove(name);
        ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
        std::string piped;
        EXPECT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --output " + ShellQuote(name) + " | cat", &piped), 0);
        EXPECT_EQ(piped.size(), DefaultTgaSize);

        const std::string log = folder.File("log");
        const std::string before = "an earlier line\n";
        WriteText(log, before);
        std::string output;
        EXPECT_EQ(RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --output " + ShellQuote(name) + " >> " +
                                 ShellQuote(log) + " 2>&1",
                             &output),
                  0);
        const std::string logged = ReadText(log);
        ASSERT_EQ(logged.size(), before.size() + DefaultTgaSize);
        EXPECT_EQ(logged.substr(0, before.size()), before);
        // The footer's offset of the extension area counts from the image's
        // first byte, not the log's.
        const std::string image = logged.substr(before.size());
        const std::string footer = image.substr(image.size() - TgaFooterSize);
        const std::size_t extension = static_cast<unsigned char>(footer[0]) |
            static_cast<std::size_t>(static_cast<unsigned char>(footer[1])) << 8 |
            static_cast<std::size_t>(static_cast<unsigned char>(footer[2])) << 16;
        ASSERT_LT(extension + 1, image.size());
        EXPECT_EQ(static_cast<unsigned char>(image[extension]) | static_cast<unsigned char>(image[extension + 1]) << 8,
                  TgaExtensionSize);
    }
    struct stat info {};
    ASSERT_EQ(lstat(folder.File("link.tga").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// What the shell's `>` would refuse is refused, the old file untouched. Root
// passes every permission check, so as root the tool runs as nobody.
TEST(CliRun, AFileTheUserMayNotWriteIsRefused)
{
    struct RefusalCase {
        const char* Name;
        mode_t FileMode;
        bool AnotherOwnersFile;
    };
    const RefusalCase cases[] = {
        {"read-only file", 0444, false},
        {"another owner's file in a world-writable folder", 0644, true},
    };
    constexpr uid_t Nobody = 65534;
    const bool root = geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AnotherOwnersFile && !root) {
            std::printf("Skipping \"%s\": making a file of another owner needs root.\n", c.Name);
            continue;
        }
        TemporaryFolder folder;
        const std::string path = folder.File("old.tga");
        WriteText(path, "the old image");
        ASSERT_EQ(chmod(path.c_str(), c.FileMode), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
        if (root && !c.AnotherOwnersFile) {
            ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
        }
        const CliResult result = RunCli("--output " + ShellQuote(path),
                                        root ? "HOME=" + ShellQuote(folder.Path().string()) +
                                                   " setpriv --reuid=65534 --regid=65534 --clear-groups"
                                             : "");
        EXPECT_EQ(result.Status, 1) << result.Output;
        EXPECT_NE(result.Output.find("Cannot write image file " + path + ": " + std::strerror(EACCES)), std::string::npos)
            << result.Output;
        EXPECT_TRUE(ReadText(path) == "the old image") << "the old file has changed";
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, root && !c.AnotherOwnersFile ? Nobody : geteuid());
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.tga"});
    }
}

} // namespace
