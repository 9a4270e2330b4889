// Export of what a grid shows to an .xlsx workbook.
#include "platform/excel/xlsxwriter.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_p.h"
#include "platform/format/gridformat.h"

namespace ui {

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
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const int qr = m_model->queryRow(r);
        QVector<QVariant> line;
        line.reserve(cols.size());
        for (const GridColumn* c : cols) {
            if (c->m_fieldIndex < 0 || !m_query) {
                line << QVariant();
                continue;
            }
            const QVariant v = m_query->value(qr, c->m_fieldIndex);
            if (c->m_checkBox) {
                line << (m_model->checked(qr, c) ? QStringLiteral("√") : QString());
                continue;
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
            if (v.isValid() && isPlainNumberPattern(pattern))
                sheet.footer << v.toDouble();
            else
                sheet.footer << (text.isEmpty() ? QVariant() : QVariant(text));
        }
    }
    excel::XlsxWriter w(path);
    w.addSheet(sheet);
    if (!w.save()) throw db::Error(w.errorString());
}

}  // namespace ui
