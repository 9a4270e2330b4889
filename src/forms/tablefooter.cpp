/*
 * Shows a one-row table that mirrors another table's columns and holds its row count and column
 * sums. Widths and horizontal scrolling follow the table through signals, while the figures are
 * recomputed only by refresh(). setCount() and setSum() call it themselves; after rows or cells
 * change, the caller has to.
 */
#include "forms/tablefooter.h"

#include "platform/ui/grid.h"
#include "services/core/formats.h"

#include <QHeaderView>
#include <QScrollBar>

namespace forms {

TableFooter::TableFooter(QTableWidget* table, QWidget* parent) : QTableWidget(parent ? parent : table->parentWidget()), m_table(table) {
    setObjectName(table->objectName() + QStringLiteral("Footer"));
    setRowCount(1);
    setColumnCount(table->columnCount());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int h = verticalHeader()->defaultSectionSize();
    setRowHeight(0, h);
    setFixedHeight(h + 2 * frameWidth());
    // Only the columns present now get an item, and the setters and refresh() use these items
    // unchecked, so a column passed to them must be in this range.
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem;
        item->setForeground(ui::cxStyleRed());
        setItem(0, c, item);
    }
    followWidths();
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { followWidths(); });
    // The footer's own scroll bar is hidden but still moves its contents.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
}

void TableFooter::followWidths() {
    for (int c = 0; c < columnCount() && c < m_table->columnCount(); ++c) setColumnWidth(c, m_table->columnWidth(c));
}

void TableFooter::setCount(int captionColumn, int countColumn, const QString& caption) {
    m_captionColumn = captionColumn;
    m_countColumn = countColumn;
    m_caption = caption;
    refresh();
}

void TableFooter::setSum(int column, const QString& pattern) {
    m_sums.insert(column, pattern);
    item(0, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    refresh();
}

void TableFooter::refresh() {
    followWidths();
    // A negative column leaves out the caption or the count.
    if (m_captionColumn >= 0) item(0, m_captionColumn)->setText(m_caption);
    if (m_countColumn >= 0) item(0, m_countColumn)->setText(QString::number(m_table->rowCount()));
    for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
        double sum = 0;
        for (int r = 0; r < m_table->rowCount(); ++r) {
            const QTableWidgetItem* cell = m_table->item(r, it.key());
            if (!cell) continue;
            // A value under UserRole takes precedence over the cell's text; text that is not a
            // number adds 0. UserRole 2.5 and a plain "3" sum to 5.5, shown as "5.50" without a
            // pattern.
            const QVariant v = cell->data(Qt::UserRole);
            sum += v.isValid() ? v.toDouble() : cell->text().toDouble();
        }
        item(0, it.key())->setText(it.value().isEmpty() ? QString::number(sum, 'f', 2) : FormatFloat(it.value(), sum));
    }
}

QString TableFooter::footerText(int column) const {
    const QTableWidgetItem* i = item(0, column);
    return i ? i->text() : QString();
}

}  // namespace forms

#include "moc_tablefooter.cpp"
