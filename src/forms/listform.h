// The base of the list and query forms: a toolbar built from a table of
// buttons, a grid over the form's own query, the system's keys (F2, Enter
// in the search field, double-click on a row), the layout of the grid
// restored on activation and saved from its context menu, the export and
// the printing of what the grid shows, a panel of conditions (search
// fields, combo boxes, a period with its presets) handed to the query as
// bound conditions, an optional detail grid following the current row, an
// optional right asked for on opening, and the reopening of the list after
// an editor has saved.
//
// A form derives from ListFormBase, builds its controls in its constructor
// with the helpers below and describes its list: its statement
// (setListSource, or listSource() when it varies), the table its rows are
// kept in, the controls of its condition panel. Activation (FormActivate,
// run as the form is shown) asks for the right, resets the period, binds
// the grid, restores its layout, runs onActivate() and opens the list;
// closing the form closes its queries. Sorting by a column and the
// conditions are asked of SQL, never applied to rows in memory.
#pragma once

#include "forms/editform.h"
#include "forms/listform_tools.h"
#include "platform/db/db.h"
#include "services/core/sqlident.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodpreset.h"

#include <QBoxLayout>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;

namespace ui {
class DataGrid;
}

class ListFormBase : public ui::BaseDialog {
    Q_OBJECT
public:
    // One entry of a toolbar table: a push button with its control name,
    // caption, the member it is kept in, its handler and an optional icon.
    // An entry without a name is a gap: stretch() pushes what follows to
    // the right, spacing(px) keeps that many pixels free.
    struct Tool {
        const char* name = nullptr;
        QString caption;
        QPushButton** out = nullptr;
        std::function<void()> handler;
        QIcon icon = {};
        int gap = 0;  // entries without a name: pixels, or -1 for a stretch
    };
    static Tool stretch() { return Tool{nullptr, {}, nullptr, {}, {}, -1}; }
    static Tool spacing(int px) { return Tool{nullptr, {}, nullptr, {}, {}, px}; }

    // One entry of a context-menu table; an entry without a name is a
    // separator, layoutItem() the grid-layout entry of the list.
    struct MenuItem {
        const char* name = nullptr;
        QString caption;
        QAction** out = nullptr;
        std::function<void()> handler;
        bool layout = false;
    };
    static MenuItem separator() { return MenuItem{}; }
    static MenuItem layoutItem() { return MenuItem{"btnLayout", {}, nullptr, {}, true}; }

    // One column of the grid: field, caption, width, display format and
    // whether it shows as a check box.
    struct Column {
        QString field;
        QString caption;
        int width = 80;
        QString format = {};
        bool checkBox = false;
    };

    // The period pickers of a query form and the preset button filling them.
    struct Period {
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        ui::PeriodPresetButton* presets = nullptr;
    };

    // The statement of a list and its bound values.
    struct ListSource {
        QString sql;
        QVariantList params;
    };

    ui::DataGrid* grid() const { return m_grid; }
    // The form's own query the grid shows.
    db::Query* listQuery() const { return &m_list; }
    // The detail grid and its query (null without a detail grid).
    ui::DataGrid* detailGrid() const { return m_detailGrid; }
    db::Query* detailQuery() const { return m_detailGrid ? &m_detail : nullptr; }
    // True when the operator was refused on activation: the handlers then
    // do nothing while the form closes.
    bool denied() const { return m_denied; }
    // The form is open to the operator and its list holds rows.
    bool listHasRows() const;
    // The text of a field of the list's current row.
    QString currentValue(const QString& field) const;

    // Run as the form is shown (tests call it directly).
    void FormActivate();
    // Run as the form closes: the list query is closed.
    void FormClose();
    // Opens the list again (reopenList) unless the operator was refused,
    // then puts the cursor on the row whose key field holds `currentKey`.
    void reopen(const QVariant& currentKey = {});
    // The same, staying on the row that is current now.
    void reopenKeepingCurrent();
    // The conditions the panel's controls make now.
    SqlWhere panelConditions() const;
    // Prints what the grid shows (its visible columns, captions, formats and
    // the record count) under `title`, in the preview.
    void printList(const QString& title);

    // The footer under the count column: "记录数：" and the count.
    QString footerText() const;
    // "退出": closes the form.
    void btn_ExitClick() { reject(); }

protected:
    ListFormBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size);

    // -------------------------------------------------------------- building
    // The form's column of rows (margins 12, spacing 10).
    QVBoxLayout* rootLayout() const { return m_root; }
    // A button from a table entry (stored in *out, clicks run the handler).
    QPushButton* makeTool(const Tool& t);
    // The buttons of a table laid out in a row, with gaps.
    void addTools(QBoxLayout* row, std::initializer_list<Tool> tools);
    // A new row of the form holding the table's buttons.
    QHBoxLayout* addToolbar(std::initializer_list<Tool> tools);
    // The "退出" entry every list has.
    Tool exitTool(QPushButton** out);
    // The grid "cxGrid" with its columns under the toolbar, filling the rest
    // of the form; a count footer "记录数：" under `countField` when given.
    // The columns share the grid's width, unless `fitWidth` is false: then
    // they keep their own widths and the grid scrolls sideways (lists of
    // many columns).
    ui::DataGrid* addGrid(std::initializer_list<Column> columns, const QString& countField = {},
                          const QString& objectName = QStringLiteral("cxGrid"), bool fitWidth = true);
    void setColumnsReadOnly();
    // The grid's right-click menu from a table.
    QMenu* addPopupMenu(std::initializer_list<MenuItem> items, const QString& objectName = QStringLiteral("PopupMenu1"));
    // A search field refusing the characters search keys may not hold;
    // Enter in it runs `search` (and does not move on).
    QLineEdit* makeSearchField(const QString& objectName, int maxLength, std::function<void()> search);
    // A caption over a search field and its "查询(F2)" button.
    QVBoxLayout* makeSearchBox(const QString& caption, QLineEdit* field, QPushButton* button);
    // The trimmed, sanitised text of a search field.
    static QString searchText(const QLineEdit* field);
    // The text the list is searched for (in the columns given with
    // setSearch): the search field's, unless the form reads it its own way.
    virtual QString listSearchText() const;
    // Two date pickers and the preset button; the presets reopen the list
    // and every activation resets the pickers to `start` (by default the
    // first of the month up to today). With a column, the period is a
    // condition of the panel: the column's text from the first day to the
    // end of the last.
    Period makePeriod(const QString& fromName, const QString& toName,
                      ui::PeriodPreset start = ui::PeriodPreset::ThisMonth, const QString& column = {});
    // A row holding the period (made by makePeriod first) under its caption:
    // caption, from, "至", to, presets. The form adds what follows it.
    QHBoxLayout* makePeriodRow(const QString& caption);
    // A detail grid under the list, in a splitter: `sql` with one `?` for
    // the master row's `masterField`, read again as the current row moves.
    ui::DataGrid* addDetailGrid(std::initializer_list<Column> columns, const QString& sql, const QString& masterField,
                                const QString& objectName = QStringLiteral("cxGrid2"));
    // The row over the detail grid (empty until a form adds its captions and
    // buttons); null without a detail grid.
    QHBoxLayout* detailBar() const { return m_detailBar; }
    // A panel at the left of the list (a class tree, say), the two sharing
    // the room in a splitter; the panel starts `width` pixels wide.
    void addSidePanel(QWidget* panel, int width);
    // The period's bounds as texts to compare stored dates and times with.
    QString periodFromText() const;
    QString periodToText() const;

    // -------------------------------------------------------------- behaviour
    // The list's statement, the table its rows are edited and deleted in,
    // and the field that names a row (for reopen(currentKey)).
    void setListSource(const QString& sql, const QVariantList& params = {});
    void setListTable(const QString& table, const QString& keyField = QStringLiteral("id"));
    // ---- the condition panel: each control adds a condition on a result
    // column of the list while it holds a value. Line edits: their trimmed,
    // cleaned text; combo boxes: the code behind the chosen item (the
    // all-entries item "-1" adds none) or, without codes, its text; check
    // boxes: while ticked, `value` (1 by default).
    void addCondition(QWidget* control, const QString& column, const QString& op = QStringLiteral("="),
                      const QVariant& value = {});
    // A search field: rows where one of the columns contains its text.
    void setSearch(QLineEdit* field, const QStringList& columns);
    // The right asked for on activation; a refusal shows "您没有权限进行" +
    // `refusal` and closes the form.
    void setOpenRight(std::function<bool()> allowed, const QString& refusal);
    // What F2 does (the list's add, or its search where the search button
    // says "查询(F2)").
    void setF2Action(std::function<void()> action) { m_f2 = std::move(action); }
    // What a double-click on a row does (and Enter on the grid when asked).
    void setRowAction(std::function<void()> action, bool onEnterToo = false);
    // The layout name: restored on activation, saved by the layout entry.
    void setLayoutName(const QString& name) { m_layoutName = name; }
    // Opens an editor in its mode, on the current row for Modify; a save
    // reopens the list on the saved row. Returns the editor's result.
    int openEditor(EditFormBase* editor, EditFormBase::Mode mode);
    template <class T>
    int openEditor(T*& global, EditFormBase::Mode mode) {
        return openEditor(static_cast<EditFormBase*>(ui::ensureForm(global)), mode);
    }
    // Asks for a workbook ("导出到Excel", `name`.xlsx) and writes what the
    // grid shows to it, on a sheet of that name; nothing when the list is
    // empty or the prompt is cancelled.
    void exportList(const QString& name);

    // Hooks: the statement of the list (by default the one set), how it is
    // opened (by default with the panel's conditions), and the form's own
    // resets before it is opened on activation.
    virtual ListSource listSource() const { return m_source; }
    // The connection the list is read through (the main one by default).
    virtual db::Connection* listConnection() const;
    virtual void reopenList();
    virtual void onActivate() {}

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override {}
    void addPressed() override;

private slots:
    void editorSaved(const QVariant& id) { reopen(id); }

private:
    struct PanelCondition {
        QWidget* control;
        QString column;
        QString op;
        QVariant value;
    };
    void reopenDetail();
    QVBoxLayout* m_root = nullptr;
    ui::DataGrid* m_grid = nullptr;
    ui::DataGrid* m_detailGrid = nullptr;
    QHBoxLayout* m_detailBar = nullptr;
    mutable db::Query m_list;
    mutable db::Query m_detail;
    ListSource m_source;
    QString m_table;
    QString m_detailSql;
    QString m_masterField;
    QVector<PanelCondition> m_conditions;
    QLineEdit* m_search = nullptr;
    QStringList m_searchColumns;
    QString m_periodColumn;
    QString m_keyField = QStringLiteral("id");
    QString m_countField;
    QString m_layoutName;
    QString m_refusal;
    std::function<bool()> m_allowed;
    std::function<void()> m_f2;
    std::function<void()> m_rowAction;
    Period m_period;
    // The editors whose saved(id) this list follows, one connection each.
    QHash<const QObject*, QMetaObject::Connection> m_editorLinks;
    ui::PeriodPreset m_periodStart = ui::PeriodPreset::ThisMonth;
    bool m_denied = false;
};
