#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Files looked at and read by name. Names are UTF-8 throughout the program;
// each system gets them in its own form here (on Windows, wide names that
// may be longer than the old 260-character limit).

enum class FileKind { Regular, Folder, Link, Fifo, Device, Socket, Other };

// What path names, links followed; false with errno when it cannot be
// looked at (ENOENT when there is nothing).
bool LookUpPath(const char* path, FileKind* kind);

// What name is within the open folder (see OpenOutputFolder), without
// following a link; false with errno when it cannot be looked at.
bool LookUpFolderEntry(int folder, const char* name, FileKind* kind);

// What an open stream reads or writes; Other when that cannot be told.
FileKind StreamFileKind(std::FILE* stream);

// Whether this process may make files in the folder; false with errno.
bool CanWriteInto(const char* folder);

// The file opened for reading bytes, as std::fopen(path, "rb") would.
std::FILE* OpenForReading(const char* path);

// The characters that part a folder from a name in a path: "/" here, and
// the backslash too on Windows.
const char* FolderSeparators();

// The next byte of a stream that only the calling thread reads, without
// taking the stream's lock for every byte, as getc would.
int ReadByteUnlocked(std::FILE* stream);

// How many files the process may have open at once; 0 when no limit is
// known.
std::uint64_t OpenFileLimit();

// The text that tells a user what an errno value means, as strerror does,
// in the words of this system's users where strerror's are unclear.
std::string SystemErrorText(int error);
