/*
 * Prices, checks and stores one line of a customer return, entered through an editor or staged in
 * one step from the goods picker. On the editor path the checks give a refusal or a question, the
 * input is turned into a record with its cost, and the write tests right, figures and quantity
 * again before the shared line store takes over. The quick pick bypasses that store and inserts
 * its own row into jxc_tempspxf2, so a change to the stored columns has to be made in both places.
 */
#include "services/sales/returnline.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/documents/docentry.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/sales/salereturn.h"

using namespace posting;

namespace {

Outcome returnLineInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

Outcome returnLineNoRight() {
    return Outcome::refused(QStringLiteral("您没有权限进行顾客退货！"), Outcome::Icon::Information);
}

// Amounts keep their full precision unless cs_zjews is on; with cs_jews at 2, 12.346 then becomes
// 12.35.
double returnLineAmount(double v) { return IsTrue(cs_zjews) ? RoundToDecimals(v, cs_jews.toInt()) : v; }

// The warehouse holds a row of the goods with this batch number and expiry
// (whatever its stock); an empty batch number matches an empty one.
bool returnBatchHeld(const QString& goods, const QString& warehouse, const QString& batch, const QString& expiry) {
    // The empty literal in front turns a null QString into an empty one. Bound as SQL NULL it
    // would make the comparison match no row, and a batchless line would look unknown.
    return !Sel(QStringLiteral("select 1 from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_ph,'')=? and "
                               "coalesce(t_yxq,'')=? limit 1"),
                {goods, warehouse, QStringLiteral("") + NormalizeBatchNo(batch), QStringLiteral("") + expiry.trimmed()})
                .empty();
}

// The line and staging columns a return line sets, in the order of
// returnLineValues.
const SaleLineColumn kReturnLineColumns[] = {
    {"th_dj", "ts_dj"},       {"th_sl", "ts_sl"},       {"th_zje", "ts_zje"},     {"th_dzl", "ts_dzl"},
    {"th_bz", "ts_note"},     {"t_yxq", "t_yxq"},       {"t_ph", "t_ph"},         {"t_scrq", "t_scrq"},
    {"th_je", "ts_je"},       {"th_tax", "ts_tax"},     {"th_taxdj", "ts_taxdj"}, {"th_taxje", "ts_taxje"},
    {"th_lsj", "ts_lsj"},     {"th_zsl", "ts_zsl"},     {"dw_name", "dw_name"},   {"g_sptm", "g_sptm"},
    {"th_cbj", "ts_cbj"},     {"th_zcb", "ts_zcb"},     {"g_zhxs", "ts_zhdj"},
};

// Matched to kReturnLineColumns by position alone: nineteen values for nineteen columns. One
// inserted in the middle shifts those behind it into wrong columns. zhje, cbj2 and cksl are
// computed but have no column here.
QVariantList returnLineValues(const SaleLineRecord& r) {
    const SaleLineValues& v = r.v;
    return {v.dj,  v.sl,     v.zje,   v.dzl,    r.note,    r.expiry,  r.batch, r.production, v.je, v.tax,
            v.taxdj, v.taxje, v.lsj, v.zsl, r.unit, r.barcode, v.cbj, v.zcb, v.zhxs};
}

// WriteReturnLine and ReadReturnLine share this description, so a column added to the table above
// is written and read back together.
const SaleLineStore kReturnLineStore{"jxc_xsthsp", "jxc_xsthd", "th_status", "XT", "th", "th_bz", false, false,
                                     kReturnLineColumns};

}  // namespace

// ------------------------------------------------------------ checks

SaleLineChecks CheckReturnLine(const SaleLineInput& in) {
    SaleLineChecks r;
    // The negated test refuses NaN as well as 0 and negatives, and returning here spares a refused
    // line the batch question.
    if (!(in.quantity > 0)) {
        r.checks.refusal = returnLineInfo(QStringLiteral("退货数量必须大于0！"));
        return r;
    }
    if (!returnBatchHeld(in.goods, in.warehouse, in.batch, in.expiry))
        r.checks.questions << QStringLiteral("批号不存在或批号与有效期不匹配，确认退货吗？");
    return r;
}

// ------------------------------------------------------------ values

SaleLineValues ComputeReturnLine(const SaleLineInput& in, double costPerBase) {
    // A factor of 0 or below counts as 1, so base quantity and cost cannot vanish or turn negative
    // through it.
    const double u = in.factor > 0 ? in.factor : 1;
    const double q = in.quantity, d = in.discount;
    const double p = RoundToDecimals(in.price, PriceDecimals), t = RoundToDecimals(in.taxPrice, PriceDecimals);
    SaleLineValues v;
    v.dj = p;
    v.taxdj = t;
    v.sl = q;
    v.dzl = d;
    v.tax = in.taxRate;
    // Example: q 3, p 10, t 11.3, d 0.9 give zje 30.51, je 27 and taxje 3.51. The three are
    // rounded separately, so je plus taxje may miss zje by a last decimal.
    v.zje = returnLineAmount(q * t * d);
    v.je = returnLineAmount(q * p * d);
    v.taxje = returnLineAmount(q * (t - p) * d);
    v.zhje = v.zje;
    v.lsj = in.retail;
    // Example: 2 boxes of factor 12 at a base cost of 1.5 give zsl 24, cbj 18 and zcb 36. The unit
    // cost stays unrounded; its total is rounded.
    v.zsl = q * u;
    v.cbj2 = costPerBase;
    v.cbj = costPerBase * u;
    v.zcb = returnLineAmount(q * v.cbj);
    v.zhxs = u;
    v.cksl = 0;
    return v;
}

SaleLineRecord ReturnLineRecordOf(const SaleLineInput& in, const QString& costDate) {
    SaleLineRecord r = SaleLineRecordHead(in);
    // Ten characters keep the day of a yyyy-MM-dd text and drop a time behind it.
    r.v = ComputeReturnLine(in, GetCostPriceAt(in.goods, in.warehouse, costDate.left(10)));
    return r;
}

// ------------------------------------------------------------ writing

Outcome WriteReturnLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, qint64 headerId, qint64* id) {
    if (!MayEnterReturns()) return returnLineNoRight();
    if (const Outcome o = CheckSaleLineFigures(r.v); !o.ok()) return o;
    // Tested again because a caller can get here without CheckReturnLine. The batch question is
    // not repeated, so asking it stays with the caller.
    if (!(r.v.sl > 0)) return returnLineInfo(QStringLiteral("退货数量必须大于0！"));
    return WriteStoredSaleLine(kReturnLineStore, returnLineValues(r), mode, r.goods, lineId, headerId, id);
}

SaleLineStored ReadReturnLine(SaleLineMode mode, qint64 id) { return ReadStoredSaleLine(kReturnLineStore, mode, id); }

// ------------------------------------------------------------ the picker

QString ReturnPickerListSql(const QString& warehouse, const QString& customer, bool byClass, const QString& classCode,
                            QVariantList& p) {
    const QString cols = QStringLiteral("a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, "
                                        "a.g_sccs, a.g_sj, a.g_xspl, a.gc_sn");
    QString sql;
    if (IsTrue(cs_xt)) {
        // The goods this customer bought from this warehouse, each once.
        sql = QStringLiteral("select %1, b.kc_sl from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? "
                             "where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000' and a.g_sn in (select l.g_sn from "
                             "jxc_lsxsd h join jxc_lsxssp l on l.gl_djh=h.gl_djh where h.ls_status=1 and h.kh_sn=? "
                             "and h.ck_sn=?)")
                  .arg(cols);
        // In placeholder order: the stock join, the customer, then the warehouse of the sales.
        // That is why the warehouse is bound twice.
        p << warehouse << customer << warehouse;
    } else {
        sql = QStringLiteral("select %1, coalesce(a.g_kc,0) kc_sl from jxc_goods a where coalesce(a.g_jy,0)=0 and "
                             "a.g_sn<>'00000000'")
                  .arg(cols);
    }
    // Both statements end inside their where clause, so the condition can simply be appended, and
    // its value must be bound last.
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

Outcome StageReturnQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                             const QString& costDate) {
    if (!MayEnterReturns()) return returnLineNoRight();
    return RunAtomically([&] {
        const SaleGoods g = ReadSaleGoods(goods);
        if (!g.exists) throw Refused(returnLineInfo(QStringLiteral("该商品不存在或已被删除！")));
        // Expiries sort as text, so a batch without one comes before the dated ones; id decides
        // between equal expiries.
        const Rows b = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq "
                                          "from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 "
                                          "order by coalesce(t_yxq,''), id limit 1"),
                           {goods, warehouse});
        // The type's price is the fallback: any non-empty price of the customer's own replaces it,
        // and the rounding follows whichever was taken.
        double price = TypeLevelPrice(goods, GetCustomerTypeCode(customer));
        const QString own = GetCustomerGoodsPrice(customer, goods);
        if (!own.isEmpty()) price = db::toNumber(own);
        price = RoundToDecimals(price, PriceDecimals);
        const double c = GetCostPriceAt(goods, warehouse, costDate.left(10));
        const double amount = returnLineAmount(price);
        // One unit at discount 1 and tax 0, so the price also serves as the taxed price and one
        // amount fills both ts_zje and ts_je.
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, t_yxq, t_ph, "
                            "t_scrq, t_zp, ts_je, ts_tax, ts_taxdj, ts_taxje, ts_lsj, ts_zsl, dw_name, g_sptm, ts_cbj, "
                            "ts_zcb, ts_zhdj, ts_note) values (?,?,1,?,1,?,?,?,?,?,'',?,0,?,0,?,1,?,?,?,?,1,'')"),
             {goods, price, amount, CurrentOperatorName, ProgramKey(), b.empty() ? QString() : b.s(0, "yxq"),
              b.empty() ? QString() : b.s(0, "ph"), b.empty() ? QString() : b.s(0, "scrq"), amount, price, g.retail,
              g.unit, Text(Scalar(QStringLiteral("select g_sptm from jxc_goods where g_sn=? order by id limit 1"), {goods})),
              c, returnLineAmount(c)});
    });
}
