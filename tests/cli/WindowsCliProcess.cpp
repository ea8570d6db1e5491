#include "tests/cli/CliProcess.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

// The tests write their argument texts as shell words, so the same texts
// serve both systems: here they are split as a POSIX shell splits them and
// handed to the program through CreateProcessW, quoted as the C runtime's
// command-line parser reads them back.

namespace {

struct Redirections {
    std::optional<std::string> Input;
    std::optional<std::string> Output;
    std::optional<std::string> Errors;
};

struct ParsedCommand {
    std::vector<std::string> Words;
    Redirections Files;
    std::string Error;   // empty when the text was understood
};

// Single quotes keep everything; double quotes keep everything but a
// backslash before one of "\$`; a backslash outside quotes keeps the next
// character.
ParsedCommand SplitShellWords(const std::string& text)
{
    ParsedCommand parsed;
    std::optional<std::string>* target = nullptr;   // a redirection waiting for its file
    std::string word;
    bool inWord = false;
    const auto finishWord = [&] {
        if (!inWord)
            return;
        if (target) {
            *target = word;
            target = nullptr;
        } else {
            parsed.Words.push_back(word);
        }
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            finishWord();
        } else if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string::npos)
                return {{}, {}, "an unclosed single quote"};
            word += text.substr(i + 1, end - i - 1);
            inWord = true;
            i = end;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() && std::string("\"\\$`").find(text[j + 1]) != std::string::npos)
                    ++j;
                else if (text[j] == '$' || text[j] == '`')
                    return {{}, {}, "a shell expansion, which only Linux runs"};
                word += text[j];
            }
            if (j == text.size())
                return {{}, {}, "an unclosed double quote"};
            inWord = true;
            i = j;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (!inWord && (c == '<' || c == '>' || (c == '2' && i + 1 < text.size() && text[i + 1] == '>'))) {
            if (target)
                return {{}, {}, "a redirection without a file"};
            if (c == '2')
                ++i;
            if (text.compare(i, 3, ">&1") == 0) {
                parsed.Files.Errors = parsed.Files.Output ? *parsed.Files.Output : std::string("&1");
                i += 2;
                continue;
            }
            if (text.compare(i, 2, ">>") == 0)
                return {{}, {}, "an appending redirection, which only Linux runs"};
            target = c == '<' ? &parsed.Files.Input : c == '>' ? &parsed.Files.Output : &parsed.Files.Errors;
        } else if (std::string("|&;()$`*?[]{}~").find(c) != std::string::npos && !inWord) {
            return {{}, {}, std::string("the shell's ") + c + ", which only Linux runs"};
        } else {
            word += c;
            inWord = true;
        }
    }
    finishWord();
    if (target)
        return {{}, {}, "a redirection without a file"};
    return parsed;
}

// One argument as the C runtime splits a command line: quotes around it,
// and backslashes doubled only where a quote follows them.
std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The shell's name for nothing is the system's NUL device here.
std::wstring FileName(const std::string& name)
{
    return name == "/dev/null" ? L"NUL" : WideFromUtf8(name);
}

HANDLE OpenInheritable(const std::string& name, bool forWriting)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(FileName(name).c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What a reader in text mode gets: line ends as "\n".
std::string TextModeLines(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

// The build's path of a program; Wine shows the build machine's root as
// drive Z:.
std::wstring ProgramPath(const char* program)
{
    std::wstring path = WideFromUtf8(program);
    if (!path.empty() && path[0] == L'/')
        path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

CliResult Failure(const std::string& why)
{
    return {-1, "the test could not start the program: " + why};
}

// Runs program with the argument text. Standard output comes back through
// a pipe, unless the text sends it elsewhere. Standard error, unless the
// text sends it elsewhere, goes where standard output goes when
// errorsWithOutput (as "2>&1" at the end of the line would send it), else
// to NUL.
CliResult Run(const char* program, const std::string& arguments, bool errorsWithOutput)
{
    ParsedCommand command = SplitShellWords(arguments);
    if (!command.Error.empty())
        return Failure(command.Error + " in: " + arguments);
    if (!command.Files.Errors)
        command.Files.Errors = !errorsWithOutput ? "/dev/null" : command.Files.Output ? *command.Files.Output : "&1";

    const std::wstring application = ProgramPath(program);
    std::wstring line = QuoteArgument(application);
    for (const std::string& word : command.Words)
        line += L" " + QuoteArgument(WideFromUtf8(word));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return Failure("no pipe");
    // Only the child's end is inherited, or the pipe would never end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::vector<HANDLE> opened;
    const auto open = [&](const std::string& name, bool forWriting) {
        HANDLE file = OpenInheritable(name, forWriting);
        if (file != INVALID_HANDLE_VALUE)
            opened.push_back(file);
        return file;
    };
    HANDLE input = open(command.Files.Input.value_or("/dev/null"), false);
    HANDLE output = command.Files.Output ? open(*command.Files.Output, true) : writeEnd;
    HANDLE errors = *command.Files.Errors == "&1" ? writeEnd
        : command.Files.Output && *command.Files.Errors == *command.Files.Output ? output
                                                                                : open(*command.Files.Errors, true);
    const auto closeAll = [&] {
        for (HANDLE file : opened)
            CloseHandle(file);
        if (writeEnd)
            CloseHandle(writeEnd);
        writeEnd = nullptr;
    };
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || errors == INVALID_HANDLE_VALUE) {
        closeAll();
        CloseHandle(readEnd);
        return Failure("cannot open a redirected file in: " + arguments);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copies now: the pipe ends when it does.
    closeAll();
    if (!started) {
        CloseHandle(readEnd);
        return Failure("CreateProcessW failed with error " + std::to_string(GetLastError()));
    }

    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {static_cast<int>(status), TextModeLines(bytes)};
}

} // namespace

CliResult RunCli(const std::string& arguments, const std::string& before, const char* program)
{
    if (!before.empty())
        return Failure("shell text before the program (\"" + before + "\") runs only on Linux");
    return Run(program, arguments, true);
}

CliResult RunCliOutput(const std::string& arguments)
{
    return Run(LUMISTRAND_CLI_PATH, arguments, false);
}
