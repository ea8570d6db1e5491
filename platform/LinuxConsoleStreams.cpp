#include "platform/ConsoleStreams.h"

#include <cerrno>
#include <unistd.h>

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams()
{
}

bool IsTerminal(int descriptor)
{
    return isatty(descriptor) != 0;
}

void WriteAll(int descriptor, const char* text, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}
