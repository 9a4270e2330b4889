/*
 * Keeps four tables in step for stock that exists before any business: batches (jxc_tkc), the
 * stock row (jxc_kcsp), the opening ledger row (jxc_goodslist) and the prices and total stock on
 * the goods row (jxc_goods). The writing calls do their stored-data checks and their writes inside
 * openingRun, where throwing Refused is how a check stops the run. A first batch goes through
 * openFirstBatch with the entered figures; a later or changed one is written first, and
 * recalcFromBatches then derives the other three tables from the batches. Stock rows are announced
 * with NoteStockRow before they change, for the month totals settled at the end.
 */
#include "services/stock/openingstock.h"
#include "services/core/moneyrange.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QDate>
#include <QSet>
#include <cmath>

using posting::Exec;
using posting::Refused;
using posting::Rows;
using posting::Sel;

namespace stock {

namespace {

// The goods row of this code is left out of the class opening and of both lists.
const QString kOpeningNoGoods = QStringLiteral("00000000");

// The "yyyy-MM" part of today's date.
QString month() { return posting::Today().left(7); }

QString openingWarehouseName(const QString& code) {
    return posting::ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {code});
}

// The queries passed in select the constant 1, so a valid result means a row was found, whatever
// its columns hold.
bool exists(const QString& sql, const QVariantList& p) { return posting::Scalar(sql, p).isValid(); }

// Tests for the row, not its quantity: a stock row at 0 still makes the next added batch a later
// one, which is recalculated instead of opened.
bool hasStockRow(const QString& goods, const QString& wh) {
    return exists(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=? limit 1"), {goods, wh});
}

// The opening ledger rows of a goods item in a warehouse: the only ledger
// rows opening stock ever rewrites.
const QString kOpeningRows = QStringLiteral("g_sn=? and ck_sn=? and gl_flag='qc' and coalesce(gl_djh,'')=''");

// The opening ledger row with quantity `qty`, unit cost `price` and amount
// `amount`, its goods columns copied from the goods row.
void insertOpeningRow(const QString& goods, const QString& wh, double qty, double price, double amount,
                      const QString& expiry, const QString& batchNo, const QString& prodDate) {
    // The parameters follow the select list: the date, the price for three columns, the quantity
    // for three, the amount for three, then the people, check date, warehouse and batch fields.
    // The goods code comes last, for the where clause. A column added in the middle needs its
    // value at the same place.
    const int n = Exec(
        QStringLiteral(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
            "gl_dj, gl_pjjj, gl_taxdj, gl_sl, gl_sysl, gl_kc, gl_zje, gl_kczje, gl_je, gl_lr, gl_dqkc, gl_sqsl, "
            "gl_sqje, gl_tax, gl_taxje, gl_lsj, gl_dzl, u_name, a_name, gl_checker, gl_chkrq, ck_sn, ck_name, ghs_sn, "
            "gl_fdmc, ghs_name, t_yxq, t_ph, t_scrq, gl_note) "
            "select 'qc', '', ?, g_sn, g_name, g_jm, dw_name, gg_name, color_name, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "0, 0, 0, 0, 0, 0, 0, 1, ?, ?, ?, ?, ?, ?, '', '', '期初建账', ?, ?, ?, g_bz "
            "from jxc_goods where g_sn=? limit 1"),
        {OpeningLedgerDate(), price, price, price, qty, qty, qty, amount, amount, amount, GetDefaultEmployeeName(),
         CurrentOperatorName, CurrentOperatorName, posting::Today(), wh, openingWarehouseName(wh), expiry, batchNo, prodDate,
         goods});
    // With limit 1 the insert writes one row or none. None means the goods row is gone, and
    // throwing ends the run along with the batch and stock writes made before this call.
    if (n != 1) throw Refused(Outcome::refused(QStringLiteral("该商品已不存在，请重新选择！")));
}

// The stock row, opening ledger row and goods' prices recomputed from the
// warehouse's batches of the goods item; the stock row and the opening row
// are created when missing. g_kc moves by what the stock row moved, so it
// stays the goods' stock over all warehouses.
void recalcFromBatches(const QString& goods, const QString& wh, const QString& expiry, const QString& batchNo,
                       const QString& prodDate) {
    // The cost is the average weighted by quantity. Batches of 10 at 2 and 5 at 3.5 give q = 15, v
    // = 20 + 17.5 = 37.5 and p = 37.5 / 15 = 2.5.
    const Rows s = Sel(QStringLiteral("select coalesce(sum(t_sl),0) q, coalesce(sum(t_sl*t_dj),0) v from jxc_tkc "
                                      "where g_sn=? and ck_sn=?"),
                       {goods, wh});
    const double q = std::fabs(s.d(0, "q"));
    // The amount is rounded before the division, so the unit cost is derived from the amount that
    // gets stored.
    double v = RoundToDecimals(std::fabs(s.d(0, "v")), posting::AmountDec());
    double p = 0;
    // Without quantity there is no average: price and amount become 0 and the division by zero is
    // avoided.
    if (q == 0)
        v = 0;
    else
        p = RoundToDecimals(std::fabs(v / q), posting::PriceDec());

    // Must be read before the stock row is overwritten, because g_kc moves by the difference. A
    // stock row going from 10 to 15 raises g_kc by 5 and leaves the share of other warehouses
    // alone.
    const double before =
        posting::ScalarNum(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? limit 1"), {goods, wh});
    NoteStockRow(goods, wh);
    if (hasStockRow(goods, wh))
        Exec(QStringLiteral("update jxc_kcsp set kc_cbj=?, kc_sl=?, kc_zsl=? where g_sn=? and ck_sn=?"),
             {p, q, q, goods, wh});
    else
        Exec(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values (?, ?, 0, ?, ?, ?)"),
             {q, p, goods, wh, q});

    // One ledger row stands for all batches together. Its figures are the totals, but its expiry,
    // batch number and production date are those of the batch just entered or changed.
    const int rows = Exec(QStringLiteral("update jxc_goodslist set gl_dj=?, gl_sl=?, gl_taxdj=?, gl_zje=?, gl_je=?, "
                                         "gl_pjjj=?, gl_kc=?, gl_kczje=?, t_yxq=?, t_ph=?, t_scrq=? where ") +
                              kOpeningRows,
                          {p, q, p, v, v, p, q, v, expiry, batchNo, prodDate, goods, wh});
    // No row updated means the opening row is missing, so it is made now with the same figures.
    if (rows == 0) insertOpeningRow(goods, wh, q, p, v, expiry, batchNo, prodDate);

    // The goods row has one set of prices for all warehouses, so the average of the warehouse last
    // recalculated is what stands there.
    Exec(QStringLiteral("update jxc_goods set g_jj=?, g_scjj=?, g_pjjj=?, g_kc=coalesce(g_kc,0)+? where g_sn=?"),
         {p, p, p, q - before, goods});
}

// Batch key of the entry, as every batch writer normalises it.
struct Key {
    QString prodDate, batchNo, expiry;
};
// The same normalised number is used for the duplicate search and for the write. With the raw
// text, one number typed in two ways could pass the search and become two batches. The dates are
// taken as given.
Key openingKeyOf(const OpeningBatch& b) { return {b.prodDate, NormalizeBatchNo(b.batchNo), b.expiry}; }

// The first batch of a goods item in a warehouse: the batch, the stock row at
// its cost, the goods' stock and prices, the opening ledger row (one left
// over without a stock row is replaced, not doubled).
void openFirstBatch(const QString& goods, const QString& wh, double qty, double cost, double amount,
                    const Key& k) {
    NoteStockRow(goods, wh);
    Exec(QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_scrq, t_ph, t_yxq, t_sl, t_dj, ck_sn) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {goods, posting::Today(), k.prodDate, k.batchNo, k.expiry, qty, cost, wh});
    // Inserts without looking, so the caller must know there is no stock row yet: AddOpeningBatch
    // tests hasStockRow first, and OpenClassStock selects only goods without one.
    Exec(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values (?, ?, 0, ?, ?, ?)"),
         {qty, cost, goods, wh, qty});
    // With no stock row before, the whole quantity is new to g_kc; no earlier figure has to be
    // subtracted as in recalcFromBatches.
    Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? where g_sn=?"),
         {qty, cost, cost, cost, goods});
    Exec(QStringLiteral("delete from jxc_goodslist where ") + kOpeningRows, {goods, wh});
    insertOpeningRow(goods, wh, qty, cost, amount, k.expiry, k.batchNo, k.prodDate);
}

// Takes goods, warehouse, production date, batch number and expiry in that order. A null field
// matches an empty text, so a batch stored without an expiry is found by "".
const QString kSameBatch =
    QStringLiteral("g_sn=? and ck_sn=? and coalesce(t_scrq,'')=? and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=?");

// Runs `body` in one write transaction between the month's rows made sure of
// and the warehouse's newest month row rewritten from its stock rows.
template <class F>
Outcome openingRun(F&& body) {
    return posting::RunAtomically([&] {
        RefreshDailyStockTotals(month());
        body();
        // Reached only when the body returns normally; a refusal thrown in the body skips it.
        SettleNotedMonthTotals();
    });
}

}  // namespace

QString OpeningLedgerDate() {
    const int year = QDate::fromString(posting::Today(), QStringLiteral("yyyy-MM-dd")).year();
    // A day in 2030 gives "2025-01-01". The year is padded to four digits so the text keeps the
    // "yyyy-MM-dd" form.
    return QStringLiteral("%1-01-01").arg(year - 5, 4, 10, QLatin1Char('0'));
}

// A ledger row with no kind counts as business too, since its empty text differs from 'qc'.
bool HasBusinessForAdding(const QString& goods, const QString& warehouse) {
    return exists(QStringLiteral("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and "
                                 "coalesce(gl_flag,'')<>'qc' limit 1"),
                  {goods, warehouse});
}

// Looks at the document number instead of the kind. A ledger row of another kind without a number
// therefore blocks adding but not changing.
bool HasBusinessForChanging(const QString& goods, const QString& warehouse) {
    return exists(QStringLiteral("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and "
                                 "coalesce(gl_djh,'')<>'' limit 1"),
                  {goods, warehouse});
}

namespace {
// An opening batch's quantity and cost finite and within the money range.
Outcome openingFigures(double qty, double cost) {
    if (const Outcome o = money::CheckQuantities({qty}); !o.ok()) return o;
    // The product is checked as well as the cost, because a quantity and a cost can each be in
    // range while their amount is not.
    return money::CheckAmounts({cost, qty * cost});
}
}  // namespace

Outcome AddOpeningBatch(const OpeningBatch& b) {
    // Figures are checked before the run, so a bad number starts no transaction. Checks that
    // depend on stored rows come inside it, next to the writes they protect.
    if (const Outcome o = openingFigures(b.qty, b.cost); !o.ok()) return o;
    const Key k = openingKeyOf(b);
    return openingRun([&] {
        if (HasBusinessForAdding(b.goods, b.warehouse))
            throw Refused(Outcome::refused(QStringLiteral("该商品已经发生业务，不能重复建账！")));
        // All three batch fields must match to be a duplicate: the same number with another expiry
        // is a batch of its own.
        if (exists(QStringLiteral("select 1 from jxc_tkc where ") + kSameBatch + QStringLiteral(" limit 1"),
                   {b.goods, b.warehouse, k.prodDate, k.batchNo, k.expiry}))
            throw Refused(Outcome::refused(
                QStringLiteral("该商品的批号、有效期等信息已经存在，\r\n\r\n不需要添加，可以修改数量！")));
        if (hasStockRow(b.goods, b.warehouse)) {
            Exec(QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_scrq, t_ph, t_yxq, t_sl, t_dj, ck_sn) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {b.goods, posting::Today(), k.prodDate, k.batchNo, k.expiry, b.qty, b.cost, b.warehouse});
            // Comes after the insert because it sums the stored batches; called earlier, it would
            // leave the new one out.
            recalcFromBatches(b.goods, b.warehouse, k.expiry, k.batchNo, k.prodDate);
            return;
        }
        // The first batch: the stock row at the entered cost.
        const double amount =
            RoundToDecimals(RoundToDecimals(b.cost, posting::PriceDec()) * b.qty, posting::AmountDec());
        // The amount uses the cost already rounded to price decimals. With two decimals for both,
        // cost 1.234 and quantity 10 give 1.23 * 10 = 12.30, not 12.34.
        openFirstBatch(b.goods, b.warehouse, b.qty, b.cost, amount, k);
    });
}

Outcome ChangeOpeningBatch(qint64 batchId, const OpeningBatch& b) {
    if (const Outcome o = openingFigures(b.qty, b.cost); !o.ok()) return o;
    const Key k = openingKeyOf(b);
    return openingRun([&] {
        // The id must still belong to this goods item and warehouse. Otherwise the caller's list
        // is out of date, and the outcome is "changed" rather than a plain refusal.
        if (!exists(QStringLiteral("select 1 from jxc_tkc where id=? and g_sn=? and ck_sn=?"),
                    {batchId, b.goods, b.warehouse}))
            throw Refused(Outcome::changed(QStringLiteral("该批次已经被删除或修改，请重新查询！")));
        if (HasBusinessForChanging(b.goods, b.warehouse))
            throw Refused(Outcome::refused(QStringLiteral("该商品发生过业务，不能修改建账信息！")));
        // Serves both the search and the delete below. The closing batchId fills "id<>?", which
        // keeps the batch being changed from matching itself.
        const QVariantList same{b.goods, b.warehouse, k.prodDate, k.batchNo, k.expiry, batchId};
        const Rows others = Sel(QStringLiteral("select t_sl from jxc_tkc where ") + kSameBatch +
                                    QStringLiteral(" and id<>? order by id"),
                                same);
        double merged = 0;
        if (!others.empty()) {
            merged = others.d(0, "t_sl");
            Exec(QStringLiteral("delete from jxc_tkc where ") + kSameBatch + QStringLiteral(" and id<>?"), same);
        }
        // The entered quantity replaces the old one and the merged quantity is added on top.
        // Entering 10 with the key of a batch that holds 4 leaves one batch of 14, all at the
        // entered cost.
        Exec(QStringLiteral("update jxc_tkc set t_jhrq=?, t_scrq=?, t_ph=?, t_yxq=?, t_sl=?, t_dj=? where id=?"),
             {posting::Today(), k.prodDate, k.batchNo, k.expiry, b.qty + merged, b.cost, batchId});
        // Runs once the merged batch is deleted and this one updated; before that, the sum would
        // count the old quantities.
        recalcFromBatches(b.goods, b.warehouse, k.expiry, k.batchNo, k.prodDate);
    });
}

ClassOpeningResult OpenClassStock(const ClassOpening& c) {
    ClassOpeningResult r;
    r.outcome = money::CheckQuantities({c.qty});
    if (!r.outcome.ok()) return r;
    const QString batchNo = NormalizeBatchNo(c.batchNo);
    r.outcome = openingRun([&] {
        r.opened = 0;
        // Goods that already have a stock row here are skipped, so running the opening again does
        // not open them twice.
        QString sql = QStringLiteral("select g_sn, coalesce(g_jj,0) g_jj from jxc_goods g where g_sn<>? and not exists "
                                     "(select 1 from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=?)");
        QVariantList p{kOpeningNoGoods, c.warehouse};
        if (!c.classCode.isEmpty()) {
            // The class must match exactly; classes whose codes merely begin with it are not
            // included.
            sql += QStringLiteral(" and gc_sn=?");
            p << c.classCode;
        }
        const Rows goods = Sel(sql + QStringLiteral(" order by g_sn"), p);
        for (int n = 0; n < goods.size(); ++n) {
            const QString g = goods.s(n, "g_sn");
            if (HasBusinessForAdding(g, c.warehouse)) continue;  // moved without a stock row: not opening stock
            // A preset price never set is read as 0, so such goods open with cost and amount 0.
            const double cost = goods.d(n, "g_jj");
            const double amount = RoundToDecimals(c.qty * cost, posting::AmountDec());
            openFirstBatch(g, c.warehouse, c.qty, cost, amount, {c.prodDate, batchNo, c.expiry});
            ++r.opened;
        }
    });
    // The body may have counted some goods before it failed; as none of them were kept, the count
    // goes back to 0.
    if (!r.outcome.ok()) r.opened = 0;
    return r;
}

namespace {

// The number of a document that shows the goods item has business in the
// warehouse: a purchase receipt for it (audited or not), a retail sale for
// it, or a ledger row of another kind than opening. False when none.
bool businessDocument(const QString& goods, const QString& wh, QString& number) {
    // Tried in this order, and the first hit supplies the number shown to the user. The first two
    // queries take the warehouse from the document's header, joined by its number, and the goods
    // from its lines.
    static const char* const looks[] = {
        "select s.j_sn from jxc_jhsp s join jxc_jhd d on d.j_sn=s.j_sn where s.g_sn=? and d.ck_sn=? "
        "order by s.id limit 1",
        "select s.gl_djh from jxc_lsxssp s join jxc_lsxsd d on d.gl_djh=s.gl_djh where s.g_sn=? and d.ck_sn=? "
        "order by s.id limit 1",
        "select gl_djh from jxc_goodslist where g_sn=? and ck_sn=? and coalesce(gl_flag,'')<>'qc' "
        "order by id limit 1",
    };
    for (const char* sql : looks) {
        const QVariant found = posting::Scalar(QString::fromUtf8(sql), {goods, wh});
        if (found.isValid()) {
            number = posting::Text(found);
            return true;
        }
    }
    return false;
}

}  // namespace

OpeningDeletion DeleteOpeningStock(const QString& warehouse, const QStringList& goods) {
    OpeningDeletion r;
    r.outcome = openingRun([&] {
        // The results are reset inside the body, so a repeated pass would start from nothing
        // instead of counting or naming goods twice.
        r.deleted = 0;
        r.refused.clear();
        QSet<QString> seen;
        for (const QString& g : goods) {
            if (seen.contains(g)) continue;  // one selected row per batch: each goods item once
            seen.insert(g);
            const Rows k = Sel(QStringLiteral("select g.g_name, coalesce(s.kc_sl,0) kc_sl from jxc_goods g left join "
                                              "jxc_kcsp s on s.g_sn=g.g_sn and s.ck_sn=? where g.g_sn=? limit 1"),
                               {warehouse, g});
            const QString name = k.empty() ? QString() : k.s(0, "g_name");
            QString doc;
            // Business stops only this goods item: it is named in `refused` and the loop goes on,
            // so one call can both delete and refuse.
            if (businessDocument(g, warehouse, doc)) {
                r.refused << QStringLiteral("商品编号：") + g + QStringLiteral(" 商品名称：") + name +
                                 QStringLiteral("  已发生过业务，单据号：") + doc + QStringLiteral(" 不能删除！");
                continue;
            }
            // A code without a goods row gives quantity 0 and an empty name, and any rows left
            // under it are still deleted.
            const double qty = k.empty() ? 0 : k.d(0, "kc_sl");
            WriteLog(QStringLiteral("删除期初建账商品数据商品编号：") + g + QStringLiteral("，商品名称：") + name +
                     QStringLiteral("，操作员：") + CurrentOperatorName + QStringLiteral("，仓库编号：") + warehouse +
                     QStringLiteral("，库存数量：") + posting::NumText(qty));
            NoteStockRow(g, warehouse);
            Exec(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {g, warehouse});
            // Uses the quantity read before the stock row was deleted. With g_kc 40 and 15 in this
            // warehouse, 25 remain for the others.
            Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"), {qty, g});
            Exec(QStringLiteral("delete from jxc_goodslist where ") + kOpeningRows, {g, warehouse});
            Exec(QStringLiteral("delete from jxc_tkc where g_sn=? and ck_sn=?"), {g, warehouse});
            ++r.deleted;
        }
    });
    if (!r.outcome.ok()) r.deleted = 0;
    return r;
}

namespace {
// The columns carry the prefix "g.", so a statement using this must name jxc_goods g. The values
// are appended to params, so those of earlier placeholders must already be in it.
QString goodsSearch(const QString& text, QVariantList& params) {
    static const QStringList columns{QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn"),
                                     QStringLiteral("g.g_sptm"), QStringLiteral("g.g_jc"), QStringLiteral("g.gg_name")};
    return ContainsAny(columns, text.trimmed().toUpper(), params);
}
// Begins with " and ", so it can only follow a where clause that already has a condition.
QString openingWhereOf(const QStringList& conditions) {
    const QString all = AllOf(conditions);
    return all.isEmpty() ? QString() : QStringLiteral(" and ") + all;
}
}  // namespace

Statement OpeningGoodsList(const QString& warehouse, const QString& text) {
    Statement st;
    // Placeholders are filled in text order: the warehouse belongs to the subquery in the select
    // list, ahead of the excluded code in the where clause.
    st.params << warehouse << kOpeningNoGoods;
    const QString search = goodsSearch(text, st.params);
    st.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, g.g_bzq, g.g_jj, g.gc_sn, "
                            "(select k.g_sn from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=? limit 1) gsn "
                            "from jxc_goods g where coalesce(g.g_jy,0)=0 and g.g_sn<>?") +
             openingWhereOf({search}) + QStringLiteral(" order by g.g_sn");
    return st;
}

Statement OpeningBatchList(const QString& warehouse, const QString& text, const QString& classCode) {
    Statement st;
    // The warehouse is given twice, once for the batches' join and once for the stock row. The
    // search values and then the class value follow, in the order of `conditions`.
    st.params << warehouse << warehouse << kOpeningNoGoods;
    QStringList conditions{goodsSearch(text, st.params)};
    if (!classCode.isEmpty()) conditions << ContainsAny({QStringLiteral("g.gc_sn")}, classCode, st.params);
    // The stock quantity and cost repeat on each batch row of a goods item, so adding up kc_sl
    // over the list would count them more than once. A stock row without batches does not appear.
    st.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, g.g_bzq, g.gc_sn, c.gc_name, "
                            "k.kc_sl, k.kc_cbj, t.id, t.t_sl, t.t_dj, t.t_scrq, t.t_yxq, t.t_ph, "
                            "(select l.g_sn from jxc_goodslist l where l.g_sn=g.g_sn and l.ck_sn=k.ck_sn and "
                            "coalesce(l.gl_djh,'')<>'' limit 1) ggsn "
                            "from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn "
                            "join jxc_tkc t on t.g_sn=k.g_sn and t.ck_sn=? "
                            "left join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                            "where k.ck_sn=? and coalesce(g.g_jy,0)=0 and g.g_sn<>?") +
             openingWhereOf(conditions) + QStringLiteral(" order by g.gc_sn, t.id");
    return st;
}

}  // namespace stock
