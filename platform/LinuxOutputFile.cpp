#include "platform/OutputFile.h"

#include "platform/SaveInterruption.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int MaxLinkHops = 40;
constexpr int MaxNameAttempts = 100;
constexpr std::size_t MaxNameStem = 200;
constexpr std::size_t MaxDescriptorDigits = 9;
constexpr std::size_t CopyBlockSize = 1 << 16;
constexpr mode_t NewFileMode = 0666;   // less the umask, as for any new file
constexpr const char* OwnDescriptorFolders[] = {"/proc/self/fd", "/proc/thread-self/fd"};

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// A name in our own descriptor folder (/proc/self/fd/1, /dev/fd/1, ...) is
// an open descriptor, not a file name: its link text may be "pipe:[123]",
// and a regular file behind it may be open for appending.
bool IsOwnDescriptor(const std::string& path, int* descriptor)
{
    const std::string base = BaseNameOf(path);
    if (base.empty() || base.size() > MaxDescriptorDigits ||
        base.find_first_not_of("0123456789") != std::string::npos)
        return false;
    struct stat folder {};
    if (stat(DirectoryOf(path).c_str(), &folder) != 0)
        return false;
    for (const char* own : OwnDescriptorFolders) {
        struct stat ownFolder {};
        if (stat(own, &ownFolder) == 0 && ownFolder.st_dev == folder.st_dev && ownFolder.st_ino == folder.st_ino) {
            *descriptor = std::stoi(base);
            return true;
        }
    }
    return false;
}

// Follows a chain of symbolic links to the path that is finally written,
// which need not exist yet (a dangling link names the file to create), or to
// one of our own descriptors.
bool ResolveLinks(std::string path, std::string* resolved, int* descriptor)
{
    *descriptor = -1;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        if (IsOwnDescriptor(path, descriptor)) {
            *resolved = path;
            return true;
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *resolved = path;
            return true;
        }
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        target.resize(static_cast<std::size_t>(length));
        path = !target.empty() && target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

// Names beside the target that hide from a plain listing and cannot be
// taken for the finished file. Long names are cut so that the temporary
// name stays within NAME_MAX.
std::string CandidateName(const std::string& name, std::mt19937_64* random)
{
    std::array<char, 24> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%012llx.tmp",
                  static_cast<unsigned long long>((*random)() & 0xFFFFFFFFFFFFull));
    return "." + name.substr(0, MaxNameStem) + "." + suffix.data();
}

std::mt19937_64 SeededRandom()
{
    std::random_device seed;
    return std::mt19937_64(seed());
}

bool IsUnnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Only the folder's own permissions matter for what is made in it: opened
// as a path, it needs no read permission, as O_TMPFILE and rename need none.
bool OpenFolder(OutputFile* file, const std::string& folder)
{
    file->Folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    file->OwnsFolder = file->Folder >= 0;
    return file->Folder >= 0;
}

void CloseFolder(OutputFile* file)
{
    if (file->OwnsFolder && file->Folder >= 0)
        close(file->Folder);
    file->Folder = -1;
    file->OwnsFolder = false;
}

// Why a confined name that is not a regular file is refused.
int RefusalFor(mode_t mode)
{
    if (S_ISLNK(mode))
        return ELOOP;
    if (S_ISDIR(mode))
        return EISDIR;
    return EPERM;
}

// An unnamed file in the target's folder: a kill, even SIGKILL, leaves
// nothing behind. -1 with errno when there is none; the name is given at
// commit through /proc, so without /proc there is none either.
int CreateUnnamed(const OutputFile& file)
{
    const int fd = openat(file.Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
    if (fd < 0)
        return -1;
    if (access(DescriptorPath(fd).c_str(), F_OK) != 0) {
        close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// A named temporary file, known to the interrupt handlers from the moment it
// exists.
int CreateNamed(OutputFile* file)
{
    auto random = SeededRandom();
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const std::string candidate = CandidateName(file->TargetName, &random);
        InterruptMask saved;
        BlockInterrupts(&saved);
        const int fd = openat(file->Folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              NewFileMode);
        const int error = errno;
        if (fd >= 0)
            file->PartialFileTicket = RegisterPartialFile(file->Folder, candidate.c_str());
        RestoreInterrupts(&saved);
        if (fd >= 0) {
            file->TemporaryName = candidate;
            return fd;
        }
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    return -1;
}

void DiscardTemporary(OutputFile* file)
{
    if (!file->TemporaryName.empty())
        unlinkat(file->Folder, file->TemporaryName.c_str(), 0);
    ForgetPartialFile(file->PartialFileTicket);
    file->PartialFileTicket = -1;
    file->TemporaryName.clear();
}

bool AttachStream(OutputFile* file, int fd)
{
    file->Stream = fdopen(fd, "wb");
    if (file->Stream)
        return true;
    const int error = errno;
    close(fd);
    DiscardTemporary(file);
    CloseFolder(file);
    errno = error;
    return false;
}

bool OpenDescriptor(OutputFile* file, int descriptor)
{
    const int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    file->Mode = OutputMode::Direct;
    return AttachStream(file, fd);
}

bool FailOpening(OutputFile* file)
{
    const int error = errno;
    CloseFolder(file);
    errno = error;
    return false;
}

// The image is staged in an unnamed file of its own and copied in at commit,
// so that an encoder's failure never reaches the target. The target is
// opened without following a link and without waiting for a writer, and
// must still be a regular file: it may have been swapped since it was looked
// at.
bool OpenInPlace(OutputFile* file)
{
    const int target = openat(file->Folder, file->TargetName.c_str(),
                              O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (target < 0)
        return FailOpening(file);
    struct stat info {};
    if (fstat(target, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(target, F_SETFL, fcntl(target, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = S_ISREG(info.st_mode) || info.st_mode == 0 ? errno : RefusalFor(info.st_mode);
        close(target);
        errno = error;
        return FailOpening(file);
    }
    file->Stream = std::tmpfile();
    if (!file->Stream) {
        const int error = errno;
        close(target);
        errno = error;
        return FailOpening(file);
    }
    file->TargetDescriptor = target;
    file->Mode = OutputMode::InPlace;
    return true;
}

bool OpenReplacement(OutputFile* file, const struct stat* existing)
{
    int fd = CreateUnnamed(*file);
    file->Mode = OutputMode::Unnamed;
    if (fd < 0 && IsUnnamedUnsupported(errno)) {
        fd = CreateNamed(file);
        file->Mode = OutputMode::Named;
    }
    if (fd < 0) {
        // A folder where no new file can be made still lets the user write
        // the file itself.
        if (existing && (errno == EACCES || errno == EPERM))
            return OpenInPlace(file);
        return FailOpening(file);
    }
    if (existing) {
        fchmod(fd, existing->st_mode & 07777);
        // Replacing a file whose owner or group we cannot keep would hand
        // it over to us; `>` would keep them, and so does writing in place.
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            close(fd);
            DiscardTemporary(file);
            return OpenInPlace(file);
        }
    }
    return AttachStream(file, fd);
}

// A name of the confined folder: its last part only, looked at without
// following a link.
bool OpenConfined(OutputFile* file, const std::string& name, int folder)
{
    file->Folder = folder;
    file->OwnsFolder = false;
    file->TargetName = BaseNameOf(name);
    struct stat info {};
    const bool exists = fstatat(file->Folder, file->TargetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return FailOpening(file);
    if (exists && !S_ISREG(info.st_mode)) {
        errno = RefusalFor(info.st_mode);
        return FailOpening(file);
    }
    if (exists && faccessat(file->Folder, file->TargetName.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return FailOpening(file);
    if (exists && info.st_nlink > 1)
        return OpenInPlace(file);
    return OpenReplacement(file, exists ? &info : nullptr);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyBlocks(int source, int target)
{
    std::array<char, CopyBlockSize> buffer{};
    for (;;) {
        const ssize_t count = read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!WriteAll(target, buffer.data(), static_cast<std::size_t>(count)))
            return false;
    }
}

// Reserves the room first (without changing the size, so that the other
// names never see the old content followed by zeros), so that a full disk or
// a size limit is found out before the old content is touched. From the
// first block written to the last cut of the old tail, an interruption is
// held off; the content is whole in the page cache then, and the sync after
// needs no holding.
bool CopyStagedImage(std::FILE* staged, int target)
{
    const int source = fileno(staged);
    struct stat info {};
    if (fstat(source, &info) != 0)
        return false;
    if (info.st_size > 0 && fallocate(target, FALLOC_FL_KEEP_SIZE, 0, info.st_size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return false;
    if (lseek(source, 0, SEEK_SET) != 0 || lseek(target, 0, SEEK_SET) != 0)
        return false;
    BeginInPlaceWrite();
    const bool copied = CopyBlocks(source, target) && ftruncate(target, info.st_size) == 0;
    const int error = errno;
    EndInPlaceWrite();
    errno = error;
    return copied && fsync(target) == 0;
}

// Gives the complete unnamed file a fresh name beside the target, which the
// rename then moves over it; the fresh name is known to the interrupt
// handlers for the moment it exists.
bool NameUnnamed(OutputFile* file)
{
    auto random = SeededRandom();
    const std::string source = DescriptorPath(fileno(file->Stream));
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const std::string candidate = CandidateName(file->TargetName, &random);
        InterruptMask saved;
        BlockInterrupts(&saved);
        const int linked = linkat(AT_FDCWD, source.c_str(), file->Folder, candidate.c_str(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        if (linked == 0)
            file->PartialFileTicket = RegisterPartialFile(file->Folder, candidate.c_str());
        RestoreInterrupts(&saved);
        // Set outside, as it may allocate: a handler may be waiting on
        // another thread for this one to leave, in the middle of malloc.
        if (linked == 0) {
            file->TemporaryName = candidate;
            return true;
        }
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Everything of a commit but closing the folder, which a grouped or
// synced commit still needs.
bool CommitKeepingFolder(OutputFile* file)
{
    if (!file->Stream)
        return false;
    bool ok = std::fflush(file->Stream) == 0 && !std::ferror(file->Stream);
    switch (file->Mode) {
    case OutputMode::Direct:
        break;
    case OutputMode::Unnamed:
        ok = ok && fsync(fileno(file->Stream)) == 0 && NameUnnamed(file);
        break;
    case OutputMode::Named:
        ok = ok && fsync(fileno(file->Stream)) == 0;
        break;
    case OutputMode::InPlace:
        ok = ok && CopyStagedImage(file->Stream, file->TargetDescriptor);
        break;
    }
    int error = ok ? 0 : errno;
    if (std::fclose(file->Stream) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file->Stream = nullptr;
    if (file->TargetDescriptor >= 0 && close(file->TargetDescriptor) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file->TargetDescriptor = -1;
    if (ok && !file->TemporaryName.empty() &&
        renameat(file->Folder, file->TemporaryName.c_str(), file->Folder, file->TargetName.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        ForgetPartialFile(file->PartialFileTicket);
        file->PartialFileTicket = -1;
        file->TemporaryName.clear();
    } else {
        DiscardTemporary(file);
        errno = error != 0 ? error : EIO;
    }
    return ok;
}

} // namespace

int OpenOutputFolder(const char* path)
{
    return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void CloseOutputFolder(int folder)
{
    if (folder >= 0)
        close(folder);
}

bool OpenOutputFile(OutputFile* file, const char* name, OutputPlace place)
{
    *file = OutputFile{};
    if (!name || !*name) {
        errno = ENOENT;
        return false;
    }
    if (place.Folder >= 0)
        return OpenConfined(file, name, place.Folder);
    std::string target;
    int descriptor = -1;
    if (!ResolveLinks(name, &target, &descriptor))
        return false;
    if (descriptor >= 0)
        return OpenDescriptor(file, descriptor);

    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        file->Stream = std::fopen(target.c_str(), "wb");
        return file->Stream != nullptr;
    }
    // What `>` would refuse is refused here too, though the folder may allow
    // putting another file in its place.
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    if (!OpenFolder(file, DirectoryOf(target)))
        return false;
    file->TargetName = BaseNameOf(target);
    // Replacing one name of several would leave the others with the old image.
    if (exists && info.st_nlink > 1)
        return OpenInPlace(file);
    return OpenReplacement(file, exists ? &info : nullptr);
}

bool CommitOutputFile(OutputFile* file)
{
    const bool ok = CommitKeepingFolder(file);
    const int error = errno;
    CloseFolder(file);
    errno = error;
    return ok;
}

void AbandonOutputFile(OutputFile* file)
{
    const int error = errno;
    if (file->Stream)
        std::fclose(file->Stream);
    file->Stream = nullptr;
    if (file->TargetDescriptor >= 0)
        close(file->TargetDescriptor);
    file->TargetDescriptor = -1;
    DiscardTemporary(file);
    CloseFolder(file);
    errno = error;
}

namespace {

// Names a synced unnamed file: straight under the target's name when that is
// free, else beside it and then renamed over the old file, as a single
// commit does.
bool NameSyncedFile(OutputFile* file)
{
    const std::string source = DescriptorPath(fileno(file->Stream));
    if (linkat(AT_FDCWD, source.c_str(), file->Folder, file->TargetName.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST || !NameUnnamed(file))
        return false;
    if (renameat(file->Folder, file->TemporaryName.c_str(), file->Folder, file->TargetName.c_str()) != 0) {
        const int error = errno;
        DiscardTemporary(file);
        errno = error;
        return false;
    }
    ForgetPartialFile(file->PartialFileTicket);
    file->PartialFileTicket = -1;
    file->TemporaryName.clear();
    return true;
}

int SyncFolder(int folder)
{
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

} // namespace

bool FinishOutputFile(OutputFile* file, OutputPlace place)
{
    if (place.Group && file->Mode == OutputMode::Named) {
        // A named temporary file cannot wait: the interrupt handlers know
        // only a few per thread. It is committed now, and its folder synced
        // so that its name lasts as a grouped file's does.
        int error = CommitKeepingFolder(file) ? SyncFolder(file->Folder) : errno;
        CloseFolder(file);
        errno = error;
        return error == 0;
    }
    if (!place.Group || file->Mode != OutputMode::Unnamed || !file->Stream)
        return CommitOutputFile(file);
    if (std::fflush(file->Stream) != 0 || std::ferror(file->Stream)) {
        const int error = errno != 0 ? errno : EIO;
        AbandonOutputFile(file);
        errno = error;
        return false;
    }
    place.Group->Files.push_back(std::move(*file));
    return true;
}

void CommitOutputFileGroup(OutputFileGroup* group, std::vector<int>* errors)
{
    auto& files = group->Files;
    errors->assign(files.size(), 0);
    // Writeback of all of them starts before the first wait, so that the
    // syncs after the first find their blocks already on the way, and the
    // file system can put them into one journal commit.
    for (const OutputFile& file : files)
        sync_file_range(fileno(file.Stream), 0, 0, SYNC_FILE_RANGE_WRITE);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (fdatasync(fileno(files[i].Stream)) != 0)
            (*errors)[i] = errno;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if ((*errors)[i] == 0 && !NameSyncedFile(&files[i]))
            (*errors)[i] = errno != 0 ? errno : EIO;
        // Once named, the content is on disk: closing cannot lose it.
        std::fclose(files[i].Stream);
        files[i].Stream = nullptr;
    }
    // The names themselves last until the folder is synced; files of one
    // confined folder share its descriptor, so it is synced once.
    std::vector<int> synced;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if ((*errors)[i] != 0 || std::find(synced.begin(), synced.end(), files[i].Folder) != synced.end())
            continue;
        synced.push_back(files[i].Folder);
        const int error = SyncFolder(files[i].Folder);
        for (std::size_t j = i; j < files.size() && error != 0; ++j)
            if ((*errors)[j] == 0 && files[j].Folder == files[i].Folder)
                (*errors)[j] = error;
    }
    for (OutputFile& file : files)
        CloseFolder(&file);
    files.clear();
}
