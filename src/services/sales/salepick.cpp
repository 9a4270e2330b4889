/*
 * Builds the SQL of the two goods lists and turns a single pick into one row of jxc_tempspxf2. A
 * pick takes two steps: a Propose call only reads and answers with a refusal or questions, and the
 * matching Stage call then inserts one unit inside a transaction. Staging does not repeat the
 * stock and expiry checks, so the caller must have settled the proposal first. Both steps look up
 * the batch for themselves, so the row carries the batch found at staging time. How short stock is
 * treated depends on the global cs_kc, read again at each call.
 */
#include "services/sales/salepick.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/sales/saleline.h"

#include "platform/os/clock.h"

using namespace posting;

namespace {

// The comparison is exact: every text other than these two allows negative stock.
bool pickNegativeStockAllowed() { return cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False"); }

Outcome pickInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

const char* const kListColumns =
    "a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, a.g_sccs, a.g_sj, a.g_xspl, "
    "a.gc_sn";

struct Batch {
    QString batch, expiry, production;
};
// The earliest-expiring batch with stock; one without expiry first, the
// lowest id among equals.
Batch firstBatch(const QString& goods, const QString& warehouse) {
    // coalesce turns a null expiry into '', which sorts before dates such as '2025-03'; null and
    // blank therefore tie, and the lower id decides.
    const Rows b = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq "
                                      "from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 "
                                      "order by coalesce(t_yxq,''), id limit 1"),
                       {goods, warehouse});
    // With no batch in stock all three texts stay empty; pickExpired takes that as not expired,
    // and the row is staged with blank batch columns.
    if (b.empty()) return {};
    return {b.s(0, "ph"), b.s(0, "yxq"), b.s(0, "scrq")};
}

// Text order equals date order because yyyy-MM has a fixed width: in May 2025 "2025-04" is expired
// and "2025-05" is not. A batch without a number or expiry, or with "0000-00", never counts as
// expired.
bool pickExpired(const Batch& b) {
    return !b.batch.isEmpty() && !b.expiry.isEmpty() && b.expiry != QLatin1String("0000-00") &&
           b.expiry < os::Clock::today().toString(QStringLiteral("yyyy-MM"));
}

// Rounds only while cs_zjews is on: with cs_jews "1", 12.34 becomes 12.3.
double pickAmount(double v) { return IsTrue(cs_zjews) ? RoundToDecimals(v, cs_jews.toInt()) : v; }

}  // namespace

// Values are appended to `p` in the order of their question marks, so a condition and its value
// must be added together. With both filters on and negative stock off, `p` gains warehouse,
// customer, warehouse, class.
QString SalePickerListSql(bool customerGoods, bool warehouseGoods, const QString& warehouse, const QString& customer,
                          bool byClass, const QString& classCode, QVariantList& p) {
    const bool negative = pickNegativeStockAllowed();
    const QString cols = QString::fromLatin1(kListColumns);
    // Stock rows: inner join (with kc_sl > 0 when stock may not go negative)
    // or, for all goods, an outer join. The goods are read first either way,
    // in the list's order (its index), so the first page is never a sort of
    // every goods in stock.
    const bool allGoods = negative && !warehouseGoods;
    // The cross join still applies its ON condition, so goods without a stock row in the warehouse
    // drop out; the left join keeps them, and coalesce shows their stock as 0.
    QString sql = QStringLiteral("select %1, coalesce(b.kc_sl,0) kc_sl from jxc_goods a %2 join jxc_kcsp b on "
                                 "b.g_sn=a.g_sn and b.ck_sn=? where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'")
                      .arg(cols, allGoods ? QStringLiteral("left") : QStringLiteral("cross"));
    p << warehouse;
    if (!negative) sql += QStringLiteral(" and b.kc_sl>0");
    if (customerGoods) {
        sql += QStringLiteral(" and a.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh=l.gl_djh "
                              "where h.ls_status=1 and h.kh_sn=?%1)")
                   .arg(negative ? QString() : QStringLiteral(" and h.ck_sn=?"));
        p << customer;
        if (!negative) p << warehouse;
    }
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

QString GiftPickerListSql(const QString& warehouse, bool byClass, const QString& classCode, QVariantList& p) {
    QString sql = QStringLiteral("select %1, b.kc_sl from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? "
                                 "where coalesce(a.g_jy,0)=0 and coalesce(a.g_iszp,0)<>0 and a.g_sn<>'00000000'")
                      .arg(QString::fromLatin1(kListColumns));
    p << warehouse;
    if (!pickNegativeStockAllowed()) sql += QStringLiteral(" and b.kc_sl>0");
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

// A refusal ends the proposal at once, while questions add up in the order asked. The threshold is
// 1 because one unit is staged: a listed stock of 0.5 is already short.
QuickPick ProposeQuickPick(const QString& goods, double listStock, const QString& warehouse) {
    QuickPick q;
    if (listStock < 1) {
        if (!pickNegativeStockAllowed()) {
            q.checks.refusal = pickInfo(QStringLiteral("库存数量小于销售数量，不能销售！"));
            return q;
        }
        q.checks.questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    }
    const Batch b = firstBatch(goods, warehouse);
    if (pickExpired(b)) {
        if (IsTrue(cs_cs017)) {
            q.checks.refusal = pickInfo(QStringLiteral("该批次商品已经过期，不能销售！"));
            return q;
        }
        q.checks.questions << QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    }
    const SaleGoods g = ReadSaleGoods(goods);
    q.needsEditor = g.limit > 0 || (g.prescription && IsTrue(cs_barcode));
    return q;
}

Outcome StageQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                       const QString& costDate, const Prescription& rx) {
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    return RunAtomically([&] {
        const SaleGoods g = ReadSaleGoods(goods);
        if (!g.exists) throw Refused(pickInfo(QStringLiteral("该商品不存在或已被删除！")));
        const Batch b = firstBatch(goods, warehouse);
        const double p = RoundToDecimals(db::toNumber(GetCustomerGoodsPrice(customer, goods)), PriceDecimals);
        // cs_tax is a percentage and the price is before tax: with 13 and a price of 10, the row
        // gets total 11.3, tax 1.3 and rate 13. Each amount is rounded on its own.
        const double rate = db::toNumber(cs_tax), t = rate / 100;
        const double c = GetCostPriceAt(goods, warehouse, costDate);
        // The values follow the column order, so expiry comes before batch. Quantity and the
        // factors are the literal 1, which is why the price also serves as the amount before tax.
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, t_yxq, t_ph, "
                            "t_scrq, t_zp, ts_je, ts_tax, ts_taxdj, ts_taxje, ts_lsj, ts_zsl, dw_name, g_sptm, ts_cbj, "
                            "ts_zcb, ts_cbj2, ts_zhdj, t_cfsm, ts_xm, ts_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi) "
                            "values (?,?,1,?,1,?,?,?,?,?,'',?,?,?,?,?,1,?,?,?,?,?,1,'',?,?,?,?,?,?)"),
             {goods, p, pickAmount((1 + t) * p), CurrentOperatorName, ProgramKey(), b.expiry, b.batch, b.production, pickAmount(p), rate,
              RoundToDecimals((1 + t) * p, PriceDecimals), pickAmount(p * t), g.retail, g.unit,
              Text(Scalar(QStringLiteral("select g_sptm from jxc_goods where g_sn=? order by id limit 1"), {goods})), c,
              pickAmount(c), c, rx.name, rx.idCard, rx.number, rx.address, rx.mobile, rx.pharmacist});
    });
}

// needsEditor stays false for gifts, so the quantity limit and the prescription rule are settled
// here, by a refusal and a question.
QuickPick ProposeGiftQuickPick(const QString& goods, double listStock, const QString& warehouse) {
    QuickPick q;
    if (listStock < 1) {
        if (!pickNegativeStockAllowed()) {
            q.checks.refusal = pickInfo(QStringLiteral("库存数量小于出库数量，不能出库！"));
            return q;
        }
        q.checks.questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    }
    const Batch b = firstBatch(goods, warehouse);
    const SaleGoods g = ReadSaleGoods(goods);
    // A limit of 0 or less means none. As one unit is staged, 0.5 refuses while 1 or 2 pass.
    if (g.limit > 0 && g.limit < 1) {
        // Six places are written and the trailing zeros cut, so 0.500000 reads "0.5"; the decimal
        // point stops the loop before the leading zero.
        QString limit = QString::number(g.limit, 'f', 6);
        while (limit.endsWith(QLatin1Char('0'))) limit.chop(1);
        if (limit.endsWith(QLatin1Char('.'))) limit.chop(1);
        q.checks.refusal = pickInfo(QStringLiteral("当前药品每次最多出货数量为“") + limit + QStringLiteral("”，不能超过这个数量！"));
        return q;
    }
    if (pickExpired(b)) q.checks.questions << QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    if (IsTrue(cs_barcode) && g.prescription) {
        q.checks.questions << QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?");
        // Passed on to StageGiftQuickPick, this text ends up in t_cfsm.
        q.rxNote = QStringLiteral("已出具处方，可以销售。");
    }
    return q;
}

Outcome StageGiftQuickPick(const QString& goods, const QString& warehouse, const QString& costDate,
                           const QString& rxNote) {
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    return RunAtomically([&] {
        const Rows g = Sel(QStringLiteral("select dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1"), {goods});
        if (g.empty()) throw Refused(pickInfo(QStringLiteral("该商品不存在或已被删除！")));
        const Batch b = firstBatch(goods, warehouse);
        // A gift still carries its cost: the three cost columns take this value unrounded, while
        // price, amounts and tax are literal zeros.
        const double c = GetCostPriceAt(goods, warehouse, costDate);
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, t_yxq, t_ph, "
                            "t_scrq, t_zp, ts_je, ts_tax, ts_taxdj, ts_taxje, ts_lsj, ts_zsl, dw_name, g_sptm, ts_cbj, "
                            "ts_cbj2, ts_zcb, ts_zhdj, t_cfsm, ts_xm, ts_cardno, t_cfhm) "
                            "values (?,0,1,0,1,?,?,?,?,?,?,0,0,0,0,0,1,?,?,?,?,?,1,?,'','','')"),
             {goods, CurrentOperatorName, ProgramKey(), b.expiry, b.batch, b.production, kGiftMarker, g.s(0, "dw_name"),
              g.s(0, "g_sptm"), c, c, c, rxNote});
    });
}
