// Goods receipts (RK) and the rest cancellation of a purchase receipt.
#include "services/purchasing/goodsreceipt.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"

using namespace posting;

namespace {

const QString kRk = QStringLiteral("RK");
const QString kNl = QStringLiteral("\r\n\r\n");

const DocTable& rkTable() { return *DocTableOf(kRk); }

// With operators bound to warehouses (cs_cgyh "1"), anyone but the
// administrator role works only in the warehouses whose operator list
// holds the operator's code.
bool mayUseWarehouse(const QString& warehouse) {
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode) return true;
    return Scalar(QStringLiteral("select 1 from jxc_ckxx where ck_sn=? and instr(coalesce(ck_asn,''), ?)>0 limit 1"),
                  {warehouse, CurrentOperatorCode})
        .isValid();
}

QString notBoundText(const QString& warehouse) {
    const QString name = ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {warehouse});
    return QStringLiteral("您没有仓库【") + (name.isEmpty() ? warehouse : name) + QStringLiteral("】的操作权限！");
}

// The lines of the receipt joined to the purchase-receipt lines they
// receive (same line key and goods), the pseudo-goods left out, in line order.
Rows receivedLines(const QString& no) {
    return Sel(QStringLiteral("select r.id, r.g_sn, coalesce(r.rk_sl,0) rk_sl, coalesce(r.rk_zsl,0) rk_zsl, r.id2, "
                              "coalesce(r.t_yxq,'') t_yxq, coalesce(r.t_ph,'') t_ph, coalesce(r.t_scrq,'') t_scrq, "
                              "l.j_sn, l.jh_dj from jxc_rksp r join jxc_jhsp l on l.id2=r.id2 and l.g_sn=r.g_sn "
                              "where r.gl_djh=? and r.g_sn<>'00000000' order by r.id"),
               {no});
}

QStringList receiptsOf(const QString& no) {
    const Rows r = Sel(QStringLiteral("select distinct l.j_sn from jxc_rksp r join jxc_jhsp l on l.id2=r.id2 "
                                      "and l.g_sn=r.g_sn where r.gl_djh=? order by l.j_sn"),
                       {no});
    QStringList out;
    for (int n = 0; n < r.size(); ++n) out << r.s(n, "j_sn");
    return out;
}

bool hasOpenLine(const QString& receiptNo) {
    return Scalar(QStringLiteral("select 1 from jxc_jhsp l where l.j_sn=? and l.g_sn<>'00000000' and ") +
                      OpenReceiptQtySql() + QStringLiteral(">0 limit 1"),
                  {receiptNo})
        .isValid();
}

// The audit's guard against receiving more than was bought: the lines of
// the receipt summed per purchase-receipt line (two lines of one document
// on one line count together) against what is still open.
void checkOverReceipt(const QString& no) {
    const Rows over = Sel(QStringLiteral("select l.j_sn, l.g_sn from jxc_jhsp l join (select id2, g_sn, "
                                         "sum(coalesce(rk_sl,0)) q, min(id) first from jxc_rksp where gl_djh=? "
                                         "group by id2, g_sn) r on l.id2=r.id2 and l.g_sn=r.g_sn "
                                         "where coalesce(l.jh_sl,0) < coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0)+r.q "
                                         "- 1e-9 order by r.first limit 1"),
                          {no});
    if (over.empty()) return;
    throw Refused(Outcome::refused(QStringLiteral("采购进货单【") + over.s(0, "j_sn") + QStringLiteral("】的商品【") +
                                   over.s(0, "g_sn") + QStringLiteral("】") + kNl +
                                   QStringLiteral("已经完成入库或入库数量大于采购数量或已经取消入库，") + kNl +
                                   QStringLiteral("不能重复入库，请检查！")));
}

// A goods receipt brings purchase-receipt lines into the stock of its own
// warehouse: a line whose purchase receipt went to another warehouse would
// put the physical stock where the book stock is not.
void checkReceiptWarehouses(const QString& no, const QString& wh) {
    const Rows other = Sel(QStringLiteral("select h.j_sn, r.g_sn, c.ck_name from jxc_rksp r join jxc_jhsp l on "
                                          "l.id2=r.id2 and l.g_sn=r.g_sn join jxc_jhd h on h.j_sn=l.j_sn "
                                          "left join jxc_ckxx c on c.ck_sn=h.ck_sn where r.gl_djh=? and "
                                          "r.g_sn<>'00000000' and coalesce(h.ck_sn,'')<>? order by r.id limit 1"),
                           {no, wh});
    if (other.empty()) return;
    const QString name = ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {wh});
    throw Refused(Outcome::refused(QStringLiteral("采购进货单【") + other.s(0, "j_sn") + QStringLiteral("】的商品【") +
                                   other.s(0, "g_sn") + QStringLiteral("】收货仓库为【") + other.s(0, "ck_name") +
                                   QStringLiteral("】，") + kNl + QStringLiteral("不能入库到仓库【") +
                                   (name.isEmpty() ? wh : name) + QStringLiteral("】，请检查！")));
}

void postGoodsReceipt(qint64 headerId) {
    const DocTable& t = rkTable();
    const QString no = SoleNumberOf(t, headerId);
    const Rows h = Sel(QStringLiteral("select ck_sn, rk_rq from jxc_rkd where id=?"), {headerId});
    const QString wh = h.s(0, "ck_sn");
    if (!mayUseWarehouse(wh)) throw Refused(Outcome::refused(notBoundText(wh)));
    checkReceiptWarehouses(no, wh);
    checkOverReceipt(no);
    FlipStatus(t, headerId, no, 0, 1);

    const Rows r = receivedLines(no);
    for (int n = 0; n < r.size(); ++n) {
        const QString g = r.s(n, "g_sn");
        const double base = r.d(n, "rk_zsl");
        MoveStockRow(g, wh, base, 0, 0, r.d(n, "jh_dj"));
        MoveGoodsStock(g, base);
        Exec(QStringLiteral("update jxc_jhsp set jh_rksl=coalesce(jh_rksl,0)+? where id2=?"), {r.d(n, "rk_sl"), r.i(n, "id2")});
        MoveRowBatch(r, n, g, wh, base);
    }
    LogGoodsCount(QStringLiteral("审核入库单"), no, r.size());
    for (const QString& cj : receiptsOf(no))
        if (!hasOpenLine(cj)) Exec(QStringLiteral("update jxc_jhd set j_crk=1 where j_sn=?"), {cj});
    RefreshMonthTotals(wh, h.s(0, "rk_rq"));
}

// ------------------------------------------------------------------ un-audit

Rows auditedHeader(const QString& no) {
    return Sel(QStringLiteral("select * from jxc_rkd where gl_djh=? and coalesce(rk_status,0)=1 order by id limit 1"),
               {no});
}

// The refusals of the un-audit in the order the user meets them; with
// `questions` the questions are collected too.
Outcome walkUnauditChecks(const QString& no, const Rows& h, QStringList* questions) {
    if (!HasPermission(QStringLiteral("cggl"), 12))
        return Outcome::refused(QStringLiteral("您没有取消审核商品入库单的权限！"));
    if (h.empty())
        return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不是已审核的单据，不能取消审核！"));
    const QString checker = h.s(0, "rk_checker");
    if (CurrentRoleCode != kAdminRoleCode && checker != CurrentOperatorName &&
        !OperatorHasPermission(QStringLiteral("cggl"), 12, checker))
        return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，的审核人：") + checker + kNl +
                                QStringLiteral("不允许其他人取消审核！"));
    const QString ret = ScalarText(QStringLiteral("select t.gl_djh from jxc_rksp r join jxc_thsp t on t.id2=r.id2 "
                                                  "where r.gl_djh=? and r.g_sn<>'00000000' and coalesce(r.id2,0)<>0 "
                                                  "order by r.id, t.id limit 1"),
                                   {no});
    if (!ret.isEmpty())
        return Outcome::refused(QStringLiteral("入库单：") + no + QStringLiteral("，至少有一种商品做了取消入库，") + kNl +
                                QStringLiteral("请先取消审核退货单：") + ret + QStringLiteral("，") + kNl +
                                QStringLiteral("然后才能取消审核该入库单！"));
    const QString hook = CheckUnauditAllowed(no);
    if (hook != QLatin1String("ok")) return Outcome::refused(hook);
    if (questions) *questions << QStringLiteral("您的操作将取消当前已审核的单据，确认吗？");
    const QString shortBatch = CheckBatchStock(no, h.s(0, "ck_sn"), kRk);
    if (!shortBatch.isEmpty()) {
        if (!IsTrue(cs_kc)) return Outcome::refused(shortBatch);
        if (questions) *questions << shortBatch;
    }
    return Outcome::done();
}

}  // namespace

QString OpenReceiptQtySql(const QString& a) {
    return QStringLiteral("(coalesce(%1.jh_sl,0)-coalesce(%1.jh_rksl,0)-coalesce(%1.jh_qxsl,0))").arg(a);
}

// ---------------------------------------------------------------------- save

GoodsReceiptSaveResult SaveGoodsReceipt(const GoodsReceiptHeader& h) {
    GoodsReceiptSaveResult res;
    const Outcome o = RunAtomically([&] {
        const QString no = SettleDocNo(kRk, h.proposedNo, h.date);
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_rksp where gl_djh=? and "
                                                       "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                                        {no, CurrentOperatorName, ProgramKey()}));
        if (lines == 0) throw Refused(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！")));
        if (h.handler.isEmpty()) throw Refused(Outcome::refused(QStringLiteral("请选择经办人！")));
        if (h.warehouse.isEmpty()) throw Refused(Outcome::refused(QStringLiteral("请选择仓库！")));
        if (!mayUseWarehouse(h.warehouse)) throw Refused(Outcome::refused(notBoundText(h.warehouse)));
        res.saved = SaveDocumentHeader(kRk, no, h.date,
                                       {{QStringLiteral("ck_sn"), h.warehouse},
                                        {QStringLiteral("ghs_sn"), h.supplier},
                                        {QStringLiteral("rk_zsl"), h.totalQty},
                                        {QStringLiteral("rk_rq"), h.date},
                                        {QStringLiteral("u_sn"), h.handler},
                                        {QStringLiteral("rk_note"), h.note.trimmed()},
                                        {QStringLiteral("rk_status"), 0},
                                        {QStringLiteral("rk_checker"), QStringLiteral("")},
                                        {QStringLiteral("rk_chkrq"), QStringLiteral("")}});
        if (!IsTrue(cs_shdj)) LogGoodsCount(QStringLiteral("增加未审核入库单"), res.saved.number, lines);
    });
    res.outcome = o;
    if (!o.ok() || !IsTrue(cs_shdj)) return res;
    // Audited at once: the hook first; a refusal leaves it saved and unaudited.
    const QString hook = CheckAuditAllowed(res.saved.number, h.date);
    if (hook != QLatin1String("ok")) {
        res.notice = hook;
        return res;
    }
    const Outcome a = AuditGoodsReceipt(res.saved.id);
    res.audited = a.ok();
    if (!a.ok()) res.notice = a.text();
    return res;
}

// --------------------------------------------------------------------- audit

Outcome AuditGoodsReceipt(qint64 headerId) {
    return RunAtomically([&] { postGoodsReceipt(headerId); });
}

Outcome AuditGoodsReceipt(const QString& no) {
    return RunAtomically([&] {
        const Rows h = Sel(QStringLiteral("select id from jxc_rkd where gl_djh=? and coalesce(rk_status,0)=0 "
                                          "order by case when a_name=? then 0 else 1 end, id limit 1"),
                           {no, CurrentOperatorName});
        if (h.empty()) throw Refused(Outcome::changed(DocumentChangedText(no)));
        postGoodsReceipt(h.i(0, "id"));
    });
}

// ------------------------------------------------------------------ un-audit

Checks CheckUnauditGoodsReceipt(const QString& no) {
    Checks c;
    try {
        c.refusal = walkUnauditChecks(no, auditedHeader(no), &c.questions);
    } catch (const std::exception& e) {
        c.refusal = Outcome::failed(QString::fromUtf8(e.what()));
    }
    return c;
}

Outcome UnauditGoodsReceipt(const QString& no) {
    return RunAtomically([&] {
        const Rows h = auditedHeader(no);
        if (h.empty()) throw Refused(Outcome::changed(DocumentChangedText(no)));
        const Outcome refusal = walkUnauditChecks(no, h, nullptr);
        if (!refusal.ok()) throw Refused(refusal);
        const QString wh = h.s(0, "ck_sn");
        FlipStatus(rkTable(), h.i(0, "id"), no, 1, 0);

        const Rows r = receivedLines(no);
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            const double base = r.d(n, "rk_zsl");
            MoveGoodsStock(g, -base);
            MoveStockRow(g, wh, -base, 0, 0, r.d(n, "jh_dj"));
            Exec(QStringLiteral("update jxc_jhsp set jh_rksl=max(coalesce(jh_rksl,0)-?, 0) where id2=?"),
                 {r.d(n, "rk_sl"), r.i(n, "id2")});
            MoveRowBatch(r, n, g, wh, -base);
            // A batch row the receipt brought and took back again, with
            // nothing else to it, goes: the tables are as before.
            Exec(QStringLiteral("delete from jxc_tkc where ") + BatchKeyWhere() +
                     QStringLiteral(" and abs(coalesce(t_sl,0))<1e-9 and coalesce(t_jhrq,'')='' and t_dj is null"),
                 {g, wh, r.s(n, "t_yxq"), r.s(n, "t_ph"), r.s(n, "t_scrq")});
        }
        for (const QString& cj : receiptsOf(no)) Exec(QStringLiteral("update jxc_jhd set j_crk=0 where j_sn=?"), {cj});
        WriteLog(QStringLiteral("取消审核商品入库单：") + no);
        RefreshMonthTotals(wh, h.s(0, "rk_rq"));
    });
}

// ------------------------------------------------------------ rest cancellation

Outcome CancelReceiptRest(const QString& receiptNo, QString* returnNo) {
    if (returnNo) returnNo->clear();
    if (!HasPermission(QStringLiteral("cggl"), 7))
        return Outcome::refused(QStringLiteral("您没有审核采购退货单的权限，不能取消入库！"));
    QString made;
    const Outcome o = RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select h.j_sn, h.ck_sn, h.u_sn, h.ghs_sn, h.j_kmmc, "
                                          "(select ghs_name from jxc_ghsxx where ghs_sn=h.ghs_sn limit 1) ghs_name, "
                                          "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ck_name, "
                                          "(select u_name from jxc_user where u_sn=h.u_sn limit 1) u_name "
                                          "from jxc_jhd h where h.j_sn=? and coalesce(h.j_status,0)=1 limit 1"),
                           {receiptNo});
        if (r.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + receiptNo + QStringLiteral("，不是已审核的采购进货单！")));
        if (!mayUseWarehouse(r.s(0, "ck_sn"))) throw Refused(Outcome::refused(notBoundText(r.s(0, "ck_sn"))));
        // This run's quantities: what is open now, and nothing cancelled before.
        const Rows open = Sel(QStringLiteral("select l.id, l.id2, ") + OpenReceiptQtySql() +
                                  QStringLiteral(" q from jxc_jhsp l where l.j_sn=? and l.g_sn<>'00000000' and ") +
                                  OpenReceiptQtySql() + QStringLiteral(">0 order by l.id"),
                              {receiptNo});
        if (open.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + receiptNo + QStringLiteral("，没有未入库的商品！")));

        const QString T = Today();
        const QString wh = r.s(0, "ck_sn"), party = r.s(0, "ghs_sn"), account = r.s(0, "j_kmmc");
        const QString note = QStringLiteral("单据") + receiptNo + QStringLiteral("取消出库");
        // The header table too: a saved return may hold a number its lines do not.
        made = NextDocNoOverBoth(QStringLiteral("jxc_thd"), QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"),
                                 QStringLiteral("CT"), T);

        for (int n = 0; n < open.size(); ++n) {
            const double q = open.d(n, "q");
            Exec(QStringLiteral("update jxc_jhsp set jh_qxsl=coalesce(jh_qxsl,0)+? where id=?"), {q, open.i(n, "id")});
            Exec(QStringLiteral("insert into jxc_thsp (gl_djh, th_dj, th_sl, th_zje, g_sn, a_name, th_je, th_tax, "
                                "th_taxdj, th_taxje, th_zsl, dw_name, g_sptm, th_dzl, t_scrq, t_yxq, t_ph, id2) "
                                "select ?, jh_dj, ?, ?*jh_taxdj*jh_dzl, g_sn, a_name, ?*jh_dj*jh_dzl, jh_tax, jh_taxdj, "
                                "?*jh_dj*jh_dzl*jh_tax/100.0, case when coalesce(jh_sl,0)<>0 "
                                "then jh_zsl*1.0/jh_sl*? else ? end, dw_name, g_sptm, jh_dzl, t_scrq, t_yxq, t_ph, id2 "
                                "from jxc_jhsp where id=?"),
                 {made, q, q, q, q, q, q, open.i(n, "id")});
        }
        Exec(QStringLiteral("update jxc_jhd set j_crk=1 where j_sn=?"), {receiptNo});
        if (IsTrue(cs_zjews)) {
            const int d = cs_jews.toInt();
            Exec(QStringLiteral("update jxc_thsp set th_zje=round(th_zje+0.000000001, ?), th_je=round(th_je+0.000000001, ?), "
                                "th_taxje=round(th_taxje+0.000000001, ?) where gl_djh=?"),
                 {d, d, d, made});
        }
        const double S = ScalarNum(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_thsp where gl_djh=?"), {made});

        Exec(QStringLiteral("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_note, "
                            "a_name, th_status, th_checker, th_chkrq, th_fpno, th_fpje, th_jsfs, th_hkje, th_kmmc, th_qk) "
                            "values (?,?,?,?,?,0,?,?,?,1,?,?,'',0,1,0,?,0)"),
             {made, party, wh, T, -S, r.v(0, "u_sn"), note, CurrentOperatorName, CurrentOperatorName, T, account});

        InsertCashRow(T, made, QStringLiteral("采购退货"), 0, r.v(0, "u_name"), r.v(0, "ghs_name"), party,
                      r.v(0, "ck_name"), account, note);
        RecalcAccountBalances(account, T);
        PostPartyEntry(Side::Purchase, {.docNo = made, .date = T, .invoiceCheckDate = T, .party = party,
                                        .handler = r.v(0, "u_sn"), .account = account, .note = note,
                                        .invoiceNo = QString(), .due = -S, .paid = 0, .invoiced = 0,
                                        .settledInFull = false, .kind = QStringLiteral("CT"),
                                        .kindText = QStringLiteral("采购退货单")});

        Exec(QStringLiteral(
                 "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
                 "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
                 "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, gl_lsj, t_ph, t_yxq, t_scrq, gl_pjjj, gl_checker, gl_chkrq, "
                 "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, id2) "
                 "select 'ct', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
                 "case when l.th_zsl<>0 then l.th_je*1.0/l.th_zsl else 0 end, -l.th_zsl, -l.th_zje, 0, l.th_dzl, ?, "
                 "l.a_name, ?, ?, ?, ?, -l.th_sl, '', 0, 0, 0, 0, 0, 0, l.t_ph, l.t_yxq, l.t_scrq, g.g_pjjj, ?, ?, ?, "
                 "l.th_tax, case when l.th_zsl<>0 then l.th_zje*1.0/l.th_zsl else 0 end, -l.th_taxje, -l.th_je, l.id2 "
                 "from jxc_thsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
             {made, T, r.v(0, "u_name"), wh, r.v(0, "ck_name"), party, r.v(0, "ghs_name"), CurrentOperatorName, T, note,
              made});
        const Rows led = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_dj from jxc_goodslist where gl_djh=? "
                                            "and g_sn<>'00000000' order by id"),
                             {made});
        // Only the book quantity falls: the cancelled rest never reached the
        // shelf. Posted as a return is (its count and average), so the
        // return's un-audit takes it back exactly.
        for (int n = 0; n < led.size(); ++n)
            PassPurchaseRow(Pass::Post, led.i(n, "id"), led.s(n, "g_sn"), wh, 0, led.d(n, "gl_sl"), led.d(n, "gl_dj"), -1);
        IncEmployeePurchaseCount(r.s(0, "u_sn"));
        RefreshMonthTotals(wh, T);
        LogGoodsCount(QStringLiteral("增加采购退货单"), made, led.size());
    });
    if (o.ok() && returnNo) *returnNo = made;
    return o;
}

// ------------------------------------------------------------- whole return

QString WholeReturnRefusal(const QString& receiptNo) {
    if (!IsTrue(cs_sprk) || !hasOpenLine(receiptNo)) return {};
    return QStringLiteral("采购进货单：") + receiptNo + QStringLiteral("，还有商品没有入库，") + kNl +
           QStringLiteral("整单退货只能退回已经入库的商品，") + kNl +
           QStringLiteral("请先在“商品入库”中对该单据进行“取消入库”，然后再退货！");
}

// The shared un-audit (CheckUnaudit, UnauditDocument) routes goods receipts
// here.
static const UnauditRoute kGoodsReceiptUnaudit("RK", CheckUnauditGoodsReceipt, UnauditGoodsReceipt);
