#pragma once
#include <cstdint>

// A font as the rasterizer asks for it: the em height in pixels (the
// character height without internal leading) and the escapement, the angle of
// the text line in tenths of a degree.
struct GlyphFont {
    std::int32_t EmHeight;
    std::int32_t EscapementTenths;
};

// Our stand-in for a memory device context: it is bound to one raster of
// BarcodeImage layout and draws antialiased black characters into it with a
// transparent background (pixels between the strokes stay as they are). It
// keeps no font: each call is given the one to draw with, so the context,
// which outlives any render, never points at a render's own font.
struct DrawingContext {
    std::uint8_t* Pixels;
    std::int32_t Width;
    std::int32_t Height;
    std::int64_t Stride;
};

DrawingContext* CreateDrawingContext();
void DeleteDrawingContext(DrawingContext* context);
void SelectRaster(DrawingContext* context, std::uint8_t* pixels, std::int32_t width,
                  std::int32_t height, std::int64_t stride);

// The first raster row that DrawCharacter at row y would touch, so that a
// caller knows which rows stay free of ink. False like DrawCharacter.
bool FindCharacterInkTop(const DrawingContext* context, const GlyphFont& font, std::int32_t y, char character,
                         std::int64_t* top);

// One past the last raster row that DrawCharacter at row y would touch.
bool FindCharacterInkBottom(const DrawingContext* context, const GlyphFont& font, std::int32_t y, char character,
                            std::int64_t* bottom);

// Draws one character in the font with the top-left corner of its character
// cell at (x, y); the baseline lies one ascent of the face below y. False
// when no face is available or the glyph cannot be rendered.
bool DrawCharacter(DrawingContext* context, const GlyphFont& font, std::int32_t x, std::int32_t y, char character);
