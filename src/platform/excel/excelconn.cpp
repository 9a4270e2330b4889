/*
 * Turns a small select statement into a result set built from a sheet's cells. select() parses the
 * statement, opens the workbook if needed, finds the sheet by name, lays its cells out as a header
 * plus rows, and then narrows them to the named columns. Along the way it records which sheet row
 * and columns the result came from, and cellAddress() later uses that record to name a cell, so an
 * address refers to the latest select(). close() and setFile() drop both the workbook and that
 * record. cellNumber() stands apart and converts a single value already read.
 */
#include "platform/excel/excelconn.h"

#include "platform/excel/workbook.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace excel {

namespace {

// Counted from the first used column, not from column A: with that at index 2, columns 2 to 256
// are read.
constexpr int kMaxColumns = 255;

// Used for header cells, where a null must give an empty string so that select() can put "F<n>" in
// its place.
QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return db::valueText(v);
}

struct Statement {
    QStringList columns;  // empty for "*"
    QString table;
    bool headerOnly = false;
};

// Splits "a, [b c], d" at the commas outside brackets.
QStringList splitColumns(const QString& list) {
    QStringList out;
    QString cur;
    bool inBracket = false;
    for (const QChar c : list) {
        if (c == QLatin1Char('[')) inBracket = true;
        else if (c == QLatin1Char(']')) inBracket = false;
        if (c == QLatin1Char(',') && !inBracket) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur.trimmed();
    // Brackets come off only after the split, since they are what protects a comma inside a name.
    // An empty piece, as after a trailing comma, stays in the list and parseStatement() refuses
    // it.
    for (QString& s : out)
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) s = s.mid(1, s.size() - 2);
    return out;
}

// Capture 1 is the column list, 2 a bracketed table name, 3 a bare one without blanks or brackets,
// and 4 the "where 1>2" clause. Any other condition fails the match and throws.
Statement parseStatement(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(.+?)\s+from\s+(?:\[([^\]]+)\]|([^\s\[\];]+))\s*(where\s+1\s*>\s*2\s*)?;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        throw db::Error(QStringLiteral("a workbook can only be read with \"select * from [Sheet$]\" "
                                       "(optionally \"where 1>2\"); not understood: %1")
                            .arg(sql.simplified()));
    Statement st;
    const QString cols = m.captured(1).trimmed();
    if (cols != QLatin1String("*")) {
        st.columns = splitColumns(cols);
        for (const QString& c : st.columns)
            if (c.isEmpty())
                throw db::Error(QStringLiteral("an empty column name in the workbook statement: %1").arg(sql.simplified()));
    }
    st.table = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    st.headerOnly = !m.captured(4).isEmpty();
    return st;
}

}  // namespace

Provider providerFor(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("xls") ? Provider::Jet4Xls : Provider::Ace12Xlsx;
}

ExcelConnection::ExcelConnection() = default;
ExcelConnection::~ExcelConnection() = default;

void ExcelConnection::setFile(const QString& fileName) {
    // Closing first makes the next connect() open the new file, since connect() returns early
    // while a workbook is held.
    close();
    m_file = fileName;
    m_provider = providerFor(fileName);
}

QString ExcelConnection::connectionString() const {
    if (m_provider == Provider::Jet4Xls)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_file +
               QStringLiteral(";Extended Properties=excel 8.0;Persist Security Info=False");
    return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + m_file +
           QStringLiteral(";Extended Properties='Excel 12.0;IMEX=1;HDR=YES';Persist Security Info=False;");
}

void ExcelConnection::connect() {
    if (m_book) return;
    // If opening throws, m_book stays empty and the next call tries again.
    m_book = openWorkbook(m_file);
}

QStringList ExcelConnection::sheetNames() {
    connect();
    QStringList out;
    for (const QString& s : m_book->sheets()) out << s + QLatin1Char('$');
    return out;
}

bool ExcelConnection::connected() const { return static_cast<bool>(m_book); }

void ExcelConnection::close() {
    m_book.reset();
    // With -1 here cellAddress() returns an empty string until the next select().
    m_headerRow = -1;
    m_sheetColumns.clear();
}

// Needs an open workbook, so callers run connect() first. Returns -1 when no sheet matches; case
// is ignored.
int ExcelConnection::sheetIndex(const QString& tableName) const {
    QString name = tableName.trimmed();
    // The forms write the names the way the connection lists them: "Sheet1$",
    // or "'My sheet$'" for names with blanks.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    const QStringList sheets = m_book->sheets();
    auto find = [&](const QString& n) {
        for (int i = 0; i < sheets.size(); ++i)
            if (sheets[i].compare(n, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    // "Data$" is looked up as "Data" first, then with its "$" kept, which finds a sheet whose own
    // name ends in "$".
    if (name.endsWith(QLatin1Char('$'))) {
        const int i = find(name.left(name.size() - 1));
        if (i >= 0) return i;
    }
    return find(name);
}

db::ResultSet ExcelConnection::select(const QString& sql, const QVariantList& params) {
    Q_UNUSED(params);
    const Statement st = parseStatement(sql);
    connect();
    const int index = sheetIndex(st.table);
    if (index < 0)
        throw db::Error(QStringLiteral("the workbook \"%1\" has no sheet \"%2\"").arg(m_file, st.table));
    const SheetCells& sheet = m_book->cells(index);

    db::ResultSet rs;
    if (sheet.cells.isEmpty()) {
        // An empty sheet reads as one unnamed column without rows.
        rs.fields << QStringLiteral("F1");
        m_headerRow = 0;
        m_sheetColumns = {0};
    } else {
        // The used range: from the first row and column that hold a cell;
        // at most kMaxColumns columns are read, and only cells within them
        // extend the range downwards.
        int minRow = INT_MAX, minCol = INT_MAX;
        // The smallest column must be known before the second pass, because the column limit is
        // measured from it.
        for (const Cell& c : sheet.cells) {
            minRow = std::min(minRow, c.row);
            minCol = std::min(minCol, c.col);
        }
        int maxRow = minRow, maxCol = minCol;
        for (const Cell& c : sheet.cells) {
            if (c.col - minCol >= kMaxColumns) continue;
            maxRow = std::max(maxRow, c.row);
            maxCol = std::max(maxCol, c.col);
        }
        const int ncols = maxCol - minCol + 1;
        m_headerRow = minRow;
        m_sheetColumns.clear();
        for (int i = 0; i < ncols; ++i) m_sheetColumns << minCol + i;

        QVector<QVariant> header(ncols);
        // With headerOnly the rows stay empty and only the fields are filled.
        if (!st.headerOnly) {
            // Rows without cells all share one row of nulls, so a sheet whose
            // few cells lie far apart costs memory for its cells, not for
            // the area between them.
            const db::Row blank(ncols);
            rs.rows.fill(blank, maxRow - minRow);
        }
        for (const Cell& c : sheet.cells) {
            // Cells beyond the column limit are still in the list; without this check they would
            // index past the end of the header and the rows.
            if (c.col > maxCol) continue;
            if (c.row == minRow) {
                header[c.col - minCol] = c.value.plain();
            } else if (!st.headerOnly) {
                // The row after the header is row 0: with minRow 2 and minCol 1, a cell at row 5,
                // column 3 goes to rows[2][2].
                rs.rows[c.row - minRow - 1][c.col - minCol] = c.value.plain();
            }
        }

        QSet<QString> used;
        for (int i = 0; i < ncols; ++i) {
            QString name = valueText(header[i]).trimmed();
            if (name.isEmpty()) name = QStringLiteral("F%1").arg(i + 1);
            // Names are compared in lower case, against the final names to the left: "Qty", "qty",
            // "Qty" become "Qty", "qty1", "Qty2".
            if (used.contains(name.toLower())) {
                int n = 1;
                while (used.contains((name + QString::number(n)).toLower())) ++n;
                name += QString::number(n);
            }
            used.insert(name.toLower());
            rs.fields << name;
        }
    }

    // Only "*" leaves the list empty, as parseStatement() refuses empty names.
    if (st.columns.isEmpty()) return rs;

    // A column list: pick and order the named columns.
    QVector<int> pick;
    for (const QString& c : st.columns) {
        const int i = rs.fieldIndex(c);
        if (i < 0)
            throw db::Error(QStringLiteral("the sheet \"%1\" of the workbook \"%2\" has no column \"%3\"")
                                .arg(st.table, m_file, c));
        pick << i;
    }
    db::ResultSet out;
    for (int i : pick) out.fields << rs.fields[i];
    out.rows.reserve(rs.rows.size());
    const db::Row blank(pick.size());
    for (const db::Row& row : rs.rows) {
        db::Row r(pick.size());
        bool empty = true;
        for (int k = 0; k < pick.size(); ++k) {
            r[k] = row[pick[k]];
            empty = empty && r[k].isNull();
        }
        out.rows << (empty ? blank : r);  // blank rows stay shared
    }
    // The recorded columns must follow the picked order, or cellAddress() would name the wrong
    // cell: sheet columns {2, 3, 4} with pick {2, 0} become {4, 2}.
    QVector<int> cols;
    for (int i : pick) cols << m_sheetColumns[i];
    m_sheetColumns = cols;
    return out;
}

QString ExcelConnection::cellAddress(int dataRow, int column) const {
    if (m_headerRow < 0 || column < 0 || column >= m_sheetColumns.size() || dataRow < 0) return {};
    // One of the 2 steps over the header row, the other turns a 0-based row into the sheet's
    // 1-based number: header row 0 and data row 3 give row 5.
    return columnLetters(m_sheetColumns[column]) + QString::number(m_headerRow + dataRow + 2);
}

int ExcelConnection::exec(const QString&, const QVariantList&) {
    throw db::Error(QStringLiteral("a workbook is read only"));
}

// Null and blank text count as a good 0, so a caller that must tell an empty cell from a zero has
// to test the value itself.
double cellNumber(const QVariant& value, bool* ok) {
    bool good = true;
    double result = 0.0;
    if (value.isValid() && !value.isNull()) {
        if (isNumberValue(value)) {
            result = value.toDouble();
        } else if (value.typeId() == QMetaType::QString) {
            // Full-width digits and signs ("１２．５") fold to plain ones.
            QString t = value.toString().normalized(QString::NormalizationForm_KC).trimmed();
            // Blanks inside the text go too, so "1 000" reads as 1000.
            t.remove(QLatin1Char(' '));
            // A comma is read only where it groups thousands ("1,000",
            // "12,345.6"): "2,5" is no number, never 25.
            static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
            if (t.contains(QLatin1Char(',')) && !grouped.match(t).hasMatch()) good = false;
            else t.remove(QLatin1Char(','));
            if (good && !t.isEmpty()) {
                result = t.toDouble(&good);
                if (!good || !std::isfinite(result)) {
                    good = false;
                    result = 0.0;
                }
            }
        } else {
            good = false;
        }
    }
    if (ok) *ok = good;
    return result;
}

double cellNumber(const db::Field& field, bool* ok) { return cellNumber(field.value(), ok); }

}  // namespace excel
