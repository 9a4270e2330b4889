// The base of the query forms: one or more views of a statement (a view is
// the form's own query, the grid showing it and the statement it is opened
// with), their criteria (warehouse choices under the operator's scoping, a
// period with its presets, search fields), the toolbar rows, F2 running the
// current view's search, and the printing and export of what a view shows.
//
// A query form derives from QueryFormBase, builds its criteria, toolbars and
// views in its constructor, gives each view its statement (setSource) and
// resets its criteria in onActivate(), run as the form is shown. A view is
// opened with its statement as it stands (its order is the statement's);
// the grid pages through large results and asks SQL for counts and totals.
#pragma once

#include "platform/db/db.h"
#include "services/core/liststatement.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/periodpreset.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace forms {

// A statement and its bound values, with how its count and totals are read.
using QuerySource = ListStatement;

// One list of a query form.
class QueryView : public QObject {
    Q_OBJECT
public:
    QueryView(ui::DataGrid* grid, QObject* parent);

    ui::DataGrid* grid() const { return m_grid; }
    db::Query* query() { return &m_query; }
    const db::Query* query() const { return &m_query; }

    // The statement the view is opened with (asked at every open).
    void setSource(std::function<QuerySource()> source) { m_source = std::move(source); }
    // The statement is read whole, once, instead of page by page: for a
    // grouped statement of a bounded number of rows (one a partner, a goods
    // item), whose every page and count would compute all its groups again.
    void setReadWhole();
    // The first page is shown at once and the count and footer totals are
    // read after it, beside the window (db::Query::setCountBeside): for a
    // statement whose whole count takes long (a year's groups, a shop's
    // whole stock).
    void setCountBeside();
    // Runs the statement; with a field and value, the row holding it becomes
    // current.
    void open(const QString& keyField = {}, const QVariant& key = {});
    // Runs the statement again, staying on the row whose `keyField` holds
    // what the current row's does (when the view has such a field and row).
    void reopenKeeping(const QString& keyField);
    void close();
    bool hasRows() const;
    // The text of a field of the current row ("" without one).
    QString value(const QString& field) const;

    // The grid layout's name (restored by the form on activation, saved from
    // the menu entry the form gives the view).
    void setLayoutName(const QString& name) { m_layoutName = name; }
    QString layoutName() const { return m_layoutName; }

signals:
    void opened();

private:
    ui::DataGrid* m_grid;
    db::Query m_query;
    std::function<QuerySource()> m_source;
    QString m_layoutName;
};

// Two views of one page shown one at a time (a detail list and its
// summary), chosen by two radio buttons.
struct ViewChoice {
    QRadioButton* detailButton = nullptr;  // "明细表"
    QRadioButton* summaryButton = nullptr; // "汇总表"
    QStackedWidget* stack = nullptr;
    QueryView* detail = nullptr;
    QueryView* summary = nullptr;
    bool detailChosen() const;
    QueryView* shown() const;
    // Shows the view's grid and ticks its button, without running the
    // choice's handler.
    void choose(bool detailView) const;
};

// How a warehouse choice is filled. Unscoped operators see every
// warehouse; operators bound to warehouses (cs_cgyh "1", not the
// administrator's role) only theirs.
enum class WarehouseChoice {
    AllFirst,         // "所有仓库" first; bound operators: theirs only, no all-entry
    AllFirstOfTheirs, // "所有仓库" first, for bound operators standing for theirs
    NoAll,            // the warehouses only
};
// Fills the combo box (codes behind the names, "-1" for "所有仓库") and
// selects the first entry.
void FillWarehouseChoice(QComboBox* combo, WarehouseChoice how);

// A row of a period's pickers: the caption, the first date, the word
// between, the second date and the preset button.
QHBoxLayout* PeriodRow(QDateEdit* from, QDateEdit* to, QWidget* presets, const QString& caption = QStringLiteral("查询日期："),
                       const QString& between = QStringLiteral("至"));

// How a query form prints a view (QueryFormBase::printView): the title and
// header lines, the columns (the visible ones, or `fields` in that order,
// under `captions` where the print names them otherwise), a page line, a
// summary line under the list and the count's caption.
struct ListPrint {
    QString title;
    QStringList headerLines;
    QStringList fields;
    QStringList captions;
    QString pageCaption;
    QString summaryLine;
    QString summaryFormat;
    QString countCaption = QStringLiteral("记录数：");
    // Totals each after a caption of its own: the footer row gives way
    // to one line under the list holding the count after countCaption,
    // then each field's sum after its caption ("数量合计："), in the
    // field's footer format.
    QVector<QPair<QString, QString>> captionedSums;
    // Plain values the print carries; "[name]" of one of them in the
    // title, a header line or a caption prints its value.
    QVector<QPair<QString, QString>> variables;
};

class QueryFormBase : public ui::BaseDialog {
    Q_OBJECT
public:
    // A toolbar entry: its control name, caption, member and handler. An
    // entry without a name pushes what follows to the right.
    struct Tool {
        const char* name = nullptr;
        QString caption;
        QPushButton** out = nullptr;
        std::function<void()> handler;
    };
    static Tool stretch() { return Tool{}; }

    // What a column shows: text, a quantity, a price or an amount (the
    // system's display formats), a rate in per cent (two decimals, no
    // currency sign: a gross margin of 43.88 %), a check box.
    enum class Kind { Text, Qty, Price, Amount, Rate, Check };
    struct Column {
        QString field;
        QString caption;
        int width = 80;
        Kind kind = Kind::Text;
        bool sum = false;  // the footer sums the column
        int band = -1;     // the band (addBand) it sits under
    };

    // The view F2, print and export act on.
    QueryView* currentView() const { return m_current; }
    void setCurrentView(QueryView* v) { m_current = v; }

    // Run as the form is shown (tests call it directly): restores the grid
    // layouts, then onActivate().
    void FormActivate();

protected:
    QueryFormBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size);

    // The form's column of rows.
    QVBoxLayout* rootLayout() const { return m_root; }
    QPushButton* makeTool(const Tool& t, QWidget* parent = nullptr);
    // A row of toolbar buttons added to `into` (the form's rows when null).
    QHBoxLayout* addToolbar(std::initializer_list<Tool> tools, QBoxLayout* into = nullptr, QWidget* parent = nullptr);
    // Puts `controls` (a view choice "明细表"/"汇总表", a switch) into a
    // toolbar row after its buttons on the left, so that a long row of
    // criteria keeps its room on a small screen.
    static void addToToolbar(QHBoxLayout* toolbar, QLayout* controls);
    // A grid with its columns and its view, added to `into`; a footer
    // counting the rows under `countField` with `countCaption` before the
    // count, and the sums of the columns that ask for them. With bands, a
    // column's `band` is its index in that list.
    QueryView* addView(QBoxLayout* into, QWidget* parent, const QString& gridName, const QVector<Column>& columns,
                       const QString& countField = {}, const QString& countCaption = QStringLiteral("记录数："),
                       const QStringList& bands = {});
    // The grid's right-click menu: the given entries (name, caption,
    // handler; an entry without a name is a separator) and the grid-layout
    // entry of the view.
    struct MenuEntry {
        const char* name = nullptr;
        QString caption;
        std::function<void()> handler;
    };
    QMenu* addPopupMenu(QueryView* view, std::initializer_list<MenuEntry> entries);
    // A search field refusing the characters search keys may not hold;
    // Enter runs `search`.
    QLineEdit* makeSearchField(const QString& objectName, int maxLength, std::function<void()> search,
                               QWidget* parent = nullptr);
    // The trimmed, cleaned text of a search field.
    static QString searchText(const QLineEdit* field);
    // Two date pickers and the preset button; a preset fills them and runs
    // `search`.
    struct Period {
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        ui::PeriodPresetButton* presets = nullptr;
    };
    Period makePeriod(const QString& fromName, const QString& toName, std::function<void()> search,
                      QWidget* parent = nullptr);
    static void resetPeriod(const Period& p, ui::PeriodPreset preset = ui::PeriodPreset::ThisMonth);
    // A caption and a control side by side.
    static QHBoxLayout* captioned(const QString& caption, QWidget* control);
    // A row holding a period under its caption: caption, from, "至", to,
    // presets. The form adds what follows it.
    QHBoxLayout* periodRow(const QString& caption, const Period& p);
    // A combo box with its control name, at least `minWidth` wide.
    QComboBox* makeCombo(const QString& objectName, int minWidth = 110, QWidget* parent = nullptr);

    // What F2 does on the form (by default nothing).
    void setF2Action(std::function<void()> action) { m_f2 = std::move(action); }

    // Previews what the view shows under the title and the header lines: a
    // line number, then its visible columns (or the columns of `fields`, in
    // that order) with their captions and formats, the count and the sums
    // of the footer. `captions` (beside `fields`; "" keeps the grid's) name
    // the printed columns where the print calls them otherwise. With a
    // `pageCaption` ("当前页：") the header ends in a line of that caption and
    // the page's number, on the first page and on every page after it.
    // A `summaryLine` (template text, its expressions shown in
    // `summaryFormat`) is printed once under the list ("合计：[SUM(...)]元").
    // The count in the footer follows `countCaption`, or stands in place of
    // its "%1".
    void printView(QueryView* view, const QString& title, const QStringList& headerLines,
                   const QStringList& fields = {}, const QStringList& captions = {},
                   const QString& pageCaption = {}, const QString& summaryLine = {},
                   const QString& summaryFormat = {}, const QString& countCaption = QStringLiteral("记录数："));
    // The same print described by name (ListPrint), with what the
    // positional form lacks.
    void printView(QueryView* view, const ListPrint& print);
    // Asks for a workbook (`name`.xlsx) and writes what the view shows to it;
    // nothing when the view is empty or the prompt is cancelled.
    void exportView(QueryView* view, const QString& name);
    // Previews the shipped template report/<file> over what the view shows
    // (as the dataset `dataset`) with the company's variables and `vars`,
    // each a plain value; nothing when the view is empty. A template that
    // cannot be read is told.
    void printTemplate(QueryView* view, const QString& file, const QString& dataset,
                       const QVector<QPair<QString, QString>>& vars);

    // The pages of a page control, each with the view it shows now and its
    // search: switching to a page makes its view the current one and runs
    // its search; F2 runs the search of the page shown.
    struct Page {
        std::function<QueryView*()> view;
        std::function<void()> search;
    };
    void setPages(QTabWidget* pages, const QVector<Page>& perPage);
    // Shows a page and makes its view current without running its search
    // (a form's activation, which runs what it wants itself).
    void showPage(QTabWidget* pages, int index);

    // Two views of a page in a stack added to `views` (made with addView
    // into no layout), and their radio buttons "明细表" and "汇总表" (named
    // `detailName`, `summaryName`; the summary's first when `summaryFirst`)
    // added to `buttons`. Choosing a button shows its view, makes it the
    // current view and runs `changed`. The detail view starts shown.
    ViewChoice addViewChoice(QBoxLayout* views, QBoxLayout* buttons, QWidget* parent, QueryView* detail,
                             QueryView* summary, const QString& detailName, const QString& summaryName,
                             std::function<void()> changed, bool summaryFirst = false);

    // The right the window checks itself each time it is shown, whoever
    // opened it (the main window checks before opening; the windows that
    // link to it may not): without it the window says "您没有权限进行" +
    // `refusal`, activates nothing and closes.
    void setOwnRight(const QString& module, int position, const QString& refusal);

    virtual void onActivate() {}
    void showEvent(QShowEvent* e) override;
    void okPressed() override {}
    void addPressed() override;

private:
    QVBoxLayout* m_root = nullptr;
    QVector<QueryView*> m_views;
    QueryView* m_current = nullptr;
    std::function<void()> m_f2;
    QVector<Page> m_pages;
    QString m_rightModule;
    int m_rightPosition = 0;
    QString m_refusal;
};

}  // namespace forms
