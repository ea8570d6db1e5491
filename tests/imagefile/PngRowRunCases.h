#pragma once
// Rasters whose rows repeat in runs of every length the PNG writer treats
// apart, shared by the writer's tests and the Linux case that has pngcheck
// read them.
#include "imagefile/RasterView.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct RowRunCase {
    const char* Name;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    std::int32_t Alignment;
    ChannelOrder Order;
    std::int32_t RunLength;            // each row begins a run of this many equal rows
    std::size_t MinImageDataChunks;
    // Each run's rows the step more than the run's before, so that under Up
    // every changed row but the first is alike: a writer that let zlib refer
    // across what it did not deflate itself would pick the wrong bytes.
    bool EqualSteps = false;
};

// Noise that deflate cannot shrink, with every run of rows equal; the
// padding between rows differs even where the rows are equal.
inline TestRaster MakeRowRunRaster(const RowRunCase& c)
{
    TestRaster raster = MakeTestRaster(c.Width, c.Height, c.BytesPerPixel, c.Alignment);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : raster.Bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const auto rowBytes = static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.BytesPerPixel);
    const std::vector<std::uint8_t> step(raster.Bytes.begin(), raster.Bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes));
    for (std::int32_t y = 0; y < c.Height; ++y) {
        std::uint8_t* row = raster.Bytes.data() + y * raster.Stride;
        const std::int32_t run = y / c.RunLength;
        if (c.EqualSteps)
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<std::uint8_t>((run + 1) * step[i]);
        else
            std::memcpy(row, raster.Bytes.data() + run * c.RunLength * raster.Stride, rowBytes);
    }
    return raster;
}

inline const RowRunCase RowRunCases[] = {
    RowRunCase{"GreyNoRowRepeats", 37, 29, 1, 4, ChannelOrder::RedGreenBlue, 1, 1},
    RowRunCase{"GreyAlphaRunsOfFive", 41, 30, 2, 1, ChannelOrder::RedGreenBlue, 5, 1},
    RowRunCase{"RgbEveryRowRepeatsTheFirst", 61, 23, 3, 4, ChannelOrder::RedGreenBlue, 23, 1},
    RowRunCase{"BgrRunsOfSevenOverManyChunks", 500, 200, 3, 16, ChannelOrder::BlueGreenRed, 7, 3},
    RowRunCase{"BgraNoRowRepeatsOverManyChunks", 300, 60, 4, 4, ChannelOrder::BlueGreenRed, 1, 3},
    RowRunCase{"RgbaRunsOfThree", 33, 90, 4, 1, ChannelOrder::RedGreenBlue, 3, 1},
    RowRunCase{"OneRow", 5, 1, 3, 4, ChannelOrder::BlueGreenRed, 1, 1},
    RowRunCase{"OnePixelWideRunsOfTen", 1, 50, 1, 4, ChannelOrder::RedGreenBlue, 10, 1},
    // zlib shrinks equal rows about a thousandfold: 16 MB of them fill more
    // than one chunk.
    RowRunCase{"OneRunLongerThanAChunk", 2000, 2000, 4, 4, ChannelOrder::BlueGreenRed, 2000, 2},
    // Runs of a megabyte and more between single changed rows, the second
    // with some rows left over beyond whole blocks of 256 KiB.
    RowRunCase{"LongRunsOfEqualSteps", 100, 13924, 3, 4, ChannelOrder::RedGreenBlue, 3481, 1, true},
    RowRunCase{"LongRunsOfWideRows", 3001, 1200, 1, 1, ChannelOrder::BlueGreenRed, 400, 1, true},
    RowRunCase{"BarcodeSizeRunsOfTwoHundred", 444, 307, 3, 4, ChannelOrder::RedGreenBlue, 200, 1},
    RowRunCase{"RowsWiderThanTheFedBlock", 12000, 40, 3, 4, ChannelOrder::RedGreenBlue, 13, 1},
    RowRunCase{"EveryRowRepeatsTheFirstToTheEnd", 1000, 300, 3, 4, ChannelOrder::RedGreenBlue, 300, 1},
    // Rows of 128 bytes with their filter byte: runs one row short of the
    // 4 KiB that the writer encodes itself, and exactly that long.
    RowRunCase{"RunsJustShortOfEncoded", 127, 96, 1, 4, ChannelOrder::RedGreenBlue, 32, 1, true},
    RowRunCase{"RunsJustLongEnoughToEncode", 127, 99, 1, 4, ChannelOrder::RedGreenBlue, 33, 1, true},
    // Zeros after a row's first: none, one, two and three, too few for a
    // copy or just enough, in runs long enough to be encoded.
    RowRunCase{"OneByteRows", 1, 20000, 1, 4, ChannelOrder::RedGreenBlue, 10000, 1, true},
    RowRunCase{"TwoByteRows", 1, 12000, 2, 4, ChannelOrder::RedGreenBlue, 6000, 1, true},
    RowRunCase{"ThreeByteRows", 1, 9000, 3, 1, ChannelOrder::BlueGreenRed, 4500, 1, true},
    RowRunCase{"FourByteRows", 1, 8000, 4, 4, ChannelOrder::BlueGreenRed, 4000, 1, true},
    // Around the longest copy of 258: 257 to 261 zeros after the first, so
    // that what is left after one copy is none, one, two or three.
    RowRunCase{"ZerosOneShortOfALongestCopy", 258, 200, 1, 4, ChannelOrder::RedGreenBlue, 70, 1, true},
    RowRunCase{"ZerosFillALongestCopy", 259, 200, 1, 4, ChannelOrder::RedGreenBlue, 70, 1, true},
    RowRunCase{"ZerosOneBeyondALongestCopy", 130, 200, 2, 4, ChannelOrder::RedGreenBlue, 70, 1, true},
    RowRunCase{"ZerosTwoBeyondALongestCopy", 87, 200, 3, 4, ChannelOrder::BlueGreenRed, 70, 1, true},
    RowRunCase{"ZerosThreeBeyondTwoLongestCopies", 518, 200, 1, 1, ChannelOrder::RedGreenBlue, 70, 1, true},
    // Around deflate's window of 32 KiB, and rows wider than it.
    RowRunCase{"RowsOneShortOfTheWindow", 32767, 9, 1, 4, ChannelOrder::RedGreenBlue, 3, 1, true},
    RowRunCase{"RowsAsWideAsTheWindow", 8192, 9, 4, 4, ChannelOrder::BlueGreenRed, 3, 1, true},
    RowRunCase{"RowsOneBeyondTheWindow", 10923, 9, 3, 4, ChannelOrder::RedGreenBlue, 3, 1, true},
    RowRunCase{"RowsWiderThanTheWindow", 40000, 12, 2, 1, ChannelOrder::RedGreenBlue, 4, 1, true},
};
