#include "barcode/FontFace.h"

#include "platform/FaceFile.h"
#include "platform/FileAccess.h"

#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct FaceState {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    std::vector<FT_Byte> Bytes;   // the face's file, which FreeType reads from memory
    std::string Problem;
};

std::mutex FaceMutex;

// FreeType would open the file by its narrow name, which on Windows is read
// in the local code page; the name is UTF-8, so the file is opened here and
// handed over whole.
bool ReadWholeFile(const std::string& path, std::vector<FT_Byte>* bytes)
{
    std::FILE* file = OpenForReading(path.c_str());
    if (!file)
        return false;
    constexpr std::size_t BlockBytes = 1 << 16;
    bool ok = true;
    for (;;) {
        const std::size_t held = bytes->size();
        bytes->resize(held + BlockBytes);
        const std::size_t got = std::fread(bytes->data() + held, 1, BlockBytes, file);
        bytes->resize(held + got);
        if (got < BlockBytes) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok && !bytes->empty();
}

void OpenFace(FaceState& state)
{
    const FaceFile found = FindFaceFile(DigitFaceName);
    if (found.Path.empty()) {
        state.Problem = found.Missing;
        return;
    }
    if (FT_Init_FreeType(&state.Library) != 0) {
        state.Problem = "FreeType could not be initialised";
        return;
    }
    if (!ReadWholeFile(found.Path, &state.Bytes) ||
        FT_New_Memory_Face(state.Library, state.Bytes.data(), static_cast<FT_Long>(state.Bytes.size()), found.Index,
                           &state.Face) != 0 ||
        !FT_IS_SCALABLE(state.Face)) {
        state.Problem = "The font file " + found.Path + " cannot be read; " + found.Missing;
        if (state.Face)
            FT_Done_Face(state.Face);
        state.Face = nullptr;
    }
}

FaceState& Face()
{
    // Opened once and never closed: the face serves every render of the run.
    static FaceState* state = [] {
        auto* s = new FaceState;
        OpenFace(*s);
        return s;
    }();
    return *state;
}

} // namespace

FT_Face GetDigitFace()
{
    return Face().Face;
}

std::string DescribeFontProblem()
{
    return Face().Problem;
}

std::mutex& DigitFaceMutex()
{
    return FaceMutex;
}

long CellAscentFontUnits(FT_Face face)
{
    long ascender = face->ascender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        if (os2->usWinAscent > 0)
            ascender = os2->usWinAscent;
    return ascender;
}
