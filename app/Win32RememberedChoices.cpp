#include "app/Win32RememberedChoices.h"

#include "barcode/EncodeSymbol.h"
#include "generated/ProductIdentity.h"
#include "platform/WindowsText.h"

#include <windows.h>

#include <optional>

namespace {

constexpr const wchar_t* RecordResolutionValue = L"RecordResolution";
// Without it, programs that place the image take their own default (72 or
// 96 dpi) and print the symbol several times too large.
constexpr bool RecordResolutionDefault = true;
constexpr const wchar_t* SaveFolderValue = L"SaveFolder";
constexpr const wchar_t* SaveExtensionValue = L"SaveExtension";
constexpr const wchar_t* SymbologyValue = L"Symbology";

std::wstring ChoicesKeyPath()
{
    return L"Software\\" + WideFromUtf8(ProductName);
}

std::optional<DWORD> ReadNumber(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, ChoicesKeyPath().c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::string ReadText(const wchar_t* name)
{
    const std::wstring key = ChoicesKeyPath();
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t))
        return {};
    // The value may grow between the two calls; a second failure reads as none.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8FromWide(text);
}

void WriteValue(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ChoicesKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void WriteNumber(const wchar_t* name, DWORD value)
{
    WriteValue(name, REG_DWORD, &value, sizeof value);
}

void WriteText(const wchar_t* name, const std::string& text)
{
    const std::wstring wide = WideFromUtf8(text);
    WriteValue(name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

} // namespace

bool LoadRecordResolutionChoice()
{
    const std::optional<DWORD> stored = ReadNumber(RecordResolutionValue);
    return stored ? *stored != 0 : RecordResolutionDefault;
}

void StoreRecordResolutionChoice(bool record)
{
    WriteNumber(RecordResolutionValue, record ? 1 : 0);
}

LastSaveLocation LoadLastSaveLocation()
{
    return {ReadText(SaveFolderValue), ReadText(SaveExtensionValue)};
}

void StoreLastSaveLocation(const LastSaveLocation& location)
{
    WriteText(SaveFolderValue, location.Folder);
    WriteText(SaveExtensionValue, location.Extension);
}

Symbology LoadSymbologyChoice()
{
    Symbology kind = Symbology::Ean13;
    if (!FindSymbology(ReadText(SymbologyValue), &kind))
        return Symbology::Ean13;
    return kind;
}

void StoreSymbologyChoice(Symbology kind)
{
    WriteText(SymbologyValue, std::string(SymbologyOptionName(kind)));
}
