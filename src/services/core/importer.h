// The import engine every workbook import is built on, without widgets.
//
// Reading: the first sheet in the workbook's own order, its first row as the
// titles, every further non-blank row as data, each cell as trimmed text
// (numbers without a needless ".0", dates as "yyyy-MM-dd", formulas as the
// value they show, merged areas as their value in every cell). Numbers,
// dates and codes are read from that text with full-width digits allowed.
//
// Verdicts: a row is importable (0), importable with a problem (1) or not
// importable (2), with the text the user reads beside it. A failing check
// replaces the verdict unless it is milder than the one the row has.
//
// A run: the rows are judged first, reading only; then every row that passed
// is written inside one write transaction, which may still refuse a row (what
// another program wrote meanwhile) with its verdict. A cancel or a failure
// rolls the whole run back: the database is as it was before.
//
// Two kinds of import use it:
// - fixed columns (`Layout`): the rows are judged when the workbook is read
//   and staged with their verdicts under the operator's name in a staging
//   table the form shows (`StageRows`); the import writes the staged rows
//   that may be imported (`ImportStaged`);
// - mapped columns (catalogueimport.h): the workbook's titles are matched to
//   the fields of the import catalogue and the rows listed with their
//   verdicts.
#pragma once

#include "services/core/outcome.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <functional>

namespace imports {

// ---------------------------------------------------------------- messages
inline const QString kNotWorkbook = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");
inline const QString kVerdictOk = QStringLiteral("可顺利导入");
// The folder beside the programs that holds the templates offered for download.
inline const QString kTemplateFolder = QStringLiteral("模板文件");

// ------------------------------------------------------------------- sheet
// The first sheet of a workbook as the imports read it.
class Sheet {
public:
    QString file;
    QString sheetName;
    QStringList titles;  // the first row, trimmed; a blank title reads as ""

    // How a cell was written.
    enum class Kind : quint8 {
        Empty,
        Text,
        Number,   // text(): the number as the workbook shows it
        Date,     // a number under a date or time format; text(): "yyyy-MM-dd" ...
        Bool,     // text(): "TRUE" or "FALSE"
        Problem,  // no value to take (an error value, a formula without its result); text(): ""
    };

    int rowCount() const { return m_rowNumbers.size(); }
    int columnCount() const { return titles.size(); }
    // The cell as trimmed text; "" outside the sheet.
    QString text(int row, int column) const;
    Kind kind(int row, int column) const;
    // A date in the cell: a date cell, or text as CellDate reads it; a
    // number under no date format is no date (202601 is not a serial day
    // number here), nor is a cell that cannot be read.
    QDate date(int row, int column) const;
    // Why the cell's value cannot be taken, naming the cell ("单元格D5的公式
    // 没有保存计算结果……"); "" for a cell that reads.
    QString problem(int row, int column) const;
    // Why the cell's value cannot be taken as text: problem(), or a formula
    // whose saved result is the number 0, which is what a program that kept
    // no text results saved for a formula giving text (an IF, a reference,
    // a VLOOKUP filled down): "单元格N2的公式结果应为文字，但文件中保存的计算
    // 结果是数字0……". Such a cell reads as "0" where a field takes a number.
    QString textProblem(int row, int column) const;
    // textProblem() for a column that takes text, else problem().
    QString cellProblem(int row, int column) const {
        return takesText(column) ? textProblem(row, column) : problem(row, column);
    }
    // The first problem (cellProblem) among the columns of the row (every
    // column the import reads when none are given); "" when there is none.
    QString rowProblem(int row, const QVector<int>& columns = {}) const;
    // Whether the import reads the column (ArrangeByLayout tells it by the
    // layout's unread columns; every column is read until told): a cell of
    // a column it never reads refuses no row.
    bool isRead(int column) const { return !m_unread.value(column, false); }
    void setRead(int column, bool read);
    // Whether the column holds a field that takes text (ArrangeByLayout
    // tells it by the layout's titles; no column does until told).
    bool takesText(int column) const { return m_takesText.value(column, false); }
    void setTakesText(int column, bool text);
    // The row repeats the titles (the second row of titles under a merged
    // one, a header repeated further down): among the given columns (every
    // column with a title when none are given) its cells are each empty or
    // the title of their column in the workbook, at least two of them (or
    // the one column) holding it. Such a row is no data.
    bool isTitleRow(int row, const QVector<int>& columns = {}) const;
    // The row number the user sees in the workbook.
    int sheetRow(int row) const { return row >= 0 && row < m_rowNumbers.size() ? m_rowNumbers[row] : 0; }
    // The cell's name in the workbook ("D5").
    QString cellName(int row, int column) const;
    // The column's letters in the workbook ("D"); "" for a column the sheet lacks.
    QString columnLetters(int column) const;
    // The column's title in the workbook (after ArrangeByLayout the titles
    // are the layout's); "" for a column the sheet lacks.
    QString sheetTitle(int column) const;
    // The first column whose title is `title`; -1 when none.
    int titleColumn(const QString& title) const { return titles.indexOf(title); }
    // The sheet row of the grid footer ("记录数：5") a program's export wrote
    // under its rows, which is no data; 0 when there was none.
    int footerRow() const { return m_footerRow; }

    // Filled by the reader (and tests): a row of text cells, or of cells of
    // the given kinds (problem texts for the Problem cells).
    void appendRow(int sheetRow, const QStringList& cells);
    void appendRow(int sheetRow, const QStringList& cells, const QVector<Kind>& kinds,
                   const QStringList& problems = {});
    // Keeps the given columns in that order under new titles (-1: a column
    // the sheet lacks, read as empty).
    void arrange(const QVector<int>& columns, const QStringList& newTitles);
    // The sheet with its blank rows between rows put back, as rows of
    // empty cells (an import that judges every row between the first and
    // the last).
    Sheet withBlankRows() const;

private:
    friend Outcome ReadFirstSheet(const QString& file, Sheet* sheet);
    QVector<QString> m_cells;  // row by row, columnCount() a row
    QVector<Kind> m_kinds;
    QHash<qsizetype, QString> m_problems;      // by cell index
    QHash<qsizetype, QString> m_textProblems;  // by cell index: a formula's saved 0
    QVector<int> m_rowNumbers;
    QVector<int> m_sheetColumns;  // the workbook column (0-based) of each column
    QStringList m_sheetTitles;    // the workbook's title of each column; empty: `titles`
    QVector<bool> m_takesText;
    QVector<bool> m_unread;
    int m_footerRow = 0;
};

// Reads the first sheet of the workbook. A file that is no workbook, is
// damaged, protected by a password or too large answers a refusal whose
// text tells the user why; an empty sheet reads as no titles and no rows.
// Every cell of a merged area reads as its first cell; a last row that is
// the grid footer of an export ("记录数：N" in one of its cells) is no data.
Outcome ReadFirstSheet(const QString& file, Sheet* sheet);

// ------------------------------------------------------------------ cells
// A number in a cell: blanks, full-width digits and thousands separators
// where they group thousands ("1,000") allowed; "" is 0. *ok is false for a
// text that is no number ("2,5", "abc", "inf") and for a figure beyond the
// range a stored figure keeps (numbers::kLargestFigure).
double CellNumber(const QString& text, bool* ok = nullptr);
// A date in a text: "yyyy-MM-dd" or with "/" or "." between its parts, with
// or without leading zeros, "yyyyMMdd", "yyyy年M月d日", a time after it,
// full-width digits. Invalid when none (a bare number is no date: a
// workbook's date cells come as dates, see Sheet::date).
QDate CellDate(const QString& text);
// A number as it is stored: whole values as integers.
QVariant NumberValue(double d);
// A code or barcode: full-width letters and digits folded to plain ones,
// without the text mark (WithoutTextMark).
QString CellCode(const QString& text);
// The office program's text mark: an apostrophe typed before a value
// (straight, typographic or full-width), which a program keeps in a cell
// formatted as text. The trimmed text without it; *marked tells whether it
// had one.
QString WithoutTextMark(const QString& text, bool* marked = nullptr);
// The text cut to what the column of the table holds (its declared length);
// unchanged for columns without one.
QString FitColumn(const QString& table, const QString& column, const QString& text);

// ---------------------------------------------------------------- verdicts
enum class Mark { Ok = 0, Problem = 1, Refused = 2 };

struct Verdict {
    Mark mark = Mark::Ok;
    QString text = kVerdictOk;
    // What the import changes of what the row reads (an apostrophe left
    // out, a case counted in boxes): told after the verdict's words
    // ("可顺利导入，1箱按10盒计") as long as the row is importable.
    QStringList notes;

    // A failing check: replaces the verdict unless it is milder.
    void fail(Mark m, const QString& why) {
        if (m < mark) return;
        mark = m;
        m_why = why;
        compose();
    }
    void refuse(const QString& why) { fail(Mark::Refused, why); }
    void note(const QString& what) {
        notes << what;
        compose();
    }
    // The verdict's words with the notes after them ("导入成功" for `done`).
    QString withNotes(const QString& done) const {
        return notes.isEmpty() ? done : done + QStringLiteral("，") + notes.join(QStringLiteral("；"));
    }
    bool importable() const { return mark != Mark::Refused; }
    static Verdict refused(const QString& why) {
        Verdict v;
        v.refuse(why);
        return v;
    }

private:
    void compose() {
        if (mark == Mark::Refused) text = m_why;
        else if (m_why.isEmpty()) text = withNotes(kVerdictOk);
        else text = notes.isEmpty() ? m_why : m_why + QStringLiteral("；") + notes.join(QStringLiteral("；"));
    }
    QString m_why;
};

// A code, barcode, batch number or pack size of a row, named `title`:
// the cell's text without the text mark, which the verdict names
// ("商品编号开头的“'”已去掉") when there was one. `code` folds full-width
// letters and digits as CellCode does.
QString MarkedCell(const QString& text, const QString& title, Verdict* v, bool code = true);

// The verdict of a row that repeats the titles (Sheet::isTitleRow).
inline const QString kTitleRowVerdict = QStringLiteral("该行是标题行（各列的内容与标题相同），不导入");

// How a line of a workbook counts the unit in its row: the goods' base
// unit counts 1; an auxiliary unit of the goods counts its factor (a case
// of 10), the line taken in base units, which the verdict notes
// ("1箱按10盒计"); any other unit is a problem ("单位不一致") and counts 1.
// An empty unit is the base unit unless `emptyDiffers`.
double LineUnitFactor(const QString& goods, const QString& baseUnit, const QString& unit, Verdict* v,
                      bool emptyDiffers = false);

// --------------------------------------------------------------- progress
// Told how far a run is; answers false to cancel it. Called often enough for
// a bar to move, rarely enough not to slow the run.
using Progress = std::function<bool(int done, int total)>;
// Imports of more rows than this show a progress bar with a cancel button.
inline constexpr int kProgressRows = 300;

// ------------------------------------------------------------------ counts
struct Counts {
    int total = 0;      // rows of the run
    int imported = 0;   // rows written
    int failed = 0;     // rows refused
    int cancelled = 0;  // rows left unticked
};
// "导入完毕\r\n\r\n共N条记录\r\n\r\n成功导入N条\r\n\r\n失败N条" and, when
// asked, "\r\n\r\n取消导入N条".
QString SummaryText(const Counts& c, bool withCancelled = false);

// -------------------------------------------------------------------- run
// One run over `count` rows.
struct Run {
    int count = 0;
    // Judges row i before the transaction, reading only. Unset: every row passes.
    std::function<Verdict(int i)> check;
    // After the checks, before the transaction: the slow work of the rows
    // that passed (password hashes ...), so the write lock is held only for
    // the writing. Unset: nothing.
    std::function<void(const QVector<Verdict>&)> prepare;
    // Writes row i inside the transaction; may still refuse it. A thrown
    // error fails the run.
    std::function<Verdict(int i)> write;
    // Inside the transaction before the first row and after the last
    // (numbers settled, staging cleared, verdicts recorded ...).
    std::function<void()> begin;
    std::function<void(const QVector<Verdict>&)> end;
    // "第N行" of row i for the message of a failed run.
    std::function<QString(int i)> rowLabel;
};

struct RunResult {
    Outcome outcome;             // done; refused when cancelled; failed with the error
    bool cancelled = false;
    QVector<Verdict> verdicts;   // one per row (those of a committed run)
    Counts counts;               // of a committed run
};
// Text of a run cancelled by the user.
inline const QString kRunCancelled = QStringLiteral("导入已取消，数据没有任何改动。");

RunResult RunImport(const Run& run, const Progress& progress = {});
// What the user is told of a failure during an import: a database failure
// in plain words (db::plainMessage; the statement goes to the program's log
// only), any other failure by its own text.
QString failureWords(const std::exception& e);

// ------------------------------------------------------- fixed columns
// The columns of a workbook read by position and its template.
struct Layout {
    QString templateFile;  // file name in the template folder
    QStringList titles;    // by position: the template's titles
    int required = 0;      // a sheet must have at least these columns
    // Other titles a column is found by ("生产批号" for "批号", as a
    // window's grid names it), by position; may be shorter.
    QVector<QStringList> otherTitles = {};
    // Positions among the first `required` that a sheet may lack (columns
    // the import does not read, which a window's export may not show).
    QVector<int> mayLack = {};
    // Positions the import never reads: what stands there refuses no row.
    QVector<int> unread = {};
};
// Finds the layout's columns in the sheet by their titles and arranges the
// sheet in the layout's order, so a workbook whose titles are the
// template's reads the same wherever its columns stand (a window's export
// with more columns too); the columns whose titles take text
// (TitleTakesText) are told so. A sheet with rows that lacks one of the
// first `required` titles is refused with the template's titles and the
// workbook's, and nothing is arranged; "" when arranged. `leftOut` gets
// the paragraphs of LeftOutQuestion naming the sheet's columns that are
// dropped: those the layout has no place for (a column without a title
// that holds data by its letter) and a second column of one layout column
// ("C列“商品编号”（与A列同名，只导入A列）").
QString ArrangeByLayout(const Layout& layout, Sheet* sheet, QStringList* leftOut = nullptr);

// Whether a template column of this title takes text: every title but
// those of numbers (prices, quantities, factors, points ...) and dates.
bool TitleTakesText(const QString& title);
// Whether a title takes a date ("生产日期", "出生日期" ...).
bool TitleTakesDate(const QString& title);

// How a second column that gives a field already read is named in the
// question before an import: "C列“商品编号”（与A列同名，只导入A列）", or
// with both titles when they differ.
QString ReadOnceText(const Sheet& sheet, int column, int readColumn, const QString& sameField);

// The question put before an import that leaves out part of a workbook:
// the paragraphs naming what is left out, then whether to go on; "" when
// there is none.
QString LeftOutQuestion(const QStringList& paragraphs);

// Where the rows of a fixed-column import wait with their verdicts.
struct Staging {
    QString table = QStringLiteral("jxc_tempspxf2");
    QString markColumn = QStringLiteral("ts_dzl");
    QString noteColumn = QStringLiteral("ts_note");
};
using ColumnValues = QVector<QPair<QString, QVariant>>;
struct StagedRow {
    Verdict verdict;
    ColumnValues values;  // columns of the staging table (checked against the catalogue)
};

// Judges every row of the sheet (`check` answers false for a row passed
// over) and replaces the operator's staging rows with the rows judged, in
// one short write transaction. Answers the counts read (total, failed).
struct StageResult {
    Outcome outcome;
    bool cancelled = false;
    int total = 0;
    int refused = 0;
};
StageResult StageRows(const Staging& staging, const Sheet& sheet,
                      const std::function<bool(int row, StagedRow* out)>& check, const Progress& progress = {});
// Deletes the operator's staging rows.
void ClearStaging(const Staging& staging);

// A staged row as the import reads it back: its columns by name.
class StagedRecord {
public:
    StagedRecord(const QStringList* fields, const QVector<QVariant>* values) : m_fields(fields), m_values(values) {}
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    double number(const QString& column) const;

private:
    const QStringList* m_fields;
    const QVector<QVariant>* m_values;
};

// Writes the operator's staged rows that may be imported (marks 0 and 1),
// in staging order, in one write transaction: `begin`, `write` for each (it
// may still refuse one), `end`; then the staging rows are deleted. The
// counts: every staged row, the rows written, the rest failed. A run with
// nothing staged answers the refusal kNoData.
struct StagedImport {
    std::function<void()> begin;
    std::function<Verdict(const StagedRecord& row)> write;
    std::function<void()> end;
};
RunResult ImportStaged(const Staging& staging, const StagedImport& import, const Progress& progress = {});

}  // namespace imports
