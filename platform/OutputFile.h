#pragma once
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

// A file being written so that neither a failure nor an interruption costs
// the user an existing file or leaves a partial one behind, and so that the
// save honours what the shell's `>` would:
// - A regular file is written as an unnamed file in the target's folder
//   (a named temporary file where the file system has no unnamed ones, which
//   the interrupt handlers remove) and takes the target's place only once it
//   is complete and synced. It keeps the replaced file's mode and owner.
//   Every name is taken relative to the open folder, so a target path as
//   long as the system allows still gets its temporary file.
// - An existing file the user may not write is refused (EACCES).
// - A file that cannot be replaced without changing what the user set up is
//   written in place: one with other hard links (every name sees the new
//   image), one in a folder where no new file can be made, one whose owner
//   the new file could not keep. The image is staged first, so only a
//   failure while copying it in can touch the old content, and the
//   interrupt handlers hold off until the copy is done.
// - A symbolic link keeps its link (the file it points to is written); a
//   name in /proc/self/fd (as /dev/stdout) is written through a duplicate of
//   that descriptor, so a pipe or an appended log gets the image; any other
//   file that is not a regular file (a device, a fifo) is written directly.
// - Within a confined folder (OutputPlace) none of the last point holds: the name
//   is a regular file of that folder or a new one, and nothing else.
enum class OutputMode { Direct, Unnamed, Named, InPlace };

struct OutputFile {
    std::FILE* Stream = nullptr;
    int Folder = -1;              // the target's folder, opened (see OpenOutputFolder); -1 for Direct
    bool OwnsFolder = false;      // closed with the file (not a confined folder)
    std::string TargetName;       // what the finished file replaces, within Folder
    std::string TemporaryName;    // the named temporary file within Folder (Named only)
    OutputMode Mode = OutputMode::Direct;
    int TargetDescriptor = -1;    // the target opened for writing (InPlace only)
    int PartialFileTicket = -1;   // registration with the interrupt handlers

    // One owner at a time: a file still open when its owner goes is
    // abandoned, so no path can leave a temporary file or a descriptor.
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
};

struct OutputFileGroup;

// Where a file is opened and how it is finished.
// - Folder, when open (not negative): OpenOutputFile takes only the last
//   part of a name, within that open folder, follows no link and refuses any
//   name that is not a regular file there (ELOOP for a symbolic link, EISDIR
//   for a folder, EPERM for a fifo, device or socket): for names that come
//   from outside input, as a batch list's, which must not reach beyond the
//   folder whoever else may write in it. The folder must stay open until the
//   files opened in it are committed.
// - Group, when set: FinishOutputFile adds a file written as an unnamed file
//   to it, complete but neither synced nor named, instead of committing it; a
//   named temporary file is committed at once and its folder synced; a file
//   of any other mode is committed at once as without a group.
struct OutputPlace {
    int Folder = -1;
    OutputFileGroup* Group = nullptr;
};

// A folder opened for OutputPlace: a descriptor (O_PATH here; on Windows a C
// runtime descriptor holding the folder's handle) that keeps naming the same
// folder whatever is renamed meanwhile. -1 with errno when it cannot be
// opened.
int OpenOutputFolder(const char* path);
void CloseOutputFolder(int folder);

// False when no file can be created there, or the existing one may not be
// written; errno tells why.
bool OpenOutputFile(OutputFile* file, const char* name, OutputPlace place = {});

// Flushes, closes and puts the file in place. On any failure the temporary
// file is removed, errno tells why, and the result is false; the target is
// left as it was unless it is written in place and the failure came while
// copying the image in.
bool CommitOutputFile(OutputFile* file);

// Closes and removes the temporary file; the target is left as it was.
// errno is preserved, so a caller can still report the original failure.
void AbandonOutputFile(OutputFile* file);

// Finished files whose commit waits for others, so that one round of syncs
// covers them all: a sync per file makes threads queue for the file system's
// journal one after another. Until the group is committed its files are
// unnamed, so an interruption of any kind leaves nothing of them.
struct OutputFileGroup {
    std::vector<OutputFile> Files;
};

// Puts the file in place now, or adds it to place's group (see OutputPlace).
// What WriteOutputFile ends with.
bool FinishOutputFile(OutputFile* file, OutputPlace place = {});

// Syncs the content of every file of the group, then gives each its name,
// then syncs the folders that got names, so that no name ever shows a file
// that is not on disk. (*errors)[i] is 0 when Files[i] is in place, else
// the errno of its failure (it is then removed, its target left as it was).
// Empties the group.
void CommitOutputFileGroup(OutputFileGroup* group, std::vector<int>* errors);

// Opens the file, hands its stream to write(FILE*) and puts the file in place
// when that returns true; otherwise removes what was written. errno is
// cleared first, so that a failure of a library's own (which leaves errno
// alone) is not reported as whatever the opening left behind.
template <typename Write>
bool WriteOutputFile(const char* name, Write&& write, OutputPlace place = {})
{
    OutputFile file{};
    if (!OpenOutputFile(&file, name, place))
        return false;
    errno = 0;
    if (!write(file.Stream)) {
        AbandonOutputFile(&file);
        return false;
    }
    return FinishOutputFile(&file, place);
}
