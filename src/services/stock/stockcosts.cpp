/*
 * Changes the average cost of stock by hand and carries current costs back into ledger rows
 * already written. A cost set by hand goes to the stock rows first, then into the ledger through a
 * value-only row dated today, and last to the goods record, all in one transaction. Re-pricing
 * collects the goods that have matching ledger rows from a start date on and works through them
 * with RunPerGoods; repriceGoods corrects the rows and, if asked, their source documents, and
 * gathers the amounts moved so that expense rows and month totals are adjusted once at the end of
 * each goods item.
 */
#include "services/stock/stockcosts.h"

#include "services/core/context.h"
#include "services/core/moneyrange.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "data/dbo.h"
#include "platform/db/db.h"

#include <QHash>
#include <QMap>
#include <cmath>

using posting::Exec;
using posting::NumText;
using posting::Rows;
using posting::Sel;

namespace stock {

namespace {

// gl_pjjj and gl_kczje of one ledger row at a cost.
void costLedgerRow(const QVariant& rowId, double cost) {
    // The value is derived from the balance already in the row, so gl_pjjj and gl_kczje stay
    // consistent: a balance of 8 at cost 2.5 gives 20.
    Exec(QStringLiteral("update jxc_goodslist set gl_pjjj=?, gl_kczje=coalesce(gl_kc,0)*? where id=?"),
         {cost, cost, rowId});
}

// A cost set by hand revalues the goods item's stock in the warehouse from
// today on: a ledger row of its own dated today, as a stocktake's difference
// is (kind "pd", no quantity, no number), carries the change of value as its
// amount, and the walk from it takes the average to `cost`. The rows of
// earlier days, and with them every figure read at an earlier day (the stock
// at a day, the month's stock, the balance sheet), keep what they were; rows
// after it (dated later, or today with a time of day) follow from it. With
// no stock where the row goes there is no value to move and the ledger is
// left alone.
void revalueFromToday(const QString& goods, const QString& warehouse, double cost) {
    const QString today = posting::Today();
    const Rows now = Sel(QStringLiteral("select coalesce(gl_kc,0) kc, coalesce(gl_kczje,0) kczje, coalesce(gl_pjjj,0) pjjj "
                                        "from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? "
                                        "order by gl_kdrq desc, id desc limit 1"),
                         {goods, warehouse, today});
    // A negative balance is revalued too; only a missing row or a balance of exactly 0 ends here.
    if (now.empty() || now.d(0, "kc") == 0) return;
    const double qty = now.d(0, "kc"), before = now.d(0, "kczje");
    // The new value is rounded before the old one is subtracted, so that old value plus change
    // lands on a rounded amount. With 10 in stock worth 50 and a cost of 6 the change is 60 - 50 =
    // 10.
    const double change = RoundToDecimals(RoundToDecimals(cost * qty, posting::AmountDec()) - before, posting::AmountDec());
    // A change of 0 alone is not enough to stop: on a small quantity a new cost can round to the
    // same value, and the row is then still needed to carry the new average.
    if (change == 0 && RoundToDecimals(cost, posting::PriceDec()) == now.d(0, "pjjj")) return;
    // Quantity columns are 0 while the amounts carry the change; the previous and the new balance
    // are both qty, so only value moves. In the example above the value goes from 50 to 60 at an
    // unchanged 10.
    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, g_jm, dw_name, gg_name, "
             "color_name, gl_dj, gl_sl, gl_sysl, gl_zje, gl_je, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, "
             "ghs_name, gl_fdmc, gl_dqkc, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje, gl_checker, gl_note, gl_tax, "
             "gl_taxdj, gl_taxje, gl_lsj) "
             "select 'pd', '', ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, ?, 0, 0, ?, ?, 0, 1, "
             "'', ?, ?, (select ck_name from jxc_ckxx where ck_sn=? limit 1), '', '修改均价', '', 0, ?, ?, ?, ?, ?, ?, "
             "'修改当前库存均价', 0, ?, 0, 0 from jxc_goods g where g.g_sn=? limit 1"),
         {today, today, cost, change, change, CurrentOperatorName, warehouse, warehouse, qty, before, cost, qty,
          before + change, CurrentOperatorName, cost, goods});
    // The id of the new row has to be read before any other insert, since it tells the
    // recalculation where to start.
    RecalcStockLedger(posting::LastInsertId(), goods, warehouse, today, QStringLiteral("pd"));
}

// g_pjjj and g_cbj of the goods item from the average of its stock rows,
// unless that is 0 (or there is no book stock).
void goodsCostFromRows(const QString& goods) {
    // Reads the stock rows, so callers must have updated kc_cbj before they call it.
    const double avg = GoodsAverageCost(goods);
    if (avg > 0) Exec(QStringLiteral("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?"), {avg, avg, goods});
}

QString costWarehouseName(const QString& code) {
    return posting::ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {code});
}

// One format for all cost changes; `before` has to be read by the caller ahead of its updates.
QString costLog(const QString& what, const QString& goods, const QString& where, double before, double after) {
    return what + goods + QStringLiteral("，仓库：") + where + QStringLiteral("，均价：") + NumText(before) +
           QStringLiteral("改成") + NumText(after);
}

const QString kNegative = QStringLiteral("商品均价不能为负数！");

}  // namespace

// Sets the cost for one warehouse or for all of them. Amounts are checked before the transaction
// opens, and a negative cost is refused while 0 is accepted. Both branches read the old cost for
// the log, note the stock rows and only then write; the month totals are settled from the notes
// just before the commit.
QString SetAverageCost(const QString& goods, const QString& warehouse, double cost) {
    if (const Outcome o = money::CheckAmounts({cost}); !o.ok()) return o.text();
    if (cost < 0) return kNegative;
    try {
        db::Transaction t(MainDb());
        ForgetStockRowNotes();
        // Today's month rows first: the change is today's, never an older month's.
        RefreshDailyStockTotals(posting::Today().left(7));
        if (!IsAllWarehouses(warehouse)) {
            const double before = posting::ScalarNum(
                QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                {goods, warehouse});
            NoteStockRow(goods, warehouse);
            Exec(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"), {cost, goods, warehouse});
            revalueFromToday(goods, warehouse, cost);
            // With one warehouse changed the goods cost is a mix of all its stock rows, so it is
            // worked out again from them and not set to `cost`.
            goodsCostFromRows(goods);
            WriteLog(costLog(QStringLiteral("修改当前库存均价："), goods, costWarehouseName(warehouse), before, cost));
        } else {
            const double before =
                posting::ScalarNum(QStringLiteral("select g_pjjj from jxc_goods where g_sn=? limit 1"), {goods});
            NoteStockRowsOfGoods(goods);
            Exec(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=?"), {cost, goods});
            // Every stock row now has the same cost, so the goods record can take it directly
            // without averaging.
            Exec(QStringLiteral("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?"), {cost, cost, goods});
            // Goes through all warehouses on record, not just those holding the goods;
            // revalueFromToday returns at once where there is no ledger row or no balance.
            const Rows w = Sel(QStringLiteral("select ck_sn from jxc_ckxx order by ck_sn"));
            for (int n = 0; n < w.size(); ++n) revalueFromToday(goods, w.s(n, "ck_sn"), cost);
            WriteLog(costLog(QStringLiteral("修改当前库存均价："), goods, QStringLiteral("所有仓库"), before, cost));
        }
        SettleNotedMonthTotals();
        t.commit();
        return {};
    } catch (const db::Error& e) {
        return e.message();
    }
}

// Same sequence as SetAverageCost for one warehouse, but started from a stock row id. The stock
// row is updated by that id, whereas the ledger is revalued for the goods and warehouse read from
// it.
QString SetStockRowCost(qint64 stockRowId, double cost) {
    if (const Outcome o = money::CheckAmounts({cost}); !o.ok()) return o.text();
    if (cost < 0) return kNegative;
    try {
        db::Transaction t(MainDb());
        const Rows k = Sel(QStringLiteral("select g_sn, ck_sn, kc_cbj from jxc_kcsp where id=?"), {stockRowId});
        // The row may have been deleted since the form read it; nothing has been written at this
        // point.
        if (k.empty()) return QStringLiteral("该库存记录已不存在，请重新查询！");
        const QString goods = k.s(0, "g_sn"), wh = k.s(0, "ck_sn");
        ForgetStockRowNotes();
        RefreshDailyStockTotals(posting::Today().left(7));
        NoteStockRow(goods, wh);
        Exec(QStringLiteral("update jxc_kcsp set kc_cbj=? where id=?"), {cost, stockRowId});
        revalueFromToday(goods, wh, cost);
        goodsCostFromRows(goods);
        WriteLog(costLog(QStringLiteral("商品均价修改："), goods, costWarehouseName(wh), k.d(0, "kc_cbj"), cost));
        SettleNotedMonthTotals();
        t.commit();
        return {};
    } catch (const db::Error& e) {
        return e.message();
    }
}

// ------------------------------------------------------------ re-pricing

const QStringList& RepricedKinds() {
    // Has to name the same kinds as kKindList, which is the text the queries really use.
    static const QStringList k{QStringLiteral("bs"), QStringLiteral("by"), QStringLiteral("hh"), QStringLiteral("xt"),
                               QStringLiteral("xs"), QStringLiteral("dh"), QStringLiteral("jh")};
    return k;
}

// Used by RunPerGoods to add a goods item to its slice and a slice to the total; a counter left
// out here would be lost from the summary.
RepriceFigures& RepriceFigures::operator+=(const RepriceFigures& o) {
    rowsRepriced += o.rowsRepriced;
    averagesFilled += o.averagesFilled;
    sourceLinesChanged += o.sourceLinesChanged;
    expenseRowsChanged += o.expenseRowsChanged;
    monthTotalsChanged += o.monthTotalsChanged;
    return *this;
}

namespace {

const QString kKindList = QStringLiteral("('bs','by','hh','xt','xs','dh','jh')");

// Costs are doubles that went through the database and multiplication, so equality is tested with
// a margin far below any price step.
bool costDiffers(double a, double b) { return std::fabs(a - b) > 1e-9; }

// The document lines a re-priced ledger row came from.
struct SourceLines {
    // These names are put into the SQL text by arg and not bound as values, so they have to be
    // fixed literals like those in sourceOf.
    const char* table;
    const char* price;
    const char* amount;
    const char* qty;
};
// The structs are static, so the returned pointer stays valid. Kinds jh and hh share one table,
// and a null result means there are no document lines to update. For xs and xt the columns are
// those of the cost, which leaves the selling price alone.
const SourceLines* sourceOf(const QString& kind) {
    static const SourceLines bs{"jxc_bssp", "bs_dj", "bs_zje", "bs_sl"};
    static const SourceLines by{"jxc_bysp", "by_dj", "by_zje", "by_sl"};
    static const SourceLines jh{"jxc_khjhsp", "jh_dj", "jh_zje", "jh_sl"};
    static const SourceLines xs{"jxc_lsxssp", "ls_cbj", "ls_zcb", "ls_sl"};
    static const SourceLines xt{"jxc_xsthsp", "th_cbj", "th_zcb", "th_sl"};
    if (kind == QLatin1String("bs")) return &bs;
    if (kind == QLatin1String("by")) return &by;
    if (kind == QLatin1String("jh") || kind == QLatin1String("hh")) return &jh;
    if (kind == QLatin1String("xs")) return &xs;
    if (kind == QLatin1String("xt")) return &xt;
    return nullptr;  // dh: the ledger only
}

// The cost-difference row of a loss or overflow moved by `delta`; one is
// added as the audit adds it when the document had none.
int moveExpenseRow(const QString& kind, const QString& docNo, const QString& date, double delta) {
    const bool loss = kind == QLatin1String("bs");
    // The note text is the key that finds the row again, together with the document number: a loss
    // with number A1 gives 报损单A1成本差额. Changing the wording would miss existing rows and add second
    // ones.
    const QString note = (loss ? QStringLiteral("报损单") : QStringLiteral("报溢单")) + docNo + QStringLiteral("成本差额");
    // Only the row with the lowest id is moved, so the delta is not added several times when a
    // document has more than one such row.
    const int moved = Exec(QStringLiteral("update jxc_yyfy set fy_je=coalesce(fy_je,0)+? where id=(select id from "
                                          "jxc_yyfy where gl_djh=? and fy_note=? order by id limit 1)"),
                           {delta, docNo, note});
    if (moved > 0) return moved;
    const QString handler = posting::ScalarText(
        loss ? QStringLiteral("select u_sn from jxc_bsd where gl_djh=? order by id limit 1")
             : QStringLiteral("select u_sn from jxc_byd where gl_djh=? order by id limit 1"),
        {docNo});
    const QString side = loss ? QStringLiteral("费用") : QStringLiteral("收入");
    // The new row holds just the delta, not the whole cost of the document. Loss and overflow
    // differ in the side text and in the flag, 1 or 2.
    return Exec(QStringLiteral("insert into jxc_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, "
                               "fy_chk, fy_note, a_name, fy_sc) values (?, ?, ?, ?, ?, ?, '100001', '现金', '1', ?, ?, ?)"),
                {date, docNo, side, delta, loss ? QStringLiteral("1") : QStringLiteral("2"), handler, note,
                 CurrentOperatorName, side});
}

void repriceGoods(const QString& goods, const RepriceOptions& o, const QString& scope, const QVariantList& scopeParams,
                  RepriceFigures& f) {
    QVariantList p{goods, o.fromDate};
    p += scopeParams;
    // All rows are read before the first update, so the old amounts used below are those from
    // before the run. The order by warehouse, date and id means earlier rows are already corrected
    // when a later one asks for its cost. The bound values follow the placeholders: goods, date,
    // then the scope.
    const Rows rows = Sel(QStringLiteral("select id, ck_sn, gl_flag, gl_djh, gl_kdrq, gl_sl, gl_dj, gl_cbj, gl_zje, "
                                         "gl_pjjj, gl_kc from jxc_goodslist where g_sn=? and gl_kdrq>=? and "
                                         "gl_flag in ") +
                              kKindList + scope + QStringLiteral(" order by ck_sn, gl_kdrq, id"),
                          p);
    // The key is split again at '|' further down, so a document number must not contain that
    // character. An empty number is fine, as the split keeps empty parts.
    QHash<QString, double> docDelta;                 // "kind|number|date" -> amount moved
    QMap<QPair<QString, QString>, double> monthDelta;  // (month, warehouse) -> value moved
    for (int n = 0; n < rows.size(); ++n) {
        const QVariant id = rows.v(n, "id");
        const QString wh = rows.s(n, "ck_sn");
        const QString kind = rows.s(n, "gl_flag").trimmed().toLower();
        const QString docNo = rows.s(n, "gl_djh");
        const QString date = rows.s(n, "gl_kdrq");
        const double qty = rows.d(n, "gl_sl");
        const double c = GetCostPriceBefore(goods, wh, date, rows.s(n, "id"));
        const bool sale = kind == QLatin1String("xs") || kind == QLatin1String("xt");
        // Sales and their returns keep the cost in a column of its own because gl_dj is their
        // selling price; for the other kinds gl_dj is the cost itself.
        const double old = sale ? rows.d(n, "gl_cbj") : rows.d(n, "gl_dj");
        if (costDiffers(old, c)) {
            if (sale) {
                // Revenue stays and profit takes up the change: 5 pieces sold for 50 at a new cost
                // of 6 give a total cost of 30 and a profit of 20.
                Exec(QStringLiteral("update jxc_goodslist set gl_cbj=?, gl_zcb=?, gl_lr=coalesce(gl_zje,0)-? where id=?"),
                     {c, qty * c, qty * c, id});
            } else {
                Exec(QStringLiteral("update jxc_goodslist set gl_dj=?, gl_zje=?, gl_je=? where id=?"),
                     {c, qty * c, qty * c, id});
                if (kind == QLatin1String("bs") || kind == QLatin1String("by")) {
                    // Measured against the amount stored before: 5 pieces at 4 stood at 20, and at
                    // a cost of 6 they come to 30, so 10 is moved. Several rows of one document
                    // add up to a single expense change.
                    const double delta = qty * c - rows.d(n, "gl_zje");
                    docDelta[kind + QLatin1Char('|') + docNo + QLatin1Char('|') + date] += delta;
                    monthDelta[{date.left(7), wh}] += delta;
                }
            }
            ++f.rowsRepriced;
        } else if (rows.d(n, "gl_pjjj") == 0) {
            // Reached only when the cost already fits but the average was never filled in; a
            // re-priced row does not get this in the same pass.
            costLedgerRow(id, c);
            ++f.averagesFilled;
        }
        // Runs for each ledger row, including those whose cost already fitted, so document lines
        // that had drifted from the ledger are aligned too.
        if (o.sourceDocuments) {
            if (const SourceLines* s = sourceOf(kind))
                f.sourceLinesChanged +=
                    Exec(QStringLiteral("update %1 set %2=?, %3=coalesce(%4,0)*? where g_sn=? and gl_djh=?")
                             .arg(QLatin1String(s->table), QLatin1String(s->price), QLatin1String(s->amount),
                                  QLatin1String(s->qty)),
                         {c, c, goods, docNo});
        }
    }
    for (auto it = docDelta.cbegin(); it != docDelta.cend(); ++it) {
        // Opposite changes can cancel out, such as +10 and -10 within one document, and then no
        // expense row is touched or created.
        if (it.value() == 0) continue;
        const QStringList k = it.key().split(QLatin1Char('|'));
        f.expenseRowsChanged += moveExpenseRow(k.at(0), k.at(1), k.at(2), it.value());
    }
    for (auto it = monthDelta.cbegin(); it != monthDelta.cend(); ++it) {
        if (it.value() == 0) continue;
        // Only existing month rows are moved. Without one for that month and warehouse the update
        // matches nothing and adds 0 to the count.
        f.monthTotalsChanged += Exec(QStringLiteral("update jxc_kcjs set js_zje=coalesce(js_zje,0)+? where js_rq=? and ck_sn=?"),
                                     {it.value(), it.key().first, it.key().second});
    }
}

}  // namespace

// Checks the right and the start date before touching the database, then builds the goods list
// outside any write transaction. Each goods item reads its own rows again inside its savepoint, so
// the list only decides which goods are visited.
RepriceSummary RepriceOutboundCosts(const RepriceOptions& o, const RunControl& control) {
    RepriceSummary out;
    if (!HasPermission(QStringLiteral("kcgl"), 18)) {
        out.refusal = QStringLiteral("您没有修改商品均价的权限，不能同步出库成本价！");
        return out;
    }
    if (o.fromDate.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("请选择开始同步日期！");
        return out;
    }
    QVariantList scopeParams;
    QString scope = WarehouseCondition(QStringLiteral("ck_sn"), o.warehouse, scopeParams);
    // The leading " and " lets the same text be appended to both queries; an empty scope adds
    // neither text nor values.
    if (!scope.isEmpty()) scope = QStringLiteral(" and ") + scope;
    QStringList goods;
    try {
        QVariantList p{o.fromDate};
        p += scopeParams;
        // Uses the same date, kinds and warehouse scope as repriceGoods, so progress counts only
        // goods that had something to look at when the list was read.
        const Rows g = Sel(QStringLiteral("select distinct g_sn from jxc_goodslist where gl_kdrq>=? and gl_flag in ") +
                               kKindList + QStringLiteral(" and g_sn<>'00000000'") + scope +
                               QStringLiteral(" order by g_sn"),
                           p);
        for (int n = 0; n < g.size(); ++n) goods << g.s(n, "g_sn");
    } catch (const db::Error& e) {
        out.error = e.message();
        return out;
    }
    // scope and scopeParams are captured by reference, which holds because RunPerGoods finishes
    // all goods before it returns.
    static_cast<RunEnd&>(out) = RunPerGoods(goods, control, out.figures, [&](const QString& g, RepriceFigures& f) {
        repriceGoods(g, o, scope, scopeParams, f);
    });
    return out;
}

}  // namespace stock
