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
#include <functional>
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

// Receives each non-empty cell of a sheet as it is read.
using CellSink = std::function<void(int row, int col, const QVariant& value)>;

class Workbook {
public:
    virtual ~Workbook() = default;
    QString file() const { return m_file; }
    // Names as the workbook gives them (no '$').
    virtual QStringList sheets() const = 0;
    // Hands every non-empty cell of a sheet to the sink; throws db::Error
    // when the sheet's part cannot be read. Nothing for an unknown index.
    virtual void readCells(int index, const CellSink& sink) = 0;
    // The cells of a sheet, collected.
    SheetCells readSheet(int index) {
        SheetCells out;
        readCells(index, [&out](int row, int col, const QVariant& value) { out.cells.push_back({row, col, value}); });
        return out;
    }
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
//
// Workbooks come from outside, so they are parsed in a helper process of
// our own (readerProgram()) under a time and memory limit: a file that
// makes a parser loop, exhaust memory or crash fails its reading with a
// message, and the program goes on. The sheet names are read at opening,
// each sheet's cells when it is asked for.
std::unique_ptr<Workbook> openWorkbook(const QString& file);
// The same reading done in this process (the helper itself, benchmarks).
std::unique_ptr<Workbook> openWorkbookInProcess(const QString& file);

// Limits of one reading in the helper process.
struct ReaderLimits {
    int timeoutMs = 120000;                   // wall time of one reading
    qint64 memoryBytes = qint64(4) << 30;     // address space of the helper
    // Cells one sheet may hand over (0: no limit): the program holds what
    // it is given, so a sheet of millions of cells is refused in words.
    qint64 maxCells = 4000000;
};
void setReaderLimits(const ReaderLimits& limits);
ReaderLimits readerLimits();
// The helper program: "xlsread" in the folder of the running program
// unless set.
void setReaderProgram(const QString& path);
QString readerProgram();

// The helper's main routine: "xlsread <file> [<sheet index>]" writes the
// sheet names (and that sheet's cells) or the reading's error to standard
// output. Returns the process's exit code.
int runReaderProcess(int argc, char** argv);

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
