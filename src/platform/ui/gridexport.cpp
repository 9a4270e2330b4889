// Export of what a grid shows to an .xlsx workbook.
#include "platform/excel/xlsxwriter.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_p.h"
#include "platform/format/gridformat.h"

#include <QDateTime>

namespace ui {

namespace {

// A date or date and time kept as text: "yyyy-MM-dd", "yyyy-MM-dd HH:mm"
// or "yyyy-MM-dd HH:mm:ss"; invalid for anything else.
QDateTime dateOfText(const QString& t) {
    if (t.size() == 10) return QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (t.size() == 16) return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (t.size() == 19) return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return {};
}

}  // namespace

void DataGrid::exportToXlsx(const QString& path, const QString& sheetName) const {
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
    const int rows = m_model->rowCount();
    // Columns of dates: under a date pattern, or holding nothing but dates
    // kept as text ("2026-01-15", as the documents keep theirs); written as
    // date cells, so the workbook has dates and a program reading it back
    // takes them as such.
    QVector<bool> dates(cols.size(), false);
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn* c = cols[i];
        if (c->m_fieldIndex < 0 || !m_query || c->m_checkBox) continue;
        if (!c->m_format.isEmpty()) {
            dates[i] = isDateTimePattern(c->m_format);
            continue;
        }
        bool any = false, all = true, withTime = false;
        for (int r = 0; r < rows && all; ++r) {
            const QVariant v = m_query->value(m_model->queryRow(r), c->m_fieldIndex);
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                any = true;
                withTime = withTime || (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() != QTime(0, 0));
                continue;
            }
            const QString t = v.toString();
            if (t.isEmpty()) continue;
            all = dateOfText(t).isValid();
            withTime = withTime || t.size() > 10;
            any = true;
        }
        dates[i] = any && all;
        if (dates[i])
            sheet.columns[i].numberFormat = withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    }
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const int qr = m_model->queryRow(r);
        QVector<QVariant> line;
        line.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn* c = cols[i];
            if (c->m_fieldIndex < 0 || !m_query) {
                line << QVariant();
                continue;
            }
            const QVariant v = m_query->value(qr, c->m_fieldIndex);
            if (c->m_checkBox) {
                line << (m_model->checked(qr, c) ? QStringLiteral("√") : QString());
                continue;
            }
            if (dates[i]) {
                const QDateTime dt = v.typeId() == QMetaType::QDate       ? QDateTime(v.toDate(), QTime(0, 0))
                                     : v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                                          : dateOfText(v.toString());
                if (dt.isValid()) {
                    line << (dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt));
                    continue;
                }
            }
            double d = 0;
            const bool numberPattern = !c->m_format.isEmpty() && !isDateTimePattern(c->m_format);
            const bool isNumberType = v.typeId() != QMetaType::QString && numericValue(v, &d);
            if ((numberPattern && numericValue(v, &d)) || (isNumberType && c->m_format.isEmpty())) {
                line << d;
            } else {
                const QString t = ui::displayText(v, c->m_format);
                line << (t.isEmpty() ? QVariant() : QVariant(t));
            }
        }
        sheet.rows << line;
    }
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
}

}  // namespace ui
