/*
 * Reads barcodes back from an image by handing zbar an 8-bit grey copy of it; scanPage first
 * renders the report page at the given resolution and then takes the same path.
 */
#include "support/barcodescan.h"

#include <zbar.h>

using namespace zbar;  // in C++ the C interface sits in this namespace

namespace testing_support {

QStringList scanBarcodes(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // zbar wants the rows packed, one byte a pixel.
    QByteArray bytes;
    bytes.reserve(grey.width() * grey.height());
    // QImage pads each row to a multiple of 4 bytes: a 10-pixel row occupies 12, of which 10 are
    // copied.
    for (int y = 0; y < grey.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(grey.width()), unsigned(grey.height()));
    // With no cleanup handler zbar does not free the buffer, so bytes must outlive img.
    zbar_image_set_data(img, bytes.constData(), unsigned(bytes.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner, img) > 0)
        for (const zbar_symbol_t* s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
            found << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return found;
}

QStringList scanPage(const report::Page& page, double dpi) { return scanBarcodes(report::renderPageImage(page, dpi)); }

}  // namespace testing_support
