#include "barcode/RenderBarcode.h"

#include "barcode/BarRuns.h"
#include "barcode/BarcodeGeometry.h"
#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/PlanLayout.h"
#include "barcode/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A bar's columns and its rows [Top, Bottom).
struct BarSpan {
    std::int32_t Left;
    std::int32_t Right;
    std::int32_t Top;
    std::int32_t Bottom;
};

struct BarSpans {
    std::array<BarSpan, MaxBarRuns> Spans;
    std::size_t Count;
};

// The reduction in whole pixels at resolution D. A reduction outside 0 to
// half a module (or none at all) is taken as the nearest end of that range:
// the callers check what the user typed, and a bar must never grow.
std::int32_t ReductionPixels(double reductionMm, double W, double D, std::size_t mainModules)
{
    const double halfModule = W / static_cast<double>(mainModules) * BarcodeGeometry::Half;
    const double mm = std::clamp(std::isnan(reductionMm) ? 0.0 : reductionMm, 0.0, halfModule);
    const double pixels = std::round(mm * D * BarcodeGeometry::InchesPerMm);
    return pixels >= 1.0 && pixels < 2147483647.0 ? static_cast<std::int32_t>(pixels) : 0;
}

// Each bar's columns narrowed by the reduction, half from each side and an
// odd pixel from the right, but never below one pixel: a bar printed at all
// must stay visible. A bar of one pixel or none stays as it is.
BarSpans FindBarSpans(const SymbolPlan& plan, const PlanLayout& layout, std::int32_t reductionPixels)
{
    const BarRuns runs = FindBarRuns(plan);
    BarSpans bars{};
    for (std::size_t k = 0; k < runs.Count; ++k) {
        const BarRun& run = runs.Runs[k];
        BarSpan& bar = bars.Spans[bars.Count++];
        bar.Left = layout.ModuleLeft[run.FirstModule];
        bar.Right = layout.ModuleRight[run.EndModule - 1];
        bar.Top = run.Class == BarClass::AddOn ? layout.AddOnBarTop : layout.BarTop;
        bar.Bottom = run.Class == BarClass::Normal ? layout.BarRows : layout.GuardRows;
        const std::int64_t width = std::int64_t{bar.Right} - bar.Left;
        if (width > 1) {
            const auto cut = static_cast<std::int32_t>(std::min<std::int64_t>(reductionPixels, width - 1));
            bar.Left += cut / 2;
            bar.Right -= cut - cut / 2;
        }
    }
    return bars;
}

// One printed character where the raster puts it: the plan's cells, then
// the text line's characters.
struct PlacedCharacter {
    char Character;
    GlyphFont Font;
    std::int32_t Column;
    std::int32_t Row;
    bool BelowBars;
};

// The characters on the text line's slight lean; the text line's spaces
// hold no ink and are left out.
struct PlacedCharacters {
    std::array<PlacedCharacter, MaxPlanCharacters + PlanGeometry::MaxTextLineCharacters> Items;
    std::size_t Count;
};

PlacedCharacters PlaceCharacters(const SymbolPlan& plan, const PlanLayout& layout)
{
    constexpr std::int32_t lean = BarcodeGeometry::DigitEscapementTenths;
    PlacedCharacters placed{};
    for (std::size_t j = 0; j < layout.CharacterCount; ++j) {
        const PlanCharacter& cell = plan.Characters[j];
        placed.Items[placed.Count++] = PlacedCharacter{cell.Character, GlyphFont{CharacterFontHeight(layout, cell), lean},
                                                       layout.CharacterColumns[j], layout.CharacterRows[j],
                                                       cell.Row == CharacterRow::BelowBars};
    }
    for (std::size_t k = 0; k < layout.TextCount; ++k)
        if (plan.TextLine[k] != ' ')
            placed.Items[placed.Count++] = PlacedCharacter{plan.TextLine[k], GlyphFont{layout.TextFontHeight, lean},
                                                           layout.TextColumns[k], layout.TextRow, false};
    return placed;
}

void FillWhite(std::uint8_t* from, std::int64_t rows, std::int64_t stride)
{
    if (rows > 0)
        std::memset(from, 0xFF, static_cast<std::size_t>(rows * stride));
}

// The first row that any character under the bars inks, and one past the
// last row any character above them inks; false without a font.
bool FindInkRows(const BarcodeImage& image, const PlacedCharacters& placed, std::int64_t* inkTop,
                 std::int64_t* inkBottomAbove)
{
    *inkTop = image.Height;
    *inkBottomAbove = 0;
    for (std::size_t j = 0; j < placed.Count; ++j) {
        const PlacedCharacter& c = placed.Items[j];
        std::int64_t row = 0;
        if (c.BelowBars ? !FindCharacterInkTop(image.MemoryDC, c.Font, c.Row, c.Character, &row)
                        : !FindCharacterInkBottom(image.MemoryDC, c.Font, c.Row, c.Character, &row))
            return false;
        if (c.BelowBars)
            *inkTop = std::min(*inkTop, row);
        else
            *inkBottomAbove = std::max(*inkBottomAbove, row);
    }
    return true;
}

bool DrawCharacters(BarcodeImage* image, const PlacedCharacters& placed)
{
    bool drawn = true;
    for (std::size_t j = 0; j < placed.Count && drawn; ++j)
        drawn = DrawCharacter(image->MemoryDC, placed.Items[j].Font, placed.Items[j].Column, placed.Items[j].Row,
                              placed.Items[j].Character);
    return drawn;
}

void FillBarRows(BarcodeImage* image, const BarSpan& bar, std::int64_t from, std::int64_t to)
{
    const std::int64_t end = std::min<std::int64_t>(to, image->Height);
    if (end > from)
        FillBar(image->Pixels + from * ImageStride(image->Width), image->Width, static_cast<std::int32_t>(end - from),
                bar.Left, bar.Right);
}

// Draws the picture on white paper: characters first, so that bars cover
// any part of a glyph they overlap. The rows between the characters above
// the bars (if any) and the first ink of those under them hold nothing but
// paper and bars, every bar crossing all of them, so one of them is painted
// and copied down; this keeps a render within a small multiple of a plain
// fill.
bool DrawSymbol(BarcodeImage* image, const SymbolPlan& plan, const PlanLayout& layout, std::int32_t reductionPixels)
{
    const PlacedCharacters placed = PlaceCharacters(plan, layout);
    const BarSpans bars = FindBarSpans(plan, layout, reductionPixels);
    const std::int64_t stride = ImageStride(image->Width);
    std::int64_t inkTop = 0;
    std::int64_t inkBottomAbove = 0;
    if (!FindInkRows(*image, placed, &inkTop, &inkBottomAbove))
        return false;
    std::int64_t barsTop = layout.BarTop;
    for (std::size_t k = 0; k < bars.Count; ++k)
        barsTop = std::max<std::int64_t>(barsTop, bars.Spans[k].Top);
    const std::int64_t plainTop = std::clamp<std::int64_t>(std::max(barsTop, inkBottomAbove), 0, image->Height);
    const std::int64_t plainEnd = std::clamp<std::int64_t>(std::min<std::int64_t>(inkTop, layout.BarRows), plainTop,
                                                           image->Height);

    FillWhite(image->Pixels, plainTop, stride);
    FillWhite(image->Pixels + plainEnd * stride, image->Height - plainEnd, stride);
    if (!DrawCharacters(image, placed))
        return false;

    if (plainEnd > plainTop) {
        std::uint8_t* band = image->Pixels + plainTop * stride;
        FillWhite(band, 1, stride);
        for (std::size_t k = 0; k < bars.Count; ++k)
            FillBar(band, image->Width, 1, bars.Spans[k].Left, bars.Spans[k].Right);
        // Rows are contiguous, so the painted rows double with each copy.
        const std::int64_t rows = plainEnd - plainTop;
        for (std::int64_t done = 1; done < rows;) {
            const std::int64_t count = std::min<std::int64_t>(done, rows - done);
            std::memcpy(band + done * stride, band, static_cast<std::size_t>(count * stride));
            done += count;
        }
    }

    for (std::size_t k = 0; k < bars.Count; ++k) {
        const BarSpan& bar = bars.Spans[k];
        // A guard bar never reaches past the image's last row.
        FillBarRows(image, bar, bar.Top, plainTop);
        FillBarRows(image, bar, std::max<std::int64_t>(bar.Top, plainEnd), bar.Bottom);
    }
    return true;
}

// Where any glyph of the face at an em height may ink, relative to the top
// left of its character cell: the face's bounding box scaled to pixels, with
// room for the hinting and the text line's slight lean. Rows run down.
struct InkBounds {
    std::int64_t Left;
    std::int64_t Top;
    std::int64_t Right;
    std::int64_t Bottom;
};

bool FindInkBounds(std::int32_t emHeight, InkBounds* bounds)
{
    FT_Face face = GetDigitFace();
    if (!face || face->units_per_EM == 0)
        return false;
    const std::lock_guard<std::mutex> lock(DigitFaceMutex());
    const double scale = static_cast<double>(emHeight) / face->units_per_EM;
    const double ascent = static_cast<double>(CellAscentFontUnits(face)) * scale;
    // Hinting moves an edge by about a pixel; a lean of a tenth of a degree
    // moves a point an em away by under a fiftieth of an em.
    const double margin = 2.0 + emHeight / 16.0;
    const auto scaled = [scale](FT_Pos units) { return static_cast<double>(units) * scale; };
    bounds->Left = static_cast<std::int64_t>(std::floor(scaled(face->bbox.xMin) - margin));
    bounds->Right = static_cast<std::int64_t>(std::ceil(scaled(face->bbox.xMax) + margin));
    bounds->Top = static_cast<std::int64_t>(std::floor(ascent - scaled(face->bbox.yMax) - margin));
    bounds->Bottom = static_cast<std::int64_t>(std::ceil(ascent - scaled(face->bbox.yMin) + margin));
    return true;
}

bool MayInk(const InkBounds& bounds, std::int64_t x, std::int64_t y, std::int32_t width, std::int32_t height)
{
    return x + bounds.Right > 0 && x + bounds.Left < width && y + bounds.Bottom > 0 && y + bounds.Top < height;
}

// Draws the corner as DrawSymbol draws the whole: characters on white
// paper, then the bars over them, each cut at the corner's edges.
bool DrawSymbolCorner(BarcodeImage* image, const SymbolPlan& plan, const PlanLayout& layout,
                      std::int32_t reductionPixels)
{
    const PlacedCharacters placed = PlaceCharacters(plan, layout);
    FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
    // The preview draws a corner on every keystroke: the bounds are worked
    // out once for each size the characters come in, not for each one.
    InkBounds ink{};
    std::int32_t inkEm = -1;
    for (std::size_t j = 0; j < placed.Count; ++j) {
        const PlacedCharacter& c = placed.Items[j];
        if (c.Font.EmHeight != inkEm) {
            if (!FindInkBounds(c.Font.EmHeight, &ink))
                return false;
            inkEm = c.Font.EmHeight;
        }
        if (MayInk(ink, c.Column, c.Row, image->Width, image->Height) &&
            !DrawCharacter(image->MemoryDC, c.Font, c.Column, c.Row, c.Character))
            return false;
    }
    const BarSpans bars = FindBarSpans(plan, layout, reductionPixels);
    for (std::size_t k = 0; k < bars.Count; ++k) {
        BarSpan bar = bars.Spans[k];
        bar.Left = std::min(bar.Left, image->Width);
        bar.Right = std::min(bar.Right, image->Width);
        FillBarRows(image, bar, std::min(bar.Top, image->Height), bar.Bottom);
    }
    return true;
}

// Records the reason for the caller, who may not want it.
bool Refuse(RenderFailure reason, RenderFailure* failure)
{
    if (failure)
        *failure = reason;
    return false;
}

// Why a raster of width x height has no pixels after CreateBarcodeImage.
RenderFailure MissingPixels(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return RenderFailure::NoPixels;
    if (ImageBytes(width, height) > MaxImageBytes)
        return RenderFailure::TooLarge;
    return RenderFailure::OutOfMemory;
}

// Why the digits could not be drawn: a face that never opened, or one that
// failed on a glyph.
RenderFailure UndrawnDigits()
{
    return GetDigitFace() ? RenderFailure::DigitsNotDrawn : RenderFailure::NoFont;
}

// The plan of an EAN-13 value, or null when the value does not begin with
// 12 digits; the image then takes the EAN-13's size all the same.
const SymbolPlan* PlanValue(const char* value, SymbolPlan* plan)
{
    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol))
        return nullptr;
    PlanEan13(symbol, plan);
    return plan;
}

// Renders the plan, or white paper of its size where drawn is null (a value
// that could not be encoded).
bool RenderWhole(BarcodeImage* image, const SymbolPlan& plan, const SymbolPlan* drawn, double W, double H, double D,
                 double barWidthReductionMm, RenderFailure* failure)
{
    if (!image)
        return false;

    PlanLayout layout{};
    if (!ComputePlanLayout(plan, W, H, D, &layout)) {
        // No raster can have this size: the same outcome as a failed allocation.
        ReleaseBarcodeImage(image);
        return Refuse(RenderFailure::NoImageSize, failure);
    }

    if (image->Width != layout.ImageWidth || image->Height != layout.ImageHeight)
        CreateBarcodeImage(image, layout.ImageWidth, layout.ImageHeight);
    if (!image->Pixels)
        return Refuse(MissingPixels(layout.ImageWidth, layout.ImageHeight), failure);

    // A value that cannot be encoded, or digits that cannot be drawn: white
    // paper of the symbol's size, never a symbol without its digits.
    if (!drawn) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(RenderFailure::InvalidValue, failure);
    }
    if (!DrawSymbol(image, *drawn, layout, ReductionPixels(barWidthReductionMm, W, D, drawn->MainModules))) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(UndrawnDigits(), failure);
    }
    return true;
}

bool RenderCorner(BarcodeImage* image, const SymbolPlan& plan, const SymbolPlan* drawn, double W, double H, double D,
                  double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight, RenderFailure* failure)
{
    if (!image)
        return false;
    PlanLayout layout{};
    // Only the whole image's size is asked about: the corner never takes
    // more than its own pixels.
    if (!ComputePlanLayout(plan, W, H, D, &layout)) {
        ReleaseBarcodeImage(image);
        return Refuse(RenderFailure::NoImageSize, failure);
    }
    if (layout.ImageWidth <= 0 || layout.ImageHeight <= 0 ||
        ImageBytes(layout.ImageWidth, layout.ImageHeight) > MaxImageBytes) {
        ReleaseBarcodeImage(image);
        return Refuse(MissingPixels(layout.ImageWidth, layout.ImageHeight), failure);
    }
    const std::int32_t width = std::clamp(maxWidth, 0, layout.ImageWidth);
    const std::int32_t height = std::clamp(maxHeight, 0, layout.ImageHeight);
    if (image->Width != width || image->Height != height)
        CreateBarcodeImage(image, width, height);
    if (!image->Pixels)
        return Refuse(MissingPixels(width, height), failure);

    if (!drawn) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(RenderFailure::InvalidValue, failure);
    }
    if (!DrawSymbolCorner(image, *drawn, layout, ReductionPixels(barWidthReductionMm, W, D, drawn->MainModules))) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(UndrawnDigits(), failure);
    }
    return true;
}

} // namespace

bool RenderBarcode(BarcodeImage* image, const char* value, double W, double H, double D, RenderFailure* failure)
{
    return RenderBarcodeWithReduction(image, value, W, H, D, 0.0, failure);
}

bool RenderBarcodeWithReduction(BarcodeImage* image, const char* value, double W, double H, double D,
                                double barWidthReductionMm, RenderFailure* failure)
{
    SymbolPlan plan;
    const SymbolPlan* drawn = PlanValue(value, &plan);
    return RenderWhole(image, drawn ? *drawn : Ean13ShapePlan(), drawn, W, H, D, barWidthReductionMm, failure);
}

bool RenderBarcodeCorner(BarcodeImage* image, const char* value, double W, double H, double D,
                         double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight,
                         RenderFailure* failure)
{
    SymbolPlan plan;
    const SymbolPlan* drawn = PlanValue(value, &plan);
    return RenderCorner(image, drawn ? *drawn : Ean13ShapePlan(), drawn, W, H, D, barWidthReductionMm, maxWidth, maxHeight, failure);
}

bool RenderPlan(BarcodeImage* image, const SymbolPlan& plan, double W, double H, double D,
                double barWidthReductionMm, RenderFailure* failure)
{
    return RenderWhole(image, plan, &plan, W, H, D, barWidthReductionMm, failure);
}

bool RenderPlanCorner(BarcodeImage* image, const SymbolPlan& plan, double W, double H, double D,
                      double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight,
                      RenderFailure* failure)
{
    return RenderCorner(image, plan, &plan, W, H, D, barWidthReductionMm, maxWidth, maxHeight, failure);
}
