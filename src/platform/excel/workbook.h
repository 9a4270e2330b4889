// Readers behind the workbook connection: one for ".xlsx" packages (zip of
// XML parts) and one for old binary ".xls" workbooks. Both give the sheet
// names in workbook order and a sheet's cells as the program that wrote the
// workbook shows them: text as text, numbers as numbers, numbers under a
// date or time format as "yyyy-MM-dd" / "HH:mm:ss" text, booleans as
// booleans, a formula as its saved result, and what cannot be taken as a
// value (an error value, a formula saved without its result) as such;
// empty cells are left out. Merged areas are told apart.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace excel {

// What one cell holds.
struct CellValue {
    enum class Kind : quint8 {
        Text,      // value: the text
        Number,    // value: the number (double)
        Bool,      // value: bool
        Date,      // a number under a date or time format; value: "yyyy-MM-dd", "HH:mm:ss" or both
        Error,     // an error value; value: its code ("#DIV/0!", "#N/A")
        NoResult,  // a formula saved without its result; value: the formula when known ("R3*0.7")
        TextAsNumber,  // a formula that yields text saved with a number as its result; value: that number
    };
    Kind kind = Kind::Text;
    QVariant value;
    // Number: the text its format shows when that is not the plain number
    // (the leading zeros of "000000"); else empty.
    QString shown;
    // The value is the saved result of a formula (a text result some
    // programs save as the number 0 reads as such a number: the imports
    // judge it where a field takes text). Not part of the value: == leaves
    // it out.
    bool formula = false;

    static CellValue text(const QString& t) { return {Kind::Text, t, {}}; }
    static CellValue number(double d, const QString& shown = {}) { return {Kind::Number, d, shown}; }
    static CellValue boolean(bool b) { return {Kind::Bool, b, {}}; }
    static CellValue date(const QString& t) { return {Kind::Date, t, {}}; }
    static CellValue error(const QString& code) { return {Kind::Error, code, {}}; }
    static CellValue noResult(const QString& formula) { return {Kind::NoResult, formula, {}}; }
    static CellValue textAsNumber(double saved) { return {Kind::TextAsNumber, saved, {}}; }
    // The same value, told as a formula's saved result.
    static CellValue ofFormula(CellValue v) {
        v.formula = true;
        return v;
    }
    // The value as a database driver hands a cell over: text, double, bool,
    // or null for an error or a formula without its (right) result.
    QVariant plain() const {
        return kind == Kind::Error || kind == Kind::NoResult || kind == Kind::TextAsNumber ? QVariant() : value;
    }
    bool operator==(const CellValue& o) const { return kind == o.kind && value == o.value && shown == o.shown; }
};

// One non-empty cell of a sheet (0-based row and column).
struct Cell {
    int row = 0;
    int col = 0;
    CellValue value;
};

// A merged area (0-based, both ends included): the first cell holds the
// value, the others show it.
struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
    bool operator==(const CellRange& o) const {
        return firstRow == o.firstRow && firstCol == o.firstCol && lastRow == o.lastRow && lastCol == o.lastCol;
    }
};

// The cells of one sheet as read, in no particular order, and its merged areas.
struct SheetCells {
    QVector<Cell> cells;
    QVector<CellRange> merged;
};

// Receives each non-empty cell of a sheet as it is read.
using CellSink = std::function<void(int row, int col, const CellValue& value)>;
// Receives each merged area of a sheet.
using MergeSink = std::function<void(const CellRange& range)>;

class Workbook {
public:
    virtual ~Workbook() = default;
    QString file() const { return m_file; }
    // Names as the workbook gives them (no '$').
    virtual QStringList sheets() const = 0;
    // Hands every non-empty cell of a sheet to the sink and its merged
    // areas to `merged` (when given); throws db::Error when the sheet cannot
    // be read. Nothing for an unknown index.
    virtual void readCells(int index, const CellSink& sink, const MergeSink& merged = {}) = 0;
    // The cells of a sheet, collected.
    SheetCells readSheet(int index) {
        SheetCells out;
        readCells(
            index, [&out](int row, int col, const CellValue& value) { out.cells.push_back({row, col, value}); },
            [&out](const CellRange& r) { out.merged.push_back(r); });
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
// A number under a format that is no date: the cell as a value. The text
// the format shows goes along where it is not the plain number: an integer
// padded with the zeros of a format such as "000000".
CellValue numberCell(double d, const QString& formatCode);
// A number of a cell under the date or time kind, or the plain number when
// the serial is no date.
CellValue formattedCell(double d, NumberKind kind, const QString& formatCode, bool date1904);
// The text of Excel's built-in format id ("0.00" for 2, "@" for 49); empty
// for ids without a fixed text.
QString builtinFormatCode(int id);
// The text an error value shows by its code in an old workbook (0x07: "#DIV/0!").
QString errorText(int code);

// True when the value is held as a number: an integer of any width, a float
// or a double (text that looks like a number is not).
bool isNumberValue(const QVariant& v);

// "A" for 0, "AA" for 26 ...
QString columnLetters(int col);
// Parses "C5" to row 4, column 2; false when it is no cell reference.
bool parseCellRef(const QString& ref, int* row, int* col);

}  // namespace excel
