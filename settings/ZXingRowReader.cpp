#include "settings/BarRowReader.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace {

ZXing::BarcodeFormat ReaderFormat(Symbology kind)
{
    switch (kind) {
    case Symbology::Ean8:
        return ZXing::BarcodeFormat::EAN8;
    case Symbology::UpcA:
        return ZXing::BarcodeFormat::UPCA;
    case Symbology::UpcE:
        return ZXing::BarcodeFormat::UPCE;
    default:
        return ZXing::BarcodeFormat::EAN13;
    }
}

// The raster is black on white with grey only at the digits' edges, so a
// fixed threshold sees exactly the bars, and it reads the pixels in place,
// where the averaging binarizers first copy the whole image to grey. Rows
// are enough (the bars are always upright), and neither harder searching
// nor a downscaled retry may rescue an image that does not read as it is.
ZXing::DecodeHints MakeDecodeHints(const BarcodeFigures& figures)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ReaderFormat(figures.Kind));
    // An add-on must read back with its symbol; without one, a reader
    // that finds one anyway reads something the image should not hold.
    hints.setEanAddOnSymbol(figures.AddOn.empty() ? ZXing::EanAddOnSymbol::Ignore : ZXing::EanAddOnSymbol::Require);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    return hints;
}

} // namespace

std::string ReadBarRows(const BarRows& rows, const BarcodeFigures& figures)
{
    const ZXing::ImageView view(rows.First, rows.Width, rows.Rows, ZXing::ImageFormat::BGR,
                                static_cast<int>(rows.Stride));
    const ZXing::Result result = ZXing::ReadBarcode(view, MakeDecodeHints(figures));
    return result.isValid() ? result.text() : std::string();
}
