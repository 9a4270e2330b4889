/*
 * A pop-up list laid over its host form, from which a row is picked by mouse or keys. Typing in an
 * attached edit opens the panel or narrows its rows, and event filters on the edits, the host and
 * the grid send keys to it while it is shown. Columns, statement, key and search fields must be
 * set before it is opened. The query is opened by popup or refresh, not by setStatement. A pick
 * hides the panel, writes the name into the edit last used and then emits picked.
 */
#include "forms/pickerpanel.h"

#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace forms {

PickerPanel::PickerPanel(QWidget* host, const QString& objectName)
    : QFrame(host), m_host(host), m_query(new db::Query(MainDb(), objectName + QStringLiteral("Query"), this)) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(6);
    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(objectName + QStringLiteral("Grid"));
    m_grid->setSortingEnabled(false);
    m_layout->addWidget(m_grid, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_layout->addLayout(m_buttons);
    m_ok = addButton(objectName + QStringLiteral("OK"), QStringLiteral("确定(F5)"), Qt::Key_F5, [this] { pickCurrent(); });
    m_exit = addButton(objectName + QStringLiteral("Exit"), QStringLiteral("退出(Esc)"), Qt::Key_Escape, [this] {
        hidePanel();
        emit hiddenWithoutPick();
    });
    connect(m_grid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { pickCurrent(); });
    m_grid->view()->installEventFilter(this);
    host->installEventFilter(this);
    hide();
}

PickerPanel::~PickerPanel() {
    if (m_host) m_host->removeEventFilter(this);
}

void PickerPanel::setColumns(std::initializer_list<Column> columns) {
    m_grid->clearColumns();
    for (const Column& c : columns) m_grid->addColumn(c.field, c.caption, c.width);
}

void PickerPanel::setStatement(const QString& sql, const QVariantList& params) {
    m_sql = sql;
    m_params = params;
    // Makes the next popup run the new statement even if the panel is already on screen.
    m_opened = false;
}

void PickerPanel::setKeyFields(const QString& keyField, const QString& nameField) {
    m_keyField = keyField;
    m_nameField = nameField;
}

void PickerPanel::setSearchFields(const QStringList& fields) { m_searchFields = fields; }

void PickerPanel::attachEdit(QLineEdit* edit) {
    m_edit = edit;
    edit->installEventFilter(this);
    // textEdited reports only the user's typing, so the setText of a pick doesn't open the panel
    // again.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
        // Of several boxes, the one typed in takes the choice.
        if (m_edit != edit) {
            m_edit = edit;
            if (isVisible()) placeUnder(edit);
        }
        if (!isVisible()) {
            popup(text.trimmed());
            return;
        }
        if (m_search) m_search->setText(text.trimmed());
        filter(text.trimmed());
    });
}

QLineEdit* PickerPanel::addSearchBox(const QString& caption, const QString& objectName, int maxLength) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    m_search = MakeLineEdit(this, objectName, maxLength);
    RefuseSearchKeyChars(m_search);
    row->addWidget(m_search, 1);
    m_layout->insertLayout(0, row);
    m_searchRow = row;
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { filter(text.trimmed()); });
    m_keys.insert(Qt::Key_F2, [this] { m_search->setFocus(); });
    return m_search;
}

void PickerPanel::addToSearchRow(QWidget* w) {
    // Does nothing before addSearchBox has made the row.
    if (m_searchRow) m_searchRow->addWidget(w);
}

QPushButton* PickerPanel::addButton(const QString& objectName, const QString& caption, int key,
                                    std::function<void()> action) {
    QPushButton* b = MakeButton(this, objectName, caption);
    // The built-in two stay last: buttons added later go before them.
    const int at = m_ok ? m_buttons->indexOf(m_ok) : m_buttons->count();
    m_buttons->insertWidget(at, b);
    // The action is copied here before the key table below takes it by move; in the other order
    // the click could be left without it.
    connect(b, &QPushButton::clicked, this, [action] { action(); });
    // The key does what the button does, and nothing while the form keeps
    // the button hidden or disabled (a right it lacks).
    if (key)
        m_keys.insert(key, [b, action = std::move(action)] {
            if (!b->isHidden() && b->isEnabled()) action();
        });
    return b;
}

QCheckBox* PickerPanel::addCheck(const QString& objectName, const QString& caption, std::function<void()> action) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(objectName);
    m_buttons->insertWidget(0, c);
    connect(c, &QCheckBox::clicked, this, [action] { action(); });
    return c;
}

void PickerPanel::useQuery() {
    // A grid that has its query was set up before, so paging and the search index are set once, at
    // the first opening.
    if (m_grid->query()) return;
    m_grid->setQuery(m_query);
    // Every keystroke asks SQL for a first page, shown at once, and counts
    // the rows after it; a result of a few hundred rows is not read whole on
    // top of that (one that fits the first page is held as it came).
    m_query->setPaged(true, 256, 256);
    m_query->setCountAfter(true);
    if (!m_indexKey.isEmpty()) m_query->setSearchIndex(m_indexKey, m_searchFields);
}

void PickerPanel::popup(const QString& text) {
    // A hidden panel reads its rows again at each popup; a visible one keeps them unless
    // setStatement ran.
    if (!m_opened || !isVisible()) {
        m_query->setSql(m_sql, m_params);
        useQuery();
        m_query->open();
        m_opened = true;
    }
    if (m_search) m_search->setText(text);
    // setText on the search box doesn't emit textEdited, so the filter is applied by hand.
    filter(text);
    placeUnder(m_edit);
    show();
    raise();
    // Typing in the form's own edit goes on there.
    if (m_search && !(m_edit && m_edit->hasFocus())) m_search->setFocus();
    else if (!m_edit) m_grid->setFocus();
}

void PickerPanel::hidePanel() {
    hide();
    if (m_edit) m_edit->setFocus();
}

void PickerPanel::refresh(const QString& key) {
    // The filter text is taken before the query is reopened and applied again after it. The key is
    // looked up last, because filter moves to the first row.
    const QString text = m_grid->hasFilter() ? (m_search ? m_search->text().trimmed()
                                                          : (m_edit ? m_edit->text().trimmed() : QString()))
                                             : QString();
    m_query->setSql(m_sql, m_params);
    useQuery();
    m_query->open();
    m_opened = true;
    filter(text);
    if (!key.isEmpty() && m_query->locate(m_keyField, key)) m_grid->setCurrentRow(m_query->recNo());
}

QString PickerPanel::currentKey() const {
    const int row = m_grid->currentRow();
    return row < 0 ? QString() : m_query->value(row, m_keyField).toString();
}

QString PickerPanel::currentName() const {
    const int row = m_grid->currentRow();
    return row < 0 ? QString() : m_query->value(row, m_nameField).toString();
}

QLabel* PickerPanel::addNote(const QString& text) {
    auto* l = new QLabel(text, this);
    m_buttons->insertWidget(0, l);
    return l;
}

void PickerPanel::setMultiSelect(bool on) { m_grid->setMultiSelect(on); }

QStringList PickerPanel::selectedKeys() const {
    QStringList keys;
    for (int row : m_grid->selectedRows()) keys << m_query->value(row, m_keyField).toString();
    return keys;
}

void PickerPanel::pickCurrent() {
    const QString key = currentKey();
    // No current row gives an empty key; the panel then stays open and nothing is emitted.
    if (key.isEmpty()) return;
    const QString name = currentName();
    hidePanel();
    if (m_edit) m_edit->setText(name);
    emit picked(key, name);
}

void PickerPanel::filter(const QString& text) {
    m_grid->setContainsFilter(m_searchFields, text);
    // The first match becomes current, so Enter takes it at once. Rows on screen are numbered
    // apart from query rows, hence queryRow.
    if (m_grid->rowCount() > 0) m_grid->setCurrentRow(m_grid->queryRow(0));
}

void PickerPanel::placeUnder(QWidget* anchor) {
    const QRect area = m_host->rect();
    QSize size = m_size.boundedTo(area.size() - QSize(8, 8));
    QPoint at(4, 4);
    if (anchor) {
        at = anchor->mapTo(m_host, QPoint(0, anchor->height() + 2));
        // In a host 600 high, bottom() is 599. A panel 300 high under an edit 24 high at y 400
        // would span 426 to 726, so it goes above, at 400 - 300 - 2 = 98. With the edit at 280,
        // above is -22, so the panel goes to 599 - 300 - 4 = 295 and covers part of the edit.
        if (at.y() + size.height() > area.bottom()) {
            // No room below: above the anchor, or as far down as it fits.
            const int above = anchor->mapTo(m_host, QPoint(0, 0)).y() - size.height() - 2;
            at.setY(above >= 0 ? above : qMax(4, area.bottom() - size.height() - 4));
        }
        // The inner qMax keeps the upper limit from falling below 4 in a narrow host.
        at.setX(qBound(4, at.x(), qMax(4, area.right() - size.width() - 4)));
    } else {
        at = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    }
    setGeometry(QRect(at, size));
}

void PickerPanel::moveCursor(int key) {
    const int n = m_grid->rowCount();
    if (n == 0) return;
    int view = qMax(0, m_grid->viewRow(m_grid->currentRow()));
    // A page is the rows that fit less one: a view 300 high with rows of 24 moves 12 - 1 = 11
    // rows. The inner qMax avoids dividing by zero, the outer one keeps the step at least 1.
    const int page = qMax(1, m_grid->view()->height() / qMax(1, m_grid->rowHeight()) - 1);
    switch (key) {
        case Qt::Key_Up: view -= 1; break;
        case Qt::Key_Down: view += 1; break;
        case Qt::Key_PageUp: view -= page; break;
        case Qt::Key_PageDown: view += page; break;
        default: return;
    }
    // Stops at both ends instead of wrapping: from row 3 of 5, a step of 11 gives 14, bounded to
    // 4.
    m_grid->setCurrentRow(m_grid->queryRow(qBound(0, view, n - 1)));
}

bool PickerPanel::handleKey(int key) {
    // Enter shares the F5 entry, and with it the test that its button is shown and enabled.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) key = Qt::Key_F5;
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd()) return false;
    const auto action = it.value();
    action();
    // A known key counts as handled even when its button is disabled, so it doesn't go on to the
    // form.
    return true;
}

bool PickerPanel::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !isVisible()) return QFrame::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool typing = watched == m_edit || watched == m_search;
    if (typing && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        moveCursor(key);
        return true;
    }
    // The form's own keys (F5, Esc, ...) act on the panel while it is shown.
    if (watched == m_host || typing || watched == m_grid->view()) return handleKey(key);
    return QFrame::eventFilter(watched, e);
}

}  // namespace forms

#include "moc_pickerpanel.cpp"
