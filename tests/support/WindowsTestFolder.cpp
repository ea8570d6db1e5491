/*
 * Creates, lists and removes a test's folder on Windows, and reads, writes and marks files in it
 * through the wide system calls. Paths come in as UTF-8 and go through LongWidePath before they
 * reach those calls, except in the constructor, which starts from the system's wide temporary
 * path. The folder's own path is kept in plain UTF-8 form, and the prefix is added anew for each
 * use.
 */
#include "tests/support/WindowsTestFolder.h"

#include <algorithm>
#include <random>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& text)
{
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures and the second fills. With an explicit length no terminator is
    // counted, so the string has exactly the converted size.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following these two would recurse into the same folder again or climb out to its
            // parent.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Links to directories are not entered, as that would delete files outside the tree.
            // DeleteFileW fails on such a link, and RemoveDirectoryW then takes away the link
            // itself.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (!DeleteFileW(path.c_str()))
                RemoveDirectoryW(path.c_str());
        } while (FindNextFileW(search, &entry));
        // The search holds the folder open, so it is closed before the folder is removed below,
        // which works only once the folder is empty.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

std::wstring LongWidePath(const std::string& path)
{
    std::wstring wide = Wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide.rfind(L"\\\\?\\", 0) == 0 ? wide : L"\\\\?\\" + wide;
}

WindowsTestFolder::WindowsTestFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    std::wstring root = base;
    if (!root.empty() && root.back() == L'\\')
        root.pop_back();
    std::random_device seed;
    for (;;) {
        const std::wstring candidate = root + L"\\lumistrand-test-" + std::to_wstring(seed());
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path = Narrow(candidate);
            return;
        }
    }
}

WindowsTestFolder::~WindowsTestFolder()
{
    // The prefix carries through the recursion, so entries nested deeper than MAX_PATH are reached
    // as well.
    RemoveTree(LongWidePath(path));
}

std::vector<std::string> WindowsTestFolder::NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((LongWidePath(folder) + L"\\*").c_str(), &entry);
    // A folder that cannot be searched gives an empty list, the same as an empty folder.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Narrow(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // The search order depends on the file system; sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // An existing file is emptied first, but one marked read-only makes the open fail and the
    // result false.
    const HANDLE file = CreateFileW(LongWidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as failure; empty bytes succeed and leave an empty file.
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadWholeFile(const std::string& path)
{
    // Sharing everything lets a test read a file that is still open elsewhere for writing or
    // deletion, if that opener shares reading.
    const HANDLE file = CreateFileW(LongWidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<unreadable>";
    std::string bytes;
    char block[1 << 16];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which is what stops the loop.
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

bool MakeFolder(const std::string& path)
{
    // False also when the folder already exists; missing parents are not created.
    return CreateDirectoryW(LongWidePath(path).c_str(), nullptr) != 0;
}

bool SetReadOnly(const std::string& path, bool readOnly)
{
    // This replaces the whole attribute set rather than one bit, so a hidden file loses that mark
    // either way.
    return SetFileAttributesW(LongWidePath(path).c_str(),
                              readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
}
