/*
 * Replaces a file in one step: OpenOutputFile follows symbolic links to the real target and opens
 * a temporary file in the same directory, the caller writes to Stream, and CommitOutputFile
 * flushes, syncs and renames the result over the target, or AbandonOutputFile deletes it. Until
 * the rename the old file keeps its contents. An existing target that is not a regular file is
 * written directly, and an empty TemporaryPath tells the later calls so.
 */
#include "imagefile/OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkHops = 40;
constexpr int MaxNameAttempts = 100;
constexpr std::size_t MaxNameStem = 200;

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.png" the slash is at 0 and substr would give an empty string, so the root is spelled
    // out.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the path that is finally written,
// which need not exist yet (a dangling link names the file to create).
bool ResolveLinks(std::string path, std::string* resolved)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        // A failing lstat also ends the walk successfully, since a missing file is one to create;
        // other errors then show up when the file is opened.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *resolved = path;
            return true;
        }
        // Some file systems report a link size of 0, hence the fallback of 4096. readlink adds no
        // terminator, so the length it returns sets the final size.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own directory: /a/b pointing to c.png gives
        // /a/c.png.
        path = !target.empty() && target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

// Creates a new file beside the target with the mode a fresh file would get
// (0666 less the umask), or the target's own permissions when it exists.
int CreateTemporary(const std::string& target, const struct stat* existing, std::string* temporaryPath)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Cut long names so that the temporary name stays within NAME_MAX.
    const std::string prefix = DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, MaxNameStem) + ".";
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%012llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        const std::string candidate = prefix + suffix;
        // O_EXCL makes an existing name fail with EEXIST instead of opening someone else's file,
        // and only that error is worth another random name.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (existing) {
                fchmod(fd, existing->st_mode & 07777);
                // Keeping the owner needs privileges we may not have; a
                // replaced file then belongs to whoever saved it.
                [[maybe_unused]] int ignored = fchown(fd, existing->st_uid, existing->st_gid);
            }
            *temporaryPath = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

bool OpenOutputFile(OutputFile* file, const char* name)
{
    *file = OutputFile{};
    if (!name || !*name) {
        errno = ENOENT;
        return false;
    }
    std::string target;
    if (!ResolveLinks(name, &target))
        return false;

    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    // A rename over a device or a pipe would put a plain file in its place, so these are opened
    // under their own name.
    if (exists && !S_ISREG(info.st_mode)) {
        file->Stream = std::fopen(target.c_str(), "wb");
        file->TargetPath = target;
        return file->Stream != nullptr;
    }

    std::string temporary;
    const int fd = CreateTemporary(target, exists ? &info : nullptr, &temporary);
    if (fd < 0)
        return false;
    file->Stream = fdopen(fd, "wb");
    if (!file->Stream) {
        // close and unlink may change errno, so the reason fdopen gave is kept across them.
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    file->TargetPath = target;
    file->TemporaryPath = temporary;
    return true;
}

bool CommitOutputFile(OutputFile* file)
{
    if (!file->Stream)
        return false;
    bool ok = std::fflush(file->Stream) == 0 && !std::ferror(file->Stream);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (ok && !file->TemporaryPath.empty())
        ok = fsync(fileno(file->Stream)) == 0;
    int error = ok ? 0 : errno;
    // The stream is closed even after a failure, but an error from closing counts only if nothing
    // failed earlier.
    if (std::fclose(file->Stream) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file->Stream = nullptr;
    if (ok && !file->TemporaryPath.empty() && std::rename(file->TemporaryPath.c_str(), file->TargetPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok && !file->TemporaryPath.empty())
        unlink(file->TemporaryPath.c_str());
    file->TemporaryPath.clear();
    if (!ok)
        errno = error != 0 ? error : EIO;
    return ok;
}

void AbandonOutputFile(OutputFile* file)
{
    const int error = errno;
    if (file->Stream)
        std::fclose(file->Stream);
    file->Stream = nullptr;
    if (!file->TemporaryPath.empty())
        unlink(file->TemporaryPath.c_str());
    file->TemporaryPath.clear();
    errno = error;
}
