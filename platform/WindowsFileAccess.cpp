#include "platform/FileAccess.h"

#include "platform/WindowsPaths.h"

#include <cerrno>
#include <cstring>
#include <io.h>
#include <random>

namespace {

constexpr ULONG ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr const char* SharingRefusal = "the file is open in another program, which does not let it be replaced";

FileKind KindOf(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info))
            return FileKind::Other;
        return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
    }
    case FILE_TYPE_CHAR:
        return FileKind::Device;
    case FILE_TYPE_PIPE:
        return FileKind::Fifo;
    default:
        return FileKind::Other;
    }
}

} // namespace

bool LookUpPath(const char* path, FileKind* kind)
{
    const HANDLE handle = CreateFileW(ExtendedPath(path).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithLastError();
    *kind = KindOf(handle);
    CloseHandle(handle);
    return true;
}

bool LookUpFolderEntry(int folder, const char* name, FileKind* kind)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenRelative(reinterpret_cast<HANDLE>(_get_osfhandle(folder)), WideFromUtf8(name),
                                         FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &handle);
    if (!NT_SUCCESS(status))
        return FailWithStatus(status);
    FILE_BASIC_INFO basic{};
    const bool known = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0;
    CloseHandle(handle);
    if (!known)
        return FailWithLastError();
    if (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        *kind = FileKind::Link;
    else if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        *kind = FileKind::Folder;
    else
        *kind = FileKind::Regular;
    return true;
}

FileKind StreamFileKind(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle == INVALID_HANDLE_VALUE ? FileKind::Other : KindOf(handle);
}

// Windows' read-only attribute on a folder says nothing about making files
// in it, and its access rules are many: making a file that removes itself
// is the one sure test.
bool CanWriteInto(const char* folder)
{
    std::random_device seed;
    wchar_t name[40] = {};
    std::swprintf(name, std::size(name), L"\\.lumistrand-%08x.tmp", seed());
    const HANDLE handle = CreateFileW((ExtendedPath(folder) + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithLastError();
    CloseHandle(handle);
    return true;
}

std::FILE* OpenForReading(const char* path)
{
    return _wfopen(ExtendedPath(path).c_str(), L"rb");
}

const char* FolderSeparators()
{
    return "/\\";
}

int ReadByteUnlocked(std::FILE* stream)
{
    return _getc_nolock(stream);
}

std::uint64_t OpenFileLimit()
{
    return static_cast<std::uint64_t>(_getmaxstdio());
}

std::string SystemErrorText(int error)
{
    if (error == EBUSY)
        return SharingRefusal;
    return std::strerror(error);
}
