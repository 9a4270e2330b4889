// The footer line of a plain table (a QTableWidget whose rows a window fills
// itself, as where ticks live in the window rather than in the database): a
// one-row strip under the table that follows its column widths and its
// horizontal scrolling, with a count under one column (its caption beside
// it) and sums under others, in the shared red summary style. The window
// calls refresh() after it refilled the table.
#pragma once

#include <QHash>
#include <QString>
#include <QTableWidget>

namespace forms {

class TableFooter : public QTableWidget {
    Q_OBJECT
public:
    // Placed by the caller, usually right under `table` in the same layout.
    explicit TableFooter(QTableWidget* table, QWidget* parent = nullptr);

    // `caption` (e.g. "记录数：") under `captionColumn`, the row count under `countColumn`.
    void setCount(int captionColumn, int countColumn, const QString& caption);
    // The sum of the numbers of `column` (the items' Qt::UserRole value, else
    // their text) in the display pattern (FormatFloat; "" plain).
    void setSum(int column, const QString& pattern = {});
    void refresh();
    // What the footer shows under `column`.
    QString footerText(int column) const;

private:
    void followWidths();
    QTableWidget* m_table;
    int m_captionColumn = -1, m_countColumn = -1;
    QString m_caption;
    QHash<int, QString> m_sums;  // column -> pattern
};

}  // namespace forms
