/*
 * Builds a list dialog from parts (tool rows, a grid, an optional detail grid, side panel, search
 * field and period) and runs the query behind it. A form first calls the building methods, which
 * append to one vertical layout in call order, then names its source, conditions and search. On
 * showing, FormActivate checks the open right, sets the dates, binds the queries to the grids and
 * calls reopen. From then on reopen rereads the controls through panelConditions, opens m_list and
 * brings m_detail in line with the current row. Closing the dialog closes both queries, and the
 * next showing starts afresh.
 */
#include "forms/listform.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/gridmsg.h"
#include "forms/listprint.h"
#include "forms/queryform.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/core/lookups.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

// Both queries start with a null connection and get theirs in FormActivate or at the next reopen,
// so a form can be built before anything is read from the database.
ListFormBase::ListFormBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size)
    : ui::BaseDialog(parent), m_list(nullptr, objectName + QStringLiteral(".list")),
      m_detail(nullptr, objectName + QStringLiteral(".detail")) {
    setObjectName(objectName);
    setWindowTitle(title);
    resize(size);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(12, 12, 12, 12);
    m_root->setSpacing(10);
}

// ------------------------------------------------------------------ building

QPushButton* ListFormBase::makeTool(const Tool& t) {
    QPushButton* b = forms::MakeButton(this, QString::fromLatin1(t.name), t.caption);
    if (!t.icon.isNull()) b->setIcon(t.icon);
    if (t.out) *t.out = b;
    // The handler is copied into the lambda because the Tool entry lives only as long as the
    // caller's initializer list, while the button can be clicked much later.
    if (t.handler) connect(b, &QPushButton::clicked, this, [h = t.handler] { h(); });
    return b;
}

// An entry with a name becomes a button. One without is a space: a negative gap gives a stretch
// that pushes what follows to the far end, and a gap of 12 gives 12 pixels.
void ListFormBase::addTools(QBoxLayout* row, std::initializer_list<Tool> tools) {
    for (const Tool& t : tools) {
        if (t.name)
            row->addWidget(makeTool(t));
        else if (t.gap < 0)
            row->addStretch();
        else
            row->addSpacing(t.gap);
    }
}

QHBoxLayout* ListFormBase::addToolbar(std::initializer_list<Tool> tools) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    addTools(bar, tools);
    m_root->addLayout(bar);
    return bar;
}

ListFormBase::Tool ListFormBase::exitTool(QPushButton** out) {
    return Tool{"btn_Exit", QStringLiteral("退出"), out, [this] { btn_ExitClick(); }};
}

ui::DataGrid* ListFormBase::addGrid(std::initializer_list<Column> columns, const QString& countField,
                                    const QString& objectName, bool fitWidth) {
    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(objectName);
    for (const Column& c : columns) {
        ui::GridColumn* col = m_grid->addColumn(c.field, c.caption, c.width);
        if (!c.format.isEmpty()) col->setDisplayFormat(c.format);
        if (c.checkBox) col->setCheckBox(true);
    }
    m_countField = countField;
    // The count field must be one of the columns just added, since the footer is set on that
    // column. With an empty name the footer is left alone and footerText returns an empty string.
    if (!countField.isEmpty()) {
        m_grid->column(countField)->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
        m_grid->setFooterVisible(true);
    }
    m_grid->setColumnAutoWidth(fitWidth);
    m_root->addWidget(m_grid, 1);
    // m_rowAction is looked up at the moment of the double click, so setRowAction may come after
    // this call and a later action replaces the earlier one.
    connect(m_grid, &ui::DataGrid::rowDoubleClicked, this, [this](int) {
        if (m_rowAction) m_rowAction();
    });
    return m_grid;
}

void ListFormBase::setColumnsReadOnly() {
    for (int i = 0; i < m_grid->columnCount(); ++i) m_grid->columnAt(i)->setReadOnly(true);
}

// A null name makes a separator. The menu is attached to the list grid only if addGrid has already
// run, so build the grid first.
QMenu* ListFormBase::addPopupMenu(std::initializer_list<MenuItem> items, const QString& objectName) {
    auto* menu = new QMenu(this);
    menu->setObjectName(objectName);
    for (const MenuItem& m : items) {
        if (!m.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(m.caption);
        a->setObjectName(QString::fromLatin1(m.name));
        if (m.out) *m.out = a;
        // A layout entry has its own action, so a handler given along with it is ignored.
        // m_layoutName and m_grid are read when the entry is triggered, not while the menu is
        // built.
        if (m.layout) {
            // Its caption follows the hint's confirmation each time the menu opens.
            a->setText(GridLayoutMenuCaption());
            connect(menu, &QMenu::aboutToShow, a, [a] { a->setText(GridLayoutMenuCaption()); });
            connect(a, &QAction::triggered, this, [this] { DefineGridLayout(m_layoutName, m_grid); });
        } else if (m.handler) {
            connect(a, &QAction::triggered, this, [h = m.handler] { h(); });
        }
    }
    if (m_grid) m_grid->setPopupMenu(menu);
    return menu;
}

QLineEdit* ListFormBase::makeSearchField(const QString& objectName, int maxLength, std::function<void()> search) {
    QLineEdit* e = forms::MakeLineEdit(this, objectName, maxLength);
    e->setClearButtonEnabled(true);
    forms::RefuseSearchKeyChars(e);
    // Enter in a search field searches (through the field's returnPressed)
    // rather than moving on.
    if (search) connect(e, &QLineEdit::returnPressed, this, [s = std::move(search)] { s(); });
    ui::keepEnter(e);
    return e;
}

QVBoxLayout* ListFormBase::makeSearchBox(const QString& caption, QLineEdit* field, QPushButton* button) {
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(new QLabel(caption, this));
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    box->addLayout(row);
    return box;
}

QString ListFormBase::searchText(const QLineEdit* field) { return SanitizeInput(field->text().trimmed()); }

// The two dates are only created here; FormActivate fills them from `start` each time the form
// opens. Choosing a preset runs reopen. With an empty `column` the period adds no condition of its
// own, and a form can still use periodFromText and periodToText in its own statement.
ListFormBase::Period ListFormBase::makePeriod(const QString& fromName, const QString& toName, ui::PeriodPreset start,
                                              const QString& column) {
    m_periodColumn = column;
    m_period.from = new QDateEdit(this);
    m_period.from->setObjectName(fromName);
    ui::SetupDateEdit(m_period.from);
    m_period.to = new QDateEdit(this);
    m_period.to->setObjectName(toName);
    ui::SetupDateEdit(m_period.to);
    m_period.presets = new ui::PeriodPresetButton(this);
    m_period.presets->setTarget(m_period.from, m_period.to, [this] { reopen(); });
    m_periodStart = start;
    return m_period;
}

QHBoxLayout* ListFormBase::makePeriodRow(const QString& caption) {
    return forms::PeriodRow(m_period.from, m_period.to, m_period.presets, caption);
}

QString ListFormBase::periodFromText() const { return m_period.from ? ui::PeriodFromText(m_period.from->date()) : QString(); }
QString ListFormBase::periodToText() const { return m_period.to ? ui::PeriodToText(m_period.to->date()) : QString(); }

// Needs the list grid from addGrid, which is moved from the root layout into the upper part of a
// splitter. The splitter is appended at the end of the root layout, so anything added after the
// grid ends up above it. `sql` takes one parameter, the current row's `masterField` value.
ui::DataGrid* ListFormBase::addDetailGrid(std::initializer_list<Column> columns, const QString& sql,
                                          const QString& masterField, const QString& objectName) {
    // The list and the detail share the room in a splitter.
    auto* split = new QSplitter(Qt::Vertical, this);
    m_root->removeWidget(m_grid);
    split->addWidget(m_grid);
    // The detail grid under a row of its own (empty unless a form fills it).
    auto* holder = new QWidget(split);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(4);
    m_detailBar = new QHBoxLayout;
    m_detailBar->setSpacing(8);
    holderLayout->addLayout(m_detailBar);
    m_detailGrid = new ui::DataGrid(holder);
    holderLayout->addWidget(m_detailGrid, 1);
    m_detailGrid->setObjectName(objectName);
    for (const Column& c : columns) {
        ui::GridColumn* col = m_detailGrid->addColumn(c.field, c.caption, c.width);
        if (!c.format.isEmpty()) col->setDisplayFormat(c.format);
        if (c.checkBox) col->setCheckBox(true);
        col->setReadOnly(true);
    }
    m_detailGrid->setColumnAutoWidth(true);
    split->addWidget(holder);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    m_root->addWidget(split, 1);
    m_detailSql = sql;
    m_masterField = masterField;
    // These two connections tie the detail to the list: each cursor move loads the rows of the new
    // current row, and closing the list closes the detail, so no rows of a vanished master stay on
    // show.
    connect(&m_list, &db::Query::cursorMoved, this, [this](int) { reopenDetail(); });
    connect(&m_list, &db::Query::closed, this, [this] { m_detail.close(); });
    return m_detailGrid;
}

// Puts `panel` to the left of the list grid. The grid must still sit directly in the root layout,
// because its index there is where the splitter goes, keeping the rows above and below in place.
void ListFormBase::addSidePanel(QWidget* panel, int width) {
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitSide"));
    const int at = m_root->indexOf(m_grid);
    m_root->removeWidget(m_grid);
    split->addWidget(panel);
    split->addWidget(m_grid);
    // A stretch factor of 0 against 1 gives the extra room to the grid when the window grows.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The grid gets the rest of the form's width but no less than the panel's: a panel of 200 on a
    // form of 900 gives 200 and 700, on a form of 300 it gives 200 and 200.
    split->setSizes({width, qMax(width, this->width() - width)});
    split->setChildrenCollapsible(false);
    m_root->insertWidget(at, split, 1);
}

void ListFormBase::reopenDetail() {
    if (!m_detailGrid) return;
    const QString key = currentValue(m_masterField);
    // Skips the query when the detail already shows this key, as reopen and the cursorMoved signal
    // can both arrive here for one row. To force a reread under the same key, close m_detail
    // first.
    if (m_detail.active() && m_detail.params() == QVariantList{key}) return;
    // The detail reads from MainDb() even where a form overrides listConnection() for its list.
    m_detail.setConnection(MainDb());
    OpenQuery(&m_detail, m_detailSql, {key});
}

// ------------------------------------------------------------------ behaviour

void ListFormBase::setListSource(const QString& sql, const QVariantList& params) { m_source = {sql, params}; }

void ListFormBase::setListTable(const QString& table, const QString& keyField) {
    m_table = table;
    m_keyField = keyField;
}

// Only stores the control; its content is read at each reopen, so the control must live as long as
// the form. `value` matters for a check box alone.
void ListFormBase::addCondition(QWidget* control, const QString& column, const QString& op, const QVariant& value) {
    m_conditions.push_back({control, column, op, value});
}

QString ListFormBase::listSearchText() const { return m_search ? searchText(m_search) : QString(); }

void ListFormBase::setSearch(QLineEdit* field, const QStringList& columns) {
    m_search = field;
    m_searchColumns = columns;
}

// Turns the controls into conditions. `v` stays invalid while a control sets no restriction, and
// such a control is left out: a blank edit, a combo box with nothing selected or on the
// all-entries code, an unticked check box.
SqlWhere ListFormBase::panelConditions() const {
    SqlWhere where;
    for (const PanelCondition& c : m_conditions) {
        QVariant v;
        if (auto* e = qobject_cast<QLineEdit*>(c.control)) {
            const QString t = searchText(e);
            if (!t.isEmpty()) v = t;
        } else if (auto* box = qobject_cast<QComboBox*>(c.control)) {
            const int i = box->currentIndex();
            if (i >= 0) {
                const QString code = GetComboItemCode(box, i);
                // An entry without a code is matched by its shown text, so `column` must then hold
                // that text rather than a code.
                if (code != kAllEntriesCode) v = code.isEmpty() ? box->currentText() : code;
            }
        } else if (auto* chk = qobject_cast<QCheckBox*>(c.control)) {
            // A ticked box compares with its stored value, or with 1 if none was given. Unticked
            // means no restriction, not a comparison with 0.
            if (chk->isChecked()) v = c.value.isValid() ? c.value : QVariant(1);
        }
        if (v.isValid()) where.push_back({c.column, c.op, v});
    }
    // Both ends of the period are included. The bounds go in as the text made by PeriodFromText
    // and PeriodToText.
    if (m_period.from && !m_periodColumn.isEmpty()) {
        where.push_back({m_periodColumn, QStringLiteral(">="), periodFromText()});
        where.push_back({m_periodColumn, QStringLiteral("<="), periodToText()});
    }
    return where;
}

void ListFormBase::setOpenRight(std::function<bool()> allowed, const QString& refusal) {
    m_allowed = std::move(allowed);
    m_refusal = refusal;
}

// The Enter key is connected only if the grid exists, so call this after addGrid. Each call with
// `onEnterToo` adds a connection, so pass it once per form, or one key press runs the action
// several times.
void ListFormBase::setRowAction(std::function<void()> action, bool onEnterToo) {
    m_rowAction = std::move(action);
    if (onEnterToo && m_grid)
        connect(m_grid, &ui::DataGrid::enterPressed, this, [this](int) {
            if (m_rowAction) m_rowAction();
        });
}

bool ListFormBase::listHasRows() const {
    if (m_denied) return false;
    return m_list.active() && !m_list.isEmpty();
}

// Gives an empty string when the list is closed, is empty or has no current row, so callers need
// no check of their own before reading a field.
QString ListFormBase::currentValue(const QString& field) const {
    return m_list.active() && !m_list.isEmpty() && m_list.recNo() >= 0 ? m_list.field(field).asString() : QString();
}

void ListFormBase::FormActivate() {
    // The right is asked again at every opening. Without a check set, opening is allowed. m_denied
    // also stops reopen and makes listHasRows false until the dialog has gone.
    m_denied = m_allowed && !m_allowed();
    if (m_denied) {
        forms::ShowNoRight(m_refusal);
        // Queued because this runs inside showEvent: the dialog finishes showing first and is then
        // closed from the event loop.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    // The period goes back to its starting preset at each opening, whatever dates were chosen the
    // time before.
    if (m_period.from) {
        const ui::DateRange r = ui::PeriodRange(m_periodStart);
        m_period.from->setDate(r.from);
        m_period.to->setDate(r.to);
    }
    m_list.setConnection(listConnection());
    if (m_grid) {
        m_grid->setQuery(&m_list);
        if (!m_layoutName.isEmpty()) LoadGridLayout(m_layoutName, m_grid);
    }
    if (m_detailGrid) {
        m_detail.setConnection(MainDb());
        m_detailGrid->setQuery(&m_detail);
    }
    // Runs before the first reopen, so what a form sets in its controls here already counts in
    // panelConditions.
    onActivate();
    reopen();
}

db::Connection* ListFormBase::listConnection() const { return MainDb(); }

void ListFormBase::FormClose() {
    m_detail.close();
    m_list.close();
}

// Source, update table, conditions and search are all handed over anew before open(), so each run
// reflects the controls as they stand. Without a search field an empty column list and text are
// passed.
void ListFormBase::reopenList() {
    const ListSource s = listSource();
    m_list.setSql(s.sql, s.params);
    if (!m_table.isEmpty()) m_list.setUpdateTable(m_table, m_keyField);
    m_list.setConditions(panelConditions());
    m_list.setSearch(m_search ? m_searchColumns : QStringList(), m_search ? listSearchText() : QString());
    m_list.open();
}

void ListFormBase::reopen(const QVariant& currentKey) {
    if (m_denied) return;
    m_list.setConnection(listConnection());
    reopenList();
    // The row can be sought only after the list has been opened again, and only if setListTable
    // named a key field.
    if (!currentKey.isNull() && currentKey.isValid() && !m_keyField.isEmpty()) m_list.locate(m_keyField, currentKey);
    // Called explicitly so that the detail also follows when the reopened list moved no cursor; if
    // a move has already loaded this key, the call returns at once.
    reopenDetail();
}

// The key is read from the old rows before reopen replaces them. Without a key field nothing is
// sought afterwards.
void ListFormBase::reopenKeepingCurrent() { reopen(m_keyField.isEmpty() ? QString() : currentValue(m_keyField)); }

QString ListFormBase::footerText() const {
    return m_grid && !m_countField.isEmpty() ? m_grid->footerText(m_countField) : QString();
}

int ListFormBase::openEditor(EditFormBase* editor, EditFormBase::Mode mode) {
    // Editors live on between openings: follow each one once (a connection
    // ends with its editor).
    QMetaObject::Connection& link = m_editorLinks[editor];
    if (!link) link = connect(editor, &EditFormBase::saved, this, &ListFormBase::editorSaved);
    // Modify takes the key from the column named id, not from m_keyField, so the list's statement
    // must select id. Other modes pass an invalid key.
    const QVariant key = mode == EditFormBase::Mode::Modify ? QVariant(currentValue(QStringLiteral("id"))) : QVariant();
    return editor->openEditor(mode, key);
}

void ListFormBase::printList(const QString& title) {
    if (!listHasRows()) return;
    report::Report r;
    r.setTemplate(ListTemplate(title, m_grid));
    // The report reads m_list itself, so it prints the rows as narrowed by the current conditions
    // and search.
    r.setDataset(QStringLiteral("frxDBDataset1"), &m_list);
    r.showPreview(this);
}

void ListFormBase::exportList(const QString& name) {
    if (!listHasRows()) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    // An empty path means the prompt was cancelled, and nothing is written.
    if (path.isEmpty()) return;
    forms::ExportGrid(this, m_grid, path, name);
}

void ListFormBase::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Activating on those would reset the period and reread the list under the operator.
    if (!e->spontaneous()) FormActivate();
}

// In QDialog accept, reject and the window's close button all end here, so the queries are closed
// whichever way the operator leaves.
void ListFormBase::done(int r) {
    FormClose();
    ui::BaseDialog::done(r);
}

void ListFormBase::addPressed() {
    // Does nothing on a form that has set no m_f2.
    if (m_f2) m_f2();
}

#include "moc_listform.cpp"
