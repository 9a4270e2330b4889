/*
 * Runs the posting engine's statements on the main connection, turns their loosely typed results
 * into numbers and text, and keeps the notes from which month totals are moved by difference. The
 * notes live in one static table shared by all callers: a stock row must be noted before its first
 * change, and TakeStockRowChange later compares the note with the row as it then stands.
 * RunAtomically clears the table when it starts outside any transaction, so nested postings add to
 * the notes of the outer one.
 */
#include "services/posting/posting_sql.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/moneyrange.h"
#include "data/dbo.h"
#include "platform/format/rounding.h"
#include "platform/os/clock.h"

#include <QHash>
#include <QSet>

namespace posting {

// A field the result lacks throws, so a misspelled name ends the posting instead of reading as 0
// or "". Row numbers are not checked here; callers test size() or empty() first.
int Rows::index(const char* field) const {
    const int k = m_rs.fieldIndex(QString::fromLatin1(field));
    if (k < 0) throw db::Error(QStringLiteral("No field %1 in the result").arg(QString::fromLatin1(field)));
    return k;
}

QVariant Rows::v(int row, const char* field) const { return m_rs.rows.at(row).at(index(field)); }
QString Rows::s(int row, const char* field) const { return Text(v(row, field)); }
double Rows::d(int row, const char* field) const { return Num(v(row, field)); }
// Text that is no whole number, such as "12.5", goes through Num and is cut to 12.
qint64 Rows::i(int row, const char* field) const {
    const QVariant x = v(row, field);
    if (x.isNull()) return 0;
    bool ok = false;
    const qint64 n = x.toLongLong(&ok);
    if (ok) return n;
    return qint64(Num(x));
}

Rows Sel(const QString& sql, const QVariantList& params) { return Rows(MainDb()->select(sql, params)); }

int Exec(const QString& sql, const QVariantList& params) { return MainDb()->exec(sql, params); }

qint64 LastInsertId() { return MainDb()->lastInsertId().toLongLong(); }

QVariant Scalar(const QString& sql, const QVariantList& params) {
    const db::ResultSet rs = MainDb()->select(sql, params);
    if (rs.rows.isEmpty() || rs.fields.isEmpty()) return {};
    return rs.rows.first().first();
}

double ScalarNum(const QString& sql, const QVariantList& params) { return Num(Scalar(sql, params)); }
QString ScalarText(const QString& sql, const QVariantList& params) { return Text(Scalar(sql, params)); }

// Numeric types convert directly; everything else is read as trimmed text, so " 12.50 " gives
// 12.5, while a bool becomes "true" and gives 0.
double Num(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

int PriceDec() { return PriceDecimals; }
int QtyDec() { return QtyDecimals; }
// With cs_zjews on, only a whole number from 0 to 6 in cs_jews counts; "7" or an empty text gives
// 2.
int AmountDec() {
    if (IsTrue(cs_zjews)) {
        bool ok = false;
        const int n = cs_jews.toInt(&ok);
        if (ok && n >= 0 && n <= 6) return n;
        return 2;
    }
    return PriceDecimals;
}

QString NumText(double v) {
    if (v == 0) return QStringLiteral("0");
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // The point stops the loop above, so 100.000000 becomes "100." and then "100", keeping its own
    // zeros.
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    // A tiny negative such as -0.0000001 prints as -0.000000 and would otherwise show as "-0".
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

QString Placeholders(int rows, int columns) {
    QString one = QStringLiteral("(?");
    for (int c = 1; c < columns; ++c) one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QString out;
    out.reserve(rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r) out += QLatin1Char(',');
        out += one;
    }
    return out;
}

// Three columns give 1000 rows, forty give 750. The result is at least 1, so the loops that step
// by it always advance.
int RowsPerStatement(int columns) {
    // Well within the engine's limit of bound values a statement; a full
    // list is one text, compiled once and kept.
    return qMax(1, qMin(1000, 30000 / qMax(1, columns)));
}

// Keys A, B, A, "", A give the turns {0,1}, {2} and {4}. A key's earlier rows have already opened
// the earlier turns, so at most one new turn is needed at a time.
QVector<QVector<int>> KeyTurns(const QVector<QString>& keys) {
    QVector<QVector<int>> turns;
    QHash<QString, int> seen;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].isEmpty()) continue;
        const int t = seen[keys[i]]++;
        if (t == turns.size()) turns.push_back({});
        turns[t].push_back(i);
    }
    return turns;
}

// Gives only the SQL text of one assignment; the caller binds a value for each "?" in `movement`,
// in order. A null balance counts as 0.
QString KeptBalance(const char* column, const char* movement) {
    return QStringLiteral("%1=round(coalesce(%1,0)%2,6)+0.0").arg(QLatin1String(column), QLatin1String(movement));
}

double KeptAmount(double v) { return numbers::roundStored(v, 6); }

QString Today() { return os::Clock::todayText(); }

// Doubles from kSmall until the request fits: 5000 pages ask for 8192. The old setting is
// remembered only after the change succeeded, so an unset m_before tells the destructor there is
// nothing to give back.
PageCacheRoom::PageCacheRoom(int pages) {
    if (pages <= kSmall) return;  // well within any cache's own size
    int want = kSmall;
    while (want < pages && want < kMaxPages) want *= 2;
    // The setting counts pages when positive and KiB when negative.
    const qint64 now = Scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const qint64 pageSize = qMax<qint64>(512, Scalar(QStringLiteral("PRAGMA page_size")).toLongLong());
    // A setting of -2000 with pages of 4096 bytes holds 500 pages.
    const qint64 held = now >= 0 ? now : -now * 1024 / pageSize;
    if (want <= held) return;
    Exec(QStringLiteral("PRAGMA cache_size=%1").arg(want));
    m_before = now;
}

// Nothing may escape a destructor: an exception here, perhaps while another unwinds the posting,
// would end the program.
PageCacheRoom::~PageCacheRoom() {
    if (!m_before.isValid()) return;
    try {
        Exec(QStringLiteral("PRAGMA cache_size=%1").arg(m_before.toLongLong()));
    } catch (...) {
        // A connection that fails here fails its next statement as well.
    }
}

// Only floating-point values are checked; integers and numbers held as text pass, so a caller must
// hand over a figure as a double to have it tested.
void RequireFiguresInRange(const QVector<QPair<QString, QVariant>>& values) {
    for (const auto& [column, value] : values) {
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) continue;
        if (const Outcome o = money::CheckAmounts({value.toDouble()}); !o.ok()) throw Refused(o);
    }
}

void RequireDocumentDate(const QString& date) {
    if (const QString why = DocumentDateRefusal(date); !why.isEmpty()) throw Refused(Outcome::refused(why));
}

}  // namespace posting

// ------------------------------------------------------------ stock-row notes

using posting::Rows;
using posting::Sel;

namespace {
// The stock rows of the posting under way, by warehouse and goods: their
// quantity and value before the posting first changed them.
QHash<QString, QHash<QString, StockChange>>& stockNotes() {
    static QHash<QString, QHash<QString, StockChange>> notes;
    return notes;
}

// Adds up all rows of the goods in the warehouse: 10 at 2.00 and 5 at 3.00 give quantity 15 and
// value 35. Without any row both are 0, so stock that first arrives later counts in full as
// change.
StockChange stockRowNow(const QString& goods, const QString& warehouse) {
    const Rows r = Sel(QStringLiteral("select coalesce(sum(kc_sl),0) q, coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) v "
                                      "from jxc_kcsp where g_sn=? and ck_sn=?"),
                       {goods, warehouse});
    return {r.d(0, "q"), r.d(0, "v")};
}
}  // namespace

// The first note wins. Noting again after an update must not replace the starting figures, or the
// change made so far would be lost.
void NoteStockRow(const QString& goods, const QString& warehouse) {
    QHash<QString, StockChange>& rows = stockNotes()[warehouse];
    if (!rows.contains(goods)) rows.insert(goods, stockRowNow(goods, warehouse));
}

void NoteStockRows(const QVector<QPair<QString, QString>>& goodsAndWarehouses) {
    QVector<QPair<QString, QString>> fresh;
    QSet<QPair<QString, QString>> seen;
    for (const auto& p : goodsAndWarehouses) {
        if (seen.contains(p)) continue;
        seen.insert(p);
        const auto w = stockNotes().constFind(p.second);
        // Pairs already noted are skipped, for the same reason as in NoteStockRow.
        if (w == stockNotes().constEnd() || !w->contains(p.first)) fresh.push_back(p);
    }
    const int per = posting::RowsPerStatement(3);
    for (int from = 0; from < fresh.size(); from += per) {
        const int n = qMin(per, int(fresh.size()) - from);
        QVariantList v;
        v.reserve(n * 3);
        for (int k = 0; k < n; ++k) v << k << fresh[from + k].first << fresh[from + k].second;
        const Rows r = Sel(QStringLiteral("with p(n, g, w) as (values %1) select p.n, "
                                          "(select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=p.g and ck_sn=p.w) q, "
                                          "(select coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) from jxc_kcsp "
                                          "where g_sn=p.g and ck_sn=p.w) v from p order by p.n")
                               .arg(posting::Placeholders(n, 3)),
                           v);
        // Row k belongs to pair from + k because the list carries k as its number and the result
        // is ordered by it; the subqueries return a row even for a pair without stock.
        for (int k = 0; k < n; ++k)
            stockNotes()[fresh[from + k].second].insert(fresh[from + k].first, {r.d(k, "q"), r.d(k, "v")});
    }
}

// Taking the notes out means a second call gives zero until rows are noted again. A row noted at
// 10 worth 20.00 that now stands at 7 worth 14.00 adds -3 and -6.
StockChange TakeStockRowChange(const QString& warehouse) {
    StockChange change;
    const QHash<QString, StockChange> rows = stockNotes().take(warehouse);
    // The noted rows as they stand now, read a few statements for all, then
    // their changes added up in the notes' order.
    QVector<QString> goods;
    goods.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) goods.push_back(it.key());
    QVector<StockChange> now(goods.size());
    const int per = posting::RowsPerStatement(2);
    for (int from = 0; from < goods.size(); from += per) {
        const int n = qMin(per, int(goods.size()) - from);
        QVariantList v;
        v.reserve(n * 2 + 2);
        for (int k = 0; k < n; ++k) v << k << goods[from + k];
        // The warehouse is bound twice, after the list, because its two "?" stand behind the value
        // rows in the statement.
        v << warehouse << warehouse;
        const Rows r = Sel(QStringLiteral("with p(n, g) as (values %1) select p.n, "
                                          "(select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=p.g and ck_sn=?) q, "
                                          "(select coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) from jxc_kcsp "
                                          "where g_sn=p.g and ck_sn=?) v from p order by p.n")
                               .arg(posting::Placeholders(n, 2)),
                           v);
        for (int k = 0; k < n; ++k) now[from + k] = {r.d(k, "q"), r.d(k, "v")};
    }
    int k = 0;
    // `rows` has not changed since `goods` was filled from it, so this walk meets the same order
    // and k fits.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it, ++k) {
        change.quantity += now[k].quantity - it->quantity;
        change.value += now[k].value - it->value;
    }
    return change;
}

// Covers the warehouses that hold a row of the goods now; one that gets its first row later needs
// its own note before that.
void NoteStockRowsOfGoods(const QString& goods) {
    const Rows w = Sel(QStringLiteral("select distinct ck_sn from jxc_kcsp where g_sn=?"), {goods});
    for (int n = 0; n < w.size(); ++n) NoteStockRow(goods, w.s(n, "ck_sn"));
}

void ForgetStockRowNotes() { stockNotes().clear(); }

// The list is a copy in no fixed order, so a caller may take a warehouse's change while walking
// it.
QStringList NotedStockWarehouses() { return stockNotes().keys(); }
