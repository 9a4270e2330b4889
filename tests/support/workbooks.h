// Workbooks the import tests write: a newer (.xlsx) through the program's
// own writer, an old binary one (.xls) through python3-xlwt.
#pragma once

#include "services/core/importer.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

namespace testing_support {

using SheetRows = QVector<QVector<QVariant>>;  // first row: the titles

// Writes the rows as the first sheet of a new workbook; the format follows
// the extension. Null values leave the cell empty.
bool writeWorkbook(const QString& path, const SheetRows& rows, const QString& sheetName = QStringLiteral("Sheet1"));
// Several sheets in the given order.
bool writeWorkbook(const QString& path, const QVector<QPair<QString, SheetRows>>& sheets);

// A cell as a case worked by hand writes it: "" empty, "#2.5" the number,
// "=B2@0" a formula and the result the file keeps (after "@"; none when
// nothing follows), anything else the text.
QVariant handCell(const char* text);
// The titles, then each row of hand cells.
SheetRows handSheet(const QVector<QVariant>& titles, const std::vector<std::vector<const char*>>& rows);

// A workbook (a window's export) read back and staged by an import as its
// wizard does: the first sheet arranged by the import's layout, then
// `stage`; the test fails where a step refuses. Answers the operator's
// staged verdicts in staging order, "mark:text" joined by "|".
QString stageWorkbook(const QString& path, const imports::Layout& layout,
                      const std::function<imports::StageResult(const imports::Sheet&)>& stage,
                      const imports::Staging& staging = {});

}  // namespace testing_support
