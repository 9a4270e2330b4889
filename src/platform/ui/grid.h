// The grid every list and document form shows its rows in: columns bound to
// the fields of a query with captions, widths, display formats and
// alignment; banded headers; footer summaries; red rows and cells by rules;
// sorting by a click on a caption; editing through the query; layouts saved
// to a file; export of what it shows to a workbook.
//
// Rows are numbered two ways: a "row" is a row of the query (what
// Query::moveTo takes and rules receive); a "view row" is a line of the grid
// as sorted. The grid keeps its current line and the query's cursor
// together both ways.
#pragma once

#include "platform/db/db.h"

#include <QColor>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QSettings;
class QTableView;
class QTimer;

namespace ui {

class DataGrid;
class GridModel;
class GridTableView;
class GridHeader;
class GridFooter;
class GridDelegate;

// The colour of the red text style rows and cells are drawn in.
QColor cxStyleRed();

enum class Summary { None, Sum, Count, Average, Min, Max };

// One column of a grid. Pointers stay valid until the column is removed
// (clearColumns) or the grid is destroyed.
class GridColumn {
public:
    QString fieldName() const { return m_field; }
    int index() const { return m_index; }  // position in the grid's column list
    int visualIndex() const;               // position as shown (after moves)

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int width() const;
    void setWidth(int width);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // Zero means automatic: numbers to the right, everything else to the left.
    Qt::Alignment alignment() const { return m_align; }
    void setAlignment(Qt::Alignment a);
    // Number pattern ("#,0.00;-#,0.00", "0.00%") or date pattern ("yyyy-mm-dd").
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& pattern);
    // The kind of in-cell editor the column asks for ("TcxCurrencyEditProperties"
    // edits numbers); kept for the forms that read it back.
    QString editorKind() const { return m_editorKind; }
    void setEditorKind(const QString& kind) { m_editorKind = kind; }
    // The decimal places a number typed into a cell may have (-1: the six
    // a stored figure keeps) and whether it may carry a minus; a cell
    // typed otherwise is refused naming the column (platform/format/typednumber.h).
    int decimals() const { return m_decimals; }
    void setDecimals(int places) { m_decimals = places; }
    bool negativeAllowed() const { return m_negative; }
    void setNegativeAllowed(bool on) { m_negative = on; }
    // Cells are edited only where the grid is editable and the column is not read-only.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool ro);
    // Shows the field as a check box (bit fields): 1/true checked.
    bool checkBox() const { return m_checkBox; }
    void setCheckBox(bool on);
    // A fixed text colour for the whole column (invalid = normal).
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& c);
    // The band the column sits under (-1 = none).
    int band() const { return m_band; }
    void setBand(int band);

    // Footer: a summary over all rows, shown with the footer pattern (the
    // column's number pattern when empty), or a fixed text.
    Summary footerKind() const { return m_footerKind; }
    void setFooterKind(Summary kind, const QString& pattern = {});
    QString footerFormat() const { return m_footerFormat; }
    void setFooterFormat(const QString& pattern);
    void setSummaryFormat(const QString& pattern) { setFooterFormat(pattern); }
    // A text shown in the footer instead of a summary ("" = none).
    QString footerText() const { return m_footerText; }
    void setFooterText(const QString& text);
    QColor footerColor() const { return m_footerColor; }
    void setFooterColor(const QColor& c);
    // The computed summary (invalid when the column has none or no rows count).
    QVariant footerValue() const;
    // What the footer cell shows.
    QString footerDisplayText() const;

private:
    friend class DataGrid;
    friend class GridModel;
    friend class GridHeader;
    friend class GridFooter;
    friend class GridTableView;
    friend class GridDelegate;
    GridColumn(DataGrid* grid, const QString& field, const QString& caption, int width);
    void changed(bool layout = false) const;
    // allowQuery false: what can be shown without asking the database.
    QVariant footerValueNow(bool allowQuery) const;
    QString footerDisplay(bool allowQuery) const;
    DataGrid* m_grid;
    QString m_field;
    QString m_caption;
    int m_index = -1;
    int m_decimals = -1;
    bool m_negative = true;
    int m_width = 80;
    bool m_visible = true;
    Qt::Alignment m_align;
    QString m_format;
    QString m_editorKind;
    bool m_readOnly = false;
    bool m_checkBox = false;
    QColor m_color;
    int m_band = -1;
    Summary m_footerKind = Summary::None;
    QString m_footerFormat;
    QString m_footerText;
    QColor m_footerColor;
    int m_fieldIndex = -1;  // in the query's result; -1 when absent
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ------------------------------------------------------------ binding
    // Binds the grid to a query (not owned) and switches the query to paged
    // reading: a large result is read a page at a time as the lines are
    // shown, its count and footer totals come from SQL, and the grid's sort
    // and search are handed to the query (ORDER BY and bound conditions on
    // its result columns). A result small enough to be read whole is sorted
    // (numbers by value, Chinese by pinyin) and filtered by the grid itself.
    // Binding another query takes the sort and search back from this one.
    void setQuery(db::Query* q);
    db::Query* query() const { return m_query; }
    // Before setQuery: false reads every result whole (small editing grids).
    void setPagedReading(bool on) { m_paged = on; }

    // ------------------------------------------------------------ columns
    GridColumn* addColumn(const QString& field, const QString& caption = {}, int width = 80);
    // The column bound to a field (without regard to case); null when none.
    GridColumn* column(const QString& field) const;
    GridColumn* columnAt(int index) const { return m_columns.value(index).get(); }
    int columnCount() const { return m_columns.size(); }
    // The visible columns in the order shown.
    QVector<GridColumn*> visibleColumns() const;
    void clearColumns();
    // One column per field of the query, captioned by the field name, for
    // grids that show whatever a statement returns.
    void addColumnsFromQuery();
    void moveColumn(const QString& field, int visualIndex);

    // Bands: a row above the captions spanning the columns of each band.
    int addBand(const QString& caption);
    int bandCount() const { return m_bands.size(); }
    QString bandCaption(int band) const { return m_bands.value(band); }
    void setBandCaption(int band, const QString& caption);

    // ------------------------------------------------------------ look
    void setFooterVisible(bool on);
    bool footerVisible() const;
    // Columns fill the grid's width in proportion to their widths.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_autoWidth; }
    void setRowHeight(int px);
    int rowHeight() const;

    // Text colour rules. A row rule colours every cell of a row, a cell rule
    // one cell; the cell rule wins. The rules get the query and its row.
    using RowRule = std::function<bool(const db::Query& q, int row)>;
    using CellRule = std::function<bool(const db::Query& q, int row, const QString& field)>;
    using ColorRule = std::function<QColor(const db::Query& q, int row, const QString& field)>;
    void setRedRowRule(RowRule rule);
    void setRedCellRule(CellRule rule);
    void setTextColorRule(ColorRule rule);       // invalid colour = no change
    void setBackgroundColorRule(ColorRule rule);  // invalid colour = no change
    // The text colour a cell is drawn in (invalid = the normal colour).
    QColor cellTextColor(int viewRow, const QString& field) const;

    // ------------------------------------------------------------ rows
    int rowCount() const;  // lines the grid shows (rows read so far, as filtered)
    int queryRow(int viewRow) const;
    int viewRow(int queryRow) const;
    // The query row of the current line; -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int queryRow);
    // Query rows of the selected lines (multi-select grids), in view order.
    QVector<int> selectedRows() const;
    void setMultiSelect(bool on);
    // What a cell shows (formatted), by view row.
    QString displayText(int viewRow, const QString& field) const;
    QVariant value(int viewRow, const QString& field) const;

    // ------------------------------------------------------------ sorting
    void setSortingEnabled(bool on) { m_sortingEnabled = on; }
    bool sortingEnabled() const { return m_sortingEnabled; }
    // Sorts the lines by a field; numbers by value, texts in Chinese order
    // (pinyin), empty values first; a paged list in the order of the
    // database (by the column's index where it has one). An empty field
    // removes the sort.
    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort() { sortBy(QString()); }
    QString sortField() const { return m_sortField; }
    // Lists too large to sort in memory sort in the database: with a handler,
    // a click on a caption (and sortBy) only records the sort, shows its
    // indicator and calls the handler, which runs a new statement.
    using SortHandler = std::function<void(const QString& field, Qt::SortOrder order)>;
    void setSortHandler(SortHandler handler) { m_sortHandler = std::move(handler); }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // ------------------------------------------------------------ filter
    // The lines shown are the rows the filter keeps (the query is not run
    // again); footers sum the lines shown. Both filters apply together. A
    // filter function needs every row: a paged list is read whole for it,
    // so large lists hand their conditions to the query instead.
    using RowFilter = std::function<bool(const db::Query& q, int row)>;
    void setFilter(RowFilter filter);  // empty: every row
    // Keeps the rows where any of the fields (of the query, shown or not)
    // contains the text, without regard to case; an empty text keeps all.
    // A paged list is searched by its query.
    void setContainsFilter(const QStringList& fields, const QString& text);
    void clearFilter();  // both filters
    bool hasFilter() const;

    // ------------------------------------------------------------ editing
    void setEditable(bool on);
    bool editable() const { return m_editable; }
    // Called before an edited value is written: may change the value, or
    // return false to drop the edit.
    using EditCheck = std::function<bool(int row, const QString& field, QVariant& value)>;
    void setEditCheck(EditCheck check) { m_editCheck = std::move(check); }
    // Writes a value to a cell through the query (edit, setField, post).
    bool setCellValue(int viewRow, const QString& field, const QVariant& value);

    // ------------------------------------------------------------ layout
    // Column order, widths, visibility and the sort, stored under the
    // settings' current group. Restoring creates columns the settings name
    // and the grid lacks and leaves alone columns the settings do not name.
    void storeLayout(QSettings& s) const;
    void restoreLayout(QSettings& s);
    // The same to and from an .ini file (replaced when saving). Saving
    // throws db::Error when the file cannot be written; restoring a missing
    // file returns false and changes nothing.
    void saveLayoutFile(const QString& path) const;
    bool loadLayoutFile(const QString& path);

    // ------------------------------------------------------------ export
    // Writes what the grid shows (band row, captions, every line of its
    // list in the order shown - also those a paged list has not read yet,
    // read from the database as the writing goes -, visible columns,
    // footer) to an .xlsx workbook; throws db::Error when the file cannot
    // be written. `progress(done, total)` is called every thousand lines and
    // at the end; its false cancels, and nothing is written (false).
    using ExportProgress = std::function<bool(int done, int total)>;
    bool exportToXlsx(const QString& path, const QString& sheetName = QStringLiteral("Sheet1"),
                      const ExportProgress& progress = {}) const;

    // ------------------------------------------------------------ parts
    QTableView* view() const;
    // Shown on a right click (not owned); without one, contextMenuRequested is emitted.
    void setPopupMenu(QMenu* menu);

    // Footer cell text of the column (for forms and tests).
    QString footerText(const QString& field) const;

signals:
    void currentRowChanged(int row);  // query row; -1 when none
    void rowDoubleClicked(int row);
    void enterPressed(int row);
    void cellEdited(int row, const QString& field);
    void contextMenuRequested(const QPoint& globalPos);
    void sortChanged();

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridTableView;
    friend class GridHeader;
    friend class GridFooter;
    friend class GridDelegate;
    void columnChanged(const GridColumn* c, bool layout);
    void resolveFields();
    void queryOpened();
    void queryRowsChanged();
    void queryCounted();
    void queryCursorMoved(int row);
    void viewCurrentChanged(int viewRow);
    void applyView();
    void showSortIndicator();
    // True when the grid sorts and filters its lines itself (the result is
    // held whole); false for a paged list, whose query does it.
    bool memoryView() const;
    bool pushViewToQuery();
    bool needsAllRows() const;
    bool memorySort() const { return !m_sortField.isEmpty() && !m_sortHandler; }
    bool keeps(int row) const;
    void headerClicked(int logical);
    void invalidateFooter();
    // allowQuery: figures the rows in memory do not give are asked of SQL;
    // countNow: a count being read beside the window is counted here.
    void computeFooter(bool allowQuery, bool countNow = true) const;
    // What a paged list's footer asks of the query (db::Query::aggregate),
    // with the footer columns they fill (`at`) and those that show the count.
    QVector<QPair<QString, db::Aggregate>> footerFigures(QVector<int>* at, QVector<int>* counts) const;
    void fitAutoWidth();
    void applyColumnToView(const GridColumn* c);
    void flushCursorSync() const;

    db::Query* m_query = nullptr;
    QVector<QMetaObject::Connection> m_queryConns;
    QVector<std::shared_ptr<GridColumn>> m_columns;
    QStringList m_bands;
    GridModel* m_model = nullptr;
    GridTableView* m_view = nullptr;
    GridHeader* m_header = nullptr;
    GridFooter* m_footer = nullptr;
    QTimer* m_footerTimer = nullptr;
    QTimer* m_cursorTimer = nullptr;
    QPointer<QMenu> m_popup;

    RowRule m_redRow;
    CellRule m_redCell;
    ColorRule m_colorRule;
    ColorRule m_backRule;
    EditCheck m_editCheck;
    RowFilter m_filter;
    SortHandler m_sortHandler;
    QStringList m_containsFields;
    QString m_containsText;
    QVector<int> m_containsIdx;

    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortingEnabled = true;
    bool m_editable = false;
    bool m_autoWidth = false;
    bool m_paged = true;
    bool m_pushing = false;     // handing the sort and search to the query
    bool m_pushedView = false;  // the query holds this grid's sort or search
    bool m_syncing = false;
    bool m_applying = false;
    bool m_fittingWidth = false;
    mutable int m_pendingCursor = -1;  // query row to show as current (deferred)
    mutable bool m_footerDirty = true;
    mutable bool m_footerAwaitsCount = false;  // a count shown blank until it comes
    mutable QVector<QVariant> m_footerValues;
};

}  // namespace ui
