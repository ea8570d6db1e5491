#include "platform/ConsoleStreams.h"

#include "platform/WindowsPaths.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace {

constexpr unsigned MaxWriteBytes = 1u << 30;
constexpr DWORD VirtualTerminalOutput = 0x0004;   // ENABLE_VIRTUAL_TERMINAL_PROCESSING

UINT originalOutputCodePage = 0;

void RestoreOutputCodePage()
{
    if (originalOutputCodePage != 0)
        SetConsoleOutputCP(originalOutputCodePage);
}

HANDLE HandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

} // namespace

// argv holds the arguments in the local code page, where a name of another
// script has already become question marks; the wide command line has them
// all.
std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// The console's code page belongs to the console, not to the program: it
// is put back as the program ends, so that the shell after it shows its
// own text as before.
void PrepareStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    if (IsTerminal(_fileno(stdout)) || IsTerminal(_fileno(stderr))) {
        originalOutputCodePage = GetConsoleOutputCP();
        if (originalOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            std::atexit(RestoreOutputCodePage);
        else
            originalOutputCodePage = 0;
    }
    // The progress line redraws itself with VT sequences, which a console
    // shows only when asked to.
    DWORD mode = 0;
    const HANDLE error = HandleOf(_fileno(stderr));
    if (GetConsoleMode(error, &mode))
        SetConsoleMode(error, mode | VirtualTerminalOutput);
}

// The C runtime's isatty is true for any character device, the null device
// included; only a console is read by a person.
bool IsTerminal(int descriptor)
{
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(descriptor), &mode) != 0;
}

void WriteAll(int descriptor, const char* text, std::size_t size)
{
    while (size > 0) {
        const unsigned chunk = size < MaxWriteBytes ? static_cast<unsigned>(size) : MaxWriteBytes;
        const int written = _write(descriptor, text, chunk);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}
