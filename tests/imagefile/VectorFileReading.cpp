/*
 * Bridges vector files and the numbers that tests compare. A file is rendered by a command-line
 * program into a PNG, then reduced to one darkness and one alpha value per pixel. Edges found in a
 * pixel row come out in pixels while those computed from a drawing stay in millimetres, so a
 * caller must scale one by the resolution before comparing them.
 */
#include "tests/imagefile/VectorFileReading.h"

#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <algorithm>
#include <sstream>

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string FormatDpi(double dpi)
{
    std::ostringstream text;
    text << dpi;
    return text.str();
}

} // namespace

RenderedPage RenderVectorFile(const std::string& path, double dpi, const std::string& pngPath)
{
    std::string command;
    if (EndsWith(path, ".svg"))
        command = "rsvg-convert -d " + FormatDpi(dpi) + " -p " + FormatDpi(dpi) + " -o " + ShellQuote(pngPath) +
            " " + ShellQuote(path);
    else
        command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pngalpha -r" + FormatDpi(dpi) +
            " -o " + ShellQuote(pngPath) + " " + ShellQuote(path);
    std::string output;
    RenderedPage page{false, 0, 0, {}, {}};
    // The renderer's error stream is joined to its output, and a nonzero exit status leaves Ok
    // false with empty pixel vectors.
    if (RunCommand(command + " 2>&1", &output) != 0)
        return page;
    // The first channel count that the decoder accepts is used; when none is accepted, the page is
    // returned with Ok still false.
    for (std::int32_t channels : {1, 2, 3, 4}) {
        const DecodedImage image = DecodePngFile(pngPath, channels);
        if (!image.Ok)
            continue;
        page = {true, image.Width, image.Height, {}, {}};
        const auto count = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
        page.Darkness.resize(count);
        page.Alpha.assign(count, 255);
        const bool alpha = channels == 2 || channels == 4;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* pixel = &image.Pixels[i * static_cast<std::size_t>(channels)];
            // Alpha is the last of two or four channels, and only the first channel is read as
            // grey. Black at alpha 128 gives grey 127 and darkness 128; a fully clear pixel gives
            // darkness 0.
            const int a = alpha ? pixel[channels - 1] : 255;
            // Over white, as a page would show it.
            const int grey = (pixel[0] * a + 255 * (255 - a)) / 255;
            page.Darkness[i] = static_cast<std::uint8_t>(255 - grey);
            page.Alpha[i] = static_cast<std::uint8_t>(a);
        }
        return page;
    }
    return page;
}

std::vector<double> FindRowEdges(const RenderedPage& page, std::int32_t row)
{
    std::vector<double> edges;
    const std::uint8_t* line = &page.Darkness[static_cast<std::size_t>(row) * static_cast<std::size_t>(page.Width)];
    // An edge is the index of the first pixel after the change: dark pixels 3 to 5 give 3 and 6. A
    // dark run touching the page's side has no edge there.
    for (std::int32_t x = 1; x < page.Width; ++x) {
        const bool before = line[x - 1] >= 128;
        const bool here = line[x] >= 128;
        if (before != here)
            edges.push_back(x);
    }
    return edges;
}

std::vector<double> ExpectedBarEdges(const SymbolDrawing& drawing, double yMm)
{
    std::vector<DrawingRect> crossing;
    // The bottom is exclusive, so a bar ending exactly at yMm does not count as crossing.
    for (const DrawingRect& bar : drawing.Bars)
        if (bar.Top <= yMm && yMm < bar.Top + bar.Height)
            crossing.push_back(bar);
    std::sort(crossing.begin(), crossing.end(),
              [](const DrawingRect& a, const DrawingRect& b) { return a.Left < b.Left; });
    std::vector<double> edges;
    for (const DrawingRect& bar : crossing) {
        edges.push_back(bar.Left);
        edges.push_back(bar.Left + bar.Width);
    }
    return edges;
}

std::vector<double> NumbersAfter(const std::string& text, const std::string& key, std::size_t count)
{
    std::vector<double> numbers;
    const auto at = text.find(key);
    if (at == std::string::npos)
        return numbers;
    std::istringstream rest(text.substr(at + key.size()));
    double number = 0;
    while (numbers.size() < count && rest >> number)
        numbers.push_back(number);
    return numbers;
}
