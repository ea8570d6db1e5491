#include "platform/FaceFile.h"

#include "platform/WindowsText.h"

#include <array>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Each font Windows has installed is named in a Fonts key, the machine's
// (HKLM) for every user and the user's own (HKCU) for fonts installed
// without administrator rights, as "<face> (TrueType)" or "(OpenType)",
// with its file: a bare name within the system's Fonts folder, or a full
// path. Wine's prefix lists the host's fonts there under Z:, with an empty
// Fonts folder.
constexpr wchar_t FontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// The regular face's file as the foundries name it, for a Fonts folder whose
// key does not list it (a file copied in by hand).
struct FamilyFile {
    const char* Family;
    const wchar_t* FileName;
};
constexpr std::array<FamilyFile, 3> RegularFaceFiles = {{
    {"Arial", L"arial.ttf"},
    {"Liberation Sans", L"LiberationSans-Regular.ttf"},
    {"Arimo", L"Arimo-Regular.ttf"},
}};

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring SystemFontsFolder()
{
    std::array<wchar_t, MAX_PATH> windows{};
    const UINT length = GetSystemWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
    if (length == 0 || length >= windows.size())
        return L"C:\\Windows\\Fonts";
    return std::wstring(windows.data(), length) + L"\\Fonts";
}

// Where Windows 10 and later install a user's fonts.
std::wstring UserFontsFolder()
{
    std::array<wchar_t, 32768> local{};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(), static_cast<DWORD>(local.size()));
    if (length == 0 || length >= local.size())
        return {};
    return std::wstring(local.data(), length) + L"\\Microsoft\\Windows\\Fonts";
}

bool SameText(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
        CSTR_EQUAL;
}

// The regular face's entry, "Arial (TrueType)" or "Arimo Regular
// (TrueType)", not "Arial Bold (TrueType)".
bool NamesRegularFace(std::wstring_view valueName, std::wstring_view family)
{
    for (std::wstring_view kind : {L" (TrueType)", L" Regular (TrueType)", L" (OpenType)", L" Regular (OpenType)", L""}) {
        if (valueName.size() == family.size() + kind.size() &&
            SameText(valueName.substr(0, family.size()), family) &&
            SameText(valueName.substr(family.size()), kind))
            return true;
    }
    return false;
}

// The file the key lists for the family's regular face, if it is there.
std::wstring FindInFontsKey(HKEY root, const std::wstring& family, const std::wstring& fontsFolder)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, FontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::wstring found;
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() - sizeof(wchar_t));
        DWORD type = 0;
        const LSTATUS status =
            RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        if (!NamesRegularFace(std::wstring_view(name.data(), nameLength), family))
            continue;
        std::wstring file(reinterpret_cast<const wchar_t*>(data.data()), dataBytes / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0')
            file.pop_back();
        const bool bare = file.find_first_of(L"\\/:") == std::wstring::npos;
        const std::wstring path = bare ? fontsFolder + L"\\" + file : file;
        if (IsFile(path)) {
            found = path;
            break;
        }
    }
    RegCloseKey(key);
    return found;
}

std::wstring FindFamilyFile(const FamilyFile& face, const std::wstring& systemFolder, const std::wstring& userFolder)
{
    const std::wstring family = WideFromUtf8(face.Family);
    for (const std::wstring& folder : {systemFolder, userFolder})
        if (!folder.empty() && IsFile(folder + L"\\" + face.FileName))
            return folder + L"\\" + face.FileName;
    std::wstring path = FindInFontsKey(HKEY_LOCAL_MACHINE, family, systemFolder);
    if (path.empty())
        path = FindInFontsKey(HKEY_CURRENT_USER, family, userFolder.empty() ? systemFolder : userFolder);
    return path;
}

} // namespace

FaceFile FindFaceFile(const char* faceName)
{
    const std::wstring systemFolder = SystemFontsFolder();
    const std::wstring userFolder = UserFontsFolder();
    FaceFile face;
    face.Missing = std::string("The font \"") + faceName +
        "\" or a face with its metrics (Liberation Sans or Arimo) is not installed: none is in " +
        Utf8FromWide(systemFolder) + (userFolder.empty() ? "" : ", " + Utf8FromWide(userFolder)) +
        " or the registry's Fonts keys; install one of them";
    // The face asked for first, then its stand-ins in their order.
    std::vector<const FamilyFile*> order;
    for (const FamilyFile& candidate : RegularFaceFiles)
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, candidate.Family, -1, faceName, -1) == CSTR_EQUAL)
            order.push_back(&candidate);
    if (order.empty())
        return face;
    for (const FamilyFile& candidate : RegularFaceFiles)
        if (&candidate != order.front())
            order.push_back(&candidate);
    for (const FamilyFile* candidate : order) {
        const std::wstring path = FindFamilyFile(*candidate, systemFolder, userFolder);
        if (!path.empty()) {
            face.Path = Utf8FromWide(path);
            return face;
        }
    }
    return face;
}
