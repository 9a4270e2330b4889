// Export of what a grid shows to an .xlsx workbook.
#include "platform/excel/xlsxwriter.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_p.h"
#include "platform/format/gridformat.h"

#include <QDateTime>

namespace ui {

bool DataGrid::exportToXlsx(const QString& path, const QString& sheetName, const ExportProgress& progress) const {
    const QVector<GridColumn*> cols = visibleColumns();
    excel::XlsxSheet sheet;
    sheet.name = sheetName;
    const int charWidth = qMax(1, fontMetrics().averageCharWidth());
    for (const GridColumn* c : cols) {
        excel::XlsxColumn xc;
        xc.caption = c->m_caption;
        xc.numberFormat = excelNumberFormat(c->m_format);
        xc.width = qMax(4.0, double(c->width()) / charWidth);
        sheet.columns << xc;
    }
    // One band row: each run of neighbouring columns of one band.
    if (!m_bands.isEmpty()) {
        QVector<excel::XlsxBand> row;
        for (int i = 0; i < cols.size();) {
            const int band = cols[i]->m_band;
            int j = i + 1;
            while (j < cols.size() && cols[j]->m_band == band) ++j;
            if (band >= 0 && band < m_bands.size()) row.push_back({m_bands[band], i, j - i});
            i = j;
        }
        sheet.bandRows << row;
    }
    // Columns that may hold dates kept as text ("2026-01-15", as the
    // documents keep theirs): written as date cells when they hold nothing
    // else, so the workbook has dates and a program reading it back takes
    // them as such.
    QVector<bool> maybeDates(cols.size(), false);
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn* c = cols[i];
        maybeDates[i] = c->m_fieldIndex >= 0 && m_query && !c->m_checkBox && c->m_format.isEmpty();
    }
    // A cell as written: a number under a number pattern or of a number
    // type, a date under a date pattern, otherwise the text shown.
    auto cellOf = [&](const GridColumn* c, const QVariant& v) -> QVariant {
        if (isDateTimePattern(c->m_format)) {
            const QDateTime dt = v.typeId() == QMetaType::QDate       ? QDateTime(v.toDate(), QTime(0, 0))
                                 : v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                                      : excel::DateTimeOfText(v.toString());
            if (dt.isValid()) return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        double d = 0;
        const bool numberPattern = !c->m_format.isEmpty() && !isDateTimePattern(c->m_format);
        const bool isNumberType = v.typeId() != QMetaType::QString && numericValue(v, &d);
        if ((numberPattern && numericValue(v, &d)) || (isNumberType && c->m_format.isEmpty())) return d;
        const QString t = ui::displayText(v, c->m_format);
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    // One line of the workbook from a row of the query (`queryRow` its place
    // there, for the ticks kept by the grid).
    auto lineOf = [&](const db::Row& r, int queryRow) {
        QVector<QVariant> line;
        line.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn* c = cols[i];
            if (c->m_fieldIndex < 0 || !m_query) {
                line << QVariant();
            } else if (c->m_checkBox) {
                line << (m_model->checked(queryRow, c) ? QStringLiteral("√") : QString());
            } else {
                const QVariant v = r.value(c->m_fieldIndex);
                line << (maybeDates[i] ? v : cellOf(c, v));
            }
        }
        return line;
    };
    // Every row of the list, not only the lines the grid has read so far:
    // a list sorted or filtered in the grid is held whole and written in
    // the order shown; any other is read from the database as it goes.
    const int total = m_model->mapped() || !m_query ? m_model->rowCount() : m_query->recordCount();
    constexpr int kStep = 1000;
    bool cancelled = false;
    auto counted = [&](int done) {
        if (progress && done % kStep == 0 && !progress(done, total)) cancelled = true;
        return !cancelled;
    };
    sheet.rows.reserve(total);
    if (m_model->mapped() || !m_query) {
        for (int line = 0; line < m_model->rowCount() && counted(line); ++line) {
            const int qr = m_model->queryRow(line);
            db::Row r(m_query ? m_query->fieldCount() : 0);
            for (int f = 0; f < r.size(); ++f) r[f] = m_query->value(qr, f);
            sheet.rows << lineOf(r, qr);
        }
    } else {
        int qr = 0;
        m_query->scanRows([&](const db::Row& r) {
            if (!counted(qr)) return false;
            sheet.rows << lineOf(r, qr++);
            return true;
        });
    }
    if (cancelled) return false;
    if (progress) progress(total, total);
    const QVector<bool> dates = excel::WriteDatesAsDates(sheet, maybeDates);
    for (int i = 0; i < cols.size(); ++i)
        if (maybeDates[i] && !dates[i])
            for (QVector<QVariant>& line : sheet.rows) line[i] = cellOf(cols[i], line[i]);
    if (footerVisible()) {
        for (const GridColumn* c : cols) {
            const QString text = c->footerDisplayText();
            const QVariant v = c->m_footerText.isEmpty() && c->m_footerKind != Summary::None ? c->footerValue() : QVariant();
            // The pattern the footer shows its number with (see footerDisplayText).
            QString pattern = c->m_footerFormat;
            if (pattern.isEmpty() && c->m_footerKind != Summary::Count && !isDateTimePattern(c->m_format))
                pattern = c->m_format;
            if (v.isValid() && isPlainNumberPattern(pattern)) {
                sheet.footer << v.toDouble();
                sheet.footerFormats << excelNumberFormat(pattern);
            } else {
                sheet.footer << (text.isEmpty() ? QVariant() : QVariant(text));
                sheet.footerFormats << QString();
            }
        }
    }
    excel::XlsxWriter w(path);
    w.addSheet(sheet);
    if (!w.save()) throw db::Error(w.errorString());
    return true;
}

}  // namespace ui
