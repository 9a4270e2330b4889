/*
 * Takes a sale from a scanned code to a saved and possibly audited document. A scan is first
 * resolved into a proposal of goods, unit, batch and price with its refusal or questions; the
 * caller settles those, and the proposal is then stored as a new line or as one more of an
 * existing line. Saving follows the same pattern: checks that refuse or ask come first, then one
 * transaction writes the header, adjusts the lines and tries the audit. The writing steps do not
 * repeat the stock and expiry questions of the checks, so the order of calls matters. An
 * operator's lines are found by document number, operator name and program key, where an empty key
 * also counts as a match.
 */
#include "services/sales/saleentry.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/masterdata/contracts.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/documents/purchaseline.h"
#include "services/sales/saleaudit.h"
#include "services/posting/stockledger.h"

#include "platform/os/clock.h"

#include <cmath>
#include <optional>

using namespace posting;

namespace {

const QString kEntryKind = QStringLiteral("XS");
const QString kSaleNoGoods = QStringLiteral("00000000");

Outcome entryInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// Just the texts "0" and "False" forbid negative stock; a blank setting therefore allows it.
bool entryNegativeStockAllowed() { return cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False"); }

// The month an expiry must reach to be sellable, as text ("yyyy-MM").
QString currentMonth() { return os::Clock::today().toString(QStringLiteral("yyyy-MM")); }

// A batch is expired when it has a number and an expiry (not "0000-00")
// that sorts before the current month.
bool saleExpired(const QString& batch, const QString& expiry) {
    // Compared as text, which works because year and month are zero-padded. In the sixth month an
    // expiry in month 05 is expired and one in 06 is not; a full date in month 06 is longer than
    // the month's text, sorts after it and still sells.
    return !batch.isEmpty() && !expiry.isEmpty() && expiry != QLatin1String("0000-00") && expiry < currentMonth();
}

// The decimals come from the caller, which reads them once per scan, so the amounts of a line are
// rounded alike.
double saleAmount(double v, const LineDecimals& d) { return d.roundAmounts ? RoundToDecimals(v, d.amount) : v; }

}  // namespace

// ------------------------------------------------------------ rights

bool MayEnterSales() { return HasPermission(QStringLiteral("xsgl"), 1); }
// SaveSale uses this to decide whether to try the audit, and the audit tests it again inside its
// own transaction.
bool MayAuditSales() { return HasPermission(QStringLiteral("xsgl"), 7); }
bool MayAddToPendingSales() { return HasPermission(QStringLiteral("xsgl"), 18); }
bool MayDeletePendingSales() { return HasPermission(QStringLiteral("xsgl"), 19); }
bool MayEditCustomersInDocs() { return HasPermission(QStringLiteral("qtcz"), 3); }

// `what` lands in the middle of the sentence, so pass the bare action: "审核销售单" gives
// "您没有权限进行审核销售单！".
Outcome NoSalesRight(const QString& what) {
    return Outcome::refused(QStringLiteral("您没有权限进行") + what + QStringLiteral("！"), Outcome::Icon::Information);
}

// ------------------------------------------------------------ the scan

SaleScan ProposeSaleScan(const QString& codeIn, const QString& warehouse, const QString& customer,
                         const QString& entryNo, bool refuseDuplicate) {
    // Builds a proposal without storing a line. Early returns leave it partly filled, so look at
    // the refusal before using the other fields.
    SaleScan s;
    s.code = codeIn.trimmed();
    if (s.code.isEmpty()) {
        s.refusal = entryInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
        return s;
    }
    if (!MayEnterSales()) {
        s.refusal = NoSalesRight(QStringLiteral("商品销售"));
        return s;
    }
    // A database error below ends up in the refusal as well, which gives the caller one place to
    // look.
    try {
        // 1. The goods of the code that the warehouse stocks, lowest code first.
        const bool aux = IsTrue(cs_fzdw);
        QString owners = QStringLiteral("select g_sn from jxc_goods where g_sptm=?");
        QVariantList p{s.code};
        if (aux) {
            // A code may also belong to an auxiliary unit or an extra barcode; each added select
            // brings its own placeholder, hence the two further bindings of the code.
            owners += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=? "
                                     "union select g_sn from jxc_goodstm where g_sptm=?");
            p << s.code << s.code;
        }
        // Bound last because its placeholder stands behind those of the owner selects.
        p << warehouse;
        // Even with negative stock allowed the goods needs a stock row in this warehouse; the
        // setting merely drops the condition that the row holds something.
        const Rows found = Sel(QStringLiteral("select k.g_sn from jxc_kcsp k where k.g_sn in (%1) and k.g_sn<>'00000000' "
                                              "and k.ck_sn=?%2 order by k.g_sn limit 1")
                                   .arg(owners, entryNegativeStockAllowed() ? QString() : QStringLiteral(" and k.kc_sl>0")),
                               p);
        if (found.empty()) {
            s.refusal = entryInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
            return s;
        }
        s.goods = found.s(0, "g_sn");
        // 2. One line per goods when the panel says so.
        if (refuseDuplicate &&
            !Sel(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and g_sn=? limit 1"), {entryNo, s.goods})
                 .empty()) {
            // The test above covers any operator's line under entryNo, while the increase in
            // PutSaleScan looks for the operator's own lines.
            s.refusal = entryInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
            s.clearCode = true;
            return s;
        }
        // 3. The goods.
        const Rows g = Sel(QStringLiteral("select dw_name, coalesce(g_iscf,0) iscf, coalesce(g_lsj,0) lsj, "
                                          "coalesce(g_xzsl,0) xzsl from jxc_goods where g_sn=? order by id limit 1"),
                           {s.goods});
        s.unit = g.s(0, "dw_name");
        s.retail = g.d(0, "lsj");
        // 4. The earliest-expiring batch with stock (one without expiry first).
        const Rows b = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq "
                                          "from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 "
                                          "order by coalesce(t_yxq,''), id limit 1"),
                           {s.goods, warehouse});
        // Without a batch in stock the three fields stay empty, and the expiry test below then
        // passes.
        if (!b.empty()) {
            s.batch = b.s(0, "ph");
            s.expiry = b.s(0, "yxq");
            s.production = b.s(0, "scrq");
        }
        // cs_cs017 decides between refusing and asking. When it asks, the scan goes on, and
        // PutSaleScan will not look at the expiry again.
        if (saleExpired(s.batch, s.expiry)) {
            if (IsTrue(cs_cs017)) {
                s.refusal = entryInfo(QStringLiteral("该批次商品已经过期，不能销售！"));
                s.clearCode = true;
                return s;
            }
            s.expiredQuestion = QStringLiteral("该批次商品已经过期，确定继续销售吗?");
        }
        // 5. The customer's price; 6. the unit the code stands for.
        s.price = db::toNumber(GetCustomerGoodsPrice(customer, s.goods));
        if (aux) {
            // The extra barcodes win over the units: a code found here gets its note and keeps the
            // unit and price set so far, and jxc_goodsdw is consulted just when this finds
            // nothing.
            const Rows tm = Sel(QStringLiteral("select coalesce(g_tmbz,'') tmbz from jxc_goodstm where g_sn=? and g_sptm=? "
                                               "order by id limit 1"),
                                {s.goods, s.code});
            if (!tm.empty()) {
                s.barcodeNote = QStringLiteral(" ") + tm.s(0, "tmbz");
            } else {
                const Rows dw = Sel(QStringLiteral("select dw_name, coalesce(g_zhxs,0) zhxs, coalesce(g_lsj,0) lsj "
                                                   "from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1"),
                                    {s.goods, s.code});
                if (!dw.empty()) {
                    s.unit = dw.s(0, "dw_name");
                    // A factor of 0 or below becomes 1; otherwise the stock test would compare
                    // with nothing and the line would carry no base quantity.
                    s.factor = dw.d(0, "zhxs") > 0 ? dw.d(0, "zhxs") : 1.0;
                    s.retail = dw.d(0, "lsj");
                    s.price = db::toNumber(GetCustomerUnitPrice(customer, s.goods, s.unit));
                }
            }
        }
        // Rounded after the unit lookup, since that may have replaced the price.
        s.price = RoundToDecimals(s.price, PriceDecimals);
        // 7. Stock for one unit.
        if (db::toNumber(GetStockQty(warehouse, s.goods)) < s.factor) {
            // The comparison is in base units: for a unit of factor 12 a stock of 10 is short,
            // although ten single pieces are there. It asks for the goods' stock in the warehouse,
            // not for the proposed batch's.
            if (!entryNegativeStockAllowed()) {
                s.refusal = entryInfo(QStringLiteral("库存数量小于销售数量，不能出库！"));
                return s;
            }
            s.stockQuestion = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
        }
        // 8. A limited quantity or a registered prescription drug goes through the line editor.
        s.needsEditor = g.d(0, "xzsl") > 0 || (g.i(0, "iscf") != 0 && IsTrue(cs_barcode));
    } catch (const db::Error& e) {
        s.refusal = Outcome::failed(e.message());
    }
    return s;
}

ScanResult PutSaleScan(const SaleScan& s, const Prescription& rx, const QString& warehouse, QString* entryNo,
                       const QString& entryDate) {
    ScanResult r;
    if (!MayEnterSales()) {
        r.outcome = NoSalesRight(QStringLiteral("商品销售"));
        return r;
    }
    // Read before the write, so that the increase and the insert below round by the same settings.
    const LineDecimals d = CurrentLineDecimals();
    // With cs_spck on, goods are issued in a separate step: a new line starts with ls_cksl 0 and
    // an increase leaves it alone. With it off, ls_cksl grows along with the quantity sold.
    const bool secondStep = IsTrue(cs_spck);
    r.outcome = WriteEntryLines(kEntryKind, entryNo, entryDate, [&](const QString& no) {
        if (IsTrue(cs_possk)) {
            // The barcode is part of the match, so one goods scanned as a piece and as a box under
            // different codes gets separate lines and the units do not mix.
            const Rows line = Sel(QStringLiteral("select id, ls_dj, ls_taxdj, ls_tax, ls_dzl, ls_sl, ls_zsl, ls_cbj "
                                                 "from jxc_lsxssp where gl_djh=? and g_sn=? and coalesce(g_sptm,'')=? "
                                                 "and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) order by id limit 1"),
                                  {no, s.goods, s.code, CurrentOperatorName, ProgramKey()});
            if (!line.empty()) {
                // The line keeps its own price, discount and tax rate; a price newly proposed by
                // the scan is not used.
                const double dj = line.d(0, "ls_dj"), dzl = line.d(0, "ls_dzl"), tax = line.d(0, "ls_tax");
                const double sl = line.d(0, "ls_sl") + 1;
                // Amounts are worked out again from the new quantity instead of being added to, so
                // roundings do not pile up. Example: price 10, taxed 11.3, tax 13, discount 0.9
                // and quantity raised from 2 to 3 give ls_je 27, ls_taxje 3.51 and ls_zje 30.51.
                // The base quantity grows by the factor of the scanned unit.
                Exec(QStringLiteral("update jxc_lsxssp set ls_sl=?, ls_zsl=?, ls_je=?, ls_taxje=?, ls_zje=?, ls_zcb=?%1 "
                                    "where id=?")
                         .arg(secondStep ? QString() : QStringLiteral(", ls_cksl=coalesce(ls_cksl,0)+1")),
                     {sl, line.d(0, "ls_zsl") + s.factor, saleAmount(dj * dzl * sl, d),
                      saleAmount((line.d(0, "ls_taxdj") - dj) * dzl * sl, d), saleAmount(dj * dzl * (1 + tax / 100) * sl, d),
                      saleAmount(line.d(0, "ls_cbj") * sl, d), line.i(0, "id")});
                r.lineId = line.i(0, "id");
                r.increased = true;
                // Leaves the lambda, not PutSaleScan: the insert is skipped and WriteEntryLines
                // still finishes its work.
                return;
            }
        }
        // This is the cost of one base unit. At 1.5 and factor 12 the line stores ls_cbj 18 per
        // line unit and ls_cbj2 1.5.
        const double cost = GetCostPriceAt(s.goods, warehouse, entryDate);
        // A percentage: price 10 at 13 gives the taxed price 11.3, tax 1.3 and total 11.3 for the
        // one unit inserted.
        const double rate = db::toNumber(cs_tax);
        const double price = s.price;
        Exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, a_inst, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                            "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, "
                            "ls_cksl, ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, gl_djh2, t_cfsm, ls_xm, "
                            "ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi) "
                            "values (?,?,?,?,?,?,1,?,?,1,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,'','','',?,?,?,?,?,?)"),
             {no, CurrentOperatorName, ProgramKey(), s.goods, s.unit, s.factor, s.factor, price, price, rate,
              RoundToDecimals(price * (1 + rate / 100), PriceDecimals), saleAmount(price, d), saleAmount(price * rate / 100, d),
              saleAmount(price * (1 + rate / 100), d), s.retail, cost * s.factor, saleAmount(cost * s.factor, d), cost,
              secondStep ? 0 : 1, s.batch, s.expiry, s.production, s.code, s.barcodeNote, rx.name, rx.idCard, rx.number,
              rx.address, rx.mobile, rx.pharmacist});
        // Has to follow the insert directly, before another insert changes the last id.
        r.lineId = LastInsertId();
    });
    // The write can fail after the lambda has set the id, and the caller must not receive a row
    // that was not kept.
    if (!r.outcome.ok()) r.lineId = 0;
    return r;
}

// ------------------------------------------------------------ the save

namespace {

// The operator's first line (in entry order) whose goods has no stock row
// in the warehouse: its shown name; nothing when every goods has one.
std::optional<QString> goodsWithoutStockRow(const QString& no, const QString& warehouse) {
    // The left join keeps lines whose goods record is gone; their name may then come out empty.
    const Rows r = Sel(QStringLiteral("select coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,'') name "
                                      "from jxc_lsxssp l left join jxc_goods g on g.g_sn=l.g_sn "
                                      "where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) and coalesce(l.g_sn,'')<>'00000000' "
                                      "and not exists (select 1 from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) "
                                      "order by l.id limit 1"),
                       {no, CurrentOperatorName, ProgramKey(), warehouse});
    // An optional rather than an empty text, because a line found here may have an empty name and
    // must still be reported.
    if (r.empty()) return std::nullopt;
    return r.s(0, "name");
}

// The lowest goods code whose lines (all operators', without "00000000"),
// summed per batch in base units, exceed a batch that holds stock; "" when
// none. A batch without stock is not reported here.
QString goodsShortOfBatch(const QString& no, const QString& warehouse) {
    // Lines are summed before the comparison: 6 and 5 of one batch with 10 in stock are short,
    // though neither line is alone. Number, expiry and production date must all agree for lines to
    // count as one batch. The 1e-9 absorbs floating-point residue of the sum.
    const Rows r = Sel(QStringLiteral("select s.g_sn from (select g_sn, coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, "
                                      "coalesce(t_scrq,'') scrq, sum(coalesce(ls_zsl,0)) q from jxc_lsxssp "
                                      "where gl_djh=? and coalesce(g_sn,'')<>'00000000' group by g_sn, "
                                      "coalesce(t_ph,''), coalesce(t_yxq,''), coalesce(t_scrq,'')) s "
                                      "join jxc_tkc t on t.g_sn=s.g_sn and t.ck_sn=? and coalesce(t.t_ph,'')=s.ph and "
                                      "coalesce(t.t_yxq,'')=s.yxq and coalesce(t.t_scrq,'')=s.scrq "
                                      "where t.t_sl>0 and s.q>t.t_sl+1e-9 order by s.g_sn limit 1"),
                       {no, warehouse});
    return r.empty() ? QString() : r.s(0, "g_sn");
}

}  // namespace

QString SalePrepaymentQuestion(const QString& customer, double rest) {
    // A balance of -300 is a prepayment of 300: it covers a rest of 300 and raises the question
    // for 500. A customer who owes has a negative prepayment and is asked about even at a rest of
    // 0. The far end date keeps later entries in the balance.
    const double prepaid = -db::toNumber(GetArApBalanceBefore(customer, QStringLiteral("kh"), QStringLiteral("0"),
                                                              QStringLiteral("9999-12-31")));
    if (prepaid + 1e-9 >= rest) return {};
    return QStringLiteral("该客户当前的预付款余额为：") + NumText(prepaid) + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("不足以支付本单的金额。") + QStringLiteral("\r\n\r\n") + QStringLiteral("继续保存吗？");
}

// Meant to run before SaveSale. Questions add up, while a refusal returns at once and drops those
// gathered so far. SaveSale repeats the tests of right, lines and customer, but not the questions
// about stock and prepayment.
Checks CheckSaleSave(const SaleHeader& h) {
    Checks c;
    try {
        if (!MayEnterSales()) return Checks::refuse(NoSalesRight(QStringLiteral("商品销售")));
        if (Sel(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) limit 1"),
                {h.proposedNo, CurrentOperatorName, ProgramKey()})
                .empty())
            return Checks::refuse(entryInfo(QStringLiteral("单据中没有业务发生，不能保存！")));
        // `supplier` holds the customer's code here, as the match with kh_sn shows; SaveSale
        // stores it in that column too.
        if (Sel(QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"), {h.supplier}).empty())
            return Checks::refuse(entryInfo(QStringLiteral("客户已不存在（可能已被其他操作员删除），请重新选择客户！")));
        const bool negative = entryNegativeStockAllowed();
        // This covers goods without a stock row, the batch test further down covers batches whose
        // stock is exceeded; a document can raise both questions.
        if (const auto missing = goodsWithoutStockRow(h.proposedNo, h.warehouse)) {
            if (!negative)
                return Checks::refuse(entryInfo(QStringLiteral("当前仓库中商品‘") + *missing + QStringLiteral("’库存不足，") +
                                           QStringLiteral("\r\n\r\n") + QStringLiteral("不能销售。")));
            c.questions << QStringLiteral("当前仓库中商品‘") + *missing + QStringLiteral("’不存在，") +
                               QStringLiteral("\r\n\r\n") + QStringLiteral("销售将会出现负库存，是否继续？");
        }
        const QString short_ = goodsShortOfBatch(h.proposedNo, h.warehouse);
        if (!short_.isEmpty()) {
            const QString head = QStringLiteral("当前仓库中商品‘") + short_ + QStringLiteral("’库存不足，") +
                                 QStringLiteral("\r\n\r\n");
            if (!negative) return Checks::refuse(entryInfo(head + QStringLiteral("不能销售。")));
            c.questions << head + QStringLiteral("销售将会出现负库存，是否继续？");
        }
        // For sales settled to receivables the prepayment has to cover what is left: due 500 and
        // paid 200 compare it with 300.
        if (h.settlement == 1 && IsTrue(cs_cs001)) {
            const double due = EntryDue(kEntryKind, h.proposedNo);
            const QString q = SalePrepaymentQuestion(h.supplier, due - DocumentAmount(h.paid));
            if (!q.isEmpty()) c.questions << q;
        }
    } catch (const db::Error& e) {
        return Checks::refuse(Outcome::failed(e.message()));
    }
    return c;
}

// The order inside counts: the number is settled first, the header is written, the lines are
// adjusted and the difference is spread, and the audit comes last because it reads the saved
// header and lines back.
SaleSaveResult SaveSale(const SaleHeader& in) {
    SaleSaveResult r;
    if (!MayEnterSales()) {
        r.outcome = NoSalesRight(QStringLiteral("商品销售"));
        return r;
    }
    // Read like cs_kc: any text but "0" and "False" turns the audit at save on.
    const bool auditAtSave = cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False");
    const bool mayAudit = auditAtSave && MayAuditSales();
    // Asked before the write transaction; it answers "ok".
    const QString allowed = mayAudit ? CheckAuditAllowed(in.proposedNo, in.date) : QStringLiteral("ok");
    // The audit's own refusals are known before anything is written.
    QString auditRefusal;
    r.outcome = RunAtomically([&] {
        // The settled number need not be the proposed one, so every statement from here on uses
        // `no`.
        const QString no = SettleDocNo(kEntryKind, in.proposedNo, in.date);
        // Counts the operator's own lines; the number also goes into the log text at the end.
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and "
                                                       "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                                        {no, CurrentOperatorName, ProgramKey()}));
        if (lines == 0) throw Refused(entryInfo(QStringLiteral("单据中没有业务发生，不能保存！")));
        // Tested again inside the transaction, since another operator may delete the customer
        // after CheckSaleSave.
        if (Sel(QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"), {in.supplier}).empty())
            throw Refused(entryInfo(QStringLiteral("客户已不存在（可能已被其他操作员删除），请重新选择客户！")));
        const double paid = DocumentAmount(in.paid);
        const double due = EntryDue(kEntryKind, no);
        // Settled in full with cs_xsjgts at "0", the amount paid is stored as the due: for due 100
        // and paid 95 the header gets ls_yfje 95, otherwise 100.
        const bool spreadLines = in.settlement == 0 && cs_xsjgts == QLatin1String("0");
        // True without a separate issue step or when direct issue is chosen. A ticked directIssue
        // counts just while its option is shown.
        bool issuedWithSale = !IsTrue(cs_spck);
        if (in.directIssueShown && in.directIssue) issuedWithSale = true;
        // Stays empty when there is neither freight nor packing cost, whatever ourSidePays says.
        QString payer;
        if (in.freight > 0 || in.packing > 0)
            payer = in.ourSidePays ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
        // The document is stored as pending, with status 0, no checker and no discount; those are
        // left to the audit. An empty sale date falls back to the document's date.
        const HeaderValues values{
            {QStringLiteral("kh_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("ls_xsrq"), in.saleDate.isEmpty() ? in.date : in.saleDate},
            {QStringLiteral("ls_yfje"), spreadLines ? paid : due},
            {QStringLiteral("ls_sfje"), paid},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("ls_note"), SanitizeInput(in.note.trimmed())},
            {QStringLiteral("gl_djh2"), in.sourceNo.trimmed()},
            {QStringLiteral("ls_yhje"), 0},
            {QStringLiteral("ls_fpno"), in.invoiceNo.trimmed()},
            {QStringLiteral("ls_fpje"), in.invoiceAmount},
            {QStringLiteral("ls_yf"), in.freight},
            {QStringLiteral("ls_bzf"), in.packing},
            {QStringLiteral("ls_status"), 0},
            {QStringLiteral("ls_checker"), QStringLiteral("")},
            {QStringLiteral("ls_chkrq"), QStringLiteral("")},
            {QStringLiteral("ls_crk"), issuedWithSale ? 1 : 0},
            {QStringLiteral("ls_jsfs"), in.settlement},
            {QStringLiteral("ls_kmmc"), in.account},
            {QStringLiteral("ls_th"), 0},
            {QStringLiteral("ls_hkje"), 0},
            {QStringLiteral("ls_qk"), in.directIssueShown && in.directIssue ? 1 : 0},
            {QStringLiteral("ls_yffs"), payer},
            {QStringLiteral("ht_sn"), in.contract},
            {QStringLiteral("ls_dhbz"), 0},
        };
        // The audit below needs the id returned here, and the notice at the end its number.
        r.saved = SaveDocumentHeader(kEntryKind, no, in.date, values);
        // The sales orders the lines came from are taken over by this sale.
        if (IsTrue(cs_cs008))
            Exec(QStringLiteral("update jxc_xsd set ls_qk=1 where gl_djh in (select distinct gl_djh2 from jxc_lsxssp "
                                "where gl_djh=? and coalesce(gl_djh2,'')<>'')"),
                 {no});
        // Together with the next update this covers the cases where ls_crk was set to 1, so header
        // and lines agree on what has been issued.
        if (in.directIssueShown && in.directIssue)
            Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl where gl_djh=?"), {no});
        if (!IsTrue(cs_spck)) Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl, ls_qxsl=0 where gl_djh=?"), {no});
        if (!in.contract.isEmpty()) LinkContract(in.contract, in.supplier, no);
        // Must come before the audit, so that it posts lines that already carry the difference.
        // Settled to receivables, the rest stays owed and nothing is spread; differences under
        // 0.000001 are calculation residue.
        if (in.settlement == 0 && std::abs(due - paid) >= 0.000001) posting_steps::SpreadSalesDifference(no, paid, due);
        if (mayAudit && allowed == QLatin1String("ok")) {
            // The audit's refusals leave the saved document unaudited.
            bool posted = false;
            const Outcome audited = RunAtomically([&] { posted = AuditSavedSaleInside(r.saved.id); });
            // Both are needed: an audit that found no lines ends without a refusal, yet has posted
            // nothing.
            r.audited = audited.ok() && posted;
            // Kept for the notice rather than thrown, since throwing here would undo the saved
            // document too.
            if (!audited.ok()) auditRefusal = audited.text();
        }
        if (!r.audited)
            WriteLog(QStringLiteral("增加未审核销售单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
    });
    // The lambda may have set `audited` before the transaction failed, so the flag is taken back.
    if (!r.outcome.ok()) {
        r.audited = false;
        return r;
    }
    // One notice at most, in this order: missing right, the answer of CheckAuditAllowed, the
    // audit's refusal. Without the right `allowed` is still "ok", so that case needs its own test
    // first.
    if (auditAtSave && !MayAuditSales())
        r.notice = QStringLiteral("您没有审核销售单的权限，单据：") + r.saved.number +
                   QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“待审核销售单”中审核！");
    else if (auditAtSave && allowed != QLatin1String("ok"))
        r.notice = allowed;
    else if (!auditRefusal.isEmpty())
        r.notice = auditRefusal;
    return r;
}
