// Imports whose workbook columns are matched by title to the fields of the
// import catalogue (jxc_import): the column mapping of a run in
// jxc_importchk and the list of the rows to import in jxc_importdata, both
// under the operator's name so that two operators importing at once never
// see or empty each other's rows.
#pragma once

#include "services/core/importer.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace imports {

// The catalogue's fields of a table: (field, title) in catalogue order.
QVector<QPair<QString, QString>> CatalogueFields(const QString& importTable);

// A field under another title than the catalogue's: the title a window's
// list (and so its export) gives the field.
struct OtherTitle {
    QString field;
    QString title;
};

// Replaces the operator's mapping with one row per column of the sheet, in
// its order: the column's title, the catalogue field of that title, or of
// one of `otherTitles` (ticked), or none (unticked).
Outcome WriteMapping(const QString& importTable, const Sheet& sheet, const QVector<OtherTitle>& otherTitles = {});

// What a run leaves out of the workbook `sheet` (the one mapped), told
// before anything is imported: the columns of the operator's mapping that
// are not ticked or name no field, those naming a field an earlier column
// already gives (by their letters: "C列“商品编号”（与A列同名，只导入A列）"),
// and those naming a field of `leftOut` (a field the run's options do not
// read, with why: the card number under automatic numbers). "" when every
// column is read; else the question whether to import without them.
QString LeftOutColumnsText(const Sheet& sheet, const QVector<QPair<QString, QString>>& leftOut = {});
// Deletes the operator's mapping and row list.
void ClearImportRows();

// The sheet with the column each field is read from: the operator's ticked
// mapping rows that name a field; when two name one field the first counts.
class MappedSheet {
public:
    MappedSheet() = default;
    explicit MappedSheet(const Sheet* sheet);  // reads the operator's mapping
    const Sheet* sheet() const { return m_sheet; }
    bool has(const QString& field) const { return m_columns.contains(field.toLower()); }
    // The trimmed cell of the field's column; "" when no column has it.
    QString text(int row, const QString& field) const;
    // The field's title in the workbook ("" when no column has it).
    QString title(const QString& field) const;
    // Why a cell of the row that a field is read from has no value to take
    // (RunListImport refuses the row with it): Sheet::problem, and for a
    // field that takes text (by its catalogue title, TitleTakesText)
    // Sheet::textProblem; "" when all read.
    QString rowProblem(int row) const;
    // The row repeats the titles of the columns read (Sheet::isTitleRow).
    bool isTitleRow(int row) const;
    void set(const QString& field, int column) { m_columns.insert(field.toLower(), column); }
    // The sheet column the field is read from; -1 when none.
    int column(const QString& field) const { return m_columns.value(field.toLower(), -1); }

private:
    bool takesText(const QString& field) const;
    const Sheet* m_sheet = nullptr;
    QHash<QString, int> m_columns;
    mutable std::optional<QSet<QString>> m_numberFields;  // of the catalogue, read when first asked
};

// Replaces the operator's row list: one row per entry (the sheet row and
// what the list shows of it, cut to what the list holds), each ticked as
// asked and pending.
Outcome WriteRowList(const QVector<QPair<int, QString>>& entries, bool ticked);
// The sheet rows of the operator's list with their ticks, in list order.
struct ListedRow {
    qint64 id = 0;
    int sheetRow = 0;  // index into the sheet's rows
    bool ticked = true;
};
// The list rows in order; their sheet rows are those given to WriteRowList.
QVector<ListedRow> ListedRows(const QVector<int>& sheetRows);
// Ticks or unticks every row of the operator's list.
void TickAllRows(bool ticked);

// The list icons.
enum ListIcon { kPending = 1, kImported = 2, kFailed = 3 };
inline const QString kImportedText = QStringLiteral("导入成功");

// Imports the listed rows: unticked ones are counted as cancelled and left
// as they are; the others are judged (a cell of a mapped column without a
// value refuses the row, naming the cell; then `check`, before the
// transaction) and
// written (`write`, inside it) and their verdicts written to the list in the
// same transaction. `begin` runs inside the transaction first; `prepare`
// before the transaction, on the sheet rows that passed the checks. With
// `keepWarnings` a row written with a problem keeps its text and the
// pending icon in the list instead of "导入成功".
RunResult RunListImport(const MappedSheet& sheet, const QVector<ListedRow>& rows,
                        const std::function<Verdict(int sheetRow)>& check,
                        const std::function<Verdict(int sheetRow)>& write, const std::function<void()>& begin,
                        const Progress& progress = {}, bool keepWarnings = false,
                        const std::function<void(const QVector<int>& sheetRows)>& prepare = {});

}  // namespace imports
