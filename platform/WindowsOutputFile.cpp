#include "platform/OutputFile.h"

#include "platform/SaveInterruption.h"
#include "platform/WindowsPaths.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <utility>
#include <vector>

// Every file here is made and renamed relative to an open folder handle
// (NtCreateFile's root directory, the rename's RootDirectory), as the Linux
// side works relative to a folder descriptor: a folder renamed or swapped for
// a link meanwhile cannot send the image elsewhere, and the path given may be
// as long as the system allows.
//
// The temporary file is delete-pending from the call after the one that
// makes it until the commit: the system removes it when its last handle
// closes, which happens however the process ends, TerminateProcess and a
// crash included, where no handler of ours runs. The commit clears the mark
// and renames the file over the target by its handle. Both steps, making
// and marking, clearing and renaming, run in sections that the console
// handler waits for, so that a Ctrl+C never finds the file unmarked; only
// a kill from outside that lands exactly between the two calls of a step
// can leave it.

namespace {

constexpr int MaxNameAttempts = 100;
constexpr std::size_t MaxNameStem = 200;
constexpr std::size_t StreamBufferBytes = 1 << 16;
constexpr const char* StandardOutputName = "/dev/stdout";
constexpr const char* StandardErrorName = "/dev/stderr";
constexpr int StandardOutputDescriptor = 1;
constexpr int StandardErrorDescriptor = 2;
// Everyone may go on reading and writing an existing target while it is
// looked at, and even rename it: only a holder that forbids deleting it
// stands in the way of the rename that replaces it.
constexpr ULONG ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE FolderHandle(int folder)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(folder));
}

std::string BaseNameOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last part of a name opened within a confined folder: no folder part
// and no stream of another file ("label.png:extra" would write into a named
// stream of label.png, not a file of the folder).
bool IsPlainEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find(':') == std::string::npos;
}

bool SetDeletePending(HANDLE handle, bool pending)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = pending ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Moves the open file over name within folder; the rename names its target
// relative to the folder handle, which kernel32's wrapper would turn into a
// path from the current folder.
NTSTATUS RenameByHandle(HANDLE handle, HANDLE folder, const std::wstring& name)
{
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, name.data(), nameBytes);
    IO_STATUS_BLOCK status{};
    return NtSetInformationFile(handle, &status, rename, static_cast<ULONG>(buffer.size()),
                                FileRenameInformation);
}

// What stands in the way of replacing name within folder: nothing (true,
// also when there is no such file), or errno: ELOOP for a link or other
// reparse point where links are refused (a confined folder's name; any
// other name had its links followed already, and a reparse point left, as
// a cloud file's placeholder, is a file to replace), EISDIR for a folder, EACCES for a read-only file (as the
// shell's `>` would refuse it, and as the rename would fail on it), EBUSY
// for a file that another program holds open without letting it be
// deleted, which the rename could not replace either.
bool CheckReplaceable(HANDLE folder, const std::wstring& name, bool refuseLinks)
{
    HANDLE existing = INVALID_HANDLE_VALUE;
    NTSTATUS status =
        OpenRelative(folder, name, FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &existing);
    if (status == NameNotFound)
        return true;
    if (!NT_SUCCESS(status))
        return FailWithStatus(status);
    FILE_BASIC_INFO basic{};
    const bool known = GetFileInformationByHandleEx(existing, FileBasicInfo, &basic, sizeof basic) != 0;
    const DWORD lastError = GetLastError();
    CloseHandle(existing);
    if (!known) {
        errno = ErrnoFromWindowsError(lastError);
        return false;
    }
    if (refuseLinks && (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = ELOOP;
        return false;
    }
    if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return false;
    }
    if (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        errno = EACCES;
        return false;
    }
    status = OpenRelative(folder, name, DELETE, ShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &existing);
    if (!NT_SUCCESS(status))
        return FailWithStatus(status);
    CloseHandle(existing);
    return true;
}

// A rename that failed as access denied may have met a holder that forbids
// deleting the target; that is worth its own words.
int RenameFailure(NTSTATUS status, HANDLE folder, const std::wstring& name)
{
    FailWithStatus(status);
    const int error = errno;
    if (error == EACCES && !CheckReplaceable(folder, name, false) && errno == EBUSY)
        return EBUSY;
    return error;
}

// Names beside the target that cannot be taken for the finished file.
std::wstring CandidateName(const std::wstring& name, std::mt19937_64* random)
{
    std::array<wchar_t, 24> suffix{};
    std::swprintf(suffix.data(), suffix.size(), L"%012llx.tmp",
                  static_cast<unsigned long long>((*random)() & 0xFFFFFFFFFFFFull));
    return L"." + name.substr(0, MaxNameStem) + L"." + suffix.data();
}

// A new file in folder, marked for deletion before anything is written to
// it.
HANDLE CreateTemporary(HANDLE folder, const std::wstring& target, std::wstring* created)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const std::wstring candidate = CandidateName(target, &random);
        HANDLE handle = INVALID_HANDLE_VALUE;
        // The console handler waits for the mark: from the file's first
        // moment to the mark is the one time that an end of the process
        // would leave it behind.
        InterruptMask saved;
        BlockInterrupts(&saved);
        const NTSTATUS status = OpenRelative(folder, candidate, GENERIC_WRITE | DELETE, FILE_SHARE_READ, FILE_CREATE,
                                             FILE_NON_DIRECTORY_FILE, &handle);
        const bool marked = NT_SUCCESS(status) && SetDeletePending(handle, true);
        const DWORD markError = GetLastError();
        RestoreInterrupts(&saved);
        if (status == NameCollision)
            continue;
        if (!NT_SUCCESS(status)) {
            FailWithStatus(status);
            return INVALID_HANDLE_VALUE;
        }
        if (!marked) {
            const int error = ErrnoFromWindowsError(markError);
            // Without the mark it would outlive a killed process: it goes
            // now, through a handle that removes it as it closes.
            CloseHandle(handle);
            if (NT_SUCCESS(OpenRelative(folder, candidate, DELETE, ShareAll, FILE_OPEN,
                                        FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, &handle)))
                CloseHandle(handle);
            errno = error;
            return INVALID_HANDLE_VALUE;
        }
        *created = candidate;
        return handle;
    }
    errno = EEXIST;
    return INVALID_HANDLE_VALUE;
}

// A C runtime stream over a handle, which it then owns.
bool AttachStream(OutputFile* file, HANDLE handle)
{
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return false;
    }
    file->Stream = _fdopen(descriptor, "wb");
    if (!file->Stream) {
        const int error = errno;
        _close(descriptor);
        errno = error;
        return false;
    }
    std::setvbuf(file->Stream, nullptr, _IOFBF, StreamBufferBytes);
    return true;
}

void CloseFolder(OutputFile* file)
{
    if (file->OwnsFolder && file->Folder >= 0)
        _close(file->Folder);
    file->Folder = -1;
    file->OwnsFolder = false;
}

bool FailOpening(OutputFile* file)
{
    const int error = errno;
    CloseFolder(file);
    errno = error;
    return false;
}

// Standard output and error by the names the callers use for them; written
// through a duplicate, so that closing the file leaves the stream open.
bool OpenStandardStream(OutputFile* file, int descriptor)
{
    const int duplicate = _dup(descriptor);
    if (duplicate < 0)
        return false;
    _setmode(duplicate, _O_BINARY);
    file->Stream = _fdopen(duplicate, "wb");
    if (!file->Stream) {
        const int error = errno;
        _close(duplicate);
        errno = error;
        return false;
    }
    file->Mode = OutputMode::Direct;
    return true;
}

// A device (NUL, CON, a named pipe) is written as it is: it has no folder to
// hold a temporary file, and nothing in it to keep.
bool OpenDevice(OutputFile* file, const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithLastError();
    file->Mode = OutputMode::Direct;
    return AttachStream(file, handle);
}

// What an existing path is when links are followed: its final path for a
// file (so that a link keeps its link and the file it points to is
// replaced), empty for a device; false with errno when it is a folder or
// cannot be opened, true with *exists false when there is nothing.
bool ResolveExisting(const std::wstring& path, bool* exists, bool* device, std::wstring* final)
{
    *exists = false;
    *device = false;
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        errno = ErrnoFromWindowsError(error);
        return false;
    }
    *exists = true;
    bool ok = true;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        *device = true;
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info)) {
            ok = FailWithLastError();
        } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            errno = EISDIR;
            ok = false;
        } else if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) {
            std::wstring resolved(MAX_PATH, L'\0');
            DWORD length = GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
            if (length >= resolved.size()) {
                resolved.resize(length);
                length = GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
            }
            if (length == 0 || length >= resolved.size())
                ok = FailWithLastError();
            else
                *final = resolved.substr(0, length);
        }
    }
    CloseHandle(handle);
    return ok;
}

// The folder part of a full path, kept with its backslash at a drive's root
// (\\?\C:\), where the folder itself needs it.
std::wstring FolderPartOf(const std::wstring& path, std::wstring* name)
{
    const auto slash = path.find_last_of(L'\\');
    *name = path.substr(slash + 1);
    std::wstring folder = path.substr(0, slash);
    if (folder.size() >= 2 && folder.back() == L':')
        folder += L'\\';
    return folder;
}

int OpenFolderHandle(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, ShareAll,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        FailWithLastError();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        errno = ENOTDIR;
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return descriptor;
}

// The temporary file beside the target, once the target is known to be one
// that may be replaced.
bool OpenReplacement(OutputFile* file, bool refuseLinks)
{
    const HANDLE folder = FolderHandle(file->Folder);
    const std::wstring target = WideFromUtf8(file->TargetName);
    if (!CheckReplaceable(folder, target, refuseLinks))
        return FailOpening(file);
    std::wstring temporary;
    const HANDLE handle = CreateTemporary(folder, target, &temporary);
    if (handle == INVALID_HANDLE_VALUE)
        return FailOpening(file);
    file->Mode = OutputMode::Named;
    file->TemporaryName = Utf8FromWide(temporary);
    if (!AttachStream(file, handle)) {
        file->TemporaryName.clear();
        return FailOpening(file);
    }
    return true;
}

bool SyncStream(std::FILE* stream)
{
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return FlushFileBuffers(handle) != 0 || FailWithLastError();
}

// Clears the mark and renames the file over the target, with the console
// handler held off, so that an interruption finds the file either still
// marked or in place. On failure the mark is set again, so that closing the
// file removes it.
bool PutInPlace(OutputFile* file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file->Stream)));
    const HANDLE folder = FolderHandle(file->Folder);
    const std::wstring target = WideFromUtf8(file->TargetName);
    InterruptMask saved;
    BlockInterrupts(&saved);
    NTSTATUS status = 0;
    DWORD clearError = 0;
    if (!SetDeletePending(handle, false))
        clearError = GetLastError();
    else if (!NT_SUCCESS(status = RenameByHandle(handle, folder, target)))
        SetDeletePending(handle, true);
    RestoreInterrupts(&saved);
    if (clearError != 0) {
        errno = ErrnoFromWindowsError(clearError);
        return false;
    }
    if (!NT_SUCCESS(status)) {
        errno = RenameFailure(status, folder, target);
        return false;
    }
    // The new name lasts once the file's metadata is written through, as
    // MOVEFILE_WRITE_THROUGH would have it.
    FlushFileBuffers(handle);
    return true;
}

} // namespace

int OpenOutputFolder(const char* path)
{
    return OpenFolderHandle(ExtendedPath(path));
}

void CloseOutputFolder(int folder)
{
    if (folder >= 0)
        _close(folder);
}

bool OpenOutputFile(OutputFile* file, const char* name, OutputPlace place)
{
    *file = OutputFile{};
    if (!name || !*name) {
        errno = ENOENT;
        return false;
    }
    if (place.Folder >= 0) {
        file->Folder = place.Folder;
        file->TargetName = BaseNameOf(name);
        if (!IsPlainEntryName(file->TargetName)) {
            errno = EINVAL;
            return FailOpening(file);
        }
        return OpenReplacement(file, true);
    }
    if (std::strcmp(name, StandardOutputName) == 0)
        return OpenStandardStream(file, StandardOutputDescriptor);
    if (std::strcmp(name, StandardErrorName) == 0)
        return OpenStandardStream(file, StandardErrorDescriptor);

    std::wstring path = ExtendedPath(name);
    bool exists = false;
    bool device = false;
    std::wstring resolved;
    if (!ResolveExisting(path, &exists, &device, &resolved))
        return false;
    if (device)
        return OpenDevice(file, path);
    if (!resolved.empty())
        path = resolved;
    std::wstring target;
    const std::wstring folder = FolderPartOf(path, &target);
    if (target.empty()) {
        errno = EISDIR;
        return false;
    }
    file->Folder = OpenFolderHandle(folder);
    if (file->Folder < 0)
        return false;
    file->OwnsFolder = true;
    file->TargetName = Utf8FromWide(target);
    return OpenReplacement(file, false);
}

bool CommitOutputFile(OutputFile* file)
{
    if (!file->Stream)
        return false;
    bool ok = file->Mode == OutputMode::Direct ? std::fflush(file->Stream) == 0 && !std::ferror(file->Stream)
                                               : SyncStream(file->Stream) && PutInPlace(file);
    int error = ok ? 0 : errno;
    if (std::fclose(file->Stream) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file->Stream = nullptr;
    file->TemporaryName.clear();
    CloseFolder(file);
    errno = ok ? 0 : (error != 0 ? error : EIO);
    return ok;
}

void AbandonOutputFile(OutputFile* file)
{
    const int error = errno;
    // Closing the last handle of the marked file removes it.
    if (file->Stream)
        std::fclose(file->Stream);
    file->Stream = nullptr;
    file->TemporaryName.clear();
    CloseFolder(file);
    errno = error;
}

// Each file is synced and named at once: there are no unnamed files to
// hold back here, and a flush per file is what the system offers.
bool FinishOutputFile(OutputFile* file, OutputPlace)
{
    return CommitOutputFile(file);
}

void CommitOutputFileGroup(OutputFileGroup* group, std::vector<int>* errors)
{
    errors->assign(group->Files.size(), 0);
    for (std::size_t i = 0; i < group->Files.size(); ++i)
        if (!CommitOutputFile(&group->Files[i]))
            (*errors)[i] = errno != 0 ? errno : EIO;
    group->Files.clear();
}
