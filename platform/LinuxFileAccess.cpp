#include "platform/FileAccess.h"

#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISLNK(mode))
        return FileKind::Link;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

} // namespace

bool LookUpPath(const char* path, FileKind* kind)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return false;
    *kind = KindOf(info.st_mode);
    return true;
}

bool LookUpFolderEntry(int folder, const char* name, FileKind* kind)
{
    struct stat info {};
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    *kind = KindOf(info.st_mode);
    return true;
}

FileKind StreamFileKind(std::FILE* stream)
{
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0)
        return FileKind::Other;
    return KindOf(info.st_mode);
}

bool CanWriteInto(const char* folder)
{
    return access(folder, W_OK | X_OK) == 0;
}

std::FILE* OpenForReading(const char* path)
{
    return std::fopen(path, "rb");
}

const char* FolderSeparators()
{
    return "/";
}

int ReadByteUnlocked(std::FILE* stream)
{
    return getc_unlocked(stream);
}

std::uint64_t OpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return limit.rlim_cur;
}

std::string SystemErrorText(int error)
{
    return std::strerror(error);
}
