/*
 * Brings sales lines from a sheet into an entry in two phases. StageSaleSheet judges each row,
 * converts its figures to base units and stages them in jxc_tempspxf; ImportSaleLines later turns
 * staged rows into lines of jxc_lsxssp. The two share nothing but the staging table, so the import
 * works from the stored base figures and reads unit, barcode, batch and cost afresh. Between them,
 * the query of SaleStagedSql shows what was staged.
 */
#include "services/sales/saleimport.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/sales/saleentry.h"

using namespace imports;
using posting::Rows;

namespace {

const QString kImportKind = QStringLiteral("XS");

// Rounds an amount to cs_jews decimals only while cs_zjews is on. Line totals and cost totals both
// pass through here, so the two follow one setting.
double importAmount(double v) { return IsTrue(cs_zjews) ? RoundToDecimals(v, cs_jews.toInt()) : v; }

}  // namespace

const Staging& SaleImportStaging() {
    static const Staging s{QStringLiteral("jxc_tempspxf"), QStringLiteral("ghs_sn"), QStringLiteral("ts_note")};
    return s;
}

StageResult StageSaleSheet(const Sheet& read, const Progress& progress) {
    const Sheet sheet = read.withBlankRows();
    return StageRows(
        SaleImportStaging(), sheet,
        [&](int i, StagedRow* out) {
            Verdict v;
            const QString code = MarkedCell(sheet.text(i, 0), sheet.titles.value(0), &v);
            const QString name = sheet.text(i, 1);
            const QString priceText = sheet.text(i, 5), qtyText = sheet.text(i, 7);
            // Goods codes can repeat in jxc_goods; the lowest id wins here and again in
            // ImportSaleLines, so both phases look at the same row.
            const Rows g = posting::Sel(
                QStringLiteral("select g_name, dw_name from jxc_goods where g_sn=? order by id limit 1"), {code});
            const bool exists = !code.isEmpty() && !g.empty();
            // A line in an auxiliary unit (a case of 10, as the window's own
            // lines show it) is taken in base units at the base unit's price.
            const double factor = exists ? LineUnitFactor(code, g.s(0, "dw_name"), sheet.text(i, 2), &v) : 1.0;
            if (!exists) v.refuse(QStringLiteral("商品不存在"));
            else if (g.s(0, "g_name") != name) v.fail(Mark::Problem, QStringLiteral("商品名称和编号不一致"));
            bool qtyOk = false, priceOk = false;
            const double qty = CellNumber(qtyText, &qtyOk);
            const double price = CellNumber(priceText, &priceOk);
            // The empty cell is tested first so that it gets its own message instead of the one
            // for an invalid number. The form !(qty > 0) refuses zero, negatives and NaN alike.
            if (qtyText.isEmpty()) v.refuse(QStringLiteral("数量不能为空"));
            else if (!qtyOk) v.refuse(QStringLiteral("数量不是有效的数字"));
            else if (!(qty > 0)) v.refuse(QStringLiteral("数量不能为零或负数"));
            // The line takes the price as it stands; a discount in the sheet is
            // not taken, and the row says so rather than dropping it unseen.
            bool discountOk = false;
            const QString discountText = sheet.text(i, 6);
            // An empty cell or a value within 1e-9 of 1 passes without remark; 0.9 or unreadable
            // text gets one, and the amount is still quantity times price.
            const double discount = CellNumber(discountText, &discountOk);
            if (!discountText.isEmpty() && !(discountOk && qAbs(discount - 1) < 1e-9))
                v.fail(Mark::Problem, QStringLiteral("折扣“") + discountText + QStringLiteral("”不导入，按单价计算金额"));
            if (!priceOk) v.refuse(QStringLiteral("单价不是有效的数字"));
            else if (price < 0) v.refuse(QStringLiteral("单价不能为负数"));
            // A refused row is staged too, so an unreadable number is stored as 0 to keep the
            // value columns numeric.
            const double q = qtyOk ? qty : 0, p = priceOk ? price : 0;
            out->verdict = v;
            // With a factor of 10, 3 cases at 50 are stored as price 5 and quantity 30. The total,
            // 150, comes from the sheet's own figures, so a price that does not divide evenly
            // cannot shift it.
            out->values = {
                {QStringLiteral("g_sn"), FitColumn(SaleImportStaging().table, QStringLiteral("g_sn"), code)},
                {QStringLiteral("ts_dj"), NumberValue(p / factor)},
                {QStringLiteral("ts_sl"), NumberValue(q * factor)},
                {QStringLiteral("ts_dzl"), 1},
                {QStringLiteral("ts_zje"), NumberValue(importAmount(q * p))},
            };
            return true;
        },
        progress);
}

// The placeholders take the operator's name and then the program instance; rows with an empty or
// null a_inst match as well. The left join keeps rows whose code is not in jxc_goods, which show
// without a name.
QString SaleStagedSql() {
    return QStringLiteral("select s.id, s.ghs_sn, s.g_sn, g.g_name, g.dw_name, g.gg_name, s.ts_dj, s.ts_sl, s.ts_note "
                          "from jxc_tempspxf s left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? and coalesce(s.a_inst,'') in ('',?) order by s.id");
}

RunResult ImportSaleLines(QString* entryNo, const QString& date, const QString& warehouse, const Progress& progress) {
    if (!MayEnterSales()) {
        RunResult r;
        r.outcome = NoSalesRight(QStringLiteral("商品销售"));
        return r;
    }
    // The run works on a copy of the number. The caller's entryNo changes only after a successful
    // outcome, so a failed import leaves it as it was.
    QString no = *entryNo;
    const bool secondStep = IsTrue(cs_spck);
    StagedImport run;
    run.begin = [&] { no = SettleDocNo(kImportKind, no, date); };
    run.write = [&](const StagedRecord& row) {
        const QString goods = row.text(QStringLiteral("g_sn"));
        const Rows g = posting::Sel(QStringLiteral("select dw_name, g_sptm, coalesce(g_lsj,0) lsj from jxc_goods "
                                                   "where g_sn=? order by id limit 1"),
                                    {goods});
        // A goods deleted since the sheet was read.
        if (g.empty()) return Verdict::refused(QStringLiteral("商品不存在"));
        const double price = posting::Num(row.value(QStringLiteral("ts_dj")));
        const double qty = posting::Num(row.value(QStringLiteral("ts_sl")));
        const double total = posting::Num(row.value(QStringLiteral("ts_zje")));
        // Only batches with stock above 0 count. A batch without an expiry sorts as an empty text,
        // ahead of the dated ones. With no batch found, the line is still written with all three
        // batch fields empty.
        const Rows b = posting::Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, "
                                                   "coalesce(t_scrq,'') scrq from jxc_tkc where g_sn=? and ck_sn=? and "
                                                   "t_sl>0 order by coalesce(t_yxq,''), id limit 1"),
                                    {goods, warehouse});
        const double c = GetCostPriceAt(goods, warehouse, date);
        // The staged figures are already in base units, hence the literal factor 1 and ls_zsl
        // equal to ls_sl. Discount 1 and tax 0 are literals too, which is why the price with tax
        // repeats the price. The issued quantity is 0 while cs_spck is on, else the full quantity.
        posting::Exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, a_name, a_inst, t_zp, gl_djh2, ls_dj, ls_sl, "
                                     "ls_zje, ls_dzl, ls_zhje, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_lsj, ls_cksl, ls_qxsl, "
                                     "ls_zsl, dw_name, g_sptm, g_zhxs, ls_cbj, ls_cbj2, ls_zcb, t_ph, t_yxq, t_scrq, "
                                     "ls_bz, t_cfsm, ls_xm, ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi, g_tmbz) "
                                     "values (?,?,?,?,'','',?,?,?,1,?,?,0,?,0,?,?,0,?,?,?,1,?,?,?,?,?,?,'','','','','',"
                                     "'','','','')"),
                      {no, goods, CurrentOperatorName, ProgramKey(), NumberValue(price), NumberValue(qty), NumberValue(total),
                       NumberValue(total), NumberValue(total), NumberValue(price), g.d(0, "lsj"),
                       NumberValue(secondStep ? 0.0 : qty), NumberValue(qty), g.s(0, "dw_name"), g.s(0, "g_sptm"),
                       c, c, importAmount(qty * c), b.empty() ? QString() : b.s(0, "ph"),
                       b.empty() ? QString() : b.s(0, "yxq"), b.empty() ? QString() : b.s(0, "scrq")});
        return Verdict();
    };
    RunResult r = ImportStaged(SaleImportStaging(), run, progress);
    if (r.outcome.ok()) *entryNo = no;
    return r;
}
