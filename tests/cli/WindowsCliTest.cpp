#include "tests/support/WindowsTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

constexpr UINT TerminatedByTest = 77;
const std::string OldImage = "the old image, which must survive the interruption";
const std::string PngSignature = "\x89PNG\r\n\x1a\n";

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The build's path of the program; Wine shows the build machine's root as
// drive Z:.
std::wstring CliPath()
{
    std::wstring path = Wide(LUMISTRAND_CLI_PATH);
    if (!path.empty() && path[0] == L'/')
        path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// The arguments as one command line, each quoted (none of ours holds a
// quote or ends in a backslash).
std::wstring CommandLine(const std::vector<std::string>& arguments)
{
    std::wstring line = L"\"" + CliPath() + L"\"";
    for (const std::string& argument : arguments)
        line += L" \"" + Wide(argument) + L"\"";
    return line;
}

HANDLE NullDevice()
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
}

struct Pipe {
    HANDLE Read = INVALID_HANDLE_VALUE;
    HANDLE Write = INVALID_HANDLE_VALUE;
};

Pipe MakePipe()
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Pipe pipe;
    CreatePipe(&pipe.Read, &pipe.Write, &inherit, 0);
    SetHandleInformation(pipe.Read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

std::string ReadAll(HANDLE read)
{
    std::string bytes;
    char block[1 << 16];
    DWORD got = 0;
    while (ReadFile(read, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    return bytes;
}

PROCESS_INFORMATION Spawn(const std::vector<std::string>& arguments, HANDLE output, HANDLE error)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = NullDevice();
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::wstring line = CommandLine(arguments);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        process.hProcess = nullptr;
    CloseHandle(startup.hStdInput);
    return process;
}

struct CliResult {
    DWORD Status = 0;
    std::string Output;
    std::string Errors;
};

// Runs the program to its end; output and errors are read as they come, so
// that neither pipe fills.
CliResult RunCli(const std::vector<std::string>& arguments, HANDLE output = nullptr)
{
    CliResult result;
    Pipe errors = MakePipe();
    Pipe outputs = MakePipe();
    const PROCESS_INFORMATION process = Spawn(arguments, output ? output : outputs.Write, errors.Write);
    CloseHandle(errors.Write);
    CloseHandle(outputs.Write);
    if (!process.hProcess) {
        CloseHandle(errors.Read);
        CloseHandle(outputs.Read);
        result.Status = ~0u;
        return result;
    }
    std::thread reader([&] { result.Output = ReadAll(outputs.Read); });
    result.Errors = ReadAll(errors.Read);
    reader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.Status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(errors.Read);
    CloseHandle(outputs.Read);
    return result;
}

// A file other than the old one that already holds bytes: the save's
// temporary file, well into its writing.
bool IsWriting(const std::string& folder, const std::string& old)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((LongWidePath(folder) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool writing = false;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L".." && name != Wide(old) && (entry.nFileSizeLow != 0 || entry.nFileSizeHigh != 0))
            writing = true;
    } while (!writing && FindNextFileW(search, &entry));
    FindClose(search);
    return writing;
}

// A save cut short where no handler can run (TerminateProcess) leaves the
// old file as it was and nothing beside it.
TEST(WindowsCli, AnInterruptedSaveLeavesTheOldFileAndNothingElse)
{
    for (const char* name : {"old.png", "old.tga"}) {
        SCOPED_TRACE(name);
        WindowsTestFolder folder;
        const std::string path = folder.File(name);
        ASSERT_TRUE(WriteWholeFile(path, OldImage));
        const HANDLE null = NullDevice();
        const PROCESS_INFORMATION child = Spawn({"--dpi", "3000", "--zoom", "200", "--output", path}, null, null);
        CloseHandle(null);
        ASSERT_NE(child.hProcess, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        bool exited = false;
        while (!(exited = WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) &&
               !IsWriting(folder.Path(), name) && std::chrono::steady_clock::now() < deadline)
            Sleep(1);
        EXPECT_FALSE(exited) << "the save ended before it could be interrupted";
        TerminateProcess(child.hProcess, TerminatedByTest);
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        EXPECT_EQ(status, TerminatedByTest) << "the save finished before it was interrupted";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
        EXPECT_EQ(ReadWholeFile(path), OldImage);
    }
}

// Names reach the program whole whatever the code page, as files and in its
// messages (UTF-8), and a path may be longer than 260 characters.
TEST(WindowsCli, NamesOfAnyScriptAndLengthPassThrough)
{
    WindowsTestFolder folder;
    std::string longPath = folder.Path();
    for (const char part : {'a', 'b', 'c'}) {
        longPath += "\\" + std::string(100, part);
        ASSERT_TRUE(MakeFolder(longPath));
    }
    longPath += "\\label.png";
    for (const std::string& path : {folder.File("Ünïcødé-条码-🙂.png"), longPath}) {
        SCOPED_TRACE(path);
        const CliResult result = RunCli({"--output", path});
        EXPECT_EQ(result.Status, 0u) << result.Errors;
        EXPECT_EQ(ReadWholeFile(path).substr(0, PngSignature.size()), PngSignature);
    }
    const std::string missing = folder.File("Ünï-missing\\label.png");
    const CliResult result = RunCli({"--output", missing});
    EXPECT_EQ(result.Status, 1u);
    EXPECT_NE(result.Errors.find("Cannot write image file " + missing + ": No such file or directory"),
              std::string::npos)
        << result.Errors;
}

TEST(WindowsCli, ABatchReadsAndWritesNamesOfAnyScript)
{
    WindowsTestFolder folder;
    const std::string outputs = folder.File("Étiquettes-标签");
    ASSERT_TRUE(MakeFolder(outputs));
    const std::string list = folder.File("liste-清单.txt");
    ASSERT_TRUE(WriteWholeFile(list, "5901234123457,Ünïcødé-条码-🙂.png\r\n4006381333931,zweite.png\r\n"));
    const CliResult result = RunCli({"--batch", list, "--output-dir", outputs});
    EXPECT_EQ(result.Status, 0u) << result.Errors;
    EXPECT_EQ(WindowsTestFolder::NamesIn(outputs), (std::vector<std::string>{"zweite.png", "Ünïcødé-条码-🙂.png"}));
}

// A batch's names are names within its folder: either separator is
// refused, as "/" is everywhere, and nothing is written for it.
TEST(WindowsCli, ABatchNameHasNoFolderPart)
{
    WindowsTestFolder folder;
    const std::string outputs = folder.File("labels");
    ASSERT_TRUE(MakeFolder(outputs));
    ASSERT_TRUE(MakeFolder(outputs + "\\sub"));
    const std::string list = folder.File("list.txt");
    ASSERT_TRUE(WriteWholeFile(list, "5901234123457,sub\\back.png\n5901234123457,sub/forward.png\n"));
    const CliResult result = RunCli({"--batch", list, "--output-dir", outputs});
    EXPECT_EQ(result.Status, 1u);
    for (const std::string& expected :
         {list + ":1: the file name \"sub\\back.png\" has a '\\': a name is written within the output folder only",
          list + ":2: the file name \"sub/forward.png\" has a '/': a name is written within the output folder only"})
        EXPECT_NE(result.Errors.find(expected), std::string::npos) << result.Errors;
    EXPECT_EQ(WindowsTestFolder::NamesIn(outputs), std::vector<std::string>{"sub"});
    EXPECT_EQ(WindowsTestFolder::NamesIn(outputs + "\\sub"), std::vector<std::string>{});
}

// Standard output carries the image's bytes unchanged (no carriage return
// before each line feed), and the null device is no terminal to refuse. The
// piped image and the file differ only in the time they were made, which
// takes as many bytes in both.
TEST(WindowsCli, StandardOutputCarriesTheImageUnchanged)
{
    WindowsTestFolder folder;
    const std::string path = folder.File("label.png");
    ASSERT_EQ(RunCli({"--output", path}).Status, 0u);
    const CliResult piped = RunCli({"--output", "-", "--format", "png"});
    EXPECT_EQ(piped.Status, 0u) << piped.Errors;
    EXPECT_EQ(piped.Output.substr(0, PngSignature.size()), PngSignature);
    EXPECT_EQ(piped.Output.size(), ReadWholeFile(path).size());

    const HANDLE null = NullDevice();
    const CliResult discarded = RunCli({"--output", "-", "--format", "png"}, null);
    CloseHandle(null);
    EXPECT_EQ(discarded.Status, 0u) << discarded.Errors;
}

} // namespace
