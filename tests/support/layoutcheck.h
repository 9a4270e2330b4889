// Checks of a prepared report's layout, shared by the tests of the report
// engine's templates and of the printed documents: bands inside the margins
// and one below the other, every item inside its band, every text inside its
// cell and not clipped, no two texts overlapping, words (batch numbers,
// codes) and the number-and-unit groups of pack sizes never split, no label
// without its value on its line, barcodes whose bars a 203 dpi printer
// draws at least two dots wide, amounts in the amount format, the
// document number in every page's header, the rows per page and their line
// numbers, the summary on the last page.
#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QStringList>

namespace testing_support {

struct LayoutExpect {
    QString docNo;               // every page's header carries it ("" for lists and labels)
    int rowsPerPage = 0;         // every page holds that many data rows (0: not checked)
    int realRows = -1;           // data rows with values, numbered 1.. across the pages (-1: not checked)
    QString seqItem;             // the object printing the line number
    QStringList plainAmounts;    // amounts of the fixture that must never print unformatted
    QStringList mayElide;        // objects allowed to end with an ellipsis
    bool summary = true;         // a summary ends the last page
};

// Adds a test failure for every fault found; `what` names the report.
void checkLayout(const report::Prepared& pr, const report::PageSetup& setup, const LayoutExpect& e, const QString& what);

}  // namespace testing_support
