/*
 * Fills combo boxes whose items carry a code behind the shown name, and finds items again by that
 * code. The table fillers all go through fillFromTable(), which loads a small table whole and
 * gives a large one a Search object that refills the list from the database as the user types.
 * FindComboItemByCode() looks codes up in a CodeIndex, and asks the Search for a code the list
 * does not show yet. Both helpers are children of the combo and go with it. A search or a lookup
 * can change the items, so an index should not be kept across either.
 */
#include "forms/combos.h"

#include "services/core/context.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCompleter>
#include <QHash>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <stdexcept>

namespace {

// Tables of more rows than this are not loaded into a combo: it shows the
// first kShown and searches the table as the user types.
constexpr int kWholeUpTo = 500;
// Also the most rows one search brings; the user reaches others by typing more.
constexpr int kShown = 50;

// Neither helper class declares Q_OBJECT, so they are found by these names as plain QObjects and
// then cast. No other child of a combo may carry either name, or the cast would be wrong.
const QString kSearchName = QStringLiteral("stockaraComboSearch");
const QString kIndexName = QStringLiteral("stockaraComboCodes");

// An item put before or after a table's rows; plain items carry no code.
struct Item {
    QString text;
    QString code;
    bool coded = true;
};

void addItems(QComboBox* combo, const QVector<Item>& items) {
    for (const Item& i : items) {
        if (i.coded)
            AddComboItem(combo, i.text, i.code);
        else
            combo->addItem(i.text);
    }
}

// `count` is an upper limit; fewer rows are fine. A list without a code column gives plain items,
// for which GetComboItemCode() returns "".
void addRows(QComboBox* combo, const TableList& list, const CodedItems& rows, int count) {
    for (int k = 0; k < count && k < rows.size(); ++k) {
        if (list.code.isEmpty())
            combo->addItem(rows[k].text);
        else
            AddComboItem(combo, rows[k].text, rows[k].code);
    }
}

// A combo over a large table: refilled from the database as the user types
// (names holding the text, codes starting with it), the typed text kept.
class Search : public QObject {
public:
    // Keeps its own copies of the list and the fixed items, because they are needed again at each
    // search, long after the filler has returned.
    Search(QComboBox* combo, TableList list, QVector<Item> before, QVector<Item> after)
        : QObject(combo), m_combo(combo), m_list(std::move(list)), m_before(std::move(before)), m_after(std::move(after)) {
        setObjectName(kSearchName);
        // Must be read before setEditable(true) below. It lets fillFromTable() undo the change on
        // a refill while a combo the form itself made editable stays so.
        m_madeEditable = !combo->isEditable();
        combo->setEditable(true);
        // Without this, Enter would add the typed text as an item that carries no code.
        combo->setInsertPolicy(QComboBox::NoInsert);
        QCompleter* c = combo->completer();
        c->setCompletionMode(QCompleter::PopupCompletion);
        // The default matches only the start of a name, which would hide rows the database found
        // by text in the middle.
        c->setFilterMode(Qt::MatchContains);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        m_timer.setSingleShot(true);
        m_timer.setInterval(200);
        connect(&m_timer, &QTimer::timeout, this, [this] { search(); });
        // Each key restarts the single-shot timer, so the query runs once, 200 ms after the last
        // one. textEdited() is not sent for setText(), so the refill in search() does not start
        // another search.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_timer.start(); });
    }
    bool madeEditable() const { return m_madeEditable; }

    void search() {
        QLineEdit* edit = m_combo->lineEdit();
        const QString typed = edit->text().trimmed();
        const CodedItems rows = TableListItems(m_list, typed, kShown);
        // Read before clear(), which empties the edit as well. The untrimmed text is put back, so
        // a space just typed between two words is not lost.
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        {
            // Keeps the form from seeing index changes during the refill. The model's signals
            // still go out, so a CodeIndex on this combo is marked stale as it must be.
            QSignalBlocker block(m_combo);
            m_combo->clear();
            addItems(m_combo, m_before);
            addRows(m_combo, m_list, rows, kShown);
            addItems(m_combo, m_after);
            // Filling an empty combo makes its first item current, so this takes the choice back.
            // It has to precede setText(), since changing the index rewrites the edit. Until the
            // user picks an item, CurrentComboCode() returns its `none`.
            m_combo->setCurrentIndex(-1);
            edit->setText(text);
            edit->setCursorPosition(cursor);
        }
        // No popup when the user has left the field during the delay or has emptied it; the list
        // is refilled all the same.
        if (edit->hasFocus() && !typed.isEmpty()) {
            m_combo->completer()->setCompletionPrefix(typed);
            m_combo->completer()->complete();
        }
    }

    // The row of a code not shown yet, added to the items.
    int bring(const QString& code) {
        // Asks for a single row by its code, with no search text. The row goes to the end, behind
        // any `after` items, and stays until the next refill clears it.
        const CodedItems rows = TableListItems(m_list, {}, 1, code);
        if (rows.isEmpty()) return -1;
        addRows(m_combo, m_list, rows, 1);
        return m_combo->count() - 1;
    }

private:
    QComboBox* m_combo;
    TableList m_list;
    QVector<Item> m_before, m_after;
    QTimer m_timer;
    bool m_madeEditable = false;
};

// Every item's code, by code, rebuilt when the items change.
class CodeIndex : public QObject {
public:
    explicit CodeIndex(QComboBox* combo) : QObject(combo), m_combo(combo) { setObjectName(kIndexName); }
    int find(const QString& code) {
        // A combo can be given another model; the index then has to listen to that one and start
        // afresh.
        if (m_model != m_combo->model()) watch(m_combo->model());
        if (m_dirty) {
            m_first.clear();
            // Runs from last to first so that the lowest index wins for a repeated code: with
            // codes A, B, A the entry for A is set to 2 and then overwritten with 0.
            for (int i = m_combo->count() - 1; i >= 0; --i) m_first.insert(GetComboItemCode(m_combo, i), i);
            m_dirty = false;
        }
        return m_first.value(code, -1);
    }

private:
    void watch(QAbstractItemModel* model) {
        // The former model's signals must not mark the index of the new one stale.
        for (const auto& c : m_conns) disconnect(c);
        m_conns.clear();
        m_model = model;
        m_dirty = true;
        if (!model) return;
        // Only sets the flag: adding many rows costs one rebuild, at the next find(), and not one
        // per row.
        auto stale = [this] { m_dirty = true; };
        m_conns << connect(model, &QAbstractItemModel::rowsInserted, this, stale)
                << connect(model, &QAbstractItemModel::rowsRemoved, this, stale)
                << connect(model, &QAbstractItemModel::rowsMoved, this, stale)
                << connect(model, &QAbstractItemModel::modelReset, this, stale)
                << connect(model, &QAbstractItemModel::layoutChanged, this, stale)
                << connect(model, &QAbstractItemModel::dataChanged, this, stale);
    }
    QComboBox* m_combo;
    QAbstractItemModel* m_model = nullptr;
    QVector<QMetaObject::Connection> m_conns;
    QHash<QString, int> m_first;
    bool m_dirty = true;
};

Search* searchOf(const QComboBox* combo) {
    return static_cast<Search*>(combo->findChild<QObject*>(kSearchName, Qt::FindDirectChildrenOnly));
}

// Clears the combo and fills it: `before`, the table's rows, then `after`.
// A table of more than kWholeUpTo rows is searched as the user types.
void fillFromTable(QComboBox* combo, const TableList& list, const QVector<Item>& before,
                   const QVector<Item>& after = {}) {
    // The old Search goes before the refill, together with a pending timer that would otherwise
    // overwrite the new list with rows of the old table. It is deleted at once because a deferred
    // delete would leave it for searchOf() to find.
    if (Search* old = searchOf(combo)) {
        if (old->madeEditable()) combo->setEditable(false);
        delete old;
    }
    // One row over the limit tells a large table from a small one without a count query: 500 rows
    // are all shown, while 501 make the table large and only the first 50 are added.
    const CodedItems rows = TableListItems(list, {}, kWholeUpTo + 1);
    const bool large = rows.size() > kWholeUpTo;
    combo->clear();
    addItems(combo, before);
    addRows(combo, list, rows, large ? kShown : kWholeUpTo);
    addItems(combo, after);
    // Created last, over a filled list, since it searches only after the user types. The combo
    // owns it, so the pointer is not kept.
    if (large) new Search(combo, list, before, after);
}

QVector<Item> allEntries(const QString& caption, bool wanted = true) {
    if (!wanted || caption.isEmpty()) return {};
    return {Item{caption, kAllEntriesCode}};
}

void fillPlain(QComboBox* combo, const QStringList& front, const QStringList& values) {
    combo->clear();
    combo->addItems(front);
    combo->addItems(values);
}

}  // namespace

void AddComboItem(QComboBox* combo, const QString& text, const QString& code) {
    // The wrapper type is what GetComboItemCode() recognises; user data set in another form would
    // read as no code.
    combo->addItem(text, QVariant::fromValue(TMyObject(code)));
}

QString GetComboItemCode(const QComboBox* combo, int index) {
    // -1, the index of a combo with nothing chosen, throws too, so callers test for it first.
    if (!combo || index < 0 || index >= combo->count()) throw std::out_of_range("combo item index out of range");
    const QVariant v = combo->itemData(index);
    return v.canConvert<TMyObject>() ? v.value<TMyObject>().comboS : QString();
}

QString CurrentComboCode(const QComboBox* combo, const QString& none) {
    return combo->currentIndex() < 0 ? none : GetComboItemCode(combo, combo->currentIndex());
}

QString CurrentComboName(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return {};
    const QString code = GetComboItemCode(combo, combo->currentIndex());
    // The caption of the all-entries item is no real name, so its code is returned and callers can
    // tell it from an entry.
    return code == kAllEntriesCode ? code : combo->currentText();
}

int FindComboItemByCode(const QComboBox* combo, const QString& code) {
    if (!combo) return -1;
    // The lookup leaves the choice alone but may attach the index to the combo or append a row,
    // hence the cast.
    auto* self = const_cast<QComboBox*>(combo);
    auto* index = static_cast<CodeIndex*>(combo->findChild<QObject*>(kIndexName, Qt::FindDirectChildrenOnly));
    if (!index) index = new CodeIndex(self);
    const int at = index->find(code);
    if (at >= 0) return at;
    // A combo over a large table shows some of its rows: a code it does not
    // show yet is read from the table and added.
    Search* s = searchOf(combo);
    // An empty code and the all-entries code stand for no table row, so they are not looked up. A
    // code the table lacks gives -1 and is queried again at each call.
    return s && !code.isEmpty() && code != kAllEntriesCode ? s->bring(code) : -1;
}

void SetComboItems(QComboBox* combo, const CodedItems& items) {
    combo->clear();
    for (const CodedItem& i : items) AddComboItem(combo, i.text, i.code);
}

void FillOperatorCombo(QComboBox* combo, const QString& allCaption) { SetComboItems(combo, OperatorItems(allCaption)); }

void FillEmployeeCombo(QComboBox* combo, const QString& flagColumn, const QString& allCaption) {
    SetComboItems(combo, EmployeeItems(flagColumn, allCaption));
}

void FillSalesmanCombo(QComboBox* combo, const QString& customerCode, const QString& nameColumn,
                       const QString& codeColumn, const QString& allCaption) {
    SetComboItems(combo, SalesmanItems(customerCode, nameColumn, codeColumn, allCaption));
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

void FillComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                        const QString& blankFlag, const QString& extraItem) {
    QVector<Item> before;
    // Only the exact text "1" asks for the blank item. It is a plain item, so its code reads as
    // "".
    if (blankFlag == QLatin1String("1")) before.push_back({QString(), {}, false});
    if (!extraItem.isEmpty()) before.push_back({extraItem, {}, false});
    fillFromTable(combo, {table, column, {}, order, {}}, before);
}

void FillCxComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                          const QString& blankFlag, const QString& extraItem) {
    QVector<Item> before;
    if (!extraItem.isEmpty()) before.push_back({extraItem, {}, false});
    if (blankFlag == QLatin1String("1")) before.push_back({QString(), {}, false});
    fillFromTable(combo, {table, column, {}, order, {}}, before);
}

void FillCodedCombo(QComboBox* combo, const QString& table, const QString& nameColumn, const QString& codeColumn,
                    const QString& order, const QString& allCaption) {
    fillFromTable(combo, {table, nameColumn, codeColumn, order, {}}, allEntries(allCaption));
}

void FillCodedComboWhere(QComboBox* combo, const QString& table, const QString& nameColumn,
                         const QString& codeColumn, const QString& order, const SqlWhere& where,
                         const QString& allCaption) {
    // The item is passed as an `after` entry, so in a large table it follows the shown rows and is
    // added again after each search.
    fillFromTable(combo, {table, nameColumn, codeColumn, order, where}, {}, allEntries(allCaption, !where.isEmpty()));
}

void FillCodedComboWhereAllFirst(QComboBox* combo, const QString& table, const QString& nameColumn,
                                 const QString& codeColumn, const QString& order, const SqlWhere& where,
                                 const QString& allCaption) {
    fillFromTable(combo, {table, nameColumn, codeColumn, order, where}, allEntries(allCaption));
}

void FillWarehouseCombo(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& order, const SqlWhere& where,
                        const QString& allCaption) {
    fillFromTable(combo, {table, nameColumn, codeColumn, order, where},
                  allEntries(allCaption, allCaption == QStringLiteral("所有仓库")));
}

void FillSettlementCombo(QComboBox* combo, const QString& kind) { SetComboItems(combo, SettlementItems(kind)); }

// Units are plain names without codes, so callers read the text; CurrentComboCode() gives "" for a
// chosen unit.
void FillGoodsUnitCombo(QComboBox* combo, const QString& goodsCode) { fillPlain(combo, {}, GoodsUnitNames(goodsCode)); }
