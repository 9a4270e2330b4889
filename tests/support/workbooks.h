// Workbooks the import tests write: a newer (.xlsx) through the program's
// own writer, an old binary one (.xls) through python3-xlwt.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace testing_support {

using SheetRows = QVector<QVector<QVariant>>;  // first row: the titles

// Writes the rows as the first sheet of a new workbook; the format follows
// the extension. Null values leave the cell empty.
bool writeWorkbook(const QString& path, const SheetRows& rows, const QString& sheetName = QStringLiteral("Sheet1"));
// Several sheets in the given order.
bool writeWorkbook(const QString& path, const QVector<QPair<QString, SheetRows>>& sheets);

}  // namespace testing_support
