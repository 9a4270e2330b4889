#include "services/stock/stockmovements.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "data/dbo.h"
#include "platform/db/cursor.h"
#include "platform/db/db.h"

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stock {

namespace {

// How a ledger row shows in the detail: its kind, which quantities of that
// kind, its caption, and its receipt or issue figures (expressions over the
// ledger row l), at document prices and, for sales and returns, at cost.
enum class Sign { Any, Positive, Negative, NotNegative, NotZero };
struct Movement {
    const char* kind;
    Sign sign;
    const char* caption;
    bool receipt;
    const char* price;
    const char* qty;
    const char* amount;
    const char* costPrice;   // nullptr: as at document prices
    const char* costAmount;
};
const Movement kMovements[] = {
    {"qc", Sign::NotZero, "期初数", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"cj", Sign::Any, "采购入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_je", nullptr, nullptr},
    {"ct", Sign::Any, "采购退货单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_je", nullptr, nullptr},
    {"xs", Sign::NotNegative, "商品销售单", false, "l.gl_dj", "l.gl_sl", "l.gl_je", "l.gl_cbj", "l.gl_zcb"},
    {"xs", Sign::Negative, "顾客退货单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_je", "l.gl_cbj", "abs(l.gl_zcb)"},
    {"xt", Sign::Any, "顾客退货单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_je", "l.gl_cbj", "abs(l.gl_zcb)"},
    {"pd", Sign::Any, "库存盘点单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"db", Sign::Positive, "库存调拨入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"db", Sign::Negative, "库存调拨出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"bs", Sign::Any, "商品报损", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"by", Sign::Any, "商品报溢", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"cf", Sign::Negative, "被拆分出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"cf", Sign::Positive, "拆分入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"kb", Sign::Negative, "被捆绑出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"kb", Sign::Positive, "捆绑入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"dh", Sign::Any, "积分换赠品", false, "l.gl_dj", "l.gl_sl", "l.gl_je", nullptr, nullptr},
    {"jh", Sign::Any, "客户借货", false, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"hh", Sign::Any, "客户还货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
};

bool signHolds(Sign s, double q) {
    switch (s) {
    case Sign::Any: return true;
    case Sign::Positive: return q > 0;
    case Sign::Negative: return q < 0;
    case Sign::NotNegative: return q >= 0;
    case Sign::NotZero: return q != 0;
    }
    return false;
}

QString signSql(Sign s) {
    switch (s) {
    case Sign::Any: return {};
    case Sign::Positive: return QStringLiteral(" and coalesce(l.gl_sl,0)>0");
    case Sign::Negative: return QStringLiteral(" and coalesce(l.gl_sl,0)<0");
    case Sign::NotNegative: return QStringLiteral(" and coalesce(l.gl_sl,0)>=0");
    case Sign::NotZero: return QStringLiteral(" and coalesce(l.gl_sl,0)<>0");
    }
    return {};
}

QString condOf(const Movement& m) {
    return QStringLiteral("l.gl_flag='%1'").arg(QLatin1String(m.kind)) + signSql(m.sign);
}

// "case when <row is of m> then <figure of m> ... else <otherwise> end" over
// the movements `pick` accepts.
template <class Pick>
QString caseOver(Pick pick, const QString& otherwise) {
    QString out = QStringLiteral("case");
    for (const Movement& m : kMovements) {
        const QString v = pick(m);
        if (v.isNull()) continue;
        out += QStringLiteral(" when ") + condOf(m) + QStringLiteral(" then ") + v;
    }
    return out + QStringLiteral(" else ") + otherwise + QStringLiteral(" end");
}

// The detail's figure columns: dnote, rkdj, rksl, rkje, ckdj, cksl, ckje.
QString figureColumns(bool atCost) {
    auto figure = [atCost](bool receipt, int which) {
        return caseOver(
            [=](const Movement& m) -> QString {
                if (m.receipt != receipt) return QStringLiteral("0");
                const char* e = which == 0 ? (atCost && m.costPrice ? m.costPrice : m.price)
                                : which == 1 ? m.qty
                                             : (atCost && m.costAmount ? m.costAmount : m.amount);
                return QStringLiteral("coalesce(%1,0)").arg(QLatin1String(e)).replace(QStringLiteral("coalesce(-"),
                                                                                       QStringLiteral("-coalesce("));
            },
            QStringLiteral("0"));
    };
    const QString dnote = caseOver(
        [](const Movement& m) { return QStringLiteral("'") + QString::fromUtf8(m.caption) + QStringLiteral("'"); },
        QStringLiteral("null"));
    return dnote + QStringLiteral(" dnote, ") + figure(true, 0) + QStringLiteral(" rkdj, ") + figure(true, 1) +
           QStringLiteral(" rksl, ") + figure(true, 2) + QStringLiteral(" rkje, ") + figure(false, 0) +
           QStringLiteral(" ckdj, ") + figure(false, 1) + QStringLiteral(" cksl, ") + figure(false, 2) +
           QStringLiteral(" ckje");
}

// The filter every mode applies to ledger rows l: keyword, warehouse and
// class (through the goods item, without joining it).
QStringList commonFilter(const MovementFilter& f, QVariantList& params, bool withClass) {
    QStringList parts;
    const QStringList keyColumns{QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                 QStringLiteral("l.gg_name")};
    parts << MatchesAny(keyColumns, f.keyword, f.exact, params);
    if (withClass && !f.classCode.isEmpty())
        parts << QStringLiteral("l.g_sn in (select y.g_sn from jxc_goods y where ") +
                     BeginsWith(QStringLiteral("y.gc_sn"), f.classCode, params) + QLatin1Char(')');
    parts << WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, params);
    return parts;
}

QString endOf(const QString& date) { return date.trimmed() + QStringLiteral(" 23:59:59"); }

// The ledger rows l of the period. A shop writes its ledger in date order,
// so the rows of a period lie between the lowest and the highest id the date
// index finds for it: they are read along the table from there, which is
// many times faster than a look-up per row through the index (a back-dated
// row only widens the stretch read).
QString periodRows(const QString& alias, const MovementFilter& f, QVariantList& params) {
    const QString from = f.from.trimmed(), to = endOf(f.to);
    params << from << to << from << to << from << to;
    return QStringLiteral("%1.id between (select min(id) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?) and "
                          "(select max(id) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?) and "
                          "+%1.gl_kdrq>=? and +%1.gl_kdrq<=?")
        .arg(alias);
}

// The columns of a detail row l, with the goods item's own name, unit,
// pack size, approval number and class looked up for the rows shown.
QString detailColumns(const QString& figures) {
    return QStringLiteral(
               "select l.id, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn limit 1) gc_name, l.gl_djh, "
               "l.gl_kdrq, l.g_sn, g.g_name, g.dw_name, l.ghs_name, g.gg_name, g.color_name, ") +
           figures +
           QStringLiteral(", l.ck_sn, l.ck_name, l.gl_sqsl, l.gl_sqje, l.gl_kc, l.gl_pjjj, l.gl_kczje, l.gl_checker, "
                          "l.gl_chkrq, l.a_name, l.gl_note");
}

// The detail rows whose ids `keys` selects in order: the sort runs over the
// ids alone and the wide columns are read for the rows a list asks for. The
// ids' statement ends with "limit -1" (no limit), which keeps its order from
// being dropped as that of a plain subquery would be, and the cross join
// keeps it the outer loop, so the rows come in its order.
QString detailOf(const QString& figures, const QString& keys) {
    return detailColumns(figures) + QStringLiteral(" from (") + keys +
           QStringLiteral(") x cross join jxc_goodslist l on l.id=x.id left join jxc_goods g on g.id=(select min(y.id) "
                          "from jxc_goods y where y.g_sn=l.g_sn)");
}

// The condition that a row l is one the detail lists.
QString listedKinds() {
    QStringList any;
    for (const Movement& m : kMovements) any << QLatin1Char('(') + condOf(m) + QLatin1Char(')');
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

QString MovementCaption(const QString& kind, double qty) {
    const QString k = kind.trimmed().toLower();
    for (const Movement& m : kMovements)
        if (k == QLatin1String(m.kind) && signHolds(m.sign, qty)) return QString::fromUtf8(m.caption);
    return {};
}

Statement MovementDetailStatement(const MovementFilter& f) {
    Statement s;
    QStringList parts{periodRows(QStringLiteral("l"), f, s.params), listedKinds()};
    parts += commonFilter(f, s.params, true);
    s.sql = detailOf(figureColumns(f.atCost), QStringLiteral("select l.id from jxc_goodslist l where ") + AllOf(parts) +
                                                  QStringLiteral(" order by l.ck_name, l.g_sn, l.gl_kdrq, l.id limit -1"));
    return s;
}

Statement OpeningRowsStatement(const MovementFilter& f, bool hideZero) {
    Statement s;
    QStringList parts{QStringLiteral("l.gl_flag='qc'")};
    if (hideZero) parts << QStringLiteral("coalesce(l.gl_sl,0)<>0");
    parts += commonFilter(f, s.params, true);
    s.sql = detailOf(QStringLiteral("'期初数' dnote, coalesce(l.gl_dj,0) rkdj, coalesce(l.gl_sl,0) rksl, "
                                    "coalesce(l.gl_zje,0) rkje, 0 ckdj, 0 cksl, 0 ckje"),
                     QStringLiteral("select l.id from jxc_goodslist l where ") + AllOf(parts) +
                         QStringLiteral(" order by l.g_sn, l.gl_kdrq, l.id limit -1"));
    return s;
}

// -------------------------------------------------------------- summary

namespace {

using db::Number;

const QString kMovementSumTable = QStringLiteral("temp.stock_movement_sum");

// The summary's scratch table in this connection, one row per goods item,
// emptied for a new summary. Its rows are written in the order of their
// goods codes (as the database orders them), so the order of their rowids
// is the list's: appended without a key to keep in order.
void prepareSummaryTable() {
    db::SqlConnection* c = MainDb();
    // Created once: a statement that creates a table would make the
    // connection compile its kept statements again.
    if (c->select(QStringLiteral("select 1 from temp.sqlite_master where name='stock_movement_sum'"), {}).rows.isEmpty())
        c->exec(QStringLiteral("create temp table stock_movement_sum (g_sn text collate nocase, gid, hz_kc, hz_kczje, "
                               "hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje)"),
                {});
    c->exec(QStringLiteral("delete from ") + kMovementSumTable, {});
}

// The connection's temporary database (where the scratch rows live) set to
// stay in memory while the summary writes it: its rows are this
// connection's own and go with it, so their pages need not be wiped when
// freed (the shared file's are), its undo journal is kept in memory, and
// its page cache holds a shop's summary (each set outside a transaction,
// where a journal mode can change).
void keepSummaryScratchInMemory(db::SqlConnection& c) {
    c.exec(QStringLiteral("PRAGMA temp.secure_delete=0"), {});
    c.exec(QStringLiteral("PRAGMA temp.journal_mode=MEMORY"), {});
    c.exec(QStringLiteral("PRAGMA temp.cache_size=-32768"), {});
}

// a + b as the engine adds them: an integer while both are and the sum
// fits, otherwise a real; null with a null.
Number movementAdd(const Number& a, const Number& b) {
    if (a.isNull() || b.isNull()) return {};
    qint64 r = 0;
    if (a.kind == Number::Integer && b.kind == Number::Integer && !__builtin_add_overflow(a.integer, b.integer, &r))
        return Number::ofInteger(r);
    return Number::ofReal(a.toDouble() + b.toDouble());
}

// sum(coalesce(x, 0)) as the engine sums: an integer while every value is
// one, otherwise the real total of the values added in their order.
struct MovementTotal {
    qint64 integer = 0;
    double real = 0;
    bool isReal = false;
    void add(const Number& v) {
        if (v.kind == Number::Real) {
            real += v.real;
            isReal = true;
            return;
        }
        const qint64 n = v.kind == Number::Integer ? v.integer : 0;
        real += double(n);
        if (!isReal && __builtin_add_overflow(integer, n, &integer)) isReal = true;
    }
    Number value() const { return isReal ? Number::ofReal(real) : Number::ofInteger(integer); }
};

// The codes of a goods item in a warehouse as read, and the key the pairs
// are ordered and matched by: both codes with ASCII letters folded (as the
// database's NOCASE compares them) joined by a NUL, so that two keys compare
// byte by byte as the database orders the codes.
struct MovementPairCodes {
    std::string key, goods, warehouse;
    size_t goodsLength = 0;
    void assign(std::string_view g, std::string_view w) {
        goods.assign(g);
        warehouse.assign(w);
        key.clear();
        AppendFoldedPairKey(key, g, w);
        goodsLength = g.size();
    }
    std::string_view goodsKey() const { return std::string_view(key).substr(0, goodsLength); }
};

bool isDiscountGoods(std::string_view foldedGoods) { return foldedGoods == "00000000"; }

[[noreturn]] void movementOrderBroken() {
    throw db::Error(QStringLiteral("The movement summary's rows did not come in the order of their codes."));
}

// What one goods item in one warehouse adds to the goods item's row.
struct MovementPairFigures {
    std::string goods;  // the goods code as the pair spells it
    bool moved = false;
    bool counted = false;
    Number opening, openingValue, figures[4], closing, closingValue;  // figures: receipts, issues (quantity, amount)
};

// The period's rows, read in the table's order and held compactly, then
// sorted here by pair (the folded key) and id: a sort over a few fixed-size
// keys costs far less than the engine's sort of whole rows.
// Columns: g_sn, ck_sn, date text, id, the four figures, gl_kc, gl_kczje.
class MovementPeriodRows {
public:
    static constexpr int kValues = 6;  // the four figures, gl_kc, gl_kczje

    // `expected`: at most how many rows come. Room is made for them at once
    // (a vector grown step by step would copy its rows and touch new memory
    // each time, costing more than reading them); memory reserved but not
    // used is never touched. A stretch widened by a back-dated row is met
    // with room for kMostReserved rows, and grows from there.
    static constexpr size_t kMostReserved = size_t(1) << 20;
    explicit MovementPeriodRows(size_t expected) {
        expected = std::min(expected, kMostReserved);
        m_rows.reserve(expected);
        m_text.reserve(expected * 48);
    }
    void read(db::Cursor& rows) {
        while (rows.next()) add(rows);
    }
    // Holds the rows `other` read as well.
    void take(MovementPeriodRows&& other) {
        const size_t base = m_text.size();
        if (base + other.m_text.size() > 0xffffffffu) movementRowTooLarge();
        m_text.append(other.m_text);
        for (Held h : other.m_rows) {
            h.goods += quint32(base);
            h.warehouse += quint32(base);
            h.key += quint32(base);
            h.date += quint32(base);
            m_rows.push_back(h);
        }
        other.m_rows.clear();
        other.m_text.clear();
    }
    // Once every row is held: the order the accessors below follow.
    void sort() { sortByPair(); }
    size_t size() const { return m_order.size(); }
    // The row at position n of the sorted order.
    std::string_view goods(size_t n) const { return text(row(n).goods, row(n).goodsLength); }
    std::string_view warehouse(size_t n) const { return text(row(n).warehouse, row(n).warehouseLength); }
    std::string_view key(size_t n) const { return text(row(n).key, row(n).keyLength); }
    std::string_view date(size_t n) const { return text(row(n).date, row(n).dateLength); }
    qint64 id(size_t n) const { return row(n).id; }
    Number value(size_t n, int k) const {
        const Held& r = row(n);
        switch (r.kinds[k]) {
        case Number::Integer: return Number::ofInteger(r.values[k].integer);
        case Number::Real: return Number::ofReal(r.values[k].real);
        default: return {};
        }
    }

private:
    struct Held {
        qint64 id;
        quint32 goods, warehouse, key, date;  // offsets into m_text
        quint16 goodsLength, warehouseLength, keyLength, dateLength;
        unsigned char kinds[kValues];
        union {
            qint64 integer;
            double real;
        } values[kValues];
    };
    // The first 16 bytes of the key, big-endian, for comparing most keys
    // as two integers; the row's place in m_rows beside them.
    struct SortKey {
        quint64 high, low;
        qint64 id;
        quint32 row;
    };

    std::string_view text(quint32 offset, quint16 length) const { return std::string_view(m_text).substr(offset, length); }
    const Held& row(size_t n) const { return m_rows[m_order[n].row]; }

    quint32 append(std::string_view t) {
        const size_t at = m_text.size();
        if (t.size() > 0xffff || at + t.size() > 0xffffffffu) movementRowTooLarge();
        m_text.append(t);
        return quint32(at);
    }
    void add(db::Cursor& rows) {
        Held h{};
        const std::string_view g = rows.text(0), w = rows.text(1), d = rows.text(2);
        h.id = rows.integer(3);
        h.goods = append(g);
        h.goodsLength = quint16(g.size());
        h.warehouse = append(w);
        h.warehouseLength = quint16(w.size());
        // The folded key: both codes with ASCII letters folded, joined by a
        // NUL (see MovementPairCodes).
        h.key = quint32(m_text.size());
        AppendFoldedPairKey(m_text, g, w);
        if (m_text.size() - h.key > 0xffff) movementRowTooLarge();
        h.keyLength = quint16(m_text.size() - h.key);
        h.date = append(d);
        h.dateLength = quint16(d.size());
        for (int k = 0; k < kValues; ++k) {
            const Number v = rows.number(4 + k);
            h.kinds[k] = v.kind;
            if (v.kind == Number::Real)
                h.values[k].real = v.real;
            else
                h.values[k].integer = v.integer;
        }
        m_rows.push_back(h);
    }
    void sortByPair() {
        m_order.resize(m_rows.size());
        for (size_t n = 0; n < m_rows.size(); ++n) {
            const Held& h = m_rows[n];
            unsigned char prefix[16] = {};
            const std::string_view k = text(h.key, h.keyLength);
            std::copy_n(k.begin(), std::min<size_t>(k.size(), 16), prefix);
            quint64 high = 0, low = 0;
            for (int b = 0; b < 8; ++b) {
                high = (high << 8) | prefix[b];
                low = (low << 8) | prefix[8 + b];
            }
            m_order[n] = SortKey{high, low, h.id, quint32(n)};
        }
        std::sort(m_order.begin(), m_order.end(), [this](const SortKey& a, const SortKey& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.low != b.low) return a.low < b.low;
            const Held &x = m_rows[a.row], &y = m_rows[b.row];
            if (x.keyLength > 16 || y.keyLength > 16) {
                const int byKey = text(x.key, x.keyLength).compare(text(y.key, y.keyLength));
                if (byKey != 0) return byKey < 0;
            } else if (x.keyLength != y.keyLength) {
                return x.keyLength < y.keyLength;
            }
            return a.id < b.id;
        });
    }
    [[noreturn]] static void movementRowTooLarge() {
        throw db::Error(QStringLiteral("The movement summary's codes are too long to hold."));
    }

    std::vector<Held> m_rows;
    std::vector<SortKey> m_order;
    std::string m_text;
};

// The period's pairs one at a time, from its rows sorted by pair and id:
// the receipts and issues added up in the order of the rows, the balance of
// the latest row (latest date, compared as stored, then highest id) kept as
// the closing one; the discount goods item keeps none.
class MovementPeriodPairs {
public:
    explicit MovementPeriodPairs(const MovementPeriodRows& rows) : m_rows(rows) { advance(); }
    bool atEnd() const { return m_next >= m_rows.size(); }
    const MovementPairCodes& codes() const { return m_codes; }  // of the pair take() reads next

    void take(MovementPairFigures& out) {
        out.goods = m_codes.goods;
        out.moved = out.counted = true;
        const bool keepsBalance = !isDiscountGoods(m_codes.goodsKey());
        size_t n = m_next;
        const std::string_view pairKey = m_rows.key(n);
        for (int k = 0; k < 4; ++k) out.figures[k] = m_rows.value(n, k);
        std::string_view lastDate = m_rows.date(n);
        qint64 lastId = m_rows.id(n);
        size_t latest = n;
        for (++n; n < m_rows.size() && m_rows.key(n) == pairKey; ++n) {
            for (int k = 0; k < 4; ++k) out.figures[k] = movementAdd(out.figures[k], m_rows.value(n, k));
            const std::string_view date = m_rows.date(n);
            const qint64 id = m_rows.id(n);
            const int byDate = date.compare(lastDate);
            if (byDate > 0 || (byDate == 0 && id > lastId)) {
                lastDate = date;
                lastId = id;
                latest = n;
            }
        }
        if (keepsBalance) {
            out.closing = m_rows.value(latest, 4);
            out.closingValue = m_rows.value(latest, 5);
        }
        m_next = n;
        advance();
    }

private:
    void advance() {
        if (!atEnd()) m_codes.assign(m_rows.goods(m_next), m_rows.warehouse(m_next));
    }
    const MovementPeriodRows& m_rows;
    size_t m_next = 0;
    MovementPairCodes m_codes;
};

// The pairs with a stock row as read, in key order, held compactly (they
// may be read on another connection beside the period's rows).
// Columns: g_sn, ck_sn, has a row before the period, gl_kc, gl_kczje,
// meets the keyword.
class MovementStockedRows {
public:
    void read(db::Cursor& rows) {
        m_rows.reserve(4096);
        while (rows.next()) {
            Held h{};
            const std::string_view g = rows.text(0), w = rows.text(1);
            if (g.size() > 0xffff || w.size() > 0xffff || m_text.size() + g.size() + w.size() > 0xffffffffu)
                throw db::Error(QStringLiteral("The movement summary's codes are too long to hold."));
            h.goods = quint32(m_text.size());
            h.goodsLength = quint16(g.size());
            m_text.append(g);
            h.warehouse = quint32(m_text.size());
            h.warehouseLength = quint16(w.size());
            m_text.append(w);
            h.opened = rows.integer(2) != 0;
            h.meets = rows.integer(5) != 0;
            h.opening = rows.number(3);
            h.openingValue = rows.number(4);
            m_rows.push_back(h);
        }
    }
    size_t size() const { return m_rows.size(); }
    std::string_view goods(size_t n) const { return text(m_rows[n].goods, m_rows[n].goodsLength); }
    std::string_view warehouse(size_t n) const { return text(m_rows[n].warehouse, m_rows[n].warehouseLength); }
    bool opened(size_t n) const { return m_rows[n].opened; }
    bool meets(size_t n) const { return m_rows[n].meets; }
    const Number& opening(size_t n) const { return m_rows[n].opening; }
    const Number& openingValue(size_t n) const { return m_rows[n].openingValue; }

private:
    struct Held {
        quint32 goods, warehouse;  // offsets into m_text
        quint16 goodsLength, warehouseLength;
        bool opened, meets;
        Number opening, openingValue;
    };
    std::string_view text(quint32 offset, quint16 length) const { return std::string_view(m_text).substr(offset, length); }
    std::vector<Held> m_rows;
    std::string m_text;
};

// The pairs with a stock row one at a time, in key order (a stock row
// written twice in other letters counts once), from rows held in parts that
// follow each other in key order: the balance of the latest row before the
// period, if there is one, and whether that row meets the keyword.
class MovementStockedPairs {
public:
    explicit MovementStockedPairs(const std::vector<MovementStockedRows>& parts) : m_parts(parts) { advance(); }
    bool atEnd() const { return !m_has; }
    const MovementPairCodes& codes() const { return m_codes; }  // of the pair take() reads next

    void take(MovementPairFigures& out) {
        const MovementStockedRows& rows = m_parts[m_atPart];
        out.goods = m_codes.goods;
        const bool opened = rows.opened(m_at);
        out.counted = opened && rows.meets(m_at);
        out.opening = opened ? rows.opening(m_at) : Number();
        out.openingValue = opened ? rows.openingValue(m_at) : Number();
        m_pairKey = m_codes.key;
        do advance();
        while (m_has && m_codes.key == m_pairKey);
        // The next pair must come later.
        if (m_has && m_codes.key < m_pairKey) movementOrderBroken();
    }

private:
    void advance() {
        while (m_part < m_parts.size() && m_next >= m_parts[m_part].size()) {
            ++m_part;
            m_next = 0;
        }
        m_has = m_part < m_parts.size();
        if (!m_has) return;
        m_atPart = m_part;
        m_at = m_next++;
        m_codes.assign(m_parts[m_part].goods(m_at), m_parts[m_part].warehouse(m_at));
    }
    const std::vector<MovementStockedRows>& m_parts;
    size_t m_part = 0, m_next = 0, m_atPart = 0, m_at = 0;
    bool m_has = false;
    MovementPairCodes m_codes;
    std::string m_pairKey;
};

// The goods items' ids by code, in the database's order of the codes: the
// lowest id of each code (codes in other letters are one code), read from
// rows by code and id (the index's order), the first of each code taken.
// id() walks forward to the code asked for, so the codes must be asked in
// that order.
class MovementGoodsIds {
public:
    explicit MovementGoodsIds(db::Cursor& rows) : m_rows(rows) {
        m_has = m_rows.next();
        if (m_has) read();
    }
    Number id(std::string_view foldedGoods) {
        while (m_has && std::string_view(m_key) < foldedGoods) advance();
        return m_has && std::string_view(m_key) == foldedGoods ? Number::ofInteger(m_id) : Number();
    }

private:
    void read() {
        m_key.clear();
        for (char ch : m_rows.text(0)) m_key += (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
        m_id = m_rows.integer(1);
    }
    // To the next code: the rows of the code at hand (its higher ids) passed.
    void advance() {
        m_before.swap(m_key);
        while ((m_has = m_rows.next())) {
            read();
            if (m_key != m_before) break;
        }
        if (m_has && m_key < m_before) movementOrderBroken();
    }
    db::Cursor& m_rows;
    bool m_has = false;
    std::string m_key, m_before;
    qint64 m_id = 0;
};

// The summary's rows appended a batch at a time (one statement of many
// rows costs the engine less than a statement a row), in the order given.
class MovementSumWriter {
public:
    static constexpr int kBatch = 64;
    explicit MovementSumWriter(db::SqlConnection& c) : m_connection(c) {}
    void add(const std::string& goods, const Number& gid, const Number (&figures)[8]) {
        Row& r = m_rows[m_count++];
        r.goods = goods;
        r.gid = gid;
        for (int k = 0; k < 8; ++k) r.figures[k] = figures[k];
        if (m_count == kBatch) write(kBatch);
    }
    // Writes the rows still held.
    void finish() { write(m_count); }

private:
    struct Row {
        std::string goods;
        Number gid;
        Number figures[8];
    };
    static QString statement(int rows) {
        QString sql = QStringLiteral("insert into ") + kMovementSumTable +
                      QStringLiteral(" (g_sn, gid, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, "
                                     "hz_glkczje) values ");
        for (int n = 0; n < rows; ++n) sql += n ? QStringLiteral(", (?,?,?,?,?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
        return sql;
    }
    static void bindRow(db::Cursor& cursor, int first, const Row& r) {
        cursor.bindText(first, r.goods);
        cursor.bindNumber(first + 1, r.gid);
        for (int k = 0; k < 8; ++k) cursor.bindNumber(first + 2 + k, r.figures[k]);
    }
    void write(int rows) {
        if (rows == kBatch) {
            if (!m_batch) m_batch = std::make_unique<db::Cursor>(m_connection, statement(kBatch));
            for (int n = 0; n < rows; ++n) bindRow(*m_batch, n * 10 + 1, m_rows[n]);
            m_batch->run();
        } else if (rows > 0) {
            if (!m_single) m_single = std::make_unique<db::Cursor>(m_connection, statement(1));
            for (int n = 0; n < rows; ++n) {
                bindRow(*m_single, 1, m_rows[n]);
                m_single->run();
            }
        }
        m_count = 0;
    }
    db::SqlConnection& m_connection;
    std::unique_ptr<db::Cursor> m_batch, m_single;
    Row m_rows[kBatch];
    int m_count = 0;
};

// The latest ledger row before the period of the goods item and warehouse
// whose codes are `goods` and `warehouse`.
QString latestBefore(const QString& goods, const QString& warehouse, const QString& date) {
    return QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn=%1 and x.ck_sn=%2 and x.gl_kdrq<%3 order by "
                          "x.gl_kdrq desc, x.id desc limit 1)")
        .arg(goods, warehouse, date);
}

}  // namespace

void FillMovementSummary(const MovementFilter& f, bool periodOnly) {
    db::SqlConnection& c = *MainDb();
    keepSummaryScratchInMemory(c);
    // One snapshot of the ledger for every step, on this connection and on
    // the helpers that read beside it; only the scratch table is written.
    db::SharedReadScope scope(c, 3);
    prepareSummaryTable();
    const QString from = f.from.trimmed();

    // The pairs with a stock row (but the discount goods item's) in key
    // order, each with its latest row before the period: read beside the
    // period's rows on helper connections that read the same snapshot, when
    // the scope gives them.
    QVariantList stockParams;
    const QStringList keyColumns{QStringLiteral("o.g_sn"), QStringLiteral("o.g_jm"), QStringLiteral("o.g_name"),
                                 QStringLiteral("o.gg_name")};
    const QString keyword = MatchesAny(keyColumns, f.keyword, f.exact, stockParams);
    stockParams << from;
    QStringList stockParts{QStringLiteral("k.g_sn<>'00000000'")};
    stockParts << WarehouseCondition(QStringLiteral("k.ck_sn"), f.warehouse, stockParams);
    const QString stockSql =
        QStringLiteral("select k.g_sn, k.ck_sn, o.id is not null, o.gl_kc, o.gl_kczje, ") +
        (keyword.isEmpty() ? QStringLiteral("o.id is not null")
                           : QStringLiteral("o.id is not null and (") + keyword + QLatin1Char(')')) +
        QStringLiteral(" from jxc_kcsp k left join jxc_goodslist o on o.id=") +
        latestBefore(QStringLiteral("k.g_sn"), QStringLiteral("k.ck_sn"), QStringLiteral("?")) +
        QStringLiteral(" where ") + AllOf(stockParts);
    const QString stockOrder = QStringLiteral(" order by k.g_sn, k.ck_sn");
    // With two helpers the pairs are read in two parts, split at the code
    // of the middle stock row: those before it, then the rest.
    QVariant split;
    if (scope.helpers() > 1)
        split = c.select(QStringLiteral("select g_sn from jxc_kcsp where g_sn<>'00000000' order by g_sn limit 1 "
                                        "offset (select count(*)/2 from jxc_kcsp)"),
                         {})
                    .rows.value(0)
                    .value(0);
    std::vector<MovementStockedRows> stockedParts(split.isNull() ? 1 : 2);
    auto readStocked = [&](db::SqlConnection& on, int part) {
        QString sql = stockSql;
        QVariantList params = stockParams;
        if (stockedParts.size() > 1) {
            sql += part == 0 ? QStringLiteral(" and k.g_sn<?") : QStringLiteral(" and k.g_sn>=?");
            params << split;
        }
        db::Cursor rows(on, sql + stockOrder, params);
        stockedParts[size_t(part)].read(rows);
    };
    // Joined before the rows they fill go, should the period's read fail.
    std::vector<std::future<void>> stockedReads;
    if (scope.helpers() > 0)
        for (size_t part = 0; part < stockedParts.size(); ++part)
            stockedReads.push_back(
                std::async(std::launch::async, readStocked, std::ref(scope.helper(int(part))), int(part)));

    // The period's rows, read along the table: each row classed, sales
    // tried first as the commonest rows (1 receipt, 2 stocktake or opening,
    // 3 issue, 4 transfer, split or bundle by its sign, 5 sale by its sign,
    // 9 the discount goods item), with its receipt and issue figures; held
    // and sorted by goods item, warehouse and id (MovementPeriodRows).
    const QString rows =
        QStringLiteral("select l.g_sn, l.ck_sn, l.id, l.gl_kdrq, coalesce(l.gl_sl,0) sl, coalesce(l.gl_je,0) je, "
                       "coalesce(l.gl_zcb,0) zcb, l.gl_flag fl, l.gl_kc kc, l.gl_kczje kczje, case when "
                       "l.g_sn='00000000' then 9 else case l.gl_flag "
                       "when 'xs' then 5 when 'cj' then 1 when 'xt' then 1 when 'by' then 1 when 'hh' then 1 "
                       "when 'pd' then 2 when 'qc' then 2 when 'ct' then 3 when 'bs' then 3 when 'dh' then 3 "
                       "when 'jh' then 3 when 'db' then 4 when 'cf' then 4 when 'kb' then 4 else 0 end end c "
                       "from jxc_goodslist l where ");
    // With costs, customer returns and sales at cost.
    const QString returnAmount = f.atCost ? QStringLiteral("abs(zcb)") : QStringLiteral("abs(je)");
    const QString saleAmount = returnAmount;
    const QString xtAmount = f.atCost ? QStringLiteral("abs(zcb)") : QStringLiteral("abs(je)");
    const QString figures =
        QStringLiteral(
            "case c when 1 then abs(sl) when 2 then sl when 4 then (case when sl>0 then sl else 0 end) "
            "when 5 then (case when sl<0 then -sl else 0 end) else 0 end, "
            "case c when 1 then (case when fl='xt' then %1 else abs(je) end) when 2 then je "
            "when 4 then (case when sl>0 then abs(je) else 0 end) when 5 then (case when sl<0 then %2 else 0 end) "
            "when 9 then (case when fl='cj' then je else 0 end) else 0 end, "
            "case c when 3 then abs(sl) when 4 then (case when sl<0 then -sl else 0 end) "
            "when 5 then (case when sl>0 then sl else 0 end) else 0 end, "
            "case c when 3 then abs(je) when 4 then (case when sl<0 then abs(je) else 0 end) "
            "when 5 then (case when sl>0 then %3 else 0 end) when 9 then (case when fl='xs' then je else 0 end) "
            "else 0 end")
            .arg(xtAmount, returnAmount, saleAmount);
    // A shop writes its ledger in date order, so the rows of a period lie
    // between the lowest and the highest id the date index finds for it:
    // they are read along the table from there (a back-dated row only
    // widens the stretch read), and there are at most as many as the ids
    // between the two.
    const QString to = endOf(f.to);
    qint64 firstId = 0, lastId = -1;
    {
        db::Cursor bounds(c, QStringLiteral("select min(id), max(id) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?"),
                          {from, to});
        if (bounds.next() && !bounds.isNull(0)) {
            firstId = bounds.integer(0);
            lastId = bounds.integer(1);
            while (bounds.next()) {
            }
        }
    }
    QVariantList filterParams;
    const QStringList filterParts = commonFilter(f, filterParams, false);
    const QString periodSql =
        QStringLiteral("select g_sn, ck_sn, coalesce(cast(gl_kdrq as text),''), id, ") + figures +
        QStringLiteral(", kc, kczje from (") + rows +
        AllOf(QStringList{QStringLiteral("l.id between ? and ? and +l.gl_kdrq>=? and +l.gl_kdrq<=?")} + filterParts) +
        QLatin1Char(')');
    auto readPeriod = [&](db::SqlConnection& on, qint64 low, qint64 high, MovementPeriodRows& into) {
        db::Cursor cursor(on, periodSql, QVariantList{low, high, from, to} + filterParams);
        into.read(cursor);
    };
    // With a third helper, the later half of the stretch is read there.
    const size_t expected = size_t(std::max<qint64>(lastId - firstId + 1, 0));
    const bool inHalves = scope.helpers() > 2 && lastId > firstId;
    const qint64 middle = firstId + (lastId - firstId) / 2;
    MovementPeriodRows periodRowsHeld(expected);
    MovementPeriodRows laterRows(inHalves ? expected / 2 + 1 : 0);
    {
        // Joined before the rows it fills go, should the earlier half's read fail.
        std::future<void> laterRead;
        if (inHalves)
            laterRead = std::async(std::launch::async, readPeriod, std::ref(scope.helper(2)), middle + 1, lastId,
                                   std::ref(laterRows));
        readPeriod(c, firstId, inHalves ? middle : lastId, periodRowsHeld);
        if (laterRead.valid()) laterRead.get();
    }
    periodRowsHeld.take(std::move(laterRows));
    periodRowsHeld.sort();
    if (stockedReads.empty())
        readStocked(c, 0);
    for (std::future<void>& read : stockedReads) read.get();

    // A pair that moved without a stock row opens at its own latest row
    // before the period, looked up on its own.
    std::unique_ptr<db::Cursor> openingCursor;
    const std::string fromText = from.toStdString();
    auto lookUpOpening = [&](const MovementPairCodes& codes, MovementPairFigures& pair) {
        if (!openingCursor)
            openingCursor = std::make_unique<db::Cursor>(
                c, QStringLiteral("select o.gl_kc, o.gl_kczje from jxc_goodslist o where o.id=") +
                       latestBefore(QStringLiteral("?1"), QStringLiteral("?2"), QStringLiteral("?3")));
        openingCursor->bindText(1, codes.goods);
        openingCursor->bindText(2, codes.warehouse);
        openingCursor->bindText(3, fromText);
        if (openingCursor->next()) {
            pair.opening = openingCursor->number(0);
            pair.openingValue = openingCursor->number(1);
            while (openingCursor->next()) {
            }
        }
    };

    // One row per goods item from its pairs in key order: a pair that moved
    // counts its figures and closes at its latest row; one that did not
    // counts only with a row before the period that meets the keyword, and
    // closes where it opened (counting only the period: without a closing,
    // and only for goods items that moved). Each opens at its latest row
    // before the period. The goods item is written with the code of its
    // last pair counted.
    db::Cursor goodsCursor(c, QStringLiteral("select g_sn, id from jxc_goods where g_sn is not null order by g_sn, id"));
    MovementGoodsIds goodsIds(goodsCursor);
    MovementSumWriter write(c);
    std::vector<MovementPairFigures> group;  // the pairs of one goods item
    size_t grouped = 0;
    std::string groupGoods;
    auto writeGroup = [&] {
        bool anyMoved = false;
        for (size_t n = 0; n < grouped; ++n) anyMoved = anyMoved || group[n].moved;
        const std::string* spelled = nullptr;
        MovementTotal totals[8];  // opening, its value, the four figures, closing, its value
        if (!periodOnly || anyMoved) {
            for (size_t n = 0; n < grouped; ++n) {
                const MovementPairFigures& p = group[n];
                if (!p.counted) continue;
                totals[0].add(p.opening);
                totals[1].add(p.openingValue);
                for (int k = 0; k < 4; ++k) totals[2 + k].add(p.figures[k]);
                totals[6].add(p.closing);
                totals[7].add(p.closingValue);
                spelled = &p.goods;
            }
        }
        grouped = 0;
        if (!spelled) return;
        Number figures[8];
        for (int k = 0; k < 8; ++k) figures[k] = totals[k].value();
        write.add(*spelled, goodsIds.id(groupGoods), figures);
    };

    MovementPeriodPairs moved(periodRowsHeld);
    MovementStockedPairs stocked(stockedParts);
    MovementPairFigures stockRow;
    while (!moved.atEnd() || !stocked.atEnd()) {
        const int order = moved.atEnd()     ? 1
                          : stocked.atEnd() ? -1
                                            : moved.codes().key.compare(stocked.codes().key);
        const MovementPairCodes& codes = order <= 0 ? moved.codes() : stocked.codes();
        if (codes.goodsKey() != groupGoods) {
            writeGroup();
            groupGoods.assign(codes.goodsKey());
        }
        if (grouped == group.size()) group.emplace_back();
        MovementPairFigures& pair = group[grouped++];
        pair = MovementPairFigures{std::move(pair.goods)};
        if (order < 0 && !isDiscountGoods(codes.goodsKey())) lookUpOpening(codes, pair);
        if (order <= 0) {
            const bool alsoStocked = order == 0;
            moved.take(pair);
            if (alsoStocked) {
                stocked.take(stockRow);
                pair.opening = stockRow.opening;
                pair.openingValue = stockRow.openingValue;
            }
        } else {
            stocked.take(pair);
            if (!periodOnly) {
                pair.closing = pair.opening;
                pair.closingValue = pair.openingValue;
            }
        }
    }
    writeGroup();
    write.finish();
    scope.release();
}

Statement MovementSummaryStatement(const MovementFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select s.g_sn, g.g_name, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn "
                           "limit 1) gc_name, g.dw_name, g.gg_name, g.color_name, s.hz_kc gl_kc, s.hz_kczje gl_kczje, "
                           "s.hz_rksl rksl, s.hz_rkzje rkzje, s.hz_cksl cksl, s.hz_ckzje ckzje, s.hz_glkc glkc, "
                           "s.hz_glkczje glkczje from ") +
            kMovementSumTable + QStringLiteral(" s left join jxc_goods g on g.id=s.gid");
    QStringList parts;
    parts << BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, s.params);
    const QStringList keyColumns{QStringLiteral("s.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                 QStringLiteral("g.gg_name")};
    parts << MatchesAny(keyColumns, f.keyword, f.exact, s.params);
    const QString w = AllOf(parts);
    // The count and the footer's sums: the same rows without the goods'
    // columns only shown (the goods joined only for a keyword or class).
    s.countSql = QStringLiteral("select s.g_sn, s.hz_kc gl_kc, s.hz_kczje gl_kczje, s.hz_rksl rksl, s.hz_rkzje rkzje, "
                                "s.hz_cksl cksl, s.hz_ckzje ckzje, s.hz_glkc glkc, s.hz_glkczje glkczje from ") +
                 kMovementSumTable + QStringLiteral(" s");
    if (!w.isEmpty()) {
        s.sql += QStringLiteral(" where ") + w;
        s.countSql += QStringLiteral(" left join jxc_goods g on g.id=s.gid where ") + w;
    }
    s.countParams = s.params;
    // By goods code: the order the rows were written in.
    s.sql += QStringLiteral(" order by s.rowid");
    return s;
}

}  // namespace stock
