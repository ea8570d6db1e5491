#pragma once
#include <string>

// Why an output could not be made, as a value taken where it happened: the
// system error, if any, is the one of the failing call, never errno read
// later, so a library's own failure (which sets no errno) is not reported as
// whatever an earlier call left behind.
enum class OutputFailure {
    None,
    UnknownFormat,       // no format answers to the name's extension
    ContentRefused,      // not something the format writes (no pixels, a page without size, ...)
    TooLargeForFormat,   // the format cannot hold the image
    CannotOpen,          // the file cannot be created, or the existing one may not be written
    CannotWrite,         // writing, syncing or putting the file in place failed
    EncoderFailed,       // the encoding library gave up
    OutOfMemory,
};

struct OutputError {
    OutputFailure What = OutputFailure::None;
    int SystemError = 0;   // the errno of the failing call; 0 when it was not a system call
    std::string Path;      // what was being written; empty for memory

    explicit operator bool() const { return What != OutputFailure::None; }
};

// The reason in the words that follow "Cannot write image file PATH: ".
std::string DescribeOutputError(const OutputError& error);
