/*
 * Recomputes the running figures of the stock ledger, goods item by goods item. A reading pass
 * first settles which goods belong to the run and which of them need stray rows deleted or
 * duplicates merged, and a database error there ends the run before anything is written.
 * RunPerGoods then gets one lambda for the work on a single goods item. Its order matters:
 * deleting and merging come before the walk, so that the walk starts from the corrected rows, and
 * the totals come last because they are read back from the tables.
 */
#include "services/stock/recalc.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QMap>
#include <QSet>
#include <cmath>

using posting::Exec;
using posting::Rows;
using posting::Sel;

namespace stock {

// Adds field by field, so a counter added to RecalcFigures must be added here too or its counts
// are lost when figures are summed.
RecalcFigures& RecalcFigures::operator+=(const RecalcFigures& o) {
    pairsWalked += o.pairsWalked;
    rowsWalked += o.rowsWalked;
    rowsRewritten += o.rowsRewritten;
    openingRowsDeleted += o.openingRowsDeleted;
    duplicatesMerged += o.duplicatesMerged;
    stockCostsChanged += o.stockCostsChanged;
    goodsStockChanged += o.goodsStockChanged;
    soldQtyChanged += o.soldQtyChanged;
    return *this;
}

// The queries below have two placeholders for these names and take at(0) and at(1), so a longer
// list needs their SQL changed as well.
const QStringList& RemovedOpeningPartners() {
    static const QStringList names{QStringLiteral("期初结转"), QStringLiteral("库存同步")};
    return names;
}

namespace {

const QString kRecalcNoGoods = QStringLiteral("00000000");

// The warehouse condition of the run on `column`, with its values.
struct Scope {
    QString condition;  // "" for every warehouse
    QVariantList params;
    QString andClause() const { return condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition; }
    // The scope's values go behind the caller's, so the scope condition must follow the caller's
    // own placeholders in the SQL.
    QVariantList with(QVariantList head) const {
        head += params;
        return head;
    }
};

Scope scopeOf(const QString& column, const QString& choice) {
    Scope s;
    s.condition = WarehouseCondition(column, choice, s.params);
    return s;
}

// A goods item can come back once per warehouse; the set reduces that to one entry for a quick
// lookup.
QSet<QString> codes(const Rows& r) {
    QSet<QString> s;
    for (int n = 0; n < r.size(); ++n) s.insert(r.s(n, "g_sn"));
    return s;
}

// Surplus stock rows of one goods item in the scope merged into the first
// row (by id) of their warehouse: quantities summed, the cost weighted by
// the book quantities (the first row's when they sum to 0).
int mergeDuplicates(const QString& goods, const Scope& scope) {
    const Rows dup = Sel(QStringLiteral("select ck_sn from jxc_kcsp where g_sn=?") + scope.andClause() +
                             QStringLiteral(" group by ck_sn having count(*) > 1"),
                         scope.with({goods}));
    int merged = 0;
    for (int d = 0; d < dup.size(); ++d) {
        const Rows r = Sel(QStringLiteral("select id, kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp "
                                          "where g_sn=? and ck_sn=? order by id"),
                           {goods, dup.v(d, "ck_sn")});
        double sl = 0, zsl = 0, xssl = 0, value = 0;
        for (int n = 0; n < r.size(); ++n) {
            sl += r.d(n, "kc_sl");
            zsl += r.d(n, "kc_zsl");
            xssl += r.d(n, "kc_xssl");
            value += r.d(n, "kc_cbj") * r.d(n, "kc_zsl");
        }
        // Two rows of 10 at 2.00 and 30 at 4.00 give value 140 over 40, so cost 3.50. Book
        // quantities of mixed sign can turn the quotient negative, which fabs undoes: 10 at 2 and
        // -4 at 8 give -12 / 6, stored as 2.
        const double cost =
            std::fabs(zsl) > kQtyTolerance ? std::fabs(RoundToDecimals(value / zsl, PriceDecimals)) : r.d(0, "kc_cbj");
        const qint64 keep = r.i(0, "id");
        NoteStockRow(goods, dup.s(d, "ck_sn"));
        Exec(QStringLiteral("update jxc_kcsp set kc_sl=?, kc_zsl=?, kc_xssl=?, kc_cbj=? where id=?"),
             {sl, zsl, xssl, cost, keep});
        // Counts the deleted rows, not the warehouses: three rows merged into one add 2.
        merged += Exec(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=? and id<>?"),
                       {goods, dup.v(d, "ck_sn"), keep});
    }
    return merged;
}

}  // namespace

RecalcSummary RecalculateStockLedgers(const RecalcOptions& o, const RunControl& control) {
    RecalcSummary out;
    const QString from = o.fromDate.trimmed();
    if (from.isEmpty()) {
        out.refusal = QStringLiteral("请选择开始计算日期！");
        return out;
    }
    const Scope ledgerScope = scopeOf(QStringLiteral("ck_sn"), o.warehouse);
    const Scope stockScope = ledgerScope;  // both tables name the warehouse ck_sn
    const QStringList partners = RemovedOpeningPartners();

    // The goods of the run, and (read once, checked again inside each goods
    // item's transaction) which of them have stray opening rows or
    // duplicate stock rows.
    QStringList goods;
    QSet<QString> withStray, withDuplicates;
    try {
        if (!o.goods.trimmed().isEmpty()) {
            // Choosing this code alone leaves the list empty, so no goods item is processed.
            if (o.goods.trimmed() != kRecalcNoGoods) goods << o.goods.trimmed();
        } else {
            // Every goods item gets its total stock, the discount goods item
            // "00000000" too; that one is never walked.
            const Rows g = Sel(QStringLiteral("select g_sn from jxc_goods where coalesce(g_sn,'')<>'' "
                                              "union select g_sn from jxc_kcsp where coalesce(g_sn,'')<>'' "
                                              "order by 1"));
            goods.reserve(g.size());
            for (int n = 0; n < g.size(); ++n) goods << g.s(n, "g_sn");
        }
        withStray = codes(Sel(QStringLiteral("select distinct g_sn from jxc_goodslist where gl_flag='qc' and "
                                             "ghs_name in (?, ?)") +
                                  ledgerScope.andClause(),
                              ledgerScope.with({partners.at(0), partners.at(1)})));
        withDuplicates = codes(Sel(QStringLiteral("select g_sn from jxc_kcsp where 1=1") + stockScope.andClause() +
                                       QStringLiteral(" group by g_sn, ck_sn having count(*) > 1"),
                                   stockScope.params));
    } catch (const db::Error& e) {
        out.error = e.message();
        return out;
    }

    // With cs_cs009 on, cost differences are left out of stockCostsChanged.
    const bool fixedCost = IsTrue(cs_cs009);
    auto one = [&](const QString& g, RecalcFigures& f) {
        QMap<QString, QString> walkFrom;  // warehouse -> first date to walk
        const bool walked = g != kRecalcNoGoods;
        if (walked && withStray.contains(g)) {
            const Rows stray = Sel(QStringLiteral("select id, ck_sn, gl_kdrq from jxc_goodslist where g_sn=? and "
                                                  "gl_flag='qc' and ghs_name in (?, ?)") +
                                       ledgerScope.andClause(),
                                   ledgerScope.with({g, partners.at(0), partners.at(1)}));
            for (int n = 0; n < stray.size(); ++n) {
                f.openingRowsDeleted += Exec(QStringLiteral("delete from jxc_goodslist where id=?"), {stray.v(n, "id")});
                // The balances after a deleted row change from its date on.
                const QString wh = stray.s(n, "ck_sn");
                // Cut to the day so that the text comparison below works against a plain
                // "yyyy-MM-dd" start.
                const QString date = stray.s(n, "gl_kdrq").left(10);
                QString& start = walkFrom[wh];
                // The earliest date wins per warehouse: with a start in March, deleted rows of
                // February and January move it to the January one, while a row of May leaves it in
                // March.
                if (start.isEmpty()) start = from;
                if (!date.isEmpty() && date < start) start = date;
            }
        }
        if (walked && withDuplicates.contains(g)) f.duplicatesMerged += mergeDuplicates(g, stockScope);

        QMap<QString, double> oldCost;
        // Read after the merge, so the old cost compared later is the merged one.
        const Rows pairs = !walked ? Rows() : Sel(QStringLiteral("select ck_sn, kc_cbj from jxc_kcsp where g_sn=?") +
                                   stockScope.andClause() + QStringLiteral(" order by ck_sn"),
                               stockScope.with({g}));
        for (int n = 0; n < pairs.size(); ++n) {
            const QString wh = pairs.s(n, "ck_sn");
            oldCost.insert(wh, pairs.d(n, "kc_cbj"));
            // An earlier start set by a deleted row must stay. Warehouses that lost a row but have
            // no stock row are in the map already and get walked too.
            if (!walkFrom.contains(wh)) walkFrom.insert(wh, from);
        }
        for (auto it = walkFrom.cbegin(); it != walkFrom.cend(); ++it) {
            const LedgerWalkResult r = RebuildStockLedger(g, it.key(), it.value());
            ++f.pairsWalked;
            f.rowsWalked += r.rowsWalked;
            f.rowsRewritten += r.rowsWritten;
            if (!fixedCost && oldCost.contains(it.key()) && std::fabs(oldCost.value(it.key()) - r.average) > 1e-9)
                ++f.stockCostsChanged;
        }

        // Total stock of the goods item and the sold quantity of its rows.
        f.goodsStockChanged += SetGoodsStockFromRows(g);
        // Used three times in the update and free of placeholders, so the values stay just the
        // goods code and the tolerance. The sum is NULL where the ledger has no 'xs' or 'xt' row,
        // and such stock rows keep their kc_xssl.
        const QString sold = QStringLiteral("(select sum(l.gl_sl) from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn "
                                            "and l.ck_sn=jxc_kcsp.ck_sn and l.gl_flag in ('xs','xt'))");
        f.soldQtyChanged += Exec(QStringLiteral("update jxc_kcsp set kc_xssl=") + sold +
                                     QStringLiteral(" where g_sn=? and ") + sold +
                                     QStringLiteral(" is not null and abs(coalesce(kc_xssl,0) - ") + sold +
                                     QStringLiteral(") > ?"),
                                 {g, kQtyTolerance});
    };
    // Assigns only the RunEnd part of the summary; the figures were handed to RunPerGoods
    // separately and must not be overwritten.
    static_cast<RunEnd&>(out) = RunPerGoods(goods, control, out.figures, one);
    return out;
}

}  // namespace stock
