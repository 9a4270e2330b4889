/*
 * Turns the operator's entry lines into stored purchase orders and returns, and moves orders
 * between pending and audited. A save runs in one RunAtomically block: SettleDocNo comes first
 * because the line checks, EntryDue and SaveDocumentHeader work under the number it gives, and the
 * audit comes last because it needs the stored header's id. A Refused thrown inside the block ends
 * it and comes back as the Outcome. Entry lines belong to a number, an operator name and a program
 * key, and lines without a key count as the operator's too. PrepareWholeReturn fills a return's
 * lines from a receipt, and SavePurchaseReturn later stores them and marks that receipt.
 */
#include "services/purchasing/purchaseorder.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/formats.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/core/lookups.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

using namespace posting;

namespace {

const QString kOrder = QStringLiteral("CD");
const QString kReturn = QStringLiteral("CT");

// Inside the caller's write transaction: the order claimed by its id (its
// number made its own first) and its lines opened for receipts.
void auditOrder(qint64 id) {
    const DocTable& t = *DocTableOf(kOrder);
    // The line update below goes by number, not by id, so the number must belong to this header
    // alone; otherwise another order's lines would be reset with it.
    const QString no = SoleNumberOf(t, id);
    // Goes before the reset of the lines: an order that is no longer at status 0 stops here, and
    // the quantities already received on its lines stay as they are.
    FlipStatus(t, id, no, 0, 1);
    // UnauditPurchaseOrder refuses once any line has a received quantity, so a repeated audit
    // finds no receipt progress to wipe out here.
    Exec(QStringLiteral("update jxc_cgsp set jh_qxsl=0, jh_rksl=0, id2=id where gl_djh=?"), {no});
}

// The number of the operator's entry lines under `no` after settling; a
// refusal when there are none or the supplier is gone.
int checkEntry(const EntryTables& t, const QString& no, const QString& supplier) {
    // Table and column names are spliced in because placeholders can bind only values; that lets
    // one query serve both orders and returns. A line with another program's key is not counted,
    // even under the same operator name.
    const int lines = int(ScalarNum(QStringLiteral("select count(*) from %1 where %2=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)")
                                        .arg(QLatin1String(t.lines), QLatin1String(t.number)),
                                    {no, CurrentOperatorName, ProgramKey()}));
    if (lines == 0)
        throw Refused(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！"), Outcome::Icon::Information));
    // Looked up again at save, inside the transaction, because the supplier may have been deleted
    // since the page was filled.
    if (Sel(QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? limit 1"), {supplier}).empty())
        throw Refused(Outcome::refused(QStringLiteral("供货商已不存在（可能已被其他操作员删除），请重新选择供货商！"),
                                       Outcome::Icon::Information));
    return lines;
}

QString noRightNotice(const QString& what, const QString& no, const QString& page) {
    return QStringLiteral("您没有审核") + what + QStringLiteral("的权限，单据：") + no +
           QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“") + page + QStringLiteral("”中审核！");
}

}  // namespace

bool MayAuditPurchaseOrders() { return HasPermission(QStringLiteral("cggl"), 14); }
bool MayUnauditPurchaseOrders() { return HasPermission(QStringLiteral("cggl"), 15); }
bool MayAuditPurchaseReturns() { return HasPermission(QStringLiteral("cggl"), 7); }

ReceiptSaveResult SavePurchaseOrder(const OrderHeader& in) {
    ReceiptSaveResult r;
    const bool auditAtSave = IsTrue(cs_shdj);
    // Three cases follow: setting off, the order stays pending without a notice; setting on but no
    // right, it stays pending with a notice; both, it is audited in the same transaction.
    const bool mayAudit = auditAtSave && MayAuditPurchaseOrders();
    r.outcome = RunAtomically([&] {
        // From here on only `no` may be used, not in.proposedNo: settling can change the number
        // and takes the lines along, so a search under the proposed one could find none.
        const QString no = SettleDocNo(kOrder, in.proposedNo, in.date);
        const int lines = checkEntry(*EntryTablesOf(kOrder), no, in.supplier);
        const double paid = DocumentAmount(in.paid);
        const double due = EntryDue(kOrder, no);
        // For lines worth 100 with 95 paid, settlement 0 and cs_xsjgts "0" store 95 as both due
        // and paid, so nothing stays open. With settlement 1 the due amount is 100 and 5 remains
        // payable.
        const HeaderValues values{
            {QStringLiteral("ghs_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("j_jhrq"), in.date},
            {QStringLiteral("j_yfje"), in.settlement == 0 && cs_xsjgts == QLatin1String("0") ? paid : due},
            {QStringLiteral("j_sfje"), paid},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("j_note"), in.note.trimmed()},
            {QStringLiteral("j_qk"), 0},
            {QStringLiteral("j_status"), 0},
            {QStringLiteral("j_checker"), QStringLiteral("")},
            {QStringLiteral("j_chkrq"), QStringLiteral("")},
            {QStringLiteral("j_yhje"), 0},
            {QStringLiteral("j_jsfs"), in.settlement},
            {QStringLiteral("j_kmmc"), in.account},
            {QStringLiteral("j_hkje"), 0},
            {QStringLiteral("j_th"), 0},
            {QStringLiteral("gl_djh2"), in.sourceNo.trimmed()},
        };
        // Stored at status 0 even when the audit follows at once, since auditOrder flips the
        // status from 0 to 1.
        r.saved = SaveDocumentHeader(kOrder, no, in.date, values);
        if (mayAudit) {
            auditOrder(r.saved.id);
            r.audited = true;
        } else {
            WriteLog(QStringLiteral("增加未审核采购订单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        }
    });
    // Set after the transaction and only on success, because the text tells the operator that the
    // document has been saved.
    if (r.outcome.ok() && auditAtSave && !mayAudit)
        r.notice = noRightNotice(QStringLiteral("采购订单"), r.saved.number, QStringLiteral("待审核采购计划单"));
    return r;
}

// Runs the same steps as the audit within a save, but in a transaction of its own.
Outcome AuditPurchaseOrder(qint64 headerId) {
    return RunAtomically([&] { auditOrder(headerId); });
}

Outcome UnauditPurchaseOrder(qint64 id) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(kOrder);
        const Rows h = Sel(QStringLiteral("select gl_djh, coalesce(j_qk,0) qk from jxc_cgd where id=?"), {id});
        if (h.empty()) throw db::Error(QStringLiteral("单据不存在！"));
        const QString no = h.s(0, "gl_djh");
        // The lines are tested besides the header's j_qk, so a partly received order is held as
        // well: with 10 ordered, jh_rksl 4 and j_qk still 0, the un-audit is refused.
        const bool received =
            !Sel(QStringLiteral("select 1 from jxc_cgsp where gl_djh=? and coalesce(jh_rksl,0)<>0 limit 1"), {no}).empty();
        if (h.i(0, "qk") != 0 || received)
            throw Refused(Outcome::refused(QStringLiteral("采购订单：") + no +
                                           QStringLiteral("，已被采购进货单引用（已有商品入库），不能取消审核！")));
        // Only the header goes back; the lines keep their values until auditOrder sets them again.
        FlipStatus(t, id, no, 1, 0);
    });
}

// ------------------------------------------------------------ purchase return

ReturnSaveCheck CheckReturnSave(const QString& no, const QString& warehouse) {
    ReturnSaveCheck c;
    // The setting changes only how a finding is reported: as a question the operator may accept,
    // or as a refusal.
    const bool mayGoNegative = IsTrue(cs_kc);
    // Finds goods with no stock row at all in the warehouse; a row with too little stock passes
    // this query. Lines coded 00000000 are left out, and the join drops lines whose goods are not
    // in jxc_goods.
    const Rows missing = Sel(QStringLiteral("select g.g_name from jxc_thsp l join jxc_goods g on g.g_sn=l.g_sn "
                                            "where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) and l.g_sn<>'00000000' "
                                            "and not exists (select 1 from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) "
                                            "order by l.id limit 1"),
                             {no, CurrentOperatorName, ProgramKey(), warehouse});
    // The first finding ends the check, so the batch test runs only when every goods looked at has
    // a stock row.
    if (!missing.empty()) {
        const QString name = missing.s(0, "g_name");
        if (mayGoNegative)
            c.question = QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，\r\n\r\n退货将会出现负库存，是否继续？");
        else
            c.refusal = QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，\r\n\r\n不能退货。");
        return c;
    }
    const QString batch = CheckBatchStock(no, warehouse, kReturn);
    // The conditional yields the field itself, so the text is assigned straight to either question
    // or refusal.
    if (!batch.isEmpty()) (mayGoNegative ? c.question : c.refusal) = batch;
    return c;
}

ReceiptSaveResult SavePurchaseReturn(const ReturnHeader& in) {
    ReceiptSaveResult r;
    const bool auditAtSave = IsTrue(cs_shdj);
    const bool mayAudit = auditAtSave && MayAuditPurchaseReturns();
    r.outcome = RunAtomically([&] {
        const QString no = SettleDocNo(kReturn, in.proposedNo, in.date);
        const int lines = checkEntry(*EntryTablesOf(kReturn), no, in.supplier);
        // PrepareWholeReturn has tested the receipt too, but in an earlier transaction; another
        // operator may have returned it since, so j_th is read again here.
        if (!in.sourceReceipt.isEmpty()) {
            // Another operator's whole return of the same receipt came first.
            if (ScalarNum(QStringLiteral("select coalesce(j_th,0) from jxc_jhd where j_sn=?"), {in.sourceReceipt}) == 1)
                throw Refused(Outcome::refused(QStringLiteral("该单据已经进行过整单退货，不能重复退货！")));
            // A return of a receipt gives back at most what that receipt brought in, goods by goods.
            const Rows over = Sel(QStringLiteral(
                                      "select l.g_sn, sum(l.th_zsl) q from jxc_thsp l where l.gl_djh=? and "
                                      "coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) and l.g_sn<>'00000000' group by l.g_sn having sum(l.th_zsl) > "
                                      "(select coalesce(sum(s.jh_zsl),0) from jxc_jhsp s where s.j_sn=? and s.g_sn=l.g_sn) "
                                      "order by l.g_sn limit 1"),
                                  {no, CurrentOperatorName, ProgramKey(), in.sourceReceipt});
            // Quantities are summed per goods, so the split into lines does not matter: receipt
            // lines of 6 and 4 allow returns of 7 and 3, but not 11 in all. Goods absent from the
            // receipt count as 0 brought in; without the coalesce the comparison would be null and
            // such goods would slip through.
            if (!over.empty())
                throw Refused(Outcome::refused(QStringLiteral("商品：") + over.s(0, "g_sn") +
                                               QStringLiteral("，退货数量超过了进货单：") + in.sourceReceipt +
                                               QStringLiteral(" 的进货数量，不能保存！")));
        }
        const double due = EntryDue(kReturn, no);
        // The signs turn here: a due amount of 100 with a refund of 80 is stored as -100 and -80.
        const HeaderValues values{
            {QStringLiteral("ghs_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("th_thrq"), in.date},
            {QStringLiteral("th_yfje"), -due},
            {QStringLiteral("th_sfje"), -DocumentAmount(in.refund)},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("th_note"), in.note.trimmed()},
            {QStringLiteral("th_status"), 0},
            {QStringLiteral("th_checker"), QStringLiteral("")},
            {QStringLiteral("th_chkrq"), QStringLiteral("")},
            {QStringLiteral("th_fpno"), in.invoiceNo.trimmed()},
            {QStringLiteral("th_fpje"), -in.invoiceAmount},
            {QStringLiteral("th_jsfs"), 1},
            {QStringLiteral("th_hkje"), 0},
            {QStringLiteral("th_kmmc"), in.account},
            {QStringLiteral("th_qk"), 0},
        };
        r.saved = SaveDocumentHeader(kReturn, no, in.date, values);
        // This mark makes a second whole return of the receipt fail, here and in
        // PrepareWholeReturn. It is set in the save's own transaction, so a failed save does not
        // leave the receipt blocked.
        if (!in.sourceReceipt.isEmpty())
            Exec(QStringLiteral("update jxc_jhd set j_th=1, j_dhdid=? where j_sn=?"), {no, in.sourceReceipt});
        // Unlike an order's audit, this one also posts. The posting shares the transaction, so if
        // it throws, the header, the status and the receipt's mark are undone together.
        if (mayAudit) {
            const DocTable& t = *DocTableOf(kReturn);
            FlipStatus(t, r.saved.id, SoleNumberOf(t, r.saved.id), 0, 1);
            posting_steps::AuditPurchaseReturn(r.saved.number);
            r.audited = true;
        } else {
            WriteLog(QStringLiteral("增加未审核采购退货单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        }
    });
    if (r.outcome.ok() && auditAtSave && !mayAudit)
        r.notice = noRightNotice(QStringLiteral("采购退货单"), r.saved.number, QStringLiteral("待审核退货单"));
    return r;
}

Outcome PrepareWholeReturn(const QString& receiptNo, QString* entryNo, const QString& date, WholeReturnSource* out) {
    // The work is done on local copies; *entryNo and *out change only after success, so a refusal
    // leaves the page with the number it had.
    QString no = *entryNo;
    WholeReturnSource src;
    const Outcome o = RunAtomically([&] {
        const EntryTables& t = *EntryTablesOf(kReturn);
        no = SettleDocNo(kReturn, no, date);
        // Counted under the settled number. Copying onto existing lines would mix them with the
        // receipt's, and the save would then take them all as one return.
        if (ScalarNum(QStringLiteral("select count(*) from %1 where %2=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)")
                          .arg(QLatin1String(t.lines), QLatin1String(t.number)),
                      {no, CurrentOperatorName, ProgramKey()}) > 0)
            throw Refused(Outcome::refused(QStringLiteral("请先保存本次的退货单据！"), Outcome::Icon::Information));
        // The left join keeps a receipt whose supplier has left the register; an inner join would
        // make it look like a receipt that is not audited.
        const Rows h = Sel(QStringLiteral("select h.*, g.ghs_name from jxc_jhd h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn "
                                          "where h.j_sn=? and coalesce(h.j_status,0)=1 order by h.id limit 1"),
                           {receiptNo});
        if (h.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据") + receiptNo +
                                           QStringLiteral("不能退货，只有已审核的“CJ”开头的单据才能退货！")));
        if (h.i(0, "j_th") == 1)
            throw Refused(Outcome::refused(QStringLiteral("该单据已经进行过整单退货，不能重复退货！")));
        if (const QString open = WholeReturnRefusal(receiptNo); !open.isEmpty()) throw Refused(Outcome::refused(open));
        // Columns are matched by position, so both lists must change together. Amounts and tax are
        // copied as stored, not worked out again, and the operator and program key are set so that
        // the save's checks find the lines.
        Exec(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, t_yxq, t_ph, t_scrq, dw_name, g_sptm, th_dj, th_sl, th_zje, "
                            "th_je, th_tax, th_taxdj, th_taxje, th_zsl, th_dzl, th_bz, a_name, a_inst) "
                            "select ?, g_sn, t_yxq, t_ph, t_scrq, dw_name, g_sptm, jh_dj, jh_sl, jh_zje, jh_je, jh_tax, "
                            "jh_taxdj, jh_taxje, jh_zsl, jh_dzl, jh_bz, ?, ? from jxc_jhsp where j_sn=? order by id"),
             {no, CurrentOperatorName, ProgramKey(), receiptNo});
        src.receipt = receiptNo;
        src.supplier = h.s(0, "ghs_sn");
        src.supplierName = h.s(0, "ghs_name");
        src.warehouse = h.s(0, "ck_sn");
        src.handler = h.s(0, "u_sn");
        src.note = h.s(0, "j_note");
        src.invoiceNo = h.s(0, "j_fpno");
        // Handed over with the receipt's own sign; SavePurchaseReturn negates the page's invoice
        // amount when it stores it.
        src.invoiceAmount = h.d(0, "j_fpje");
        src.due = h.d(0, "j_yfje");
        src.paid = h.d(0, "j_sfje");
    });
    if (o.ok()) {
        *entryNo = no;
        if (out) *out = src;
    }
    return o;
}
