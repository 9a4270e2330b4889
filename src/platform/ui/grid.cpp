/*
 * Shows a query's rows in a table with sorting, searching, editing, column bands and a summary
 * footer. The model copies no cells: it keeps a row count and, for lines sorted or filtered in
 * memory, a map between view lines and query rows. A paged query gets the sort and search pushed
 * into its SQL instead, and its signals bring the lines up to date. The cursor is followed both
 * ways between view and query, with m_syncing stopping the echo. Changes mark the footer dirty,
 * and it is worked out when next painted or asked for.
 */
#include "platform/ui/grid.h"

#include "platform/ui/application.h"
#include "platform/ui/grid_p.h"
#include "platform/db/paging.h"
#include "platform/format/gridformat.h"
#include "platform/format/typednumber.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ui {

QColor cxStyleRed() { return QColor(Qt::red); }

namespace {
// An empty pattern is no number pattern, so a column without a format lends none to its footer.
bool isNumberPattern(const QString& p) { return !p.isEmpty() && !isDateTimePattern(p); }

// A text with the ASCII letters in lower case, the only letters SQL's LIKE
// matches without regard to case.
QString searchFolded(QString s) {
    // Only A to Z move, by 32 code units: "AbÉ" becomes "abÉ", and letters outside ASCII have to
    // match exactly.
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return s;
}

// A value as the database compares it with LIKE: numbers in the engine's
// own text, nothing for a null.
QString searchCellText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole number gets ".0", so 12 is searched as "12.0"; the 1e15 bound also keeps the
        // cast to qint64 in range. Other numbers take up to 15 significant digits, so 0.1 stays
        // "0.1".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d)) + QStringLiteral(".0");
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// The query takes a grid's search and order in SQL: it reads in pages, and
// its statement can be wrapped.
bool searchesInSql(const db::Query* q) {
    // A null query or one without a connection answers false, so callers may pass m_query
    // unchecked.
    return q && q->pagedReading() && q->connection() && q->connection()->speaksSql() && db::isSelectStatement(q->sql());
}

// A grid's search as its query takes it: the fields of the query among the
// grid's, and no text without fields.
void searchForQuery(const db::Query* q, const QStringList& gridFields, const QString& gridText, QStringList& fields,
                    QString& text) {
    fields.clear();
    for (const QString& f : gridFields)
        if (q->hasField(f)) fields << f;
    // Fields and text come out both filled or both empty, so that "no search" has one form and the
    // pair can be compared with the query's own. The fields keep the grid's order, which that
    // comparison depends on.
    text = fields.isEmpty() ? QString() : gridText;
    if (text.isEmpty()) fields.clear();
}

// True when the rows the query holds whole answer a search that the text only
// narrows (every row of the statement, or the same fields searched for a part
// of the text) and are still those of the database: the text is then applied
// to them in the grid.
bool heldRowsNarrow(const db::Query* q, const QStringList& fields, const QString& text) {
    if (!q->active() || q->paged()) return false;
    const QString held = q->searchText();
    if (held.isEmpty() || q->searchFields().isEmpty()) return q->heldRowsCurrent();
    if (text.isEmpty() || fields != q->searchFields()) return false;
    // With "ab" held, a search for "Cabs" can be narrowed here, because every row containing
    // "cabs" also contains "ab". The other way round, "abc" held and "ab" wanted, rows would be
    // missing and a read is needed.
    return searchFolded(text).contains(searchFolded(held)) && q->heldRowsCurrent();
}
}  // namespace

// ================================================================ GridColumn

GridColumn::GridColumn(DataGrid* grid, const QString& field, const QString& caption, int width)
    : m_grid(grid), m_field(field), m_caption(caption.isEmpty() ? field : caption), m_width(width) {}

// The grid repaints the column, its header and the footer in either case; `layout` adds applying
// the visibility and width to the header again.
void GridColumn::changed(bool layout) const { m_grid->columnChanged(this, layout); }

int GridColumn::visualIndex() const { return m_grid->m_header->visualIndex(m_index); }

// The width on screen wins over the stored one, since the header may have widened the column for
// its caption or shared out the room in auto-width mode. A hidden column, or one the header does
// not have yet, answers its own width.
int GridColumn::width() const {
    if (m_visible && m_grid->m_header && m_index < m_grid->m_header->count()) {
        const int s = m_grid->m_header->sectionSize(m_index);
        if (s > 0) return s;
    }
    return m_width;
}

void GridColumn::setCaption(const QString& caption) {
    m_caption = caption;
    changed();
}
void GridColumn::setWidth(int width) {
    // This is the column's own width, at least 8. The shown one can be larger, because
    // applyColumnToView does not go below the caption, and in auto-width mode it serves only as
    // the column's share.
    m_width = qMax(8, width);
    changed(true);
}
void GridColumn::setVisible(bool visible) {
    m_visible = visible;
    changed(true);
}
void GridColumn::setAlignment(Qt::Alignment a) {
    m_align = a;
    changed();
}
void GridColumn::setDisplayFormat(const QString& pattern) {
    m_format = pattern;
    changed();
}
void GridColumn::setReadOnly(bool ro) {
    m_readOnly = ro;
    changed();
}
void GridColumn::setCheckBox(bool on) {
    m_checkBox = on;
    changed();
}
void GridColumn::setTextColor(const QColor& c) {
    m_color = c;
    changed();
}
void GridColumn::setBand(int band) {
    m_band = band;
    changed(true);
}
void GridColumn::setFooterKind(Summary kind, const QString& pattern) {
    m_footerKind = kind;
    // An empty pattern keeps the footer format set before, so the kind can be changed alone;
    // setFooterFormat with an empty one clears it.
    if (!pattern.isEmpty()) m_footerFormat = pattern;
    m_grid->invalidateFooter();
}
void GridColumn::setFooterFormat(const QString& pattern) {
    m_footerFormat = pattern;
    m_grid->invalidateFooter();
}
void GridColumn::setFooterText(const QString& text) {
    m_footerText = text;
    m_grid->invalidateFooter();
}
void GridColumn::setFooterColor(const QColor& c) {
    m_footerColor = c;
    m_grid->invalidateFooter();
}

QVariant GridColumn::footerValue() const { return footerValueNow(true); }

// `allowQuery` tells computeFooter whether it may run the totals query now. The public getters
// pass true and wait for the figures; the footer's paint passes false and may get an invalid
// value, shown as blank, until they are there.
QVariant GridColumn::footerValueNow(bool allowQuery) const {
    m_grid->computeFooter(allowQuery);
    return m_grid->m_footerValues.value(m_index);
}

QString GridColumn::footerDisplayText() const { return footerDisplay(true); }

// A fixed text wins over any summary. A summary without a pattern of its own borrows the column's
// number pattern, except a count: seven rows under a two-decimal column show as 7, not 7.00.
QString GridColumn::footerDisplay(bool allowQuery) const {
    if (!m_footerText.isEmpty()) return m_footerText;
    if (m_footerKind == Summary::None) return {};
    const QVariant v = footerValueNow(allowQuery);
    if (!v.isValid()) return {};
    QString pattern = m_footerFormat;
    if (pattern.isEmpty() && m_footerKind != Summary::Count && isNumberPattern(m_format)) pattern = m_format;
    if (pattern.isEmpty() && m_footerKind == Summary::Count) return QString::number(v.toLongLong());
    return formatFloat(pattern, v.toDouble());
}

// ================================================================ GridModel

GridModel::GridModel(DataGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // While mapped, the lines are just the query rows listed in m_perm; m_rows goes on counting
    // the rows of the query known to the model.
    return m_mapped ? m_perm.size() : m_rows;
}
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->m_columns.size(); }

// Reads a field of any type as a tick: a bool as it is, the word "true" in any case, or anything
// whose text is a number other than 0. So 2 and "1" are ticked, while null, "0" and "yes" are not.
bool GridModel::checked(int queryRow, const GridColumn* c) const {
    const QVariant v = m_grid->m_query->value(queryRow, c->m_fieldIndex);
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0.0;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_grid->m_query) return {};
    const GridColumn* c = m_grid->m_columns.value(index.column()).get();
    if (!c) return {};
    const int qr = queryRow(index.row());
    if (qr < 0) return {};
    const db::Query* q = m_grid->m_query;
    switch (role) {
    case Qt::DisplayRole: {
        // A check box column has no text, since the delegate draws its box; a field the query
        // lacks shows blank.
        if (c->m_checkBox || c->m_fieldIndex < 0) return {};
        return displayText(q->value(qr, c->m_fieldIndex), c->m_format);
    }
    case Qt::EditRole:
        return c->m_fieldIndex < 0 ? QVariant() : q->value(qr, c->m_fieldIndex);
    case Qt::CheckStateRole:
        if (!c->m_checkBox || c->m_fieldIndex < 0) return {};
        return checked(qr, c) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c->m_checkBox) return int(Qt::AlignCenter);
        if (c->m_align) return int(c->m_align | Qt::AlignVCenter);
        double d;
        const QVariant v = c->m_fieldIndex < 0 ? QVariant() : q->value(qr, c->m_fieldIndex);
        // Only values that are not strings are tried as numbers, so a code stored as the text
        // "00123" stays on the left. The value in d is not used.
        const bool numeric = v.typeId() != QMetaType::QString ? numericValue(v, &d) : false;
        return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole: {
        const QColor col = m_grid->cellTextColor(index.row(), c->m_field);
        // An invalid colour becomes an empty variant, which leaves the choice to the view's
        // palette.
        return col.isValid() ? QVariant(col) : QVariant();
    }
    case Qt::BackgroundRole: {
        if (!m_grid->m_backRule) return {};
        const QColor col = m_grid->m_backRule(*q, qr, c->m_field);
        return col.isValid() ? QVariant(col) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid()) return f;
    const GridColumn* c = m_grid->m_columns.value(index.column()).get();
    // The grid, the column and a resolved field must all allow the edit. A check box column gets
    // the checkable flag instead of the editable one, so no text editor opens on it.
    if (c && m_grid->m_editable && !c->m_readOnly && c->m_fieldIndex >= 0)
        f |= c->m_checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const GridColumn* c = m_grid->m_columns.value(index.column()).get();
    if (!c || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    if (role == Qt::CheckStateRole) {
        if (!c->m_checkBox) return false;
        const bool on = value.toInt() == Qt::Checked;
        // Both kinds of edit are written by setCellValue, whose answer is returned; nothing is
        // signalled from here. A tick is passed on as 1 or 0, whatever type the field has.
        return m_grid->setCellValue(index.row(), c->m_field, on ? 1 : 0);
    }
    if (role != Qt::EditRole || c->m_checkBox) return false;
    return m_grid->setCellValue(index.row(), c->m_field, value);
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const GridColumn* c = m_grid->m_columns.value(section).get();
    if (!c) return {};
    if (role == Qt::DisplayRole) return c->m_caption;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

// Drops the sort and filter map together with the selection, so a caller that needs sorted or
// filtered lines has to call applyView afterwards, as queryOpened and queryRowsChanged do.
void GridModel::resetAll() {
    beginResetModel();
    const db::Query* q = m_grid->m_query;
    m_rows = q && q->active() ? q->knownRowCount() : 0;
    m_mapped = false;
    m_perm.clear();
    m_inv.clear();
    endResetModel();
}

// Inserts rows at the end instead of resetting, which keeps the selection and the scroll position.
// The model must be unmapped and `first` must equal m_rows; with nothing to add, `last` lies below
// `first` and the call does nothing.
void GridModel::appendRows(int first, int last) {
    if (last < first) return;
    beginInsertRows({}, first, last);
    m_rows = last + 1;
    endInsertRows();
}

void GridModel::refreshAll() {
    const int lines = rowCount();
    if (lines > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(lines - 1, columnCount() - 1));
}

// Builds the line map anew from the grid's filter and sort. Returns false when the same lines stay
// shown, perhaps in another order: the selection has then moved with them. Returns true after a
// reset, when the caller must find the current line again, as applyView does. A paged query gets
// no map, since its SQL does the work.
bool GridModel::remap(int sortColumn, Qt::SortOrder order) {
    const db::Query* q = m_grid->m_query;
    const bool memory = m_grid->memoryView();
    const bool filtering = q && memory && m_grid->hasFilter();
    const bool sorting = q && memory && sortColumn >= 0;
    QVector<int> lines;
    if (filtering || sorting) {
        lines.reserve(m_rows);
        for (int r = 0; r < m_rows; ++r)
            if (!filtering || m_grid->keeps(r)) lines.push_back(r);
        if (sorting) sortLines(lines, sortColumn, order);
    }
    const bool mapped = filtering || sorting;

    // Same lines in another order: move the selection along.
    bool sameLines = (mapped ? lines.size() : m_rows) == rowCount();
    // An equal number of lines is not enough between two maps: two filters can each leave five
    // rows, but different ones. So every new line is looked up in the old inverse map. When either
    // side is unmapped it shows all rows, and equal counts settle it.
    if (sameLines && mapped && m_mapped) {
        for (int r : lines)
            if (m_inv.value(r, -1) < 0) {
                sameLines = false;
                break;
            }
    }
    if (sameLines) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList persistent = persistentIndexList();
        QVector<int> persistentRows;
        persistentRows.reserve(persistent.size());
        // The query rows must be noted while the old map still stands; after the swap viewRow
        // finds their new lines through the new one.
        for (const QModelIndex& i : persistent) persistentRows << queryRow(i.row());
        m_mapped = mapped;
        m_perm = std::move(lines);
        m_inv.clear();
        if (m_mapped) {
            // The inverse of m_perm, with -1 for a row not shown. Example: of rows 0 to 3 the
            // filter drops row 1 and the sort gives m_perm {3, 0, 2}; m_inv is then {1, -1, 2, 0}.
            m_inv = QVector<int>(m_rows, -1);
            for (int i = 0; i < m_perm.size(); ++i) m_inv[m_perm[i]] = i;
        }
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (int k = 0; k < persistent.size(); ++k) {
            const int vr = viewRow(persistentRows[k]);
            moved << (vr < 0 ? QModelIndex() : index(vr, persistent[k].column()));
        }
        changePersistentIndexList(persistent, moved);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return false;
    }
    beginResetModel();
    m_mapped = mapped;
    m_perm = std::move(lines);
    m_inv.clear();
    if (m_mapped) {
        m_inv = QVector<int>(m_rows, -1);
        for (int i = 0; i < m_perm.size(); ++i) m_inv[m_perm[i]] = i;
    }
    endResetModel();
    return true;
}

// Sorts query rows by one column, as numbers if every filled value is one, else as text. The sort
// is stable, and descending swaps the arguments instead of reversing the result, so equal values
// keep the query's order in both directions. Empty values come first ascending and last
// descending. The rows are read straight from the result, so it must hold at least m_rows of them.
void GridModel::sortLines(QVector<int>& lines, int column, Qt::SortOrder order) const {
    const db::Query* q = m_grid->m_query;
    const GridColumn* c = m_grid->m_columns.value(column).get();
    if (!c || !q || c->m_fieldIndex < 0 || lines.isEmpty()) return;
    const int n = m_rows;
    const int fi = c->m_fieldIndex;
    const QVector<db::Row>& rows = q->result().rows;

    // Numbers when every non-empty value reads as one; texts otherwise.
    // Keys are indexed by query row.
    std::vector<double> num(n, 0.0);
    std::vector<char> empty(n, 0);
    bool allNumeric = true;
    for (int i : lines) {
        const QVariant& v = rows[i][fi];
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            empty[i] = 1;
            continue;
        }
        // One filled value that is not a number sends the whole column to the text comparison
        // below.
        if (!numericValue(v, &num[i])) {
            allNumeric = false;
            break;
        }
    }
    auto sortBy = [&](auto lessKey) {
        auto less = [&](int a, int b) {
            // Two empty values compare as equal both ways, which the strict ordering
            // std::stable_sort needs requires. Example: 3, empty, 1 becomes empty, 1, 3 ascending
            // and 3, 1, empty descending.
            if (empty[a] || empty[b]) return empty[a] && !empty[b];
            return lessKey(a, b);
        };
        if (order == Qt::AscendingOrder)
            std::stable_sort(lines.begin(), lines.end(), less);
        else
            std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) { return less(b, a); });
    };
    if (allNumeric) {
        sortBy([&](int a, int b) { return num[a] < num[b]; });
        return;
    }
    std::vector<QString> text(n);
    bool ascii = true;
    for (int i : lines) {
        const QVariant& v = rows[i][fi];
        // The flags are set afresh, because the number pass may have stopped partway through the
        // lines.
        empty[i] = 0;
        if (!v.isValid() || v.isNull()) {
            empty[i] = 1;
            continue;
        }
        text[i] = plainText(v);
        if (text[i].isEmpty()) empty[i] = 1;
        if (ascii) {
            for (QChar ch : text[i])
                if (ch.unicode() >= 0x80) {
                    ascii = false;
                    break;
                }
        }
    }
    // Pure ASCII columns need no collator: letters compare without case, character by character,
    // so "A10" comes before "A2". A single other character in the lines sends the whole column to
    // the collator, whose numeric mode puts "A2" first.
    if (ascii) {
        sortBy([&](int a, int b) { return text[a].compare(text[b], Qt::CaseInsensitive) < 0; });
        return;
    }
    // Chinese order: by pinyin, as the shops' staff expect.
    QCollator col(QLocale(QLocale::Chinese, QLocale::China));
    col.setCaseSensitivity(Qt::CaseInsensitive);
    col.setNumericMode(true);
    // Each text is turned into its sort key once, so the many comparisons of the sort do not
    // collate the texts again. Keys exist only for the lines being sorted; keyOf leads from a
    // query row to its key.
    std::vector<QCollatorSortKey> keys;
    std::vector<int> keyOf(n, -1);
    keys.reserve(lines.size());
    for (int i : lines) {
        keyOf[i] = int(keys.size());
        keys.push_back(col.sortKey(text[i]));
    }
    sortBy([&](int a, int b) { return keys[keyOf[a]].compare(keys[keyOf[b]]) < 0; });
}

// ================================================================ GridHeader

GridHeader::GridHeader(DataGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {}

// Zero without bands, which switches off the band strip in sizeHint, in both paint methods and in
// the press test at once.
int GridHeader::bandHeight() const { return m_grid->m_bands.isEmpty() ? 0 : fontMetrics().height() + 9; }

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // One caption row and, with bands, a second of the same height above it: a font 16 pixels high
    // needs at least 25, and 50 with a band.
    s.setHeight(qMax(s.height(), fontMetrics().height() + 9) + bandHeight());
    return s;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    const GridColumn* c = m_grid->m_columns.value(logicalIndex).get();
    const int bh = bandHeight();
    // A column in a band leaves the top strip free for the band caption that paintEvent draws
    // afterwards. A column without a valid band keeps the full height.
    if (bh > 0 && c && c->m_band >= 0 && c->m_band < m_grid->m_bands.size())
        QHeaderView::paintSection(p, rect.adjusted(0, bh, 0, 0), logicalIndex);
    else
        QHeaderView::paintSection(p, rect, logicalIndex);
}

// Draws the band captions over the finished header, one for each run of neighbouring visible
// columns of the same band. Runs follow the order on screen, so a column moved in between splits a
// band: bands 0, 0, 1, 0 give three captions.
void GridHeader::paintEvent(QPaintEvent* e) {
    QHeaderView::paintEvent(e);
    const int bh = bandHeight();
    if (bh <= 0) return;
    QPainter p(viewport());
    const int n = count();
    auto bandOf = [&](int logical) {
        const GridColumn* c = m_grid->m_columns.value(logical).get();
        return c && c->m_band < m_grid->m_bands.size() ? c->m_band : -1;
    };
    int v = 0;
    while (v < n) {
        const int li = logicalIndex(v);
        const int band = bandOf(li);
        if (isSectionHidden(li) || band < 0) {
            ++v;
            continue;
        }
        const int x0 = sectionViewportPosition(li);
        int x1 = x0 + sectionSize(li);
        int w = v + 1;
        while (w < n) {
            const int lj = logicalIndex(w);
            // A hidden column neither ends the run nor widens it, whatever its band is.
            if (isSectionHidden(lj)) {
                ++w;
                continue;
            }
            if (bandOf(lj) != band) break;
            x1 = sectionViewportPosition(lj) + sectionSize(lj);
            ++w;
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(x0, 0, x1 - x0, bh);
        opt.section = li;
        opt.text = m_grid->m_bands[band];
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.sortIndicator = QStyleOptionHeader::None;
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised;
        // Only captions touched by the area being repainted are drawn.
        if (opt.rect.intersects(e->rect())) style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        v = w;
    }
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
    // A press on a band caption sorts nothing; columns outside bands have
    // their caption over the whole height.
    const GridColumn* c = m_grid->m_columns.value(logicalIndexAt(e->position().toPoint())).get();
    // Noted at the press, because the header's sectionClicked signal carries no position;
    // headerClicked asks pressedInBand before it sorts.
    m_pressInBand = e->position().y() < bandHeight() && c && c->m_band >= 0 && c->m_band < m_grid->m_bands.size();
    QHeaderView::mousePressEvent(e);
}

// ================================================================ GridFooter

GridFooter::GridFooter(DataGrid* grid, QHeaderView* header, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_header(header) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

// Draws one cell under each visible header section, following the header's order, widths and
// scroll position, so the totals stay under their columns.
void GridFooter::paintEvent(QPaintEvent*) {
    // The footer wears the header's look, so whatever colours the skin gives
    // the grid's header serve the footer (the record count) too.
    QPainter p(this);
    QStyle* style = m_header->style();
    QStyleOptionHeader ground;
    ground.initFrom(m_header);
    ground.state |= QStyle::State_Enabled | QStyle::State_Raised;
    ground.orientation = Qt::Horizontal;
    ground.position = QStyleOptionHeader::OnlyOneSection;
    ground.rect = rect();
    style->drawControl(QStyle::CE_HeaderSection, &ground, &p, m_header);
    // Sections are placed where the header's viewport shows them.
    const QPoint origin = m_header->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    // The origin was worked out through the common window, because mapTo needs an ancestor and the
    // header is none of the footer's.
    const int left = origin.x();
    const int right = left + m_header->viewport()->width();
    // Sections scrolled partly out of the header are cut off where its viewport ends.
    p.setClipRect(QRect(left, 0, right - left, height()));
    for (int v = 0; v < m_header->count(); ++v) {
        const int li = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(li)) continue;
        const int x = left + m_header->sectionViewportPosition(li);
        const int w = m_header->sectionSize(li);
        if (x > right || x + w < left) continue;
        QStyleOptionHeader opt = ground;
        opt.rect = QRect(x, 0, w, height());
        opt.section = li;
        opt.position = QStyleOptionHeader::Middle;
        style->drawControl(QStyle::CE_HeaderSection, &opt, &p, m_header);
        const GridColumn* c = m_grid->m_columns.value(li).get();
        if (!c) continue;
        // Passing false keeps the totals query out of the paint: computeFooter leaves the figure
        // blank and starts a timer, which repaints the footer when the figures are there.
        const QString text = c->footerDisplay(false);
        if (text.isEmpty()) continue;
        // The column's own alignment comes first; without one, summaries stand on the right like
        // numbers and fixed texts on the left.
        const Qt::Alignment a =
            c->m_align ? (c->m_align & Qt::AlignHorizontal_Mask)
                       : (c->m_footerKind != Summary::None && c->m_footerText.isEmpty() ? Qt::AlignRight : Qt::AlignLeft);
        // Leaves 4 pixels on the left and 5 on the right: in a section 100 wide the text has 91,
        // and what is longer ends in an ellipsis.
        const QRect r(x + 4, 0, w - 9, height());
        opt.rect = r;
        opt.text = fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        opt.textAlignment = a | Qt::AlignVCenter;
        // The header label takes its colour from the style and palette, so a footer colour of the
        // column's own is drawn directly.
        if (c->m_footerColor.isValid()) {
            p.setPen(c->m_footerColor);
            p.drawText(r, int(opt.textAlignment), opt.text);
        } else {
            style->drawControl(QStyle::CE_HeaderLabel, &opt, &p, m_header);
        }
    }
}

// ================================================================ GridTableView

GridTableView::GridTableView(DataGrid* grid) : QTableView(grid), m_grid(grid) {}


void GridTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // In auto-width mode the columns share the viewport's width, so each resize divides it again.
    if (m_grid->m_autoWidth) m_grid->fitAutoWidth();
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Only a change of line is passed on; stepping between the cells of one line does not touch
    // the query. The first current cell, which has no valid predecessor, counts as a change. -1
    // stands for no current line.
    if (current.row() != previous.row() || !previous.isValid()) m_grid->viewCurrentChanged(current.isValid() ? current.row() : -1);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    // Listeners get the query row, not the line on screen; the two differ in a sorted or filtered
    // grid.
    if (i.isValid() && e->button() == Qt::LeftButton) emit m_grid->rowDoubleClicked(m_grid->queryRow(i.row()));
}

void GridTableView::keyPressEvent(QKeyEvent* e) {
    // While a cell editor is open the keys below have no special meaning.
    if (state() == EditingState) {
        QTableView::keyPressEvent(e);
        return;
    }
    const int key = e->key();
    const QModelIndex cur = currentIndex();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        static const QMetaMethod sig = QMetaMethod::fromSignal(&DataGrid::enterPressed);
        // Enter belongs to the grid only when something is connected to enterPressed, which gets
        // the current query row.
        if (m_grid->isSignalConnected(sig)) {
            emit m_grid->enterPressed(m_grid->currentRow());
            e->accept();
            return;
        }
        e->ignore();  // the form moves on to its next control
        return;
    }
    // With whole rows selected, Home and End go to the first and last line and stay in the column.
    // With Shift they fall through to the view's own handling.
    if ((key == Qt::Key_Home || key == Qt::Key_End) && selectionBehavior() == SelectRows &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        const int rows = model()->rowCount();
        if (rows > 0) {
            const int col = cur.isValid() ? cur.column() : horizontalHeader()->logicalIndex(0);
            setCurrentIndex(model()->index(key == Qt::Key_Home ? 0 : rows - 1, col));
        }
        e->accept();
        return;
    }
    if (key == Qt::Key_Space && cur.isValid()) {
        const GridColumn* c = m_grid->m_columns.value(cur.column()).get();
        // Space toggles the box through the model, so it passes the same checks as a mouse click.
        // In other cells, and in boxes that may not be changed, it goes to the view.
        if (c && c->m_checkBox && (model()->flags(cur) & Qt::ItemIsUserCheckable)) {
            const bool on = model()->data(cur, Qt::CheckStateRole).toInt() == Qt::Checked;
            model()->setData(cur, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ================================================================ GridDelegate

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant fg = index.data(Qt::ForegroundRole);
    if (fg.isValid()) {
        // Coloured text stays coloured on the (light) selection.
        const QColor c = fg.value<QColor>();
        option->palette.setColor(QPalette::HighlightedText, c);
        option->palette.setColor(QPalette::Text, c);
    }
    const GridColumn* col = m_grid->m_columns.value(index.column()).get();
    if (col && col->m_checkBox) {
        // The style would draw its own check mark beside the text. It is switched off here, and
        // paint draws one in the middle of the cell.
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        option->text.clear();
    }
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const GridColumn* col = m_grid->m_columns.value(index.column()).get();
    if (!col || !col->m_checkBox) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    // The style draws the cell's background and selection first, then the box goes on top; in the
    // other order the background would cover it.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    QStyleOptionViewItem box = opt;
    const QRect ind = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    // With the indicator switched off in the option, the style may give no rectangle for it; the
    // box is then 13 by 13 pixels.
    const QSize sz = ind.isValid() ? ind.size() : QSize(13, 13);
    box.rect = QRect(QPoint(opt.rect.center().x() - sz.width() / 2, opt.rect.center().y() - sz.height() / 2), sz);
    box.state = opt.state & ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
}

// Toggles a check box cell when the left button is released anywhere in it, not only over the box.
// Cells the model does not mark as checkable ignore the mouse here, and columns without boxes keep
// the standard handling.
bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    const GridColumn* col = m_grid->m_columns.value(index.column()).get();
    if (!col || !col->m_checkBox) return QStyledItemDelegate::editorEvent(e, model, option, index);
    if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return false;
    // Claimed, so that the double-click event itself neither toggles the box nor opens an editor.
    if (e->type() == QEvent::MouseButtonDblClick) return true;
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return false;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* ed = new QLineEdit(parent);
    ed->setFrame(false);
    // The editor takes over the cell's alignment, so the text does not jump sideways when editing
    // begins.
    ed->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    return ed;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* ed = qobject_cast<QLineEdit*>(editor)) {
        // Editing starts from the field's value rather than from the text in the column's display
        // format, and all of it is selected so that the first key replaces it.
        ed->setText(plainText(index.data(Qt::EditRole)));
        ed->selectAll();
    }
}

// ================================================================ DataGrid

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    m_model = new GridModel(this);
    m_view = new GridTableView(this);
    m_header = new GridHeader(this, m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(this));
    // Made after the header, whose sections and style it follows when it paints.
    m_footer = new GridFooter(this, m_header, this);
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_footer->hide();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view);
    lay->addWidget(m_footer);

    // Look: compact uniform rows, alternating colours, whole-row selection
    // in a light colour that keeps red text readable.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setCornerButtonEnabled(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setMinimumSectionSize(8);
    setRowHeight(fontMetrics().height() + 7);
    QPalette pal = m_view->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        pal.setColor(group, QPalette::AlternateBase, QColor(0xF3, 0xF6, 0xFA));
        pal.setColor(group, QPalette::Highlight, QColor(0xCC, 0xE2, 0xFA));
        pal.setColor(group, QPalette::HighlightedText, QColor(0x10, 0x18, 0x28));
        pal.setColor(group, QPalette::Text, QColor(0x10, 0x18, 0x28));
    }
    m_view->setPalette(pal);  // the look without a skin; a skin's grid colours replace it
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setMinimumSectionSize(16);

    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A width dragged by the user becomes the column's own. Widths the grid sets itself,
        // marked by m_fittingWidth, and the 0 of a hidden section are kept out; otherwise
        // auto-width would overwrite the proportions it works from.
        if (!m_fittingWidth && logical < m_columns.size() && size > 0) m_columns[logical]->m_width = size;
        m_footer->update();
    });
    // The footer paints from the header's positions, so moved sections, new geometry and sideways
    // scrolling each have to repaint it.
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        if (m_popup)
            m_popup->popup(global);
        else
            emit contextMenuRequested(global);
    });

    // Totals of a paged list come from one query, run after the first paint.
    m_footerTimer = new QTimer(this);
    m_footerTimer->setSingleShot(true);
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, [this] {
        try {
            // The second argument says not to wait for a count being read on another thread;
            // queryCounted refreshes the footer when it arrives.
            computeFooter(true, false);
        } catch (const std::exception& e) {
            Application::handleException(this, e);
        }
        m_footer->update();
    });
    m_cursorTimer = new QTimer(this);
    m_cursorTimer->setSingleShot(true);
    m_cursorTimer->setInterval(0);
    connect(m_cursorTimer, &QTimer::timeout, this, [this] { flushCursorSync(); });
    setFocusProxy(m_view);
}

DataGrid::~DataGrid() {
    // The query may outlive the grid, and its signals must not reach one that is being taken
    // apart.
    for (auto& c : m_queryConns) disconnect(c);
    // The view and the footer read the columns while they close: they go
    // before the columns do.
    delete m_footer;
    delete m_view;
}

QTableView* DataGrid::view() const { return m_view; }
void DataGrid::setPopupMenu(QMenu* menu) { m_popup = menu; }

// ---------------------------------------------------------------- binding

void DataGrid::setQuery(db::Query* q) {
    // The old query is let go before the new one is taken. Its connections go first, so that
    // clearing its sort and search does not call back into this grid.
    for (auto& c : m_queryConns) disconnect(c);
    m_queryConns.clear();
    // The sort and search this grid handed to its former query are its own.
    if (m_query && m_query != q && m_pushedView) m_query->clearView();
    if (m_query && m_query != q) m_query->setCountedFigures({});
    m_pushedView = false;
    m_query = q;
    if (q) {
        q->setPaged(m_paged);
        // Opening and closing share one slot: a closed query simply gives the model no rows.
        m_queryConns << connect(q, &db::Query::opened, this, &DataGrid::queryOpened);
        m_queryConns << connect(q, &db::Query::closed, this, &DataGrid::queryOpened);
        m_queryConns << connect(q, &db::Query::rowsChanged, this, &DataGrid::queryRowsChanged);
        m_queryConns << connect(q, &db::Query::rowsCounted, this, &DataGrid::queryCounted);
        m_queryConns << connect(q, &db::Query::cursorMoved, this, &DataGrid::queryCursorMoved);
        // The pointer is cleared before the model is reset, because resetAll and the footer would
        // otherwise read a query that is being destroyed.
        m_queryConns << connect(q, &QObject::destroyed, this, [this] {
            m_query = nullptr;
            m_queryConns.clear();
            m_pushedView = false;
            m_model->resetAll();
            invalidateFooter();
        });
    }
    // Called also for a null query, which empties the grid; a query that is already open shows its
    // rows at once.
    queryOpened();
}

// Caches where each column's field stands in the query, compared without case; -1 marks a field
// the query lacks. Has to run again whenever the query's fields, the columns or the search fields
// change, as reads go by these positions. Search fields the query lacks are left out of
// m_containsIdx.
void DataGrid::resolveFields() {
    const QStringList names = m_query ? m_query->fieldNames() : QStringList();
    auto indexOf = [&](const QString& field) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    for (auto& c : m_columns) c->m_fieldIndex = indexOf(c->m_field);
    m_containsIdx.clear();
    for (const QString& f : m_containsFields) {
        const int i = indexOf(f);
        if (i >= 0) m_containsIdx << i;
    }
}

// True as well without a query; only a paged one has its sort and search done outside the grid.
bool DataGrid::memoryView() const { return !(m_query && m_query->paged()); }

bool DataGrid::needsAllRows() const { return memoryView() && (memorySort() || hasFilter()); }

// Brings the query's search and order in line with the grid's and returns true when that made the
// query read again. Needs a query. Sending only real differences matters, because each one costs a
// read.
bool DataGrid::pushViewToQuery() {
    db::Query* q = m_query;
    QString order;
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    // The order stays empty when a sort handler does the sorting or when the query has no such
    // field.
    if (!m_sortField.isEmpty() && !m_sortHandler && q->hasField(m_sortField)) order = m_sortField;
    QStringList fields;
    QString text;
    searchForQuery(q, m_containsFields, m_containsText, fields, text);
    // Rows held whole that answer a wider search are narrowed here, without
    // reading them again; any other change of the search is read from the
    // database.
    bool pushSearch = (fields != q->searchFields() || text != q->searchText()) && !heldRowsNarrow(q, fields, text);
    // A search a form set on the query itself is the form's.
    if (m_containsFields.isEmpty()) {
        pushSearch = false;
    } else if (m_filter) {
        // A filter of the grid's own needs every row: the query keeps no
        // search that the grid's text does not narrow.
        pushSearch = pushSearch && !q->searchText().isEmpty();
        fields.clear();
        text.clear();
    }
    bool reread = false;
    // The reads below signal back into queryOpened, which must not push a second time while this
    // flag is set. The small struct clears it also when a read throws.
    m_pushing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_pushing};
    if (pushSearch) {
        // Remembered, so that setQuery takes the search and order off this query when the grid
        // leaves it.
        m_pushedView = true;
        q->setSearch(fields, text);
        reread = true;
    }
    // A paged list (or one read again anyway) takes the grid's order; rows
    // held whole are sorted here.
    if ((q->paged() || reread) &&
        (order.compare(q->orderField(), Qt::CaseInsensitive) != 0 || (!order.isEmpty() && desc != q->orderDescending()))) {
        // The direction is compared only when there is an order field; without one a changed
        // direction is no reason to read.
        m_pushedView = true;
        q->setOrderBy(order, desc);
        reread = true;
    }
    return reread;
}

// Rebuilds the grid for a query just opened, closed or read again. Fields are resolved first,
// because the footer figures, the search and the sort all work with field positions.
void DataGrid::queryOpened() {
    resolveFields();
    // A count left for after the first page reads the footer's figures
    // with it, also when it comes before the footer is first painted.
    if (m_query && m_query->active() && m_query->countPending())
        m_query->setCountedFigures(footerFigures(nullptr, nullptr));
    if (searchesInSql(m_query) && m_query->active() && !m_pushing) {
        // Calling itself relies on the second push finding the query already in the grid's order
        // and search.
        if (pushViewToQuery()) {
            // Read again in the grid's order and search; the reads have
            // brought the lines up to date.
            queryOpened();
            return;
        }
        if (m_filter) m_query->fetchAll();  // a filter of the grid's own needs every row
    }
    // The reset takes over the query's row count, and applyView's map is built over that count, so
    // it has to come first.
    m_model->resetAll();
    if (needsAllRows()) applyView();  // a sorted or filtered grid needs every row
    else showSortIndicator();
    invalidateFooter();
    if (m_query && m_query->knownRecNo() >= 0) queryCursorMoved(m_query->knownRecNo());
}

void DataGrid::queryCounted() {
    // The rows beyond the first page, counted after it was shown.
    if (!m_query || !m_query->active()) return;
    const int rows = m_query->knownRowCount();
    // A mapped view cannot take rows at the end, as they may belong elsewhere or be filtered out,
    // and a count that shrank has nothing to add; both are built anew. Otherwise only the
    // difference is added: 50 rows shown and 120 counted add rows 50 to 119.
    if (m_model->m_mapped || rows < m_model->m_rows) {
        queryRowsChanged();
        return;
    }
    m_model->appendRows(m_model->m_rows, rows - 1);
    invalidateFooter();
}

void DataGrid::queryRowsChanged() {
    // With the same number of rows and no map a repaint is enough, and the current line stays.
    // With a map the lines are rebuilt, since a changed value can alter a row's place or whether
    // the filter keeps it.
    if (m_query && m_query->active() && m_query->knownRowCount() == m_model->m_rows && !m_model->m_mapped) {
        m_model->refreshAll();
    } else {
        m_model->resetAll();
        if (needsAllRows()) applyView();
    }
    invalidateFooter();
}

// Notes the row and lets a zero timer move the view, so a loop over a thousand records moves it
// once, to the last one. Moves the grid makes itself are ignored.
void DataGrid::queryCursorMoved(int row) {
    if (m_syncing || row < 0) return;
    m_pendingCursor = row;
    if (!m_cursorTimer->isActive()) m_cursorTimer->start();
}

// Moves the view to the query row noted last, if there is one. It is const because currentRow
// calls it before answering; only the view and the bookkeeping change.
void DataGrid::flushCursorSync() const {
    if (m_pendingCursor < 0) return;
    const int row = m_pendingCursor;
    // Cleared before the view moves, because a listener to currentRowChanged may ask for
    // currentRow and so come back here.
    m_pendingCursor = -1;
    auto* self = const_cast<DataGrid*>(this);
    const int vr = m_model->viewRow(row);
    // A row hidden by the filter leaves the view where it is.
    if (vr < 0) return;
    const QModelIndex cur = m_view->currentIndex();
    if (cur.isValid() && cur.row() == vr) return;
    // The current column is kept; without one the first visible column is taken, or column 0 when
    // all are hidden.
    int col = cur.isValid() ? cur.column() : -1;
    if (col < 0)
        for (int v = 0; v < m_header->count() && col < 0; ++v)
            if (!m_header->isSectionHidden(m_header->logicalIndex(v))) col = m_header->logicalIndex(v);
    if (col < 0) col = 0;
    // Stops viewCurrentChanged from moving the query in answer; currentRowChanged is still sent.
    self->m_syncing = true;
    m_view->selectionModel()->setCurrentIndex(m_model->index(vr, col),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(m_model->index(vr, col));
    self->m_syncing = false;
}

// Moves the query to the line made current in the view, unless the move came from the query, then
// tells the listeners. They get the query row, or -1 when no line is current.
void DataGrid::viewCurrentChanged(int viewRow) {
    const int qr = m_model->queryRow(viewRow);
    if (!m_syncing && m_query && qr >= 0 && m_query->recNo() != qr) {
        m_syncing = true;
        // A query move still waiting is older than this one and would pull the view back.
        m_pendingCursor = -1;
        try {
            m_query->moveTo(qr);
        } catch (...) {
            // Left set after a failed move, the flag would stop the grid and the query from
            // following each other.
            m_syncing = false;
            throw;
        }
        m_syncing = false;
    }
    emit currentRowChanged(qr);
}

// ---------------------------------------------------------------- columns

GridColumn* DataGrid::addColumn(const QString& field, const QString& caption, int width) {
    auto c = std::shared_ptr<GridColumn>(new GridColumn(this, field, caption, width));
    // The logical index, equal to the place in m_columns. Dragging a header changes only the
    // visual order, so this number stays valid.
    c->m_index = m_columns.size();
    const int at = m_columns.size();
    // The header has a section for the column only after endInsertColumns, and applyColumnToView
    // needs that section. The grid keeps the column; the caller gets a plain pointer.
    m_model->beginInsertColumns({}, at, at);
    m_columns.push_back(c);
    m_model->endInsertColumns();
    resolveFields();
    applyColumnToView(c.get());
    invalidateFooter();
    return c.get();
}

GridColumn* DataGrid::column(const QString& field) const {
    // With two columns on one field the first one added is found, so sorting and cell lookups by
    // name refer to that one.
    for (const auto& c : m_columns)
        if (c->m_field.compare(field, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

// Lists the columns in the order on screen, which differs from m_columns once a header has been
// dragged.
QVector<GridColumn*> DataGrid::visibleColumns() const {
    QVector<GridColumn*> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int li = m_header->logicalIndex(v);
        if (li >= 0 && li < m_columns.size() && !m_header->isSectionHidden(li)) out << m_columns[li].get();
    }
    return out;
}

void DataGrid::clearColumns() {
    // The columns leave inside a model reset, because the model reads m_columns directly. The sort
    // ends too, as its field has no column left; bands and filters stay.
    m_model->beginResetModel();
    m_columns.clear();
    m_model->endResetModel();
    m_sortField.clear();
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    invalidateFooter();
}

void DataGrid::addColumnsFromQuery() {
    if (!m_query) return;
    for (const QString& f : m_query->fieldNames())
        if (!column(f)) addColumn(f, f, 90);
}

void DataGrid::moveColumn(const QString& field, int visualIndex) {
    GridColumn* c = column(field);
    if (!c) return;
    // A place beyond the ends is brought back into range: 99 in a grid of five columns means the
    // last place, 4.
    m_header->moveSection(m_header->visualIndex(c->m_index), qBound(0, visualIndex, m_header->count() - 1));
}

// Returns the number to give to GridColumn::setBand. The first band makes the header taller, so
// header and rows are laid out again at once.
int DataGrid::addBand(const QString& caption) {
    m_bands << caption;
    m_header->updateGeometry();
    m_header->resize(m_header->width(), m_header->sizeHint().height());
    m_view->doItemsLayout();
    m_header->viewport()->update();
    return m_bands.size() - 1;
}

void DataGrid::setBandCaption(int band, const QString& caption) {
    if (band < 0 || band >= m_bands.size()) return;
    m_bands[band] = caption;
    m_header->viewport()->update();
}

void DataGrid::applyColumnToView(const GridColumn* c) {
    if (c->m_index < 0 || c->m_index >= m_header->count()) return;
    m_header->setSectionHidden(c->m_index, !c->m_visible);
    if (c->m_visible && !m_autoWidth) {
        // Keeps the shown width from being stored as the column's own: a column of 30 whose
        // caption needs 60 is shown at 60 but still has 30 as its width.
        m_fittingWidth = true;
        // Never narrower than its caption: a column too narrow for its
        // caption shows it whole and the grid scrolls sideways instead.
        m_header->resizeSection(c->m_index, qMax(c->m_width, m_header->captionWidth(c->m_index)));
        m_fittingWidth = false;
    }
    if (m_autoWidth) fitAutoWidth();
}

void DataGrid::columnChanged(const GridColumn* c, bool layout) {
    if (layout) applyColumnToView(c);
    if (c->m_index >= 0 && m_model->rowCount() > 0)
        emit m_model->dataChanged(m_model->index(0, c->m_index), m_model->index(m_model->rowCount() - 1, c->m_index));
    emit m_model->headerDataChanged(Qt::Horizontal, c->m_index, c->m_index);
    m_header->viewport()->update();
    invalidateFooter();
}

// ---------------------------------------------------------------- look

void DataGrid::setFooterVisible(bool on) { m_footer->setVisible(on); }
bool DataGrid::footerVisible() const { return !m_footer->isHidden(); }

void DataGrid::setColumnAutoWidth(bool on) {
    m_autoWidth = on;
    if (on) {
        fitAutoWidth();
    } else {
        // Keep the widths shown as the columns' own.
        for (auto& c : m_columns)
            if (c->m_visible && m_header->sectionSize(c->m_index) > 0) c->m_width = m_header->sectionSize(c->m_index);
    }
}

void DataGrid::fitAutoWidth() {
    const QVector<GridColumn*> cols = visibleColumns();
    if (cols.isEmpty()) return;
    const int avail = m_view->viewport()->width();
    if (avail <= 0) return;
    double total = 0;
    for (auto* c : cols) total += c->m_width;
    if (total <= 0) return;
    // The room is shared in proportion to the columns' own widths, but no
    // column gets less than its caption needs: such columns keep that much
    // and the others share what is left. When the captions alone are wider
    // than the grid, the grid scrolls sideways instead of cutting them.
    const int n = cols.size();
    QVector<int> least(n);
    for (int i = 0; i < n; ++i) least[i] = qMax(16, m_header->captionWidth(cols[i]->m_index));
    QVector<bool> held(n, false);
    int room = avail;
    double shared = total;
    // Example: 300 pixels, own widths 100, 100 and 400, captions needing 80, 40 and 60. The first
    // column's share is 50, so it is held at 80; 220 pixels remain for widths of 500. The others
    // get 44 and 176, both enough. Held columns stay held, so the loop ends after at most one pass
    // per column and a closing one.
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < n; ++i) {
            // When the held captions have used up the room or the widths, the remaining columns
            // are held too, which also avoids dividing by zero.
            if (held[i] || (shared > 0 && room > 0 && cols[i]->m_width * room / shared >= least[i])) continue;
            held[i] = true;
            room -= least[i];
            shared -= cols[i]->m_width;
            again = true;
        }
    }
    // The last sharing column takes what rounding down leaves: 100 pixels for three equal columns
    // become 33, 33 and 34.
    int last = -1;
    for (int i = 0; i < n; ++i)
        if (!held[i]) last = i;
    m_fittingWidth = true;
    int used = 0;  // by the columns that share the room
    for (int i = 0; i < n; ++i) {
        int w = least[i];
        if (!held[i]) {
            w = i == last ? qMax(least[i], room - used) : int(std::floor(cols[i]->m_width * room / shared));
            used += w;
        }
        m_header->resizeSection(cols[i]->m_index, w);
    }
    m_fittingWidth = false;
}

void DataGrid::setRowHeight(int px) { m_view->verticalHeader()->setDefaultSectionSize(px); }
int DataGrid::rowHeight() const { return m_view->verticalHeader()->defaultSectionSize(); }

void DataGrid::setRedRowRule(RowRule rule) {
    m_redRow = std::move(rule);
    m_model->refreshAll();
}
void DataGrid::setRedCellRule(CellRule rule) {
    m_redCell = std::move(rule);
    m_model->refreshAll();
}
void DataGrid::setTextColorRule(ColorRule rule) {
    m_colorRule = std::move(rule);
    m_model->refreshAll();
}
void DataGrid::setBackgroundColorRule(ColorRule rule) {
    m_backRule = std::move(rule);
    m_model->refreshAll();
}

// The first answer counts: a valid colour from the colour rule, then the red cell rule, then the
// red row rule, then the column's own colour. The model asks this for the cells being painted, so
// the rules should be quick.
QColor DataGrid::cellTextColor(int viewRow, const QString& field) const {
    if (!m_query) return {};
    const int qr = m_model->queryRow(viewRow);
    if (qr < 0) return {};
    if (m_colorRule) {
        const QColor c = m_colorRule(*m_query, qr, field);
        if (c.isValid()) return c;
    }
    if (m_redCell && m_redCell(*m_query, qr, field)) return cxStyleRed();
    if (m_redRow && m_redRow(*m_query, qr)) return cxStyleRed();
    const GridColumn* c = column(field);
    return c ? c->m_color : QColor();
}

// ---------------------------------------------------------------- rows

int DataGrid::rowCount() const {
    // Code asking what the grid shows gets a page still read beside.
    if (m_query) m_query->finishPageBeside();
    return m_model->rowCount();
}
int DataGrid::queryRow(int viewRow) const { return m_model->queryRow(viewRow); }
int DataGrid::viewRow(int queryRow) const { return m_model->viewRow(queryRow); }

int DataGrid::currentRow() const {
    if (m_query) m_query->finishPageBeside();
    // A query move still waiting for its timer is carried out first, so the answer agrees with the
    // query's cursor straight after a move.
    flushCursorSync();
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_model->queryRow(i.row()) : -1;
}

// Moves the view first and then the query. If the filter hides the row, the view stays where it is
// and the query moves all the same.
void DataGrid::setCurrentRow(int queryRow) {
    m_pendingCursor = queryRow;
    flushCursorSync();
    if (m_query && queryRow >= 0 && m_query->recNo() != queryRow) {
        m_syncing = true;
        m_query->moveTo(queryRow);
        m_syncing = false;
    }
}

QVector<int> DataGrid::selectedRows() const {
    QVector<int> rows;
    const QModelIndexList sel = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& i : sel) rows << i.row();
    std::sort(rows.begin(), rows.end());
    for (int& r : rows) r = m_model->queryRow(r);
    return rows;
}

void DataGrid::setMultiSelect(bool on) {
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QString DataGrid::displayText(int viewRow, const QString& field) const {
    const GridColumn* c = column(field);
    if (!c) return {};
    const QModelIndex i = m_model->index(viewRow, c->m_index);
    // The model gives no text for a check box column, so a tick is written as "√" and an empty box
    // as an empty text.
    if (c->m_checkBox) return m_model->data(i, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
    return m_model->data(i, Qt::DisplayRole).toString();
}

QVariant DataGrid::value(int viewRow, const QString& field) const {
    if (!m_query) return {};
    const int qr = m_model->queryRow(viewRow);
    return qr < 0 ? QVariant() : m_query->value(qr, field);
}

QString DataGrid::footerText(const QString& field) const {
    const GridColumn* c = column(field);
    // Goes the way that may query, so the caller gets finished figures, at the price of waiting
    // for them.
    return c ? c->footerDisplayText() : QString();
}

// ---------------------------------------------------------------- sorting

void DataGrid::headerClicked(int logical) {
    if (!m_sortingEnabled || m_header->pressedInBand()) return;
    const GridColumn* c = m_columns.value(logical).get();
    if (!c) return;
    // Clicks on one header alternate between ascending and descending; another header starts
    // ascending. Clicking does not lead back to the unsorted order.
    Qt::SortOrder order = Qt::AscendingOrder;
    if (m_sortField.compare(c->m_field, Qt::CaseInsensitive) == 0 && m_sortOrder == Qt::AscendingOrder)
        order = Qt::DescendingOrder;
    sortBy(c->m_field, order);
}

// An empty field, or one without a column, ends the sorting. A sort handler hears of the change,
// also of an ended sort, before the view is rebuilt; sortChanged is sent once the lines are in
// place.
void DataGrid::sortBy(const QString& field, Qt::SortOrder order) {
    const GridColumn* c = field.isEmpty() ? nullptr : column(field);
    m_sortField = c ? c->m_field : QString();
    m_sortOrder = order;
    if (m_sortHandler) m_sortHandler(m_sortField, m_sortOrder);
    applyView();
    emit sortChanged();
}

void DataGrid::showSortIndicator() {
    const GridColumn* c = m_sortField.isEmpty() ? nullptr : column(m_sortField);
    // The header draws "ascending" as a downward arrow; the arrow here points
    // up for ascending, as the shops' other programs show it.
    m_header->setSortIndicator(c ? c->m_index : -1,
                               m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::applyView() {
    // Reading the query below can signal back into queryOpened and from there into this method;
    // the nested call returns, and the outer one finishes the work.
    if (m_applying) return;
    m_applying = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_applying};
    if (searchesInSql(m_query) && m_query->active()) {
        // A list that can be read in pages is searched by its query, from
        // the database: the read brings the lines up to date, from the
        // first. Only a result held whole is narrowed and sorted here.
        const bool reread = pushViewToQuery();
        if (m_filter && m_query->paged()) {
            // A filter of the grid's own needs every row.
            m_query->fetchAll();
            // fetchAll brought rows the model does not count yet, and remap walks only the rows it
            // counts.
            m_model->resetAll();
        } else if (m_query->paged()) {
            // Still paged: the SQL has sorted and searched, and there is no map to build. After a
            // new read queryOpened sets the arrow.
            if (!reread) showSortIndicator();
            return;
        }
    }
    const GridColumn* c = m_sortField.isEmpty() ? nullptr : column(m_sortField);
    // Taken as a query row before the map changes, since the line number may mean another record
    // afterwards.
    const int current = currentRow();
    // Column -1 leaves the lines in the query's order and only filters them.
    const bool wasReset = m_model->remap(c && memorySort() ? c->m_index : -1, m_sortOrder);
    showSortIndicator();
    if (wasReset) {
        // The same record stays current when it is still shown, else the
        // first line; the query's cursor follows.
        int line = m_model->viewRow(current);
        if (line < 0 && m_model->rowCount() > 0) line = 0;
        if (line >= 0) {
            const int qr = m_model->queryRow(line);
            m_pendingCursor = qr;
            flushCursorSync();
            if (m_query && m_query->recNo() != qr) {
                m_syncing = true;
                m_query->moveTo(qr);
                m_syncing = false;
            }
        }
    } else {
        const QModelIndex cur = m_view->currentIndex();
        // The selection moved with its record, perhaps out of sight, so the view follows it.
        if (cur.isValid()) m_view->scrollTo(cur);
    }
    invalidateFooter();
}

// ---------------------------------------------------------------- filter

void DataGrid::setFilter(RowFilter filter) {
    m_filter = std::move(filter);
    applyView();
}

void DataGrid::setContainsFilter(const QStringList& fields, const QString& text) {
    m_containsFields = fields;
    // Blanks around the text are cut, so a text of spaces alone means no search.
    m_containsText = text.trimmed();
    resolveFields();
    applyView();
}

void DataGrid::clearFilter() {
    // A search this grid handed to its query goes with it.
    if (searchesInSql(m_query) && m_query->active() && !m_containsText.isEmpty() &&
        m_query->searchText() == m_containsText) {
        // The grid's old text is still set at this point; without the flag queryOpened would push
        // it straight back to the query.
        m_pushing = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_pushing};
        m_query->setSearch({}, {});
    }
    m_filter = {};
    m_containsFields.clear();
    m_containsText.clear();
    m_containsIdx.clear();
    applyView();
}

bool DataGrid::hasFilter() const { return bool(m_filter) || !m_containsText.isEmpty(); }

// Tells whether a query row passes the grid's filter and its search text; both must agree. Search
// fields are alternatives, so a match in one is enough.
bool DataGrid::keeps(int row) const {
    if (!m_query) return false;
    if (m_filter && !m_filter(*m_query, row)) return false;
    if (m_containsText.isEmpty()) return true;
    if (searchesInSql(m_query)) {
        QStringList fields;
        QString text;
        searchForQuery(m_query, m_containsFields, m_containsText, fields, text);
        // The query's own search is the grid's: its rows need no filter here.
        if (!text.isEmpty() && text == m_query->searchText() && fields == m_query->searchFields()) return true;
        // As the database matches it (LIKE), so that a search narrowed
        // here keeps the rows a read would.
        const QString folded = searchFolded(m_containsText);
        for (int idx : m_containsIdx)
            if (searchFolded(searchCellText(m_query->value(row, idx))).contains(folded)) return true;
        return false;
    }
    // Without SQL all letters match regardless of case, so "É" finds "é", which the ASCII folding
    // above would not.
    for (int idx : m_containsIdx) {
        const QVariant v = m_query->value(row, idx);
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().contains(m_containsText, Qt::CaseInsensitive)) return true;
        } else if (plainText(v).contains(m_containsText, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- editing

void DataGrid::setEditable(bool on) {
    m_editable = on;
    m_view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
    m_model->refreshAll();
}

// The one way a cell is written, for editors, check boxes and code alike. Typed text is turned
// into a number where the column calls for one, the edit check is asked, and the record is posted
// at once. Returns false for a refused value; a failed write is cancelled and its exception passed
// on.
bool DataGrid::setCellValue(int viewRow, const QString& field, const QVariant& value) {
    const GridColumn* c = column(field);
    if (!c || !m_query || c->m_fieldIndex < 0) return false;
    const int qr = m_model->queryRow(viewRow);
    if (qr < 0) return false;
    QVariant v = value;
    const QVariant old = m_query->value(qr, c->m_fieldIndex);
    double oldNum = 0;
    const bool oldIsNumber = old.typeId() != QMetaType::QString && numericValue(old, &oldNum);
    // A column given its places is a number column, also in a cell that
    // holds nothing yet.
    const bool numericColumn = c->m_checkBox || c->m_decimals >= 0 ||
                               c->m_editorKind.contains(QLatin1String("Currency")) || oldIsNumber;
    // Only text is parsed; the 1 or 0 of a check box and numbers set by code pass unchanged.
    if (numericColumn && v.typeId() == QMetaType::QString) {
        // A number column takes figures only: what the user typed is read
        // as every number field reads it; a figure as the cell showed it
        // is taken with its places.
        const QString t = v.toString();
        numbers::FigureRule rule{c->m_decimals < 0 ? 6 : c->m_decimals, c->m_negative, true, false};
        double typed = 0;
        numbers::FigureFault fault = numbers::ReadFigure(t, rule, &typed);
        // The places are checked only for a changed figure. In a column of two places, a stored
        // 1.2345 confirmed as it is passes, while 1.2346 is read again under the stricter rule.
        if (fault == numbers::FigureFault::None && typed != oldNum) {
            rule.checkDecimals = true;
            fault = numbers::ReadFigure(t, rule, &typed);
        }
        if (fault != numbers::FigureFault::None) {
            // Told once the cell's editor has closed, nothing written.
            const QString refusal = numbers::FigureRefusal(fault, c->m_caption, rule.decimals);
            QTimer::singleShot(0, this, [refusal] { ui::Info(refusal); });
            return false;
        }
        v = typed;
    }
    // The check sees the parsed value, not the typed text. Its refusal shows no message from here.
    if (m_editCheck && !m_editCheck(qr, c->m_field, v)) return false;
    m_syncing = true;
    try {
        // edit takes no row and works on the query's current record, so the cursor has to be moved
        // first.
        m_query->moveTo(qr);
        m_query->edit();
        m_query->setField(c->m_field, v);
        m_query->post();
    } catch (...) {
        // Drops the half-made edit and frees the cursor sync before the caller sees the exception.
        m_query->cancel();
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    // Sent after m_syncing is cleared, so a listener can move the cursor and the view follows.
    emit cellEdited(qr, c->m_field);
    return true;
}

// ---------------------------------------------------------------- footer

void DataGrid::invalidateFooter() {
    m_footerDirty = true;
    // A totals run still waiting is called off; the next paint starts a new one if it is needed.
    // Several changes in a row so cost one query, and a hidden footer costs none until its figures
    // are asked for.
    m_footerTimer->stop();
    m_footer->update();
}

// Lists the figures the query has to work out, leaving out counts, which it knows as its record
// count. `at` receives the column of each figure in the same order, so results can be put back,
// and `counts` the columns showing a count. Either may be null.
QVector<QPair<QString, db::Aggregate>> DataGrid::footerFigures(QVector<int>* at, QVector<int>* counts) const {
    QVector<QPair<QString, db::Aggregate>> figures;
    for (int k = 0; k < m_columns.size(); ++k) {
        const GridColumn* c = m_columns[k].get();
        if (c->m_footerKind == Summary::Count && counts) *counts << k;
        if (c->m_footerKind == Summary::None || c->m_footerKind == Summary::Count || c->m_fieldIndex < 0) continue;
        // Indexed by the Summary value, so the table must follow that enum's order; a new kind
        // needs an entry here. The entries for None and Count are not reached, as both were
        // skipped above.
        static const db::Aggregate kinds[] = {db::Aggregate::Count, db::Aggregate::Sum, db::Aggregate::Count,
                                              db::Aggregate::Average, db::Aggregate::Min, db::Aggregate::Max};
        figures.push_back({m_query->fieldNames().value(c->m_fieldIndex), kinds[int(c->m_footerKind)]});
        if (at) *at << k;
    }
    return figures;
}

// Fills m_footerValues, one entry per column. A paged query works the figures out in SQL, since
// not all its rows are here; otherwise the lines shown are added up. Without `allowQuery` only
// what is at hand is taken and a timer started; without `countNow` a count on another thread is
// not waited for.
void DataGrid::computeFooter(bool allowQuery, bool countNow) const {
    // A count left to come beside the window is counted when asked for.
    if (!m_footerDirty && !(allowQuery && countNow && m_footerAwaitsCount)) return;
    m_footerAwaitsCount = false;
    if (m_query && m_query->active() && m_query->paged()) {
        // The count is known; sums and the like come from one query over
        // the list's rows, run after the paint when a paint asks.
        QVector<QVariant> values(m_columns.size());
        QVector<int> at;
        QVector<int> counts;
        const QVector<QPair<QString, db::Aggregate>> figures = footerFigures(&at, &counts);
        // A count still to come is counted after the paint too, and reads
        // these figures with it.
        m_query->setCountedFigures(figures);
        // After the paint, a count read on another thread (with these
        // figures) is shown when it comes (rowsCounted), blank until then;
        // only one asked for at once is waited for here.
        if ((!allowQuery || !countNow) && m_query->countingBeside()) {
            // The footer stays dirty on this way out, so it is worked out again when the count
            // arrives and queryCounted asks for a repaint.
            m_footerAwaitsCount = true;
            m_footerValues = values;
            return;
        }
        const bool countToCome = m_query->countPending() && !counts.isEmpty();
        // During a paint a known count is shown at once, while sums stay blank until the timer has
        // run the query. The dirty mark stays, or that run would find nothing to do.
        if ((!figures.isEmpty() || countToCome) && !allowQuery) {
            for (int k : counts)
                if (!countToCome) values[k] = m_query->recordCount();
            m_footerValues = values;
            m_footerTimer->start();
            return;
        }
        // The figures first: a count still to come is read with them (one
        // being read beside the window is waited for, its figures with it).
        QVector<QVariant> v;
        if (!figures.isEmpty()) v = m_query->aggregate(figures);
        if (countToCome) m_query->finishCount();  // the grid's lines follow the count first
        for (int k : counts) values[k] = m_query->recordCount();
        // Cleared only now: a count that finishes signals the grid, which marks the footer dirty
        // again, and a query that throws must leave it dirty.
        m_footerDirty = false;
        for (int i = 0; i < at.size(); ++i) values[at[i]] = v.value(i);
        m_footerValues = values;
        return;
    }
    m_footerDirty = false;
    // Columns without a figure keep an invalid value, which is shown as blank.
    m_footerValues = QVector<QVariant>(m_columns.size());
    if (!m_query || !m_query->active()) return;
    // Over the lines shown: a filter narrows the totals too.
    const int n = m_model->rowCount();
    for (int k = 0; k < m_columns.size(); ++k) {
        const GridColumn* c = m_columns[k].get();
        if (c->m_footerKind == Summary::None) continue;
        if (c->m_footerKind == Summary::Count) {
            m_footerValues[k] = n;
            continue;
        }
        if (c->m_fieldIndex < 0) continue;
        double sum = 0, mn = 0, mx = 0;
        int count = 0;
        for (int line = 0; line < n; ++line) {
            double d;
            // A value that does not read as a number is left out of the sum and the count alike:
            // 4, "n/a" and 8 average 6, not 4.
            if (!numericValue(m_query->value(m_model->queryRow(line), c->m_fieldIndex), &d)) continue;
            if (count == 0) {
                // The first number sets both limits, so the starting 0 takes no part: the largest
                // of -5 and -2 is -2.
                mn = mx = d;
            } else {
                mn = std::min(mn, d);
                mx = std::max(mx, d);
            }
            sum += d;
            ++count;
        }
        switch (c->m_footerKind) {
        case Summary::Sum:
            // Without a single number the sum is 0, while average, smallest and largest stay
            // blank.
            m_footerValues[k] = sum;
            break;
        case Summary::Average:
            if (count > 0) m_footerValues[k] = sum / count;
            break;
        case Summary::Min:
            if (count > 0) m_footerValues[k] = mn;
            break;
        case Summary::Max:
            if (count > 0) m_footerValues[k] = mx;
            break;
        default:
            break;
        }
    }
}

}  // namespace ui

#include "moc_grid.cpp"

#include "moc_grid_p.cpp"
