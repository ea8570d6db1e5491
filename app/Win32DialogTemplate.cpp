/*
 * Serialises a dialog frame and its controls into the extended template the dialog manager reads
 * straight from memory. The header goes first, then the items in vector order, through one writer
 * that collects 16-bit words and finally repacks them as DWORDs. The fields carry no tags, so the
 * order and width of the writes are the format itself.
 */
#include "app/Win32DialogTemplate.h"

#include <cstdint>

namespace {

// The template is a stream of 16-bit words with DWORD-aligned items.
class TemplateWriter {
public:
    void Word(WORD value) { words_.push_back(value); }
    void Short(short value) { Word(static_cast<WORD>(value)); }
    void Dword(DWORD value)
    {
        // Low half first, as a little-endian DWORD lies in memory: 0x00010002 becomes 0x0002,
        // 0x0001.
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void String(const std::wstring& text)
    {
        for (const wchar_t c : text)
            Word(static_cast<WORD>(c));
        Word(0);
    }
    void AlignToDword()
    {
        if (words_.size() % 2 != 0)
            Word(0);
    }
    std::vector<DWORD> Finish()
    {
        // Without the padding an odd last word would be lost: 7 words would give 3 DWORDs.
        AlignToDword();
        std::vector<DWORD> aligned(words_.size() / 2);
        for (std::size_t i = 0; i < aligned.size(); ++i)
            aligned[i] = static_cast<DWORD>(words_[2 * i]) | (static_cast<DWORD>(words_[2 * i + 1]) << 16);
        return aligned;
    }

private:
    std::vector<WORD> words_;
};

constexpr WORD ExtendedTemplateVersion = 1;
constexpr WORD ExtendedTemplateSignature = 0xFFFF;
constexpr WORD OrdinalMark = 0xFFFF;

} // namespace

std::vector<DWORD> BuildDialogTemplate(const DialogFrame& frame, const std::vector<DialogItem>& items)
{
    TemplateWriter out;
    out.Word(ExtendedTemplateVersion);
    out.Word(ExtendedTemplateSignature);
    out.Dword(0);                                  // help id
    out.Dword(frame.ExStyle);
    // DS_SHELLFONT includes DS_SETFONT, which announces the font words after the caption; without
    // it they would be read as the first item.
    out.Dword(frame.Style | DS_SHELLFONT);
    out.Word(static_cast<WORD>(items.size()));
    out.Short(0);
    out.Short(0);
    out.Short(frame.Width);
    out.Short(frame.Height);
    out.Word(0);                                   // no menu
    out.Word(0);                                   // the dialog class
    out.String(frame.Caption);
    out.Word(frame.FontPoints);
    out.Word(FW_NORMAL);
    out.Word(DEFAULT_CHARSET << 8);                // italic (no), then the character set
    out.String(frame.FontFace);

    for (const DialogItem& item : items) {
        // Strings can end on an odd word, but the manager looks for each item at the next DWORD
        // boundary.
        out.AlignToDword();
        out.Dword(0);                              // help id
        out.Dword(item.ExStyle);
        out.Dword(item.Style | WS_CHILD | WS_VISIBLE);
        out.Short(item.X);
        out.Short(item.Y);
        out.Short(item.Width);
        out.Short(item.Height);
        out.Dword(static_cast<DWORD>(item.Id));
        // The mark makes the next word a class number; without it the words are read as a
        // zero-terminated name.
        if (item.ClassName.empty()) {
            out.Word(OrdinalMark);
            out.Word(static_cast<WORD>(item.Atom));
        } else {
            out.String(item.ClassName);
        }
        if (item.ResourceId != 0) {
            out.Word(OrdinalMark);
            out.Word(item.ResourceId);
        } else {
            out.String(item.Text);
        }
        out.Word(0);                               // no creation data
    }
    return out.Finish();
}
