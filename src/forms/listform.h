// The base of the list and query forms: a toolbar built from a table of
// buttons, a grid over one shared query of the data module, the system's
// keys (F2, Enter in the search field, double-click on a row), the layout
// of the grid restored on activation and saved from its context menu, the
// export of what the grid shows, an optional period with its presets, an
// optional right asked for on opening, and the reopening of the list after
// an editor has saved.
//
// A form derives from ListFormBase, builds its controls in its constructor
// with the helpers below, and gives the statement of its list in
// reopenList(). Activation (FormActivate, run as the form is shown) asks
// for the right, resets the period, binds the grid, restores its layout,
// runs onActivate() and opens the list; closing the form closes the query.
#pragma once

#include "forms/listform_tools.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodpreset.h"

#include <QBoxLayout>
#include <QIcon>
#include <QVector>
#include <functional>
#include <initializer_list>

class QAction;
class QDateEdit;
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

    ui::DataGrid* grid() const { return m_grid; }
    // The shared query the grid shows (null before setListQuery).
    db::Query* listQuery() const;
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
    void reopen(const QString& currentKey = {});
    // The same, staying on the row that is current now.
    void reopenKeepingCurrent();
    // For editors that save while their list may or may not exist: reopens
    // the list form when it exists, else refreshes its shared query when it
    // is open (so the data module still follows the change).
    static void ReopenOrRefresh(ListFormBase* form, const QString& queryName, const QString& currentKey = {});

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
    ui::DataGrid* addGrid(std::initializer_list<Column> columns, const QString& countField = {},
                          const QString& objectName = QStringLiteral("cxGrid"));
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
    // Two date pickers and the preset button; the presets reopen the list
    // and every activation resets the pickers to `start` (by default the
    // first of the month up to today).
    Period makePeriod(const QString& fromName, const QString& toName,
                      ui::PeriodPreset start = ui::PeriodPreset::ThisMonth);
    // The period's bounds as texts to compare stored dates and times with.
    QString periodFromText() const;
    QString periodToText() const;

    // -------------------------------------------------------------- behaviour
    // The shared query (by its data-module name) and the field that names a
    // row (for reopen(currentKey)).
    void setListQuery(const QString& queryName, const QString& keyField = {});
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
    // Opens an editor modally with CallerTag set to its mode for the time it
    // is open; returns its result.
    int openEditor(QDialog* editor, const QString& tag);
    template <class T>
    int openEditor(T*& global, const QString& tag) {
        return openEditor(static_cast<QDialog*>(ui::ensureForm(global)), tag);
    }
    // Asks for a workbook ("导出到Excel", `name`.xlsx) and writes what the
    // grid shows to it, on a sheet of that name; nothing when the list is
    // empty or the prompt is cancelled.
    void exportList(const QString& name);

    // Hooks: the statement of the list, and the form's own resets before it
    // is opened on activation.
    virtual void reopenList() = 0;
    virtual void onActivate() {}

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override {}
    void addPressed() override;

private:
    QVBoxLayout* m_root = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QString m_queryName;
    QString m_keyField;
    QString m_countField;
    QString m_layoutName;
    QString m_refusal;
    std::function<bool()> m_allowed;
    std::function<void()> m_f2;
    std::function<void()> m_rowAction;
    QVector<QLineEdit*> m_searchFields;
    Period m_period;
    ui::PeriodPreset m_periodStart = ui::PeriodPreset::ThisMonth;
    bool m_denied = false;
};
