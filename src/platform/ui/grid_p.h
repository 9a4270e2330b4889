// Parts of the data grid: the item model over the query (with the sort
// permutation), the table view, the banded header, the footer row and the
// cell painter.
#pragma once

#include "platform/ui/grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace ui {

// Lines of the grid over the rows of the query. Without a filter or a sort
// line r shows query row r; with one, line r shows query row m_perm[r] and
// m_inv maps a query row to its line (-1 when filtered out). Cells are read
// from the query's result directly: O(1) per cell, nothing kept per row but
// the map.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(DataGrid* grid);
    friend class DataGrid;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    int queryRow(int line) const {
        if (!m_mapped) return line >= 0 && line < m_rows ? line : -1;
        return m_perm.value(line, -1);
    }
    int viewRow(int queryRow) const {
        if (queryRow < 0 || queryRow >= m_rows) return -1;
        return m_mapped ? m_inv.value(queryRow, -1) : queryRow;
    }
    bool mapped() const { return m_mapped; }
    bool checked(int queryRow, const GridColumn* c) const;

    // Full reset: the rows the query has read, one line each, unmapped.
    void resetAll();
    // Rows appended by the query's incremental reading (unmapped lines).
    void appendRows(int first, int last);
    // Rows read while mapped: known, shown at the next remap.
    void noteRows(int rows) { m_rows = qMax(m_rows, rows); }
    // Lines from the grid's filter and sort (column -1 = none). A change of
    // order alone keeps the selection; a change of the lines resets.
    // Returns true when the model was reset.
    bool remap(int sortColumn, Qt::SortOrder order);
    void refreshAll();  // values changed in place

private:
    void sortLines(QVector<int>& lines, int column, Qt::SortOrder order) const;
    DataGrid* m_grid;
    int m_rows = 0;
    bool m_mapped = false;
    QVector<int> m_perm;
    QVector<int> m_inv;
};

// The caption row with an optional band row above it.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(DataGrid* grid, QWidget* parent);
    QSize sizeHint() const override;
    int bandHeight() const;
    bool pressedInBand() const { return m_pressInBand; }
    // The width a section needs to show its caption whole.
    int captionWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    DataGrid* m_grid;
    bool m_pressInBand = false;
};

// The footer row under the lines; follows the widths, order and horizontal
// scrolling of the header.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(DataGrid* grid, QHeaderView* header, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    DataGrid* m_grid;
    QHeaderView* m_header;
};

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(DataGrid* grid);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    DataGrid* m_grid;
};

// Paints check boxes centred and keeps coloured text readable on the
// selection.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid* grid);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DataGrid* m_grid;
};

}  // namespace ui
