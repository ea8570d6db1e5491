#pragma once
#include "platform/WindowsText.h"

#include <string>
#include <windows.h>
#include <winternl.h>

// The edge between the program's UTF-8 names and Windows' wide ones, for the
// Windows implementations here only.

// The name as a full path that the wide calls take at any length: made
// absolute (forward slashes become backslashes, "." and ".." go), then
// given the \\?\ prefix that lifts the 260-character limit. A device name
// (NUL, CON, \\.\pipe\...) stays as the system resolves it.
std::wstring ExtendedPath(const std::string& path);

// The errno value that says the same as a Windows error code; EIO for one
// with no counterpart.
int ErrnoFromWindowsError(DWORD error);

// Sets errno from GetLastError() and returns false, for one-line failures.
bool FailWithLastError();

// Sets errno from an NTSTATUS and returns false.
bool FailWithStatus(NTSTATUS status);

// Opens name within folder, as NtCreateFile does relative to a root
// directory: no current folder, no DOS device names, no length limit.
NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                      ULONG options, HANDLE* handle);

// What NtCreateFile reports for a name that is not there, and for one that
// is there already.
inline constexpr NTSTATUS NameNotFound = static_cast<NTSTATUS>(0xC0000034L);
inline constexpr NTSTATUS NameCollision = static_cast<NTSTATUS>(0xC0000035L);
