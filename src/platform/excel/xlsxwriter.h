// Writing ".xlsx" workbooks, as the grids export what they show: one or more
// sheets, each with optional merged band rows above bold column captions,
// then the rows and an optional bold footer row.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace excel {

struct XlsxColumn {
    QString caption;
    // Excel format code for numbers and dates of this column ("0.00",
    // "#,##0.00", "yyyy-mm-dd"); empty: general for numbers, "yyyy-mm-dd"
    // for dates, "yyyy-mm-dd hh:mm:ss" for date-times.
    QString numberFormat;
    // Width in characters; 0 or less sizes the column to its texts.
    double width = 0;
    // Format of the whole column, for what is typed into it later ("@":
    // text, so typed codes keep their leading zeros); empty: general.
    QString columnFormat = {};
};

// A caption over a run of columns in a band row (merged when it spans
// more than one column).
struct XlsxBand {
    QString caption;
    int firstColumn = 0;
    int span = 1;
};

struct XlsxSheet {
    QString name;  // made valid and unique when written (31 characters, no []:*?/\)
    QVector<XlsxColumn> columns;
    QVector<QVector<XlsxBand>> bandRows;  // top band row first; empty: no bands
    // Cell values: numbers (int, double ...) are written as numbers with
    // their column's format, bool as booleans, QDate/QDateTime as dates,
    // everything else as text; null or invalid values leave the cell empty.
    QVector<QVector<QVariant>> rows;
    QVector<QVariant> footer;  // empty: no footer row
    // Number formats of the footer's cells by column (a sum shown as the
    // footer shows it); an empty or missing one takes the column's.
    QStringList footerFormats;
};

class XlsxWriter {
public:
    explicit XlsxWriter(QString path) : m_path(std::move(path)) {}
    void addSheet(const XlsxSheet& sheet) { m_sheets << sheet; }
    // Writes the file; false with a message naming the file when it cannot
    // be written (folder missing, file open in another program ...).
    bool save();
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QVector<XlsxSheet> m_sheets;
    QString m_error;
};

// A date or a date and time kept as text ("yyyy-MM-dd", "yyyy-MM-dd HH:mm",
// "yyyy-MM-dd HH:mm:ss", as the documents and ledgers keep theirs); invalid
// for any other text.
QDateTime DateTimeOfText(const QString& text);
// Of the columns `candidates` (by index) of `sheet`, those whose every value
// that is not empty is a date (QDate, QDateTime or a date kept as text), and
// at least one is, become date columns: their values date cells (QDate, or
// QDateTime where a time is kept) and their number format "yyyy-mm-dd", or
// "yyyy-mm-dd hh:mm:ss" when every value has a time; a column of both keeps
// no format, and each cell shows as it was kept (a day as a day, a moment
// with its time). The other columns are left as they are. Returns which
// columns became date columns.
QVector<bool> WriteDatesAsDates(XlsxSheet& sheet, const QVector<bool>& candidates);

// One sheet in one call: captions, rows, and per-column number formats
// (may be shorter than the captions).
bool writeXlsx(const QString& path, const QString& sheetName, const QStringList& headers,
               const QVector<QVector<QVariant>>& rows, const QStringList& formats = {}, QString* error = nullptr);

}  // namespace excel
