// Readers behind the workbook connection: one for ".xlsx" packages (zip of
// XML parts) and one for old binary ".xls" workbooks. Both give the sheet
// names in workbook order and a sheet's cells as the cells show them: text
// as text, numbers as numbers, dates and times as "yyyy-MM-dd" /
// "HH:mm:ss" text, empty cells as null.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace excel {

// One non-empty cell of a sheet (0-based row and column).
struct Cell {
    int row = 0;
    int col = 0;
    QVariant value;
};

// The cells of one sheet as read, in no particular order.
struct SheetCells {
    QVector<Cell> cells;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    QString file() const { return m_file; }
    // Names as the workbook gives them (no '$').
    virtual QStringList sheets() const = 0;
    // Throws db::Error when the sheet's part cannot be read.
    virtual SheetCells readSheet(int index) = 0;
    // readSheet() kept for the last sheet asked for: the import forms read
    // the header first and then the rows of the same sheet.
    const SheetCells& cells(int index) {
        if (index != m_cachedIndex) {
            m_cache = readSheet(index);
            m_cachedIndex = index;
        }
        return m_cache;
    }

protected:
    explicit Workbook(QString file) : m_file(std::move(file)) {}
    QString m_file;

private:
    int m_cachedIndex = -1;
    SheetCells m_cache;
};

// Opens a workbook; the reader is picked by the file's leading bytes (a zip
// package or an old compound document). Throws db::Error naming the file
// when it is missing, unreadable, damaged or not a workbook.
std::unique_ptr<Workbook> openWorkbook(const QString& file);

std::unique_ptr<Workbook> openXlsx(const QString& file);  // throws db::Error
std::unique_ptr<Workbook> openXls(const QString& file);   // throws db::Error

// What a number format shows a number as.
enum class NumberKind { Number, Date, Time, DateTime };
// Kind of a built-in format id (14-22, 45-47 and the East Asian date ids).
NumberKind builtinFormatKind(int id);
// Kind of a format code ("yyyy-mm-dd", "0.00", "h:mm", "[$-804]yyyy\"年\"m\"月\"d\"日\"").
NumberKind formatCodeKind(const QString& code);
// A serial day number as the cell shows it: "yyyy-MM-dd", "HH:mm:ss" or
// "yyyy-MM-dd HH:mm:ss"; an invalid serial gives a null QString.
QString serialToText(double serial, NumberKind kind, bool date1904 = false);

// True when the value is held as a number: an integer of any width, a float
// or a double (text that looks like a number is not).
bool isNumberValue(const QVariant& v);

// "A" for 0, "AA" for 26 ...
QString columnLetters(int col);
// Parses "C5" to row 4, column 2; false when it is no cell reference.
bool parseCellRef(const QString& ref, int* row, int* col);

}  // namespace excel
