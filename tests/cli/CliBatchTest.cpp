#include "cli/BatchList.h"
#include "cli/ProgressLine.h"
#include "tests/cli/LinuxCliProcess.h"
#include "tests/cli/PngChunks.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t TgaFooterBytes = 26;
constexpr std::size_t TgaExtensionBytes = 495;
constexpr std::size_t TgaStampOffset = 367;   // month, day, year, hour, minute, second
constexpr std::size_t TgaStampBytes = 12;

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> SortedNames(const TemporaryFolder& folder)
{
    auto names = folder.Names();
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Twelve data digits for line i, spread over the number space.
std::string ValueFor(std::uint64_t i)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "%012llu", static_cast<unsigned long long>((i * 7919u + 12345u) % 1000000000000u));
    return text;
}

struct BatchResult {
    int Status;             // the exit status, or 128 + the signal that ended it
    std::string Messages;   // standard error (standard output must stay empty)
};

BatchResult RunBatchCli(const std::string& arguments, const std::string& input = "")
{
    BatchResult result{};
    std::string output;
    const std::string feed = input.empty() ? "" : "printf '%s' " + ShellQuote(input) + " | ";
    result.Status = RunCommand(feed + LUMISTRAND_CLI_PATH + " " + arguments + " 2>&1 >/dev/null", &result.Messages);
    return result;
}

// The program started with standard input and standard error where the test
// says, standard output discarded; optionally as on a file system without
// unnamed files.
pid_t StartCli(const std::vector<std::string>& arguments, int input, int errors, bool withoutUnnamedFiles = false,
               const char* program = LUMISTRAND_CLI_PATH)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A test run in the background of a shell inherits SIGINT ignored, which
    // the program rightly keeps ignored; the interruption tests need it live.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signalNumber, SIG_DFL);
    const int quiet = open("/dev/null", O_WRONLY);
    if ((input >= 0 && dup2(input, STDIN_FILENO) < 0) || dup2(errors, STDERR_FILENO) < 0 ||
        dup2(quiet, STDOUT_FILENO) < 0 || (withoutUnnamedFiles && !RefuseUnnamedFiles()))
        _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
}

std::string ReadAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;   // a terminal's master reads EIO once the child is gone
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// A list with every oddity a list may hold and every kind of bad line.
const std::string OddList = std::string("\xEF\xBB\xBF") +
    "4006381333931\r\n"                     // 1 byte-order mark, CRLF
    "\r\n"                                  // 2 blank
    "# exported 2024-05-01, 12 items\n"     // 3 comment
    "   \t\n"                               // 4 spaces only
    "  590123412345 , label one.jpg  \n"    // 5 spaces around the fields, a space in the name
    "40063813339A\n"                        // 6 a letter
    "4006381333932\n"                       // 7 the wrong check digit
    "501234567890,../up.png\n"              // 8 a name leaving the folder
    "501234567890,..\n"                     // 9 the folder above itself
    "501234567890,sub/x.png\n"              // 10 a name in a folder
    ",empty-value.png\n"                    // 11 no value
    "4006381333931,4006381333931.PNG\n"     // 12 line 1's file again, named and in capitals
    "501234567890,notes.txt\n"              // 13 a format we do not write
    "501234567890\n"                        // 14
    "501234567890 , vector.svg\n"           // 15
    "501234567890, \n"                      // 16 an empty name
    "978020137962,last.tga";                // 17 no final newline

std::vector<std::string> OddListMessages(const std::string& list)
{
    return {
        list + ":6: value takes 12 digits, or 13 whose last is the check digit, not \"40063813339A\"",
        list + ":7: value 4006381333932 has the wrong check digit 2; the right one is 1 (4006381333931)",
        list + ":8: the file name \"../up.png\" has a '/': a name is written within the output folder only",
        list + ":9: the file name \"..\" names a folder, not a file",
        list + ":10: the file name \"sub/x.png\" has a '/': a name is written within the output folder only",
        list + ":11: value takes 12 digits, or 13 whose last is the check digit, not \"\"",
        list + ":12: the file name \"4006381333931.PNG\" is already written by line 1",
        list + ":13: cannot tell the format of \"notes.txt\": the file name must end in .png, .jpg, .jpeg, .tga, "
               ".pdf, .svg or .eps",
        list + ":16: the file name after the comma is empty",
    };
}

// The messages may come from several workers in any order; each is one whole
// line, and the summary comes last.
void ExpectMessages(const std::string& messages, std::vector<std::string> expected, const std::string& summary)
{
    auto lines = Lines(messages);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), summary);
    lines.pop_back();
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST(CliBatch, WritesTheGoodLinesAndReportsEachBadOne)
{
    TemporaryFolder folder;
    const std::string list = folder.File("list.csv");
    WriteFileBytes(list, {OddList.begin(), OddList.end()});
    const std::string out = folder.File("out");
    std::filesystem::create_directory(out);
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        const BatchResult result = RunBatchCli("--batch " + ShellQuote(list) + " --output-dir " + ShellQuote(out) +
                                               " --jobs " + jobs);
        EXPECT_EQ(result.Status, 1);
        ExpectMessages(result.Messages, OddListMessages(list), "5 written, 9 failed");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Lines without a name give the 13 digits and the default format.
        EXPECT_EQ(names, (std::vector<std::string>{"4006381333931.png", "5012345678900.png", "label one.jpg",
                                                   "last.tga", "vector.svg"}));
    }
    EXPECT_EQ(ReadEan13WithZbar(out + "/4006381333931.png"), "4006381333931");
    EXPECT_EQ(ReadEan13WithZbar(out + "/label one.jpg"), "5901234123457");
    std::string checked;
    EXPECT_EQ(RunCommand("pngcheck -q " + ShellQuote(out + "/4006381333931.png") + " " +
                             ShellQuote(out + "/5012345678900.png") + " 2>&1", &checked), 0) << checked;
    EXPECT_NE(ReadText(out + "/vector.svg").find("<svg"), std::string::npos);
}

TEST(CliBatch, ReadsStandardInput)
{
    TemporaryFolder folder;
    const BatchResult result =
        RunBatchCli("--batch - --output-dir " + ShellQuote(folder.Path().string()) + " --format tga",
                    "400638133393\nnot a value\n590123412345,b.png\n");
    EXPECT_EQ(result.Status, 1);
    ExpectMessages(result.Messages,
                   {"<stdin>:2: value takes 12 digits, or 13 whose last is the check digit, not \"not a value\""},
                   "2 written, 1 failed");
    EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"4006381333931.tga", "b.png"}));

    const BatchResult clean = RunBatchCli("--batch - --output-dir " + ShellQuote(folder.Path().string()),
                                          "501234567890\n");
    EXPECT_EQ(clean.Status, 0);
    EXPECT_EQ(clean.Messages, "1 written, 0 failed\n");
}

// Nothing is written, and the usage is refused before any work.
TEST(CliBatch, UsageErrorsEndWithStatusTwoAndWriteNothing)
{
    TemporaryFolder folder;
    const std::string list = folder.File("list.txt");
    WriteFileBytes(list, {'4', '0', '0', '6', '3', '8', '1', '3', '3', '3', '9', '3', '\n'});
    const std::string out = folder.File("out");
    std::filesystem::create_directory(out);
    const std::string batch = "--batch " + ShellQuote(list) + " ";
    const std::string dir = "--output-dir " + ShellQuote(out) + " ";
    struct Case {
        std::string Arguments;
        std::string Says;
    };
    const std::vector<Case> cases = {
        {batch + dir + "--output " + ShellQuote(out + "/a.png"), "--batch writes into --output-dir, not to --output"},
        {batch + dir + "--info", "--info writes no file: leave out --output and --batch"},
        {batch, "--batch needs --output-dir DIR"},
        {dir + "--output " + ShellQuote(out + "/a.png"), "--output-dir is used only with --batch"},
        {"--jobs 2 --output " + ShellQuote(out + "/a.png"), "--jobs is used only with --batch"},
        {"--format png --output " + ShellQuote(out + "/a.png"), "--format is used only with --batch"},
        {batch + dir + "--format bmp", "--format takes png, jpg, jpeg, tga, pdf, svg or eps, not \"bmp\""},
        {batch + dir + "--format PNG", "--format takes png, jpg, jpeg, tga, pdf, svg or eps, not \"PNG\""},
        {batch + dir + "--jobs 0", "--jobs takes a whole number from 1 to 256, not \"0\""},
        {batch + dir + "--jobs 257", "--jobs takes a whole number from 1 to 256, not \"257\""},
        {batch + dir + "--jobs -1", "--jobs takes a whole number from 1 to 256, not \"-1\""},
        {batch + dir + "--jobs=two", "--jobs takes a whole number from 1 to 256, not \"two\""},
        {batch + dir + "--width 2000", "--width must be above 0 and at most 1000"},
        {batch + "--output-dir " + ShellQuote(out + "/missing"), "output folder \"" + out + "/missing\" does not exist"},
        {batch + "--output-dir " + ShellQuote(list), "output folder \"" + list + "\" is not a folder"},
        {"--batch " + ShellQuote(folder.File("none.txt")) + " " + dir,
         "cannot read the list \"" + folder.File("none.txt") + "\": No such file or directory"},
        // A list that opens but cannot be read as one.
        {"--batch " + ShellQuote(out) + " " + dir, "cannot read the list \"" + out + "\": Is a directory"},
        {"--batch - " + dir + "< " + ShellQuote(out), "cannot read the list \"<stdin>\": Is a directory"},
        {"--batch - " + dir + "<&-", "cannot read the list \"<stdin>\": Bad file descriptor"},
        // Empty arguments are not options left out.
        {batch + dir + "--format ''", "--format needs a value, not an empty argument"},
        {batch + dir + "--jobs=", "--jobs needs a value, not an empty argument"},
        {batch + "--output-dir ''", "--output-dir needs a value, not an empty argument"},
        {"--batch '' " + dir, "--batch needs a value, not an empty argument"},
        {batch + dir + "--max-memory ''", "--max-memory needs a value, not an empty argument"},
        {batch + dir + "--max-memory 0", "--max-memory takes a whole number of MiB from 1 to 1048576, not \"0\""},
        {batch + dir + "--max-memory 1048577", "--max-memory takes a whole number of MiB from 1 to 1048576"},
        {batch + dir + "--max-memory 1.5", "--max-memory takes a whole number of MiB from 1 to 1048576"},
        {batch + dir + "--max-memory=-1", "--max-memory takes a whole number of MiB from 1 to 1048576"},
        {"--max-memory 100 --output " + ShellQuote(out + "/a.png"), "--max-memory is used only with --batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const BatchResult result = RunBatchCli(c.Arguments);
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Messages.find(c.Says), std::string::npos) << result.Messages;
        EXPECT_EQ(result.Messages.find("written"), std::string::npos) << result.Messages;
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

// A name that a terminal would obey, or that shows reversed or reordered in
// a listing, is refused; the messages show every such character written out.
TEST(CliBatch, NamesWithControlOrDirectionCharactersAreRefusedAndShownEscaped)
{
    TemporaryFolder folder;
    const std::string out = folder.File("out");
    std::filesystem::create_directory(out);
    const struct {
        std::string Line;
        std::string Says;   // after "LIST:LINE: "
    } cases[] = {
        {"400638133393,invoice\xe2\x80\xaegnp.exe", "the file name \"invoice\\u202Egnp.exe\" holds control characters or direction marks"},
        {"400638133393,a\xc2\x9b" "31m.png", "the file name \"a\\u009B31m.png\" holds control characters or direction marks"},
        {"400638133393,line\xc2\x85.png", "the file name \"line\\u0085.png\" holds control characters or direction marks"},
        {"400638133393,\xe2\x81\xa6x.png", "the file name \"\\u2066x.png\" holds control characters or direction marks"},
        {"400638133393,\xe2\x80\x8fx.png", "the file name \"\\u200Fx.png\" holds control characters or direction marks"},
        {"400638133393,\xd8\x9cx.png", "the file name \"\\u061Cx.png\" holds control characters or direction marks"},
        {"400638133393,tab\there.png", "the file name \"tab\\x09here.png\" holds control characters or direction marks"},
        {"40063813339\xe2\x80\xae", "value takes 12 digits, or 13 whose last is the check digit, not "
                                     "\"40063813339\\u202E\""},
    };
    std::string list;
    std::vector<std::string> expected;
    std::size_t line = 0;
    for (const auto& c : cases) {
        list += c.Line + "\n";
        expected.push_back(folder.File("list") + ":" + std::to_string(++line) + ": " + c.Says);
    }
    list += "590123412345,\xc3\xa9tiquette \xe4\xb8\xad.png\n";   // other UTF-8 is a name like any
    WriteFileBytes(folder.File("list"), {list.begin(), list.end()});
    const BatchResult result =
        RunBatchCli("--batch " + ShellQuote(folder.File("list")) + " --output-dir " + ShellQuote(out));
    EXPECT_EQ(result.Status, 1);
    ExpectMessages(result.Messages, expected, "1 written, " + std::to_string(std::size(cases)) + " failed");
    for (const char* raw : {"\xc2\x85", "\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa6", "\xe2\x80\x8f", "\xd8\x9c", "\t"})
        EXPECT_EQ(result.Messages.find(raw), std::string::npos) << testing::PrintToString(raw);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"\xc3\xa9tiquette \xe4\xb8\xad.png"}));
}

// The workers share one memory budget: at four workers, with room for one
// raster but not two, the batch's peak stays under the budget, where four
// rasters at once would take four times one. That holds for a raster of about
// 200 MB, always mapped on its own, and for one of 23 MB, which the allocator
// would keep in each worker's arena after use. A budget below one raster
// makes the rasters one at a time, with a single note.
TEST(CliBatch, WorkersTakeTheirRastersFromOneMemoryBudget)
{
    const char* program = MeasuredCliPath();
    if (program == nullptr)
        GTEST_SKIP() << "no program without AddressSanitizer to measure";
    // 9692 x 6738 pixels: a raster of 196 MB (187 MiB), two of them 374 MiB.
    const std::vector<std::string> large = {"--dpi", "3000", "--zoom", "220"};
    constexpr long LargeRasterKiB = 9692L * 3 * 6738 / 1024;
    // 3304 x 2297 pixels: 23 MB (22 MiB), two of them 43 MiB.
    const std::vector<std::string> middle = {"--dpi", "1500", "--zoom", "150"};
    constexpr long MiddleRasterKiB = 3304L * 3 * 2297 / 1024;
    const struct {
        const std::vector<std::string>& Settings;
        long RasterKiB;
        int LineCount;
        const char* Jobs;
        long MaxMemoryMib;
        long MaxPeakMib;   // the budget, or one raster alone (less than two) when it is over the budget
        bool Note;
    } cases[] = {
        {large, LargeRasterKiB, 8, "4", 300, 300, false},
        {large, LargeRasterKiB, 8, "256", 300, 300, false},
        {large, LargeRasterKiB, 8, "4", 100, 300, true},
        {middle, MiddleRasterKiB, 40, "4", 40, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Settings) + " --jobs " + c.Jobs + " --max-memory " +
                     std::to_string(c.MaxMemoryMib));
        TemporaryFolder folder;
        const std::string out = folder.File("out");
        std::filesystem::create_directory(out);
        std::string list;
        for (int i = 0; i < c.LineCount; ++i)
            list += ValueFor(static_cast<std::uint64_t>(i)) + "\n";
        WriteFileBytes(folder.File("list"), {list.begin(), list.end()});
        std::vector<std::string> arguments = {"--batch", folder.File("list"), "--output-dir", out, "--jobs", c.Jobs,
                                              "--max-memory", std::to_string(c.MaxMemoryMib)};
        arguments.insert(arguments.end(), c.Settings.begin(), c.Settings.end());
        const int messages = open(folder.File("messages").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(messages, 0);
        const pid_t child = StartCli(arguments, -1, messages, false, program);
        close(messages);
        ASSERT_GT(child, 0);
        int status = 0;
        rusage usage{};
        ASSERT_EQ(wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const auto shown = Lines(ReadText(folder.File("messages")));
        ASSERT_EQ(shown.size(), c.Note ? 2u : 1u) << testing::PrintToString(shown);
        EXPECT_EQ(shown.back(), std::to_string(c.LineCount) + " written, 0 failed");
        if (c.Note) {
            EXPECT_TRUE(shown.front().starts_with("lumistrand-cli: one image takes ") &&
                        shown.front().ends_with(" MiB, more than the memory budget of " +
                                                std::to_string(c.MaxMemoryMib) +
                                                " MiB (--max-memory); such images are made one at a time"))
                << shown.front();
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), c.LineCount);
        EXPECT_LT(usage.ru_maxrss, c.MaxPeakMib * 1024) << "a raster is " << c.RasterKiB << " KiB";
        EXPECT_GT(usage.ru_maxrss, c.RasterKiB) << "the settings no longer make the raster this test is sized for";
    }
}

// A worker waiting for the next line of a pipe holds no share of the budget:
// the lines other workers took go on, and no file waits for the pipe to end.
TEST(CliBatch, AWorkerWaitingForLinesLeavesTheBudgetToOthers)
{
    constexpr int LineCount = 4;
    constexpr auto Deadline = std::chrono::seconds(30);   // a hang's guard: the files come in well under a second
    TemporaryFolder folder;
    int channel[2];
    ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Every raster is larger than the budget, so they are made one at a time.
    const pid_t child = StartCli({"--batch", "-", "--output-dir", folder.Path().string(), "--jobs", "4",
                                  "--max-memory", "1"},
                                 channel[0], quiet);
    close(channel[0]);
    close(quiet);
    ASSERT_GT(child, 0);
    std::string lines;
    for (int i = 0; i < LineCount; ++i)
        lines += ValueFor(static_cast<std::uint64_t>(i)) + "\n";
    ASSERT_EQ(write(channel[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    const auto start = std::chrono::steady_clock::now();
    while (folder.Names().size() < LineCount && std::chrono::steady_clock::now() - start < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(folder.Names().size(), static_cast<std::size_t>(LineCount)) << "the pipe is still open";
    close(channel[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A file with its creation time blanked: the PNG chunk left out, Targa's
// stamp zeroed, the text formats' times (digits in a date) as 0.
std::string WithoutCreationTime(const std::string& name, std::string bytes)
{
    if (name.ends_with(".png")) {
        std::string joined;
        for (const auto& chunk : ChunksButTheTime(bytes))
            joined += chunk;
        return joined;
    }
    if (name.ends_with(".tga")) {
        const std::size_t stamp = bytes.size() - TgaFooterBytes - TgaExtensionBytes + TgaStampOffset;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(stamp), TgaStampBytes, '\0');
        return bytes;
    }
    static const std::regex time(R"(\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\dZ?|D:\d{14})");
    return std::regex_replace(bytes, time, "0");
}

TEST(CliBatch, OneWorkerAndFourWriteTheSameFiles)
{
    TemporaryFolder folder;
    const char* extensions[] = {"", ".png", ".jpg", ".tga", ".svg", ".pdf", ".eps"};
    std::string list;
    for (std::uint64_t i = 0; i < 70; ++i) {
        const char* extension = extensions[i % std::size(extensions)];
        list += ValueFor(i) + (*extension ? std::string(",f") + std::to_string(i) + extension : "") + "\n";
    }
    WriteFileBytes(folder.File("list"), {list.begin(), list.end()});
    for (const char* jobs : {"1", "4"}) {
        const std::string out = folder.File(std::string("jobs") + jobs);
        std::filesystem::create_directory(out);
        const BatchResult result = RunBatchCli("--batch " + ShellQuote(folder.File("list")) + " --output-dir " +
                                               ShellQuote(out) + " --jobs " + jobs + " --zoom 80 --dpi 400");
        ASSERT_EQ(result.Status, 0) << result.Messages;
        EXPECT_EQ(result.Messages, "70 written, 0 failed\n");
    }
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("jobs1"))) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string one = ReadText(entry.path().string());
        const std::string four = ReadText(folder.File("jobs4/" + name));
        ASSERT_FALSE(one.empty());
        ASSERT_EQ(one.size(), four.size());
        EXPECT_TRUE(WithoutCreationTime(name, one) == WithoutCreationTime(name, four));
        ++compared;
    }
    EXPECT_EQ(compared, 70u);
}

// A long list streams through: the peak memory of the process stays that of
// a few images and the names, whatever the length of the list.
TEST(CliBatch, ALongListFromAPipeRunsInBoundedMemory)
{
    const char* program = MeasuredCliPath();
    if (program == nullptr)
        GTEST_SKIP() << "no program without AddressSanitizer to measure";
    constexpr std::uint64_t Lines = 20000;
    // About 8 MB here: the program, its face, a few rasters and the names;
    // the images of the list kept (8 KB a line) would pass it many times over.
    constexpr long MaxPeakKiB = 24 * 1024;
    TemporaryFolder folder;
    int channel[2];
    ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
    // Whole one-pixel modules: small images that scan, so no line is warned of.
    const pid_t child = StartCli({"--batch", "-", "--output-dir", folder.Path().string(), "--dpi", "60",
                                  "--suggest-width", "--format", "tga", "--jobs", "2"},
                                 channel[0], STDERR_FILENO, false, program);
    close(channel[0]);
    ASSERT_GT(child, 0);
    std::string chunk;
    for (std::uint64_t i = 0; i < Lines; ++i) {
        chunk += ValueFor(i) + "\n";
        if (chunk.size() > 60000 || i + 1 == Lines) {
            ASSERT_EQ(write(channel[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
            chunk.clear();
        }
    }
    close(channel[1]);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(folder.Names().size(), Lines);
    EXPECT_LT(usage.ru_maxrss, MaxPeakKiB);
}

// Lines enough that a batch is still writing when the test interrupts it.
constexpr std::uint64_t InterruptedBatchLines = 5000;

void WriteInterruptedBatchList(const std::string& path)
{
    std::string list;
    for (std::uint64_t i = 0; i < InterruptedBatchLines; ++i)
        list += ValueFor(i) + "\n";
    WriteFileBytes(path, {list.begin(), list.end()});
}

// Waits, a minute at most, until the folder holds at least this many files
// under their final names: a batch well under way.
void WaitForFinishedFiles(const std::string& folder, std::ptrdiff_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto finished = [&] {
        return std::count_if(std::filesystem::directory_iterator(folder), {}, [](const auto& entry) {
            return !entry.path().filename().string().starts_with(".");
        });
    };
    while (finished() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Every file under a final name is a whole PNG file, and no temporary file
// is left beside them. Returns how many there are.
std::size_t ExpectOnlyWholeImages(const std::string& folder)
{
    static const std::string End("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.starts_with(".")) << "a temporary file was left";
        EXPECT_TRUE(ReadText(entry.path().string()).ends_with(End));
        ++count;
    }
    return count;
}

// A batch stopped mid-run by a kill or an interrupt leaves whole files only,
// also where the file system has no unnamed files and each worker has a named
// temporary file on the way.
TEST(CliBatch, AnInterruptedBatchLeavesOnlyWholeFiles)
{
    struct Case {
        int Signal;
        bool WithoutUnnamedFiles;
    };
    for (const Case c : {Case{SIGKILL, false}, Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGINT, true},
                         Case{SIGTERM, true}}) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + (c.WithoutUnnamedFiles ? ", named temporary files" : ""));
        TemporaryFolder folder;
        const std::string out = folder.File("out");
        std::filesystem::create_directory(out);
        WriteInterruptedBatchList(folder.File("list"));
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // More workers than cores, so that many temporary files are open at once.
        const pid_t child = StartCli({"--batch", folder.File("list"), "--output-dir", out, "--jobs", "12"}, -1, quiet,
                                     c.WithoutUnnamedFiles);
        close(quiet);
        ASSERT_GT(child, 0);
        WaitForFinishedFiles(out, 40);
        kill(child, c.Signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << "status " << status;
        const std::size_t made = ExpectOnlyWholeImages(out);
        EXPECT_GE(made, 40u);
        EXPECT_LT(made, InterruptedBatchLines) << "the batch ended before the signal";
    }
}

// Stopped by an interrupt where each worker has a named temporary file on
// the way, the handler removes those files under the workers' feet: their
// failing renames are no failures, and what the batch says last is how far
// it came and that it was interrupted, ending by the signal itself.
TEST(CliBatch, AnInterruptedBatchSaysSoAndReportsNoFailure)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const std::string out = folder.File("out");
        std::filesystem::create_directory(out);
        WriteInterruptedBatchList(folder.File("list"));
        const std::string said = folder.File("said");
        const int errors = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(errors, 0);
        // Many more workers than cores, so that many renames are on the way.
        const pid_t child =
            StartCli({"--batch", folder.File("list"), "--output-dir", out, "--jobs", "64"}, -1, errors, true);
        close(errors);
        ASSERT_GT(child, 0);
        WaitForFinishedFiles(out, 40);
        kill(child, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;
        const std::size_t made = ExpectOnlyWholeImages(out);
        const std::string messages = ReadText(said);
        std::smatch summary;
        ASSERT_TRUE(std::regex_match(messages, summary,
                                     std::regex("([0-9]+) written, 0 failed; interrupted by " + name + "\n")))
            << messages;
        // A file counted is in place; one in place may not have been counted yet.
        EXPECT_LE(std::stoull(summary[1].str()), made);
        EXPECT_LT(made, InterruptedBatchLines) << "the batch ended before the signal";
    }
}

// Runs plant as an ordinary user (nobody, when the tests run as root, so that
// what is planted is another user's, as in an attack on a folder others may
// write); true when it returned true.
bool PlantAsOrdinaryUser(const std::function<bool()>& plant)
{
    constexpr uid_t UnprivilegedId = 65534;   // nobody and nogroup
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UnprivilegedId) != 0 ||
                               setuid(UnprivilegedId) != 0))
            _exit(2);
        _exit(plant() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The names of a list are outside input, and the output folder may be one
// that others write: what another user put there under a list's name (a link
// to a file of root's, a dangling link, a link to standard output, a fifo, a
// device, a folder) is refused for its line and left as it was, nothing
// outside the folder is touched, nothing blocks, and the other lines are
// written, though the batch runs as root.
TEST(CliBatch, WritesOnlyRegularFilesWithinItsFolder)
{
    constexpr uid_t UnprivilegedId = 65534;
    const bool root = geteuid() == 0;
    TemporaryFolder folder;
    const std::string drop = folder.File("drop");
    ASSERT_TRUE(std::filesystem::create_directory(drop));
    if (root) {
        ASSERT_EQ(chown(drop.c_str(), UnprivilegedId, UnprivilegedId), 0);
    }
    const std::string secret = folder.File("secret");
    WriteFileBytes(secret, {'s', 'e', 'c', 'r', 'e', 't'});
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const std::string madeOutside = folder.File("made-outside.png");

    struct Planted {
        const char* Name;
        const char* Kind;
        std::function<bool(const std::string& path)> Plant;
        bool NeedsRoot;   // planted by root itself: only root makes devices
    };
    const std::vector<Planted> cases = {
        {"outside.png", "a symbolic link", [&](const std::string& path) {
             return symlink(secret.c_str(), path.c_str()) == 0; }, false},
        {"dangling.png", "a symbolic link", [&](const std::string& path) {
             return symlink(madeOutside.c_str(), path.c_str()) == 0; }, false},
        {"stdout.png", "a symbolic link", [](const std::string& path) {
             return symlink("/proc/self/fd/1", path.c_str()) == 0; }, false},
        {"fifo.png", "a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }, false},
        {"null.png", "a device", [](const std::string& path) {
             return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, true},
        {"folder.png", "a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }, false},
    };
    const std::string listPath = folder.File("list");
    std::string list = ValueFor(0) + ",first.png\n";
    std::vector<std::string> expected;
    std::vector<std::pair<std::string, mode_t>> planted;
    std::uint64_t line = 1;
    for (const Planted& c : cases) {
        const std::string path = drop + "/" + c.Name;
        if (c.NeedsRoot && !root) {
            std::printf("Skipping \"%s\": making a device needs root.\n", c.Name);
            continue;
        }
        ASSERT_TRUE(c.NeedsRoot ? c.Plant(path) : PlantAsOrdinaryUser([&] { return c.Plant(path); })) << c.Name;
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        planted.emplace_back(path, info.st_mode);
        list += ValueFor(++line) + "," + c.Name + "\n";
        expected.push_back(listPath + ":" + std::to_string(line) + ": the file name \"" + c.Name + "\" is " + c.Kind +
                           " in the output folder; a batch replaces regular files only and follows no links");
    }
    list += ValueFor(++line) + ",last.png\n";
    WriteFileBytes(listPath, {list.begin(), list.end()});

    // A batch that blocked would be ended by the timeout, with its status.
    const std::string printed = folder.File("printed");
    std::string messages;
    const int status = RunCommand("timeout 60 " + std::string(LUMISTRAND_CLI_PATH) + " --batch " +
                                      ShellQuote(listPath) + " --output-dir " + ShellQuote(drop) + " --jobs 2 2>&1 >" +
                                      ShellQuote(printed),
                                  &messages);
    EXPECT_EQ(status, 1) << messages;
    ExpectMessages(messages, expected, "2 written, " + std::to_string(expected.size()) + " failed");
    EXPECT_EQ(ReadText(secret), "secret");
    struct stat info {};
    ASSERT_EQ(lstat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode, S_IFREG | 0600);
    EXPECT_FALSE(std::filesystem::exists(madeOutside));
    EXPECT_EQ(ReadText(printed), "");
    for (const auto& [path, mode] : planted) {
        SCOPED_TRACE(path);
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode, mode);
    }
    EXPECT_EQ(ReadEan13WithZbar(drop + "/first.png").size(), 13u);
    EXPECT_EQ(ReadEan13WithZbar(drop + "/last.png").size(), 13u);
}

// On a terminal the progress is drawn in place and cleared before the
// summary; in a pipe there is none of it.
TEST(CliBatch, AProgressLineOnlyOnATerminal)
{
    TemporaryFolder folder;
    std::string list;
    for (std::uint64_t i = 0; i < 100; ++i)
        list += ValueFor(i) + "\n";
    list += "# the end\n";
    WriteFileBytes(folder.File("list"), {list.begin(), list.end()});
    const std::vector<std::string> arguments = {"--batch", folder.File("list"), "--output-dir", folder.Path().string(),
                                                "--jobs", "1"};
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    const pid_t child = StartCli(arguments, -1, slave);
    close(slave);
    ASSERT_GT(child, 0);
    const std::string shown = ReadAll(master);
    close(master);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The terminal turns each "\n" into "\r\n".
    EXPECT_TRUE(shown.ends_with("\r\033[K100 written, 0 failed\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("^\r[0-9]+/100 files(, [0-9]+ files/s, [0-9:]+ left)?\033\\[K")))
        << shown;
    EXPECT_EQ(Lines(shown).size(), 1u) << "the progress must stay on one line";

    const BatchResult piped = RunBatchCli("--batch " + ShellQuote(folder.File("list")) + " --output-dir " +
                                          ShellQuote(folder.Path().string()) + " --jobs 1");
    EXPECT_EQ(piped.Status, 0);
    EXPECT_EQ(piped.Messages, "100 written, 0 failed\n");
}

TEST(ProgressLine, SaysTheCountTheRateAndTheTimeLeft)
{
    struct Case {
        std::int64_t Done;
        std::int64_t Total;
        double Seconds;
        const char* Text;
    };
    const Case cases[] = {
        {5, 10, 0.5, "5/10 files"},                                 // too early for a rate
        {50, 100, 2.0, "50/100 files, 25 files/s, 0:02 left"},
        {100, -1, 4.0, "100 files, 25 files/s"},                    // a pipe: no total
        {1000, 1000000, 10.0, "1000/1000000 files, 100 files/s, 2:46:30 left"},
        {0, 10, 5.0, "0/10 files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatProgressText(c.Done, c.Total, c.Seconds), c.Text);
}

TEST(BatchList, NamesAreClaimedOnceWhateverTheirCase)
{
    BatchNameSet names;
    constexpr std::uint64_t Count = 5000;   // past several growths of the table
    for (std::uint64_t line = 1; line <= Count; ++line)
        ASSERT_EQ(ClaimBatchName(&names, "Label-" + std::to_string(line) + ".png", line), 0u);
    for (std::uint64_t line = 1; line <= Count; line += 97)
        EXPECT_EQ(ClaimBatchName(&names, "LABEL-" + std::to_string(line) + ".PNG", Count + line), line);
    EXPECT_EQ(ClaimBatchName(&names, "label-1.png.png", 1), 0u);
}

TEST(BatchList, ALineLongerThanTheLimitIsCutAndMarked)
{
    const std::string text = std::string(MaxBatchLineBytes + 10, '1') + "\nnext";
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(stream, nullptr);
    std::string line;
    bool tooLong = false;
    ASSERT_TRUE(ReadBatchListLine(stream, &line, &tooLong));
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(line.size(), MaxBatchLineBytes);
    ASSERT_TRUE(ReadBatchListLine(stream, &line, &tooLong));
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(ReadBatchListLine(stream, &line, &tooLong));
    std::fclose(stream);
}

} // namespace
