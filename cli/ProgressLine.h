#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The progress of a batch on a terminal: one line on standard error, redrawn
// in place. A log or a pipe gets none of it, as it would only fill them with
// carriage returns.
struct ProgressLine {
    int Descriptor = -1;             // -1: not a terminal, nothing is drawn
    std::int64_t Total = -1;         // lines to write, -1 when unknown (a pipe)
    std::chrono::steady_clock::time_point Start{};
    bool Shown = false;
};

// A line on descriptor when it is a terminal.
ProgressLine StartProgressLine(int descriptor, std::int64_t total);

// "done/total files, R files/s, M:SS left", or "done files, R files/s"
// without a total; the rate and time left once a second has passed.
std::string FormatProgressText(std::int64_t done, std::int64_t total, double elapsedSeconds);

// Redraws the line with the count done; the caller keeps to a few times a
// second and holds the lock that its other messages take.
void DrawProgressLine(ProgressLine* progress, std::int64_t done);

// Takes the line away, so that a message or the summary starts at the left.
void ClearProgressLine(ProgressLine* progress);
