#include "cli/ProgressLine.h"

#include "platform/ConsoleStreams.h"

#include <cmath>
#include <cstdio>

namespace {

// A rate measured over less time says little and jumps about.
constexpr double MinRateSeconds = 1.0;
constexpr const char* EraseToLineEnd = "\033[K";
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;

std::string FormatDuration(double seconds)
{
    const auto whole = static_cast<long long>(std::ceil(seconds));
    const long long hours = whole / SecondsPerHour;
    const long long minutes = whole % SecondsPerHour / SecondsPerMinute;
    const long long rest = whole % SecondsPerMinute;
    char text[48] = {};
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    return text;
}

// A terminal that went away does not stop the batch.
void WriteText(int descriptor, const std::string& text)
{
    WriteAll(descriptor, text.data(), text.size());
}

} // namespace

ProgressLine StartProgressLine(int descriptor, std::int64_t total)
{
    ProgressLine progress;
    progress.Descriptor = IsTerminal(descriptor) ? descriptor : -1;
    progress.Total = total;
    progress.Start = std::chrono::steady_clock::now();
    return progress;
}

std::string FormatProgressText(std::int64_t done, std::int64_t total, double elapsedSeconds)
{
    std::string text = std::to_string(done);
    // Appended piece by piece: GCC 12 at -O3 takes "/" + string for an
    // overlapping copy and fails the Release build.
    if (total >= 0) {
        text += '/';
        text += std::to_string(total);
    }
    text += " files";
    if (elapsedSeconds < MinRateSeconds || done <= 0)
        return text;
    const double rate = static_cast<double>(done) / elapsedSeconds;
    text += ", ";
    text += std::to_string(std::llround(rate));
    text += " files/s";
    if (total >= done) {
        text += ", ";
        text += FormatDuration(static_cast<double>(total - done) / rate);
        text += " left";
    }
    return text;
}

void DrawProgressLine(ProgressLine* progress, std::int64_t done)
{
    if (progress->Descriptor < 0)
        return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - progress->Start;
    std::string line = "\r";
    line += FormatProgressText(done, progress->Total, elapsed.count());
    line += EraseToLineEnd;
    WriteText(progress->Descriptor, line);
    progress->Shown = true;
}

void ClearProgressLine(ProgressLine* progress)
{
    if (progress->Descriptor < 0 || !progress->Shown)
        return;
    WriteText(progress->Descriptor, std::string("\r") + EraseToLineEnd);
    progress->Shown = false;
}
