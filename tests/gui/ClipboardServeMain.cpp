// Renders the default barcode at 300 dpi, puts it on the clipboard and keeps
// serving the clipboard until it is killed, so that another program can
// paste it. Writes the rendered pixels as a binary PPM to the path given, to
// compare with what the other program receives, then prints "ready". A
// second argument is the resolution the clipboard's images state (none when
// left out).
#include "app/ClipboardPublish.h"
#include "barcode/RenderBarcode.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool WritePpm(const char* path, const BarcodeImage& image)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = std::fprintf(file, "P6\n%d %d\n255\n", image.Width, image.Height) > 0;
    for (int y = 0; ok && y < image.Height; ++y) {
        const std::uint8_t* row = image.Pixels + y * ImageStride(image.Width);
        for (int x = 0; ok && x < image.Width; ++x) {
            const unsigned char rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
            ok = std::fwrite(rgb, 1, 3, file) == 3;
        }
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: clipboard_serve REFERENCE.ppm [RECORDED-DPI]\n");
        return 2;
    }
    const double recordedDpi = argc == 3 ? std::atof(argv[2]) : 0.0;
    QGuiApplication app(argc, argv);

    // The start settings: 31.35 x 22.85 mm at 100 % zoom, 300 dpi.
    BarcodeImage image{};
    const bool rendered = RenderBarcode(&image, "012345678901", 31.35 * 100 * 0.01, 22.85 * 100 * 0.01, 300.0);
    const bool written = rendered && WritePpm(argv[1], image);
    const bool published = written && PublishClipboardImage(image, recordedDpi);
    if (!published) {
        std::fprintf(stderr, "clipboard_serve: %s failed\n",
                     !rendered ? "rendering" : !written ? "writing the reference" : "publishing");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
