/*
 * Reads the first sheet of a workbook into a grid of typed cells, fits it to a template's columns,
 * and writes its rows in one transaction with a verdict for each. ReadFirstSheet fills a Sheet and
 * ArrangeByLayout reorders it. After that a caller either hands its own steps to RunImport, or
 * lets StageRows park the rows in a scratch table from which ImportStaged later runs the same
 * RunImport. Cells that cannot be read stay in the Sheet as problems, so they refuse their row and
 * not the file. Cancelling or an error before the commit leaves the database as it was.
 */
#include "services/core/importer.h"
#include "platform/format/typednumber.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "data/schema.h"
#include "platform/db/db.h"
#include "platform/excel/excelconn.h"
#include "platform/excel/workbook.h"
#include "services/core/context.h"
#include "services/core/sqlident.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace imports {

namespace {

// The columns a sheet is read in at most, as the workbook connection reads.
constexpr int kMaxColumns = 255;

// A number as the spreadsheet programs show it under the general format:
// integers with all their digits (a code of 16 digits too, as long as a
// double holds it exactly), other numbers with up to 15 significant digits.
QString numberText(double d) {
    // Below 2 to the power of 53 a double holds each whole number exactly, so 20260115.0 gives
    // "20260115" and never an exponent. The 15 digits below turn 0.1 + 0.2 into 0.3.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A footer a grid export writes under its rows: "记录数：5".
bool isCountFooter(const QString& text) {
    // The whole text must match, with a full-width or an ASCII colon, so a remark that merely
    // mentions the count is kept as data.
    static const QRegularExpression re(QStringLiteral("^记录数[：:]\\s*\\d+$"));
    return re.match(text).hasMatch();
}

struct ReadCell {
    Sheet::Kind kind = Sheet::Kind::Empty;
    QString text;
    // Why the cell has no value; set for cells of kind Problem, whose text stays empty.
    QString problem;
    QString textProblem;  // a formula's saved 0, where a field takes text
};

// A formula that gives text whose file holds a number as its result.
QString textAsNumberProblem(const QString& name, double saved) {
    return QStringLiteral("单元格%1的公式结果应为文字，但文件中保存的计算结果是数字%2，"
                          "请在Excel中打开该文件并保存后再导入")
        .arg(name, numberText(saved));
}

// The cell as the imports take it; `name` is its name in the workbook.
ReadCell readCell(const excel::CellValue& v, const QString& name) {
    using K = excel::CellValue::Kind;
    switch (v.kind) {
    case K::Number: {
        // The text the reader gives as shown is preferred; the number is formatted here only when
        // there is none.
        ReadCell c{Sheet::Kind::Number, v.shown.isEmpty() ? numberText(v.value.toDouble()) : v.shown, {}, {}};
        // A saved 0 may be a real result or stand for a text the file does not hold. The cell
        // stays a number, and the doubt is kept beside it for columns that take text.
        if (v.formula && v.value.toDouble() == 0) c.textProblem = textAsNumberProblem(name, 0);
        return c;
    }
    case K::Bool: return {Sheet::Kind::Bool, v.value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
    case K::Date: return {Sheet::Kind::Date, v.value.toString(), {}};
    case K::Error:
        return {Sheet::Kind::Problem, {},
                QStringLiteral("单元格%1的值是错误值%2，不能导入").arg(name, v.value.toString())};
    case K::NoResult: {
        // The formula is quoted in the message only when the reader gave one; otherwise the
        // brackets are left out too.
        const QString f = v.value.toString().trimmed();
        return {Sheet::Kind::Problem, {},
                QStringLiteral("单元格%1的公式%2没有保存计算结果，请在Excel中打开该文件并保存后再导入")
                    .arg(name, f.isEmpty() ? QString() : QStringLiteral("（=") + f + QStringLiteral("）"))};
    }
    case K::TextAsNumber: return {Sheet::Kind::Problem, {}, textAsNumberProblem(name, v.value.toDouble())};
    case K::Text: break;
    }
    const QString t = v.value.toString().trimmed();
    // Text of blanks alone counts as an empty cell, so ReadFirstSheet drops it and it cannot widen
    // the used range.
    return {t.isEmpty() ? Sheet::Kind::Empty : Sheet::Kind::Text, t, {}};
}

// An encrypted workbook of the newer format is a compound document holding
// a stream named "EncryptedPackage" instead of the zip package.
bool isEncryptedPackage(const QString& file) {
    QFile f(file);
    // The whole file is searched in memory, so one above 64 MB is not examined and counts as not
    // encrypted.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(64) << 20)) return false;
    const QByteArray bytes = f.readAll();
    // The signature of a compound document is asked first; a zip package ends here without a
    // search.
    if (!bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return false;
    const QString name = QStringLiteral("EncryptedPackage");
    // Stream names in a compound document are stored as UTF-16, so the search is for two bytes per
    // character.
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

// Why the workbook could not be read, in the user's words, with the
// reader's own account for whoever helps them.
QString readRefusal(const QString& file, const QString& detail) {
    // The reason is chosen by words in the reader's message, compared in lower case; the first
    // match wins. A reworded message in the reader falls through to the last answer, that the file
    // is no workbook.
    QString why;
    const QString d = detail.toLower();
    if (d.contains(QLatin1String("password")) || isEncryptedPackage(file))
        why = QStringLiteral("该文件设有打开密码，请先在Excel中取消密码，保存后再导入。");
    else if (d.contains(QLatin1String("more than")) && d.contains(QLatin1String("cells")))
        why = QStringLiteral("工作表中的数据太多，一次读不完，请把数据分成几个文件导入。");
    else if (d.contains(QLatin1String("damaged")) || d.contains(QLatin1String("fault")) ||
             d.contains(QLatin1String("took")))
        why = QStringLiteral("文件已损坏，不能读取。请在Excel中打开并另存后再导入。");
    else if (d.contains(QLatin1String("memory")))
        why = QStringLiteral("读取该文件需要的内存太多，请把数据分成几个文件导入。");
    else
        why = QStringLiteral("该文件不是Excel工作簿（.xlsx 或 .xls）。");
    return kNotWorkbook + QStringLiteral("\r\n\r\n") + why + QStringLiteral("\r\n\r\n（") + detail +
           QStringLiteral("）");
}

}  // namespace

// ------------------------------------------------------------------- sheet

QString Sheet::text(int row, int column) const {
    if (row < 0 || row >= m_rowNumbers.size() || column < 0 || column >= titles.size()) return {};
    // Cells lie row after row in one list, and the problem maps use the same index. With 5 titles,
    // row 2 and column 3 are at 2 * 5 + 3 = 13. A change of the number of titles would therefore
    // shift all of them, which is why arrange builds a new sheet.
    return m_cells[qsizetype(row) * titles.size() + column];
}

Sheet::Kind Sheet::kind(int row, int column) const {
    if (row < 0 || row >= m_rowNumbers.size() || column < 0 || column >= titles.size()) return Kind::Empty;
    return m_kinds[qsizetype(row) * titles.size() + column];
}

QDate Sheet::date(int row, int column) const {
    const QString t = text(row, column);
    switch (kind(row, column)) {
    // The first ten characters are the day; a time after them is dropped.
    case Kind::Date: return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    case Kind::Text:
    case Kind::Number: return CellDate(t);  // "20260115" as text or as a number
    default: return {};
    }
}

QString Sheet::problem(int row, int column) const {
    if (row < 0 || row >= m_rowNumbers.size() || column < 0 || column >= titles.size()) return {};
    return m_problems.value(qsizetype(row) * titles.size() + column);
}

QString Sheet::textProblem(int row, int column) const {
    // A cell that has no value at all is the graver case, so its problem is told before the doubt
    // about a formula's 0.
    if (const QString p = problem(row, column); !p.isEmpty()) return p;
    if (row < 0 || row >= m_rowNumbers.size() || column < 0 || column >= titles.size()) return {};
    return m_textProblems.value(qsizetype(row) * titles.size() + column);
}

QString Sheet::rowProblem(int row, const QVector<int>& columns) const {
    // Most sheets have neither kind of problem, and then no column needs to be looked at.
    if (m_problems.isEmpty() && m_textProblems.isEmpty()) return {};
    // No columns named means each column that is read. Columns named by the caller are checked
    // even when they are marked as not read.
    if (columns.isEmpty()) {
        for (int c = 0; c < columnCount(); ++c)
            if (isRead(c))
                if (const QString p = cellProblem(row, c); !p.isEmpty()) return p;
        return {};
    }
    for (int c : columns)
        if (const QString p = cellProblem(row, c); !p.isEmpty()) return p;
    return {};
}

void Sheet::setRead(int column, bool read) {
    if (column < 0) return;
    // The list grows as needed, and columns passed over in doing so count as read, since it holds
    // the opposite of `read`.
    if (m_unread.size() <= column) m_unread.resize(column + 1, false);
    m_unread[column] = !read;
}

void Sheet::setTakesText(int column, bool text) {
    if (column < 0) return;
    // Columns that the growth adds in between do not take text until told so.
    if (m_takesText.size() <= column) m_takesText.resize(column + 1, false);
    m_takesText[column] = text;
}

QString Sheet::sheetTitle(int column) const {
    if (column < 0 || column >= titles.size()) return {};
    // After arrange the titles are the template's, and the sheet's own are kept apart for
    // messages. Until then there is only one set.
    return m_sheetTitles.isEmpty() ? titles[column] : m_sheetTitles.value(column);
}

// Finds a heading repeated among the data. With the titles 名称, 单位 and 数量, a row holding 名称 and 单位
// and a blank is one; a row holding 名称 and 5 is not.
bool Sheet::isTitleRow(int row, const QVector<int>& columns) const {
    QVector<int> titled = columns;
    if (titled.isEmpty())
        for (int c = 0; c < columnCount(); ++c) titled << c;
    int asked = 0, repeated = 0;
    for (int c : titled) {
        const QString title = sheetTitle(c);
        if (title.isEmpty()) continue;
        ++asked;
        const QString cell = text(row, c);
        if (cell.isEmpty()) continue;
        // One filled cell that differs from its title makes the row data, however many others
        // agree.
        if (cell != title) return false;
        ++repeated;
    }
    // Two repeated titles are needed, as a single one might be a real value. Where only one column
    // has a title, that one suffices.
    return repeated > 0 && repeated >= std::min(asked, 2);
}

QString Sheet::cellName(int row, int column) const {
    return columnLetters(column) + QString::number(sheetRow(row));
}

QString Sheet::columnLetters(int column) const {
    // Goes back from the present column to the one in the workbook. A template column the sheet
    // lacks is held as -1 and has no letters; without a mapping the column stands for itself.
    const int col = column >= 0 && column < m_sheetColumns.size() ? m_sheetColumns[column] : column;
    return col < 0 ? QString() : excel::columnLetters(col);
}

void Sheet::appendRow(int sheetRow, const QStringList& cells) {
    QVector<Kind> kinds;
    // A row shorter than the titles is filled up with empty cells, so each row takes up the full
    // width.
    for (int c = 0; c < titles.size(); ++c) kinds << (cells.value(c).trimmed().isEmpty() ? Kind::Empty : Kind::Text);
    appendRow(sheetRow, cells, kinds);
}

void Sheet::appendRow(int sheetRow, const QStringList& cells, const QVector<Kind>& kinds, const QStringList& problems) {
    for (int c = 0; c < titles.size(); ++c) {
        const Kind k = kinds.value(c, Kind::Empty);
        // The size of m_cells is the index the cell is about to get, so the problem must be
        // entered before the cell is appended.
        if (k == Kind::Problem)
            m_problems.insert(m_cells.size(), problems.value(c).isEmpty() ? QStringLiteral("单元格不能读取") : problems.value(c));
        // The text of a cell with a problem is dropped, so no half-read value can reach an import.
        m_cells << (k == Kind::Problem ? QString() : cells.value(c).trimmed());
        m_kinds << k;
    }
    m_rowNumbers << sheetRow;
}

// `columns` gives for each new column the present one it comes from, or -1. For columns {2, -1, 0}
// the new row is the old third cell, an empty one and the old first cell. Columns not named are
// lost.
void Sheet::arrange(const QVector<int>& columns, const QStringList& newTitles) {
    // Built beside the old sheet, because the old cells and titles are read until the end and each
    // problem gets a new index.
    Sheet out;
    out.file = file;
    out.sheetName = sheetName;
    out.titles = newTitles;
    out.m_rowNumbers = m_rowNumbers;
    out.m_footerRow = m_footerRow;
    for (int c = 0; c < newTitles.size(); ++c) {
        const int from = columns.value(c, -1);
        const bool have = from >= 0 && from < titles.size();
        // Always traced to the workbook's own column, so a second arrange still gives right cell
        // names.
        out.m_sheetColumns << (have && from < m_sheetColumns.size() ? m_sheetColumns[from] : have ? from : -1);
        out.m_sheetTitles << (have ? sheetTitle(from) : QString());
        out.setTakesText(c, have && takesText(from));
        out.setRead(c, !have || isRead(from));
    }
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < newTitles.size(); ++c) {
            const int from = columns.value(c, -1);
            // For a column without a source this index belongs to another cell; it is used only
            // inside the test below.
            const qsizetype at = qsizetype(r) * titles.size() + from;
            if (from >= 0 && from < titles.size()) {
                // out.m_cells.size() is the new index of the cell, so problems are entered ahead
                // of the append, as in appendRow.
                if (m_kinds[at] == Kind::Problem) out.m_problems.insert(out.m_cells.size(), m_problems.value(at));
                if (const auto t = m_textProblems.constFind(at); t != m_textProblems.constEnd())
                    out.m_textProblems.insert(out.m_cells.size(), *t);
                out.m_cells << m_cells[at];
                out.m_kinds << m_kinds[at];
            } else {
                out.m_cells << QString();
                out.m_kinds << Kind::Empty;
            }
        }
    }
    *this = std::move(out);
}

// Puts back the empty rows that reading left out: sheet rows 2 and 5 become 2, 3, 4 and 5, the
// middle two without values. Rows before the first one held are not added.
Sheet Sheet::withBlankRows() const {
    Sheet out = *this;
    out.m_cells.clear();
    out.m_kinds.clear();
    out.m_problems.clear();
    out.m_textProblems.clear();
    out.m_rowNumbers.clear();
    const int width = columnCount();
    int last = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const int row = sheetRow(r);
        // `last` is 0 until a row was copied, which keeps the space above the first row from being
        // filled.
        for (int gap = last + 1; last > 0 && gap < row; ++gap) {
            for (int c = 0; c < width; ++c) {
                out.m_cells << QString();
                out.m_kinds << Kind::Empty;
            }
            out.m_rowNumbers << gap;
        }
        for (int c = 0; c < width; ++c) {
            const qsizetype at = qsizetype(r) * width + c;
            // Blank rows shift the cells after them, so the problems are entered again under their
            // new indexes.
            if (const auto p = m_problems.constFind(at); p != m_problems.constEnd())
                out.m_problems.insert(out.m_cells.size(), *p);
            if (const auto t = m_textProblems.constFind(at); t != m_textProblems.constEnd())
                out.m_textProblems.insert(out.m_cells.size(), *t);
            out.m_cells << m_cells[at];
            out.m_kinds << m_kinds[at];
        }
        out.m_rowNumbers << row;
        // The next gap is counted from this row's number in the sheet, not from its place in the
        // list.
        last = row;
    }
    return out;
}

// Reads the cells into a flat list, finds the used range, groups them into rows, spreads merged
// values, then takes the first row as titles and the rest as data. A refusal may leave the file
// name and sheet name set, but no rows.
Outcome ReadFirstSheet(const QString& file, Sheet* sheet) {
    *sheet = Sheet();
    sheet->file = file;
    if (!QFileInfo(file).isFile())
        return Outcome::refused(kNotWorkbook + QStringLiteral("\r\n\r\n文件不存在：") + file);
    struct Found {
        // Both count from 0 over the whole sheet, not from the used range.
        int row, col;
        ReadCell cell;
    };
    QVector<Found> cells;
    QVector<excel::CellRange> merged;
    try {
        const std::unique_ptr<excel::Workbook> book = excel::openWorkbook(file);
        const QStringList names = book->sheets();
        if (names.isEmpty())
            return Outcome::refused(kNotWorkbook + QStringLiteral("\r\n\r\n该文件中没有工作表。"));
        sheet->sheetName = names.first();
        book->readCells(
            0,
            [&cells](int row, int col, const excel::CellValue& v) {
                // The reader counts rows from 0, while names of cells and messages count from 1.
                ReadCell c = readCell(v, excel::columnLetters(col) + QString::number(row + 1));
                if (c.kind != Sheet::Kind::Empty) cells.push_back({row, col, std::move(c)});
            },
            [&merged](const excel::CellRange& r) { merged.push_back(r); });
    } catch (const db::Error& e) {
        return Outcome::refused(readRefusal(file, e.message()));
    } catch (const std::bad_alloc&) {
        return Outcome::refused(readRefusal(file, QStringLiteral("not enough memory")));
    }
    // An empty sheet is no error: the caller gets a sheet without titles and rows.
    if (cells.isEmpty()) return Outcome::done();

    // The used range: from the first row and column holding a cell, at most
    // kMaxColumns wide; the first of its rows holds the titles.
    int minRow = INT_MAX, minCol = INT_MAX;
    for (const Found& c : cells) {
        minRow = std::min(minRow, c.row);
        minCol = std::min(minCol, c.col);
    }
    int maxRow = minRow, maxCol = minCol;
    for (const Found& c : cells) {
        // A cell too far to the right counts neither for the width nor for the last row, so one
        // stray cell cannot make the grid huge.
        if (c.col - minCol >= kMaxColumns) continue;
        maxRow = std::max(maxRow, c.row);
        maxCol = std::max(maxCol, c.col);
    }
    const int width = maxCol - minCol + 1;
    // The grouping below only compares a cell with the last row begun, so the cells must come row
    // by row, in whatever order the reader gave them.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Found& a, const Found& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });

    // Rows as read, the merged areas' values in every cell they cover of a
    // row that holds a cell of its own.
    struct Row {
        int number;
        QVector<ReadCell> cells;
    };
    QVector<Row> rows;
    for (const Found& c : cells) {
        // Drops the cells beyond the width limit, for which the row has no place.
        if (c.col > maxCol) continue;
        // A row is begun only by a cell of its own, so blank rows are missing and the numbers may
        // jump.
        if (rows.isEmpty() || rows.back().number != c.row) rows.push_back({c.row, QVector<ReadCell>(width)});
        rows.back().cells[c.col - minCol] = c.cell;
    }
    if (!merged.isEmpty()) {
        // Finds a filled cell by its place in the sheet, the row in the upper bits and the column
        // in the lower 20. The pointers lead into `rows`, so `rows` must not change until the
        // fills are collected.
        QHash<qint64, const ReadCell*> firsts;
        for (const Row& r : rows)
            for (int c = 0; c < width; ++c)
                if (r.cells[c].kind != Sheet::Kind::Empty) firsts.insert((qint64(r.number) << 20) | (c + minCol), &r.cells[c]);
        // Copied first, then filled, so an area's first cell is read before
        // any cell is written.
        QVector<std::tuple<int, int, ReadCell>> fills;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].number == minRow) continue;  // the titles are their own
            for (const excel::CellRange& m : merged) {
                if (rows[i].number < m.firstRow || rows[i].number > m.lastRow) continue;
                // An area's value is in its top left cell. If that is empty or lies outside the
                // used range, there is nothing to spread.
                const ReadCell* first = firsts.value((qint64(m.firstRow) << 20) | m.firstCol);
                if (!first) continue;
                // The area is clipped to the used columns. If A2:A4 is merged and rows 3 and 4
                // have cells in B, both get the value of A2 in A; a row without a cell of its own
                // does not exist here and gets none.
                for (int c = std::max(m.firstCol, minCol); c <= std::min(m.lastCol, maxCol); ++c)
                    if (rows[i].number != m.firstRow || c != m.firstCol) fills.push_back({i, c - minCol, *first});
            }
        }
        for (auto& [i, c, cell] : fills) rows[i].cells[c] = std::move(cell);
    }

    const int titleRow = minRow;
    // Keeps where each column stood, as a table that begins in column C must still be named by C
    // in messages.
    for (int c = 0; c < width; ++c) sheet->m_sheetColumns << minCol + c;
    for (const Row& r : rows) {
        QStringList texts;
        QVector<Sheet::Kind> kinds;
        QStringList problems;
        for (const ReadCell& c : r.cells) {
            texts << c.text;
            kinds << c.kind;
            problems << c.problem;
        }
        // The title row is the lowest in number and so comes first. That order is needed:
        // appendRow takes its width from the titles.
        if (r.number == titleRow) {
            sheet->titles = texts;
            continue;
        }
        // Noted before the append, so the doubts about formulas can be entered under the cells'
        // indexes afterwards.
        const qsizetype first = sheet->m_cells.size();
        sheet->appendRow(r.number + 1, texts, kinds, problems);
        for (int c = 0; c < r.cells.size(); ++c)
            if (!r.cells[c].textProblem.isEmpty()) sheet->m_textProblems.insert(first + c, r.cells[c].textProblem);
    }
    // An export's footer under the last row.
    const int last = sheet->rowCount() - 1;
    if (last >= 0) {
        bool footer = false;
        // One cell with the count is enough to make the last row a footer, and only the last row
        // is asked.
        for (int c = 0; c < sheet->columnCount() && !footer; ++c) footer = isCountFooter(sheet->text(last, c));
        if (footer) {
            // The row's number in the sheet is kept though the row itself goes.
            sheet->m_footerRow = sheet->sheetRow(last);
            const qsizetype keep = qsizetype(last) * sheet->columnCount();
            // The problems of the footer go with its cells; one left behind would belong to no
            // cell, and rowProblem would no longer find the maps empty.
            for (qsizetype i = keep; i < sheet->m_cells.size(); ++i) {
                sheet->m_problems.remove(i);
                sheet->m_textProblems.remove(i);
            }
            sheet->m_cells.resize(keep);
            sheet->m_kinds.resize(keep);
            sheet->m_rowNumbers.resize(last);
        }
    }
    return Outcome::done();
}

// ------------------------------------------------------------------- cells

double CellNumber(const QString& text, bool* ok) {
    bool read = false;
    const double v = excel::cellNumber(QVariant(text), &read);
    // A figure beyond the range a stored figure keeps exact is no figure
    // of a shop's (a barcode in a quantity column).
    const bool good = read && std::fabs(v) <= numbers::kLargestFigure;
    // The caller tells a real 0 from an unread text by `ok` alone, as both give 0.
    if (ok) *ok = good;
    return good ? v : 0.0;
}

QDate CellDate(const QString& text) {
    // This normal form turns full-width digits and signs into ASCII ones, so a date typed in a
    // Chinese input mode reads too.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression digits(QStringLiteral("^\\d+(\\.\\d+)?$"));
    // A bare number is a date only as eight digits: "20260115" reads, while "45000" gives no date
    // and is not taken as a day count.
    if (digits.match(t).hasMatch())
        return t.size() == 8 ? QDate::fromString(t, QStringLiteral("yyyyMMdd")) : QDate();
    // The text was trimmed, so a blank found here stands after the day and begins the time.
    const int cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (cut > 0) t = t.left(cut);
    // All separators become hyphens: "2026年1月15日" turns into "2026-1-15" once 日 is removed, and
    // "2026/1/15" gives the same.
    t.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    t.remove(QStringLiteral("日"));
    t.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    const QStringList parts = t.split(QLatin1Char('-'));
    // The year must come first and have four digits, so "15/1/2026" is refused and not guessed at.
    if (parts.size() != 3 || parts[0].size() != 4) return {};
    bool a = false, b = false, c = false;
    // A part that is no number leaves its flag false, and a day that does not exist, such as 30
    // February, makes the date invalid. Either way the caller gets an invalid date.
    const QDate d(parts[0].toInt(&a), parts[1].toInt(&b), parts[2].toInt(&c));
    return a && b && c ? d : QDate();
}

QVariant NumberValue(double d) {
    // Whole numbers are bound as integers, so 12.0 is handed on as 12. The limit keeps the
    // conversion exact; fractions, larger values and infinities stay doubles.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return QVariant(qint64(d));
    return QVariant(d);
}

QString WithoutTextMark(const QString& text, bool* marked) {
    QString t = text.trimmed();
    // ' and its typographic and full-width forms.
    static const QString marks = QStringLiteral("'\u2018\u2019\uFF07");
    const bool has = !t.isEmpty() && marks.contains(t.front());
    // Only one mark is taken off: ''A becomes 'A.
    if (has) t = t.mid(1).trimmed();
    if (marked) *marked = has;
    return t;
}

QString CellCode(const QString& text) { return WithoutTextMark(text.normalized(QString::NormalizationForm_KC)); }

QString MarkedCell(const QString& text, const QString& title, Verdict* v, bool code) {
    const QString t = text.trimmed();
    // Set only when a mark was found, and then `t` is not empty, so t.front() below is allowed.
    bool marked = false;
    const QString out = code ? WithoutTextMark(t.normalized(QString::NormalizationForm_KC), &marked)
                             : WithoutTextMark(t, &marked);
    // The note shows the sign as it was typed, taken from the text before its normalization.
    if (marked && v) v->note(title + QStringLiteral("开头的“") + t.front() + QStringLiteral("”已去掉"));
    return out;
}

double LineUnitFactor(const QString& goods, const QString& baseUnit, const QString& unit, Verdict* v,
                      bool emptyDiffers) {
    // An empty unit normally means the base unit; with `emptyDiffers` it goes on and fails below.
    if (unit == baseUnit || (unit.isEmpty() && !emptyDiffers)) return 1;
    // An empty unit has no row to look for, so the query is spared and the empty result leads to
    // the same refusal.
    const db::ResultSet aux =
        unit.isEmpty() ? db::ResultSet()
                       : MainDb()->select(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=? and dw_name=? and "
                                                         "coalesce(g_zhxs,0)>0 order by id limit 1"),
                                          {goods, unit});
    if (aux.rows.isEmpty()) {
        if (v) v->fail(Mark::Problem, QStringLiteral("单位不一致"));
        // The 1 only fills the return value here. The verdict carries the failure, so a caller
        // passing none cannot tell it from a real factor.
        return 1;
    }
    const double factor = db::toNumber(db::valueText(aux.rows.front().value(0)));
    // A factor of 12 for 箱 with the base unit 瓶 gives the note 1箱按12瓶计.
    if (v)
        v->note(QStringLiteral("1") + unit + QStringLiteral("按") + QString::number(factor, 'g', 15) + baseUnit +
                QStringLiteral("计"));
    return factor;
}

// Cuts a text to the length its column is declared with: "varchar(30)" keeps 30 characters. An
// unknown table or column, or a type without a length, leaves the text whole.
QString FitColumn(const QString& table, const QString& column, const QString& text) {
    const schema::TableDef* t = schema::FindTable(table);
    const schema::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c) return text;
    static const QRegularExpression length(QStringLiteral("char\\s*\\((\\d+)\\)"));
    const auto m = length.match(QString::fromLatin1(c->type));
    if (!m.hasMatch()) return text;
    return text.left(m.captured(1).toInt());
}

// ------------------------------------------------------------------ counts

QString SummaryText(const Counts& c, bool withCancelled) {
    QString s = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(c.total) + QStringLiteral("条记录") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(c.imported) +
                QStringLiteral("条") + QStringLiteral("\r\n\r\n") + QStringLiteral("失败") +
                QString::number(c.failed) + QStringLiteral("条");
    if (withCancelled) s += QStringLiteral("\r\n\r\n") + QStringLiteral("取消导入") + QString::number(c.cancelled) + QStringLiteral("条");
    return s;
}

// --------------------------------------------------------------------- run

namespace {

// Tells the progress at most every few hundredths of a second; false once
// the user cancelled.
class Ticker {
public:
    // Only a reference to the callback is kept, so it must outlive the ticker.
    Ticker(const Progress& p, int total) : m_progress(p), m_total(total) { m_clock.start(); }
    bool tell(int done, bool force = false) {
        if (!m_progress) return true;
        // Calls in between answer true without asking, so a cancel is noticed at the next call
        // that is due. `force` skips the wait for a last question that must be asked.
        if (!force && m_clock.elapsed() < 40) return true;
        m_clock.restart();
        return m_progress(done, m_total);
    }

private:
    const Progress& m_progress;
    int m_total;
    QElapsedTimer m_clock;
};

// Thrown to leave the transaction's scope without a commit. It is no std::exception, so the
// handler for errors does not take it.
struct Cancelled {};

}  // namespace

QString failureWords(const std::exception& e) {
    const auto* d = dynamic_cast<const db::Error*>(&e);
    if (!d) return QString::fromUtf8(e.what());
    // The statement and the engine's words go to the program's log only.
    qWarning("import: %s", e.what());
    return db::plainMessage(*d);
}

// Checks each row first, outside the transaction, then writes the importable ones inside it. The
// hooks run in the order check, prepare, begin, write, end, and those not set are left out. Rows
// that are refused are only counted as failed; an exception or a cancel gives up the whole run.
RunResult RunImport(const Run& run, const Progress& progress) {
    RunResult r;
    // Both passes move the bar: the checks its first half, the writing the second.
    Ticker ticker(progress, run.count * 2);
    QVector<Verdict> verdicts(run.count);
    if (run.check) {
        for (int i = 0; i < run.count; ++i) {
            // Nothing was written yet, so a cancel in the first pass simply returns.
            if (!ticker.tell(i)) {
                r.cancelled = true;
                r.outcome = Outcome::refused(kRunCancelled, Outcome::Icon::Information);
                return r;
            }
            verdicts[i] = run.check(i);
        }
    }
    // Called once with the verdicts of all rows, before the transaction begins.
    if (run.prepare) run.prepare(verdicts);
    int current = -1;
    try {
        // Ends without a commit when an exception leaves the block, which takes back what begin,
        // write and end did.
        db::Transaction t(MainDb());
        if (run.begin) run.begin();
        for (int i = 0; i < run.count; ++i) {
            if (!ticker.tell(run.count + i)) throw Cancelled{};
            if (!verdicts[i].importable()) continue;
            // Remembered so that the message for an exception can name the row being written.
            current = i;
            Verdict w = run.write ? run.write(i) : Verdict();
            // A refusal from write replaces the check's verdict but does not stop the run, and
            // what that call had already written is not undone here. Otherwise the graver mark
            // stays and the notes of both are joined.
            if (!w.importable()) {
                verdicts[i] = w;
            } else if (verdicts[i].mark == Mark::Ok && w.mark != Mark::Ok) {
                // The notes of the check stay: they tell what was written.
                for (const QString& n : std::as_const(verdicts[i].notes)) w.note(n);
                verdicts[i] = w;
            } else {
                for (const QString& n : std::as_const(w.notes)) verdicts[i].note(n);
            }
        }
        // An error in end or in the commit belongs to no row, so none may be named.
        current = -1;
        if (run.end) run.end(verdicts);
        // Asked without regard to the clock: this is the last chance to cancel before the data is
        // final.
        if (!ticker.tell(run.count * 2, true)) throw Cancelled{};
        t.commit();
    } catch (const Cancelled&) {
        // Verdicts and counts stay empty, as nothing of the run remains.
        r.cancelled = true;
        r.outcome = Outcome::refused(kRunCancelled, Outcome::Icon::Information);
        return r;
    } catch (const std::exception& e) {
        const QString what = failureWords(e);
        QString where;
        if (current >= 0) where = run.rowLabel ? run.rowLabel(current) : QStringLiteral("第%1条记录").arg(current + 1);
        r.outcome = Outcome::failed((where.isEmpty() ? QString() : where + QStringLiteral("导入时出错：")) + what +
                                    QStringLiteral("\r\n\r\n本次导入已全部取消，数据没有任何改动。"));
        return r;
    }
    r.verdicts = verdicts;
    r.counts.total = run.count;
    // Counted from the final verdicts, so a row that passed the check and was refused by write is
    // among the failed.
    for (const Verdict& v : verdicts) (v.importable() ? r.counts.imported : r.counts.failed)++;
    return r;
}

// ------------------------------------------------------- fixed columns

QString ArrangeByLayout(const Layout& layout, Sheet* sheet, QStringList* leftOut) {
    if (leftOut) leftOut->clear();
    // Without rows the sheet is left as it is, not even arranged.
    if (sheet->rowCount() == 0) return {};
    QVector<int> columns;
    QStringList missing;
    // The layout column each sheet column's title names (by the layout's
    // title or another of its titles).
    QHash<int, int> named;
    for (int i = 0; i < layout.titles.size(); ++i) {
        QStringList titles{layout.titles[i]};
        titles += layout.otherTitles.value(i);
        int at = -1;
        for (const QString& t : titles) {
            // The template's own title is tried before its other ones, and the first found decides
            // which column is read.
            if (at < 0) at = sheet->titleColumn(t);
            // All columns bearing one of the titles are noted, also those not chosen, so they can
            // be reported as doubles below. A column claimed by an earlier template title keeps
            // it.
            for (int c = 0; c < sheet->columnCount(); ++c)
                if (sheet->titles[c] == t && !named.contains(c)) named.insert(c, i);
        }
        // Only the first `required` titles must be there, less those the layout allows to be
        // absent; the others become empty columns.
        if (at < 0 && i < layout.required && !layout.mayLack.contains(i)) missing << layout.titles[i];
        columns << at;
    }
    if (missing.isEmpty()) {
        QStringList unplaced, twice;
        // With no `leftOut` the loop does not run. Both lists then stay empty, and the pointer is
        // not followed below.
        for (int c = 0; leftOut && c < sheet->columnCount(); ++c) {
            if (columns.contains(c)) continue;
            if (named.contains(c)) {
                twice << ReadOnceText(*sheet, c, columns[named.value(c)], QStringLiteral("对应模板的同一列"));
                continue;
            }
            if (!sheet->titles[c].isEmpty()) {
                unplaced << sheet->titles[c];
                continue;
            }
            // A column without a title is reported only when it holds something; a blank one is
            // passed over in silence.
            for (int r = 0; r < sheet->rowCount(); ++r)
                if (sheet->kind(r, c) != Sheet::Kind::Empty) {
                    unplaced << QStringLiteral("无标题的") + sheet->columnLetters(c) + QStringLiteral("列");
                    break;
                }
        }
        if (!unplaced.isEmpty())
            *leftOut << QStringLiteral("以下Excel字段不是模板中的字段，不会导入：\r\n") + unplaced.join(QStringLiteral("、"));
        if (!twice.isEmpty())
            *leftOut << QStringLiteral("以下Excel字段的内容不会导入：\r\n") + twice.join(QStringLiteral("\r\n"));
        // Set on the sheet's old columns, as `columns` counts by them; arrange carries the marks
        // over. A missing column is -1 and is ignored.
        for (int i = 0; i < layout.titles.size(); ++i) sheet->setTakesText(columns[i], TitleTakesText(layout.titles[i]));
        sheet->arrange(columns, layout.titles);
        // The unread columns are numbered by the template, so they can be marked only after
        // arrange.
        for (int i : layout.unread) sheet->setRead(i, false);
        return {};
    }
    // Reached when required titles are missing; the sheet has not been changed. An empty title is
    // written out as （空）, so its column can be seen in the list.
    QStringList found;
    for (const QString& t : sheet->titles) found << (t.isEmpty() ? QStringLiteral("（空）") : t);
    return QStringLiteral("Excel文件第一行的标题与模板不一致，缺少：%1。\r\n\r\n"
                          "模板的标题：%2\r\n\r\n文件的标题：%3\r\n\r\n"
                          "请按软件提供的Excel模板整理数据后再导入！")
        .arg(missing.join(QStringLiteral("、")), layout.titles.join(QStringLiteral("、")),
             found.join(QStringLiteral("、")));
}

bool TitleTakesDate(const QString& title) {
    static const QStringList dates = {QStringLiteral("生产日期"), QStringLiteral("有效期至"), QStringLiteral("出生日期"),
                                      QStringLiteral("加入日期")};
    return dates.contains(title);
}

bool TitleTakesText(const QString& title) {
    // Each title that is neither here nor among the dates counts as text. A new number column must
    // be added, or ArrangeByLayout marks it as taking text.
    static const QStringList numbers = {
        QStringLiteral("预设进价"), QStringLiteral("预设售价"), QStringLiteral("一级价格"), QStringLiteral("二级价格"),
        QStringLiteral("三级价格"), QStringLiteral("四级价格"), QStringLiteral("五级价格"), QStringLiteral("零售价"),
        QStringLiteral("最低库存"), QStringLiteral("有效期(月)"), QStringLiteral("期初应付"), QStringLiteral("期初应收"),
        QStringLiteral("转换系数"), QStringLiteral("盘点数量"), QStringLiteral("单价"), QStringLiteral("数量"),
        QStringLiteral("折扣"), QStringLiteral("会员积分"), QStringLiteral("卡内金额"), QStringLiteral("累计消费"),
    };
    return !numbers.contains(title) && !TitleTakesDate(title);
}

QString ReadOnceText(const Sheet& sheet, int column, int readColumn, const QString& sameField) {
    const QString title = sheet.sheetTitle(column), readTitle = sheet.sheetTitle(readColumn);
    const QString letter = sheet.columnLetters(column) + QStringLiteral("列"),
                  readLetter = sheet.columnLetters(readColumn) + QStringLiteral("列");
    // With equal titles the letters alone tell the columns apart. Otherwise both titles are
    // quoted, followed by `sameField` as the reason: C列“品名”（与A列“名称”对应模板的同一列，只导入A列）.
    if (title == readTitle)
        return letter + QStringLiteral("“") + title + QStringLiteral("”（与") + readLetter + QStringLiteral("同名，只导入") +
               readLetter + QStringLiteral("）");
    return letter + QStringLiteral("“") + title + QStringLiteral("”（与") + readLetter + QStringLiteral("“") + readTitle +
           QStringLiteral("”") + sameField + QStringLiteral("，只导入") + readLetter + QStringLiteral("）");
}

QString LeftOutQuestion(const QStringList& paragraphs) {
    // Nothing left out means nothing to ask, which the empty text tells the caller.
    if (paragraphs.isEmpty()) return {};
    return paragraphs.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\n确定要继续导入吗？");
}

// Checks all rows in memory, then replaces the program's earlier staged rows by the new ones in
// one transaction. Refused rows are staged too, with their mark and note, so that they can be
// shown.
StageResult StageRows(const Staging& staging, const Sheet& sheet,
                      const std::function<bool(int row, StagedRow* out)>& check, const Progress& progress) {
    StageResult result;
    QVector<StagedRow> rows;
    rows.reserve(sheet.rowCount());
    Ticker ticker(progress, sheet.rowCount() * 2);
    for (int i = 0; i < sheet.rowCount(); ++i) {
        if (!ticker.tell(i)) {
            result.cancelled = true;
            result.outcome = Outcome::refused(kRunCancelled, Outcome::Icon::Information);
            return result;
        }
        StagedRow row;
        // False means the row is to be passed over, but that is decided only after the tests
        // below.
        const bool staged = check(i, &row);
        // A cell without a value refuses its row, which is shown even when
        // the import would pass it over for what it reads as empty; so does
        // a row of titles, whatever its cells would give.
        const QString problem = sheet.rowProblem(i);
        // A title row gets a fresh verdict in place of the check's; a cell problem is added to the
        // one there is. Only a row with neither may be passed over.
        if (sheet.isTitleRow(i)) row.verdict = Verdict::refused(kTitleRowVerdict);
        else if (!problem.isEmpty()) row.verdict.refuse(problem);
        else if (!staged) continue;
        rows << row;
        ++result.total;
        if (!row.verdict.importable()) ++result.refused;
    }
    try {
        // Table and column names become part of the statement's text and go through a check; the
        // values are bound.
        const QString table = CheckTableName(staging.table);
        db::Transaction t(MainDb());
        // In the same transaction as the inserts, so the earlier rows are lost only when the new
        // ones are complete.
        ExecSQL(QStringLiteral("delete from %1 where %2").arg(table, OwnRows()), OwnParams());
        QString lastSql;
        for (int i = 0; i < rows.size(); ++i) {
            // Stretches the staged rows over the second half of the bar: with 100 sheet rows and
            // 40 staged, row 20 reports 100 + 20 * 100 / 40 = 150 of 200.
            if (!ticker.tell(sheet.rowCount() + i * sheet.rowCount() / std::max<qsizetype>(1, rows.size()))) {
                result.cancelled = true;
                result.outcome = Outcome::refused(kRunCancelled, Outcome::Icon::Information);
                return result;  // rolled back: the earlier staging stays
            }
            const StagedRow& r = rows[i];
            // The four fixed columns stand in the same order as the first four values below, and
            // the row's own pairs follow in both lists. ImportStaged finds the rows again by
            // a_name and a_inst.
            QStringList cols{CheckColumnName(table, staging.markColumn), CheckColumnName(table, staging.noteColumn),
                             QStringLiteral("a_name"), QStringLiteral("a_inst")};
            // The mark is stored as its number, which ImportStaged reads back to decide what may
            // be imported.
            QVariantList params{QString::number(int(r.verdict.mark)), r.verdict.text, CurrentOperatorName,
                                ProgramKey()};
            for (const auto& [c, v] : r.values) {
                cols << CheckColumnName(table, c);
                params << v;
            }
            QStringList marks;
            for (int k = 0; k < cols.size(); ++k) marks << QStringLiteral("?");
            ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    params);
        }
        t.commit();
    } catch (const db::Error& e) {
        // Only the outcome tells of the failure; the counts still hold what the check found.
        result.outcome = Outcome::failed(failureWords(e));
    }
    return result;
}

void ClearStaging(const Staging& staging) {
    // Only rows that OwnRows selects go; those staged by another program under the same operator
    // stay.
    ExecSQL(QStringLiteral("delete from %1 where %2").arg(CheckTableName(staging.table), OwnRows()), OwnParams());
}

QVariant StagedRecord::value(const QString& column) const {
    // Column names are compared without regard to case, and a name not found gives an invalid
    // value, not an error.
    for (int i = 0; i < m_fields->size(); ++i)
        if (m_fields->at(i).compare(column, Qt::CaseInsensitive) == 0) return m_values->value(i);
    return {};
}

QString StagedRecord::text(const QString& column) const { return db::valueText(value(column)); }

double StagedRecord::number(const QString& column) const { return db::toNumber(text(column)); }

// Runs an import from the rows StageRows left. It does not check them anew: the saved mark becomes
// the verdict, and RunImport does the rest.
RunResult ImportStaged(const Staging& staging, const StagedImport& import, const Progress& progress) {
    const QString table = CheckTableName(staging.table);
    const QString mark = CheckColumnName(table, staging.markColumn);
    // Read when the run starts; the rows are the operator's own, so no other
    // program changes them meanwhile.
    const db::ResultSet staged = MainDb()->select(
        QStringLiteral("select * from %1 where %2 order by id").arg(table, OwnRows()), OwnParams());
    if (staged.rows.isEmpty()) {
        RunResult r;
        r.outcome = Outcome::refused(kNoData, Outcome::Icon::Information);
        return r;
    }
    const int markIndex = staged.fieldIndex(mark);
    Run run;
    run.count = staged.rows.size();
    run.check = [&](int i) {
        Verdict v;
        const int m = db::valueText(staged.rows[i].value(markIndex)).toInt();
        // The words were shown at staging, so the verdict is rebuilt without them. Other marks
        // leave the row importable.
        if (m == int(Mark::Refused)) v.refuse(QString());
        else if (m == int(Mark::Problem)) v.fail(Mark::Problem, QString());
        return v;
    };
    run.begin = import.begin;
    run.write = [&](int i) {
        // The record only points into `staged`, so the import's write must not keep it beyond the
        // call.
        const StagedRecord rec(&staged.fields, &staged.rows[i]);
        return import.write ? import.write(rec) : Verdict();
    };
    run.end = [&](const QVector<Verdict>&) {
        if (import.end) import.end();
        // Part of the run's transaction, so the staged rows vanish together with the import's
        // success and are still there after a cancel or an error. Rows that were refused are
        // deleted as well.
        ExecSQL(QStringLiteral("delete from %1 where %2").arg(table, OwnRows()), OwnParams());
    };
    run.rowLabel = [](int i) { return QStringLiteral("第%1条记录").arg(i + 1); };
    // The steps above hold references to locals of this function, which is allowed because
    // RunImport has called them all by the time it returns.
    return RunImport(run, progress);
}

}  // namespace imports
