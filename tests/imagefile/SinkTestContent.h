#pragma once
#include "imagefile/OutputFormats.h"
#include "tests/support/TestSupport.h"

// A small raster and drawing, enough for every format to write something:
// what the sink tests hand the encoders.
struct TestContent {
    TestRaster Raster = MakeTestRaster(40, 30, 3, 4);
    RasterView View = ViewOfRaster(Raster);
    SymbolDrawing Drawing{31.35, 22.85, "0123456789012", {{3.63, 0, 0.33, 22.85}, {4.29, 0, 0.33, 22.85}}, {}};
    OutputContent Content;

    TestContent()
    {
        Content.Image = &View;
        Content.ImageOptions = ImageWriteOptions{99};
        Content.Drawing = &Drawing;
        Content.DrawingOptions = VectorWriteOptions{true};
    }
};
