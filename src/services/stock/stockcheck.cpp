/*
 * Finds stock rows whose quantity disagrees with the balance of their newest ledger row and
 * settles them in a chosen way; it also corrects single batch rows and deletes empty ones. The
 * check statement feeds SynchroniseStock, which groups the pairs it finds by goods item and passes
 * them to RunPerGoods; syncRow then rereads the figures and writes stock row, batches, ledger and
 * goods total. The setting behind CompareBookStock decides both which quantity is compared and
 * what a way number means, so it must not change between choosing a way and running it. Stock rows
 * are noted before they are changed, and the month totals are settled from those notes before the
 * commit.
 */
#include "services/stock/stockcheck.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "data/dbo.h"
#include "platform/db/db.h"

#include <QDate>
#include <QSet>
#include <cmath>

using posting::Exec;
using posting::NumText;
using posting::Rows;
using posting::Sel;

namespace stock {

bool CompareBookStock() { return IsTrue(cs_sprk) || IsTrue(cs_spck); }

namespace {

// The latest ledger row of a stock row's goods and warehouse, as the id the
// join picks.
const QString kLatestRow = QStringLiteral(
    "(select x.id from jxc_goodslist x where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn "
    "order by x.gl_kdrq desc, x.id desc limit 1)");

// Relies on the aliases k and l of StockCheckStatement. Conditions are added in the order their
// values go into params, warehouse first and keyword second; moving one without the other would
// bind values to the wrong placeholders.
QString checkWhere(const CheckFilter& f, QVariantList& params) {
    const QString qty = CompareBookStock() ? QStringLiteral("k.kc_zsl") : QStringLiteral("k.kc_sl");
    QStringList parts;
    // The tolerance is written with seven fixed decimals, 0.0000001, to match kQtyTolerance; fewer
    // decimals would turn it into 0. A null on either side counts as 0, so a stock row of null
    // against a balance of 0 is no difference.
    parts << QStringLiteral("abs(coalesce(%1,0) - coalesce(l.gl_kc,0)) > %2").arg(qty).arg(kQtyTolerance, 0, 'f', 7);
    parts << WarehouseCondition(QStringLiteral("k.ck_sn"), f.warehouse, params);
    parts << ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_name"), QStringLiteral("l.g_jm"),
                          QStringLiteral("l.gg_name"), QStringLiteral("l.color_name"), QStringLiteral("l.ck_name")},
                         f.keyword, params);
    return AllOf(parts);
}

}  // namespace

Statement StockCheckStatement(const CheckFilter& f) {
    Statement s;
    // Inner joins: a stock row whose goods record is gone drops out of the list, just like one
    // without a ledger row. kLatestRow holds no placeholder, so the params of checkWhere are the
    // only ones to bind.
    s.sql = QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.g_pjjj, k.kc_sl, k.kc_zsl, k.ck_sn, "
                           "l.ck_name, l.gl_kc, l.gl_kczje, g.gg_name, g.color_name "
                           "from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn "
                           "join jxc_goodslist l on l.id=") +
            kLatestRow + QStringLiteral(" where ") + checkWhere(f, s.params) +
            QStringLiteral(" order by g.g_sn, k.ck_sn");
    return s;
}

// The position in this list is the way number that syncRow branches on, and its size is the upper
// limit SynchroniseStock accepts. Reordering the texts without the branches would make a choice do
// something else.
QStringList SyncWays() {
    if (!CompareBookStock())
        return {QStringLiteral("用结存数量替换当前库存数量"), QStringLiteral("用当前库存数量替换结存数量")};
    return {QStringLiteral("用结存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换结存数量"),
            QStringLiteral("用当前库存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换当前库存数量")};
}

// RunPerGoods adds up figures through this operator, first per slice and then into the run's
// total. A new counter has to be added here too, or it stays 0 in the summary.
SyncFigures& SyncFigures::operator+=(const SyncFigures& o) {
    rowsSynchronised += o.rowsSynchronised;
    ledgerRowsWritten += o.ledgerRowsWritten;
    batchesFixed += o.batchesFixed;
    goodsStockChanged += o.goodsStockChanged;
    return *this;
}

bool FixBatches(const QString& goods, const QString& warehouse, double qty) {
    // A missing expiry sorts as the empty text and so comes last in the descending order; among
    // equal expiries the highest id comes first. Row 0 is therefore the batch that takes the whole
    // quantity.
    const Rows b = Sel(QStringLiteral("select id, t_sl from jxc_tkc where g_sn=? and ck_sn=? "
                                      "order by coalesce(t_yxq,'') desc, id desc"),
                       {goods, warehouse});
    if (b.empty()) return false;
    double sum = 0;
    for (int n = 0; n < b.size(); ++n) sum += b.d(n, "t_sl");
    // With batches of 3 and 4 and a qty of 7 nothing is written. With a qty of 10 both go to 0 and
    // the first then gets 10.
    if (std::fabs(sum - qty) <= kQtyTolerance) return false;
    // Zeroing has to come before the single update below, since it covers all batches of the pair
    // and would wipe the quantity just set.
    Exec(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn=? and ck_sn=?"), {goods, warehouse});
    Exec(QStringLiteral("update jxc_tkc set t_sl=? where id=?"), {qty, b.v(0, "id")});
    return true;
}

namespace {

// The opening row that carries a synchronisation difference d into the
// ledger of (goods, warehouse), after the row `latest` (its balance and value
// are the figures before it); then the rows dated after today are walked.
void writeSyncRow(const QString& goods, const QString& warehouse, double d, double newBalance, const Rows& latest) {
    const QString today = posting::Today();
    const double c = GetCostPriceAt(goods, warehouse, today);
    const Rows g = Sel(QStringLiteral("select g_name, g_jm, dw_name, gg_name, color_name from jxc_goods "
                                      "where g_sn=? limit 1"),
                       {goods});
    const QString ckName =
        posting::ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {warehouse});
    // Without a goods record the descriptive columns become empty text, and the row is still
    // written.
    auto gv = [&](const char* f) { return g.empty() ? QVariant(QString()) : g.v(0, f); };
    // Worked figures: ledger balance 10, stock 12 and cost 5 give d = 2, so the row carries
    // quantity 2 and amount 10, previous balance 10 and new balance 12 with value 60. That value
    // is the new balance times today's cost, not the old value plus the amount. When the ledger is
    // the higher side, d and the amount are negative.
    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, g_jm, dw_name, gl_dj, "
             "gl_sl, gl_sysl, gl_zje, gl_je, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, "
             "color_name, gl_fdmc, gl_dqkc, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje, gl_checker, gl_note, gl_dzl, "
             "gl_tax, gl_taxdj, gl_taxje, gl_lsj) "
             "values ('qc', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, ?, ?, '', '同步', ?, ?, '', 0, ?, ?, ?, ?, "
             "?, '', '库存同步', 1, 0, ?, 0, 0)"),
         {today, today, goods, gv("g_name"), gv("g_jm"), gv("dw_name"), c, d, d, c * d, c * d, CurrentOperatorName,
          warehouse, ckName, gv("gg_name"), gv("color_name"), latest.d(0, "gl_kc"), latest.d(0, "gl_kczje"), c,
          newBalance, c * newBalance, c});
    // Rows dated after today (documents entered ahead) would keep balances
    // without the difference: walk them from the synchronisation row on.
    const QString tomorrow =
        QDate::fromString(today, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // The walk is started only when such a row exists. Comparing with tomorrow's date keeps rows
    // dated today out, even those with a time of day after the date.
    if (posting::Scalar(QStringLiteral("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? limit 1"),
                        {goods, warehouse, tomorrow})
            .isValid())
        WalkStockLedger(goods, warehouse, tomorrow);
}

// Settles one stock row by `way` from the figures the tables hold now.
void syncRow(int way, const QString& goods, const QString& warehouse, SyncFigures& f) {
    const Rows k = Sel(QStringLiteral("select id, kc_sl, kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                       {goods, warehouse});
    const Rows latest = Sel(QStringLiteral("select gl_kc, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? "
                                           "order by gl_kdrq desc, id desc limit 1"),
                            {goods, warehouse});
    // Needs both a stock row and a ledger row; if either has vanished since the list was read, the
    // pair is skipped and not counted.
    if (k.empty() || latest.empty()) return;
    // All three figures are taken before any update, so the branches below work from the old
    // values whatever they write first.
    const double sl = k.d(0, "kc_sl"), zsl = k.d(0, "kc_zsl"), glkc = latest.d(0, "gl_kc");
    const QVariant id = k.v(0, "id");
    const bool book = CompareBookStock();
    if (std::fabs((book ? zsl : sl) - glkc) <= kQtyTolerance) return;  // put right meanwhile
    // Only noted here: runPerGoods settles the month totals when the slice lands and drops the
    // notes if that fails.
    NoteStockRow(goods, warehouse);

    bool goodsTotal = false;
    if (!book) {
        if (way == 1) {
            if (FixBatches(goods, warehouse, glkc)) ++f.batchesFixed;
            // The ledger balance wins: both quantities of the stock row take it, and since kc_sl
            // changes, the goods total has to follow.
            Exec(QStringLiteral("update jxc_kcsp set kc_sl=?, kc_zsl=? where id=?"), {glkc, glkc, id});
            goodsTotal = true;
        } else {
            // kc_sl stands as it is and the ledger is brought up to it, so neither kc_sl nor the
            // goods total changes; only kc_zsl is levelled.
            Exec(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where id=?"), {id});
            const double d = sl - glkc;
            if (std::fabs(d) > kQtyTolerance) {
                writeSyncRow(goods, warehouse, d, sl, latest);
                ++f.ledgerRowsWritten;
            }
            if (FixBatches(goods, warehouse, sl)) ++f.batchesFixed;
        }
    } else {
        switch (way) {
        case 1:
            Exec(QStringLiteral("update jxc_kcsp set kc_zsl=? where id=?"), {glkc, id});
            if (FixBatches(goods, warehouse, glkc)) ++f.batchesFixed;
            goodsTotal = true;
            break;
        case 2: {
            const double d = zsl - glkc;
            if (std::fabs(d) > kQtyTolerance) {
                writeSyncRow(goods, warehouse, d, zsl, latest);
                ++f.ledgerRowsWritten;
            }
            // The ledger follows the book quantity here, while the batches are matched to the
            // physical kc_sl.
            if (FixBatches(goods, warehouse, sl)) ++f.batchesFixed;
            break;
        }
        case 3:
            // This way and the next level the two quantities of the stock row against each other
            // and write no ledger row. Here kc_sl is the source and stays, so the goods total is
            // left alone.
            Exec(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where id=?"), {id});
            if (FixBatches(goods, warehouse, sl)) ++f.batchesFixed;
            break;
        default:
            // Way 4, the only one left after the range check in SynchroniseStock. kc_sl takes the
            // book quantity, so batches and goods total follow it.
            Exec(QStringLiteral("update jxc_kcsp set kc_sl=kc_zsl where id=?"), {id});
            if (FixBatches(goods, warehouse, zsl)) ++f.batchesFixed;
            goodsTotal = true;
            break;
        }
    }
    ++f.rowsSynchronised;
    // Adds the number of goods rows really rewritten, 0 when g_kc already agreed with the sum.
    if (goodsTotal) f.goodsStockChanged += SetGoodsStockFromRows(goods);
}

}  // namespace

SyncSummary SynchroniseStock(int way, const CheckFilter& filter, const RunControl& control) {
    SyncSummary out;
    const int ways = SyncWays().size();
    // The limit follows the current settings: way 3 is refused while only two ways are offered.
    if (way < 1 || way > ways) {
        out.refusal = QStringLiteral("请选择数据同步方式！");
        return out;
    }
    // The pairs of the check list, grouped by goods item.
    QStringList goods;
    // The hash has no order of its own; the list beside it keeps the goods code order of the check
    // list for the run.
    QHash<QString, QStringList> warehouses;
    try {
        const Statement s = StockCheckStatement(filter);
        const Rows r = Sel(s.sql, s.params);
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            // Must be tested before warehouses[g] below, which creates the entry and would make
            // every goods code look known.
            if (!warehouses.contains(g)) goods << g;
            QStringList& w = warehouses[g];
            if (!w.contains(r.s(n, "ck_sn"))) w << r.s(n, "ck_sn");
        }
    } catch (const db::Error& e) {
        out.error = e.message();
        return out;
    }
    // Only the RunEnd part of the summary is assigned. The figures are filled through the
    // reference passed in, and only from slices that were committed.
    static_cast<RunEnd&>(out) = RunPerGoods(goods, control, out.figures, [&](const QString& g, SyncFigures& f) {
        for (const QString& w : warehouses.value(g)) syncRow(way, g, w, f);
    });
    return out;
}

QString CorrectBatch(const BatchCorrection& c) {
    try {
        db::Transaction t(MainDb());
        // Read before the update because the log line below needs the old quantity, number and
        // expiry, and because the id alone does not tell which stock row to adjust.
        const Rows b = Sel(QStringLiteral("select g_sn, ck_sn, t_sl, t_ph, t_yxq from jxc_tkc where id=?"), {c.batchId});
        if (b.empty()) return QStringLiteral("该批次已不存在，请重新查询！");
        const QString goods = b.s(0, "g_sn"), wh = b.s(0, "ck_sn");
        const QString batchNo = c.batchNo.trimmed();
        // This runs outside RunPerGoods, so it has to clear old notes, note its row and settle the
        // month totals itself.
        ForgetStockRowNotes();
        NoteStockRow(goods, wh);
        Exec(QStringLiteral("update jxc_tkc set t_sl=?, t_ph=?, t_yxq=?, t_scrq=? where id=?"),
             {c.qty, batchNo, c.expiry, c.prodDate, c.batchId});
        // Runs after the batch update so that the sum includes the new quantity: batches of 3 and
        // 4 with the 4 corrected to 6 give 9. The goods total is then built from this result, so
        // the two steps cannot be swapped.
        Exec(QStringLiteral("update jxc_kcsp set kc_sl=(select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and "
                            "ck_sn=?) where g_sn=? and ck_sn=?"),
             {goods, wh, goods, wh});
        SetGoodsStockFromRows(goods);
        SettleNotedMonthTotals();
        WriteLog(QStringLiteral("单品核对") + goods + QStringLiteral("，数量：") + NumText(b.d(0, "t_sl")) +
                 QStringLiteral("改成") + NumText(c.qty) + QStringLiteral("，批号：") + b.s(0, "t_ph") +
                 QStringLiteral("改成") + batchNo + QStringLiteral("，有效期：") + b.s(0, "t_yxq") +
                 QStringLiteral("改成") + c.expiry);
        t.commit();
        return {};
    } catch (const db::Error& e) {
        return e.message();
    }
}

DeleteResult DeleteEmptyBatches(const QString& warehouse) {
    DeleteResult r;
    if (!HasPermission(QStringLiteral("kcgl"), 17)) {
        r.refusal = QStringLiteral("您没有库存核对的权限！");
        return r;
    }
    try {
        db::Transaction t(MainDb());
        QVariantList params;
        const QString scope = WarehouseCondition(QStringLiteral("ck_sn"), warehouse, params);
        // A null quantity counts as empty. The limit of 1e-9 is finer than kQtyTolerance, so a
        // remainder of 0.00000005 keeps its row although the check list would ignore it.
        r.deleted = Exec(QStringLiteral("delete from jxc_tkc where abs(coalesce(t_sl,0)) < 1e-9") +
                             (scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope),
                         params);
        if (r.deleted > 0) WriteLog(QStringLiteral("删除库存为0的批次数据，共") + QString::number(r.deleted) + QStringLiteral("条"));
        t.commit();
    } catch (const db::Error& e) {
        // Database errors share the refusal field, as the result has no other one for text; a
        // caller has to test it before relying on the count.
        r.refusal = e.message();
    }
    return r;
}

}  // namespace stock
