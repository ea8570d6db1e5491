#include "app/Win32FileChooser.h"

#include "platform/WindowsText.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// Room for a long path (\\?\ and 32767 characters): the dialog hands back
// any name the user types, and a cut one would be saved under the wrong name.
constexpr DWORD NameBufferLength = 32768;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

// "PNG files (*.png)" NUL "*.png" NUL for each type, and a closing NUL.
std::wstring FilterText(std::span<const FileType> types)
{
    std::wstring filter;
    for (const FileType& type : types) {
        std::string patterns;
        for (const std::string& pattern : type.Patterns)
            patterns += (patterns.empty() ? "" : ";") + pattern;
        std::string shown = patterns;
        std::replace(shown.begin(), shown.end(), ';', ' ');
        filter += WideFromUtf8(type.Name + " (" + shown + ")");
        filter += L'\0';
        filter += WideFromUtf8(patterns);
        filter += L'\0';
    }
    filter += L'\0';
    return filter;
}

std::wstring WorkingFolder()
{
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0)
        return {};
    std::wstring folder(length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return folder;
}

} // namespace

std::size_t FindFileTypeOfExtension(std::span<const FileType> types, std::string_view extension)
{
    for (std::size_t i = 0; i < types.size(); ++i)
        if (SameIgnoringCase(extension, types[i].DefaultExtension))
            return i;
    return types.size();
}

std::string_view PathExtension(std::string_view path)
{
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string_view after = path.substr(dot + 1);
    if (std::any_of(after.begin(), after.end(), IsSeparator))
        return {};
    return after;
}

std::string_view PathFolder(std::string_view path)
{
    const std::size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos)
        return {};
    // "C:\" keeps its separator: "C:" alone is the drive's working folder.
    if (last == 2 && path[1] == ':')
        return path.substr(0, 3);
    return path.substr(0, last);
}

bool ChooseSaveFileName(HWND owner, std::string& name, std::span<const FileType> types, const char* title,
                        const std::string& folder, std::size_t selectedType)
{
    if (selectedType >= types.size())
        selectedType = 0;
    const std::wstring filter = FilterText(types);
    const std::wstring caption = WideFromUtf8(title);
    // The system's own start, when given none, is the folder it saved in
    // last for any program, not ours.
    const std::wstring initialFolder = folder.empty() ? WorkingFolder() : WideFromUtf8(folder);
    const std::wstring defaultExtension = types.empty() ? std::wstring() : WideFromUtf8(types[selectedType].DefaultExtension);

    std::vector<wchar_t> buffer(NameBufferLength, L'\0');
    const std::wstring proposed = WideFromUtf8(name);
    if (proposed.size() < buffer.size())
        std::copy(proposed.begin(), proposed.end(), buffer.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = types.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(selectedType + 1);
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = NameBufferLength;
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrTitle = caption.c_str();
    // The system adds the extension of the type selected when the dialog
    // closes, not necessarily this first one.
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return false;
    name = Utf8FromWide(buffer.data());
    return !name.empty();
}
