// Reading printed barcodes back, as a shop's scanner would: a page rendered
// at a printer's resolution is handed to the zbar scanner library.
#pragma once

#include "platform/report/report.h"

#include <QImage>
#include <QStringList>

namespace testing_support {

// The data of every barcode zbar finds in the image.
QStringList scanBarcodes(const QImage& image);

// The page as a printer of `dpi` prints it (each module a whole number of
// dots), read back.
QStringList scanPage(const report::Page& page, double dpi);

}  // namespace testing_support
