#pragma once
#include <cerrno>
#include <cstdio>
#include <string>

// A file being written so that a failure never costs the user an existing
// file: the data goes to a temporary file in the target's folder, which
// replaces the target only once it is complete, flushed and closed. A target
// that is a symbolic link keeps its link (the file it points to is replaced);
// a target that is not a regular file (a device, a pipe) is written directly.
struct OutputFile {
    std::FILE* Stream;
    std::string TargetPath;     // what the finished file replaces
    std::string TemporaryPath;  // empty when writing directly
};

// False when no file can be created there; errno tells why.
bool OpenOutputFile(OutputFile* file, const char* name);

// Flushes, closes and puts the file in place. On any failure the temporary
// file is removed, the target is left as it was, errno tells why, and the
// result is false.
bool CommitOutputFile(OutputFile* file);

// Closes and removes the temporary file; the target is left as it was.
// errno is preserved, so a caller can still report the original failure.
void AbandonOutputFile(OutputFile* file);

// Opens the file, hands its stream to write(FILE*) and puts the file in place
// when that returns true; otherwise removes what was written. errno is
// cleared first, so that a failure of a library's own (which leaves errno
// alone) is not reported as whatever the opening left behind.
template <typename Write>
bool WriteOutputFile(const char* name, Write&& write)
{
    OutputFile file{};
    if (!OpenOutputFile(&file, name))
        return false;
    errno = 0;
    if (!write(file.Stream)) {
        AbandonOutputFile(&file);
        return false;
    }
    return CommitOutputFile(&file);
}
