/*
 * Builds the five document kinds of purchasing: receipt (CJ), order (CD), return (CT), plan (CP)
 * and warehouse receipt (RK). A kind is a table of captions, rights, columns and lambdas that the
 * document kit works from; the lambdas pass each action on to a form or a posting service. Order,
 * return and plan start as copies of the receipt and replace what differs, so a change to the
 * receipt reaches them too unless they override it; the warehouse receipt starts empty. Each kind
 * is built once, on the first call of its accessor, so settings and rights that may change later
 * are read inside lambdas.
 */
#include "purchasing/purchasekinds.h"

#include "documents/auditconfirm.h"
#include "documents/headerchange.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_pic.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/cgplan.h"
#include "purchasing/cgplan_add.h"
#include "purchasing/cgplan_sele.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/modidatejh.h"
#include "purchasing/purchaseimports.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchaseplan.h"
#include "services/purchasing/purchasereceipt.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"

#include <algorithm>

using namespace documents;

namespace {

using S = ui::Summary;

// The lines of a purchase document as its grids show them; `p` is the
// value columns' prefix (jh_ or th_).
Columns purchaseLineColumns(const QString& p, bool pending) {
    // With the prefix th_, the quantity field becomes th_sl while its column also carries the
    // plain name sl, which stays the same whatever the prefix. The discounted price is the
    // exception among the value columns: its field is dj, without a prefix.
    Columns c;
    // The document number must stay first on pending lists: order, return and plan rename it
    // through index 0. The name j_sn fits the receipt only.
    if (pending) c << Column{pending ? QStringLiteral("j_sn") : QString(), QStringLiteral("单据号"), 110};
    c << Column{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80}
      << Column{QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, S::Count}
      << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
      << Column{QStringLiteral("gg_name"), pending ? QStringLiteral("规格型号") : QStringLiteral("产品规格"), 80}
      << Column{p + QStringLiteral("dj"), QStringLiteral("单价"), 70, Format::Price, Shown::CostPrice, QStringLiteral("dj")}
      << Column{p + QStringLiteral("sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, QStringLiteral("sl"), S::Sum}
      << Column{p + QStringLiteral("tax"), QStringLiteral("税率"), 56, Format::Rate, Shown::Tax, QStringLiteral("tax")}
      << Column{p + QStringLiteral("taxdj"), QStringLiteral("含税单价"), 70, Format::Price, Shown::Tax, QStringLiteral("taxdj")}
      << Column{p + QStringLiteral("dzl"), QStringLiteral("折扣"), 56, Format::Rate, Shown::Discount, QStringLiteral("dzl")}
      << Column{QStringLiteral("dj"), QStringLiteral("折后价"), 70, Format::Price, Shown::Discount}
      << Column{p + QStringLiteral("je"), QStringLiteral("金额"), 80, Format::Amount, Shown::Tax, {}, S::Sum}
      << Column{p + QStringLiteral("taxje"), QStringLiteral("税额"), 70, Format::Amount, Shown::Tax, {}, S::Sum}
      << Column{p + QStringLiteral("zje"), QStringLiteral("总金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum};
    // Entry and pending lists differ by more than captions: the approval number and the
    // manufacturer appear only while entering, the document number and the operator only on the
    // pending page.
    if (!pending) c << Column{QStringLiteral("color_name"), QStringLiteral("批准文号"), 100};
    c << Column{QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}
      << Column{QStringLiteral("t_ph"), pending ? QStringLiteral("批号") : QStringLiteral("产品批号"), 80}
      << Column{QStringLiteral("t_yxq"), pending ? QStringLiteral("有效期") : QStringLiteral("有效期至"), 70};
    if (pending) c << Column{QStringLiteral("a_name"), QStringLiteral("操作员"), 60};
    else c << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110};
    c << Column{p + QStringLiteral("bz"), QStringLiteral("备注"), 100};
    return c;
}

// Names a right by module and position. Rights that hang on a flag instead are written as
// Right{{}, 0, test}, with the test read when the right is asked for.
Right purchaseRight(const char* module, int position) { return Right{QString::fromLatin1(module), position}; }

// The columns `fields` of a list are shown only while `setting` is on.
void shownWith(Columns& columns, std::initializer_list<const char*> fields, const QString* setting) {
    // The lambda holds the pointer, not the setting's text, so the setting is read each time the
    // column is tested. The QString must therefore outlive the kind, which itself lives until the
    // program ends; the callers pass cs_ settings. A field name that is not in the list is passed
    // over silently, so a misspelt one leaves its column without a condition.
    for (Column& c : columns)
        for (const char* f : fields)
            if (c.field == QLatin1String(f)) c.when = [setting] { return IsTrue(*setting); };
}

DocumentKind goodsReceiptKindDef() {
    // This is the purchase receipt, CJ, behind PurchaseReceiptKind(); GoodsReceiptKind() returns
    // RK, built by goodsReceipt() below. Order, return and plan copy the result, so anything added
    // here that does not suit them has to be overridden or cleared there, as takePhotos is.
    DocumentKind k;
    k.code = QStringLiteral("CJ");
    k.caption = QStringLiteral("采购进货");
    k.entryTab = QStringLiteral("采购进货");
    k.pendingTab = QStringLiteral("待审核采购单");
    k.partyCaption = QStringLiteral("供货商");
    k.warehouseCaption = QStringLiteral("收货仓库：");
    k.dateCaption = QStringLiteral("收货日期：");
    k.freightFields = true;
    k.printKind = QStringLiteral("cgjh");
    k.printLines = QStringLiteral("CJ");
    // A lambda rather than the name itself: the kind is built once, and a stored copy would keep
    // the template name of that moment.
    k.templateName = [] { return PurchaseTemplateName; };
    k.styleFamily = QStringLiteral("cgjh");
    k.chooseStyle = [] { return IsTrue(cs_cs011); };
    k.addGoods = purchaseRight("cggl", 1);
    k.addNewGoods = purchaseRight("cggl", 18);
    k.partyAddCaption = QStringLiteral("添加(F8)");
    k.editParties = purchaseRight("qtcz", 2);
    k.addPendingGoods = purchaseRight("cggl", 16);
    k.audit = purchaseRight("cggl", 6);
    k.deletePending = purchaseRight("cggl", 17);
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    k.lineColumns = purchaseLineColumns(QStringLiteral("jh_"), false);
    k.pendingLineColumns = purchaseLineColumns(QStringLiteral("jh_"), true);
    k.pendingColumns = {
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("j_yhje"), QStringLiteral("优惠金额"), 70, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("j_kmmc"), QStringLiteral("结算方式"), 70},
        {QStringLiteral("j_yf"), QStringLiteral("运费"), 60, Format::Amount, Shown::Always, {}, S::Sum},
        {QStringLiteral("j_bzf"), QStringLiteral("包装费"), 60, Format::Amount, Shown::Always, {}, S::Sum},
        {QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 80},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("j_sn2"), QStringLiteral("原始单号"), 90},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 120},
    };
    // The conditions are attached to columns already in the list, so these calls must follow the
    // assignment above. Freight, packing and their payment method hang together on cs_kddy, the
    // contract number on cs_ht and the original number on cs_ysdh.
    shownWith(k.pendingColumns, {"j_yf", "j_bzf", "j_yffs"}, &cs_kddy);
    shownWith(k.pendingColumns, {"ht_sn"}, &cs_ht);
    shownWith(k.pendingColumns, {"j_sn2"}, &cs_ysdh);
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
        "购单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
        "的单据不允许再修改，“待审核”的允许修改。");
    k.texts.listReportTitle = QStringLiteral("采购审核单据清单");
    // Takes just the id of a saved document and audits it without a form, where confirmAudit below
    // goes through the confirmation form for the document the user is on.
    k.auditSaved = [](qint64 id) { return AuditSavedReceipt(id); };
    // The form is asked for inside the lambda, when the action runs, so building the kind opens or
    // creates no window.
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Cgjh_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Cgjh_Sele)->edit(t, m, id, g);
    };
    k.confirmAudit = [](const DocTarget& t) { return ui::ensureForm(F_Cgjh_Check)->confirm(t); };
    // k is a local that is gone by the time this runs, so the finished kind is fetched through its
    // accessor. Each copy of this description must replace the lambda, or its header change would
    // be carried out as that of a receipt. The accessor must not be called while the kind is being
    // built, since that would re-enter the initialisation of its static.
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_ModiDateJh)->change(PurchaseReceiptKind(), t); };
    k.takePhotos = [](const QString& no) { ui::ensureForm(F_Cgjh_Pic)->takePhotos(no); };
    k.importLines = [](DocTarget& t) { return ui::ensureForm(F_Cgjh_Import)->importInto(t); };
    return k;
}

// The purchase order and return: what their forms (the next step) build on.
DocumentKind purchaseOrderKindDef() {
    // What is not set below stays as on the receipt: the rights to add new goods, to edit
    // suppliers and to add to a pending document, the change of date, the entry columns with their
    // jh_ fields and the pending note.
    DocumentKind k = goodsReceiptKindDef();
    k.code = QStringLiteral("CD");
    k.caption = QStringLiteral("采购计划单");
    k.entryTab = QStringLiteral("采购计划单");
    k.pendingTab = QStringLiteral("待审核采购计划单");
    k.dateCaption = QStringLiteral("订购日期：");
    k.freightFields = false;
    k.printKind = QStringLiteral("cgd");
    k.printLines = QStringLiteral("CD");
    // Chosen at each call by the right to see cost prices: cgd.fr3 with it, cgd2.fr3 without.
    k.templateName = [] { return MayViewCostPrice ? QStringLiteral("cgd.fr3") : QStringLiteral("cgd2.fr3"); };
    // The receipt's style family and the test that offers a choice go together; leaving either
    // would carry the receipt's print styles over to orders.
    k.styleFamily.clear();
    k.chooseStyle = {};
    k.addGoods = purchaseRight("cggl", 13);
    k.audit = purchaseRight("cggl", 14);
    k.deletePending = purchaseRight("cggl", 15);
    k.partyAddCaption = QStringLiteral("添加供货商(F8)");
    k.cutBarcodeAtComma = true;
    // Index 0 is the number column that purchaseLineColumns puts first on pending lists. Orders
    // keep their number in gl_djh, not j_sn.
    k.pendingLineColumns[0].field = QStringLiteral("gl_djh");
    k.pendingColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("gl_djh2"), QStringLiteral("原始单号"), 90},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 120},
    };
    // The new list replaced the receipt's columns along with their conditions, so the original
    // number, here gl_djh2, has to be tied to cs_ysdh again.
    shownWith(k.pendingColumns, {"gl_djh2"}, &cs_ysdh);
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购订单查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单，可以在“待审核\r\n\r\n"
        "采购订单”面板中，进行修改及审核操作！");
    k.texts.listReportTitle = QStringLiteral("采购计划单清单");
    // An order's audit only sets its status and opens its lines for receipts.
    k.auditSaved = [](qint64 id) { return AuditPurchaseOrder(id); };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Cgd_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Cgd_Sele)->edit(t, m, id, g);
    };
    // Returns true only once the order is audited. A declined question and a refusal by the
    // service both give false, but the refusal has been shown to the user by then, so the caller
    // need not report it.
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(QStringLiteral("您确认审核当前单据吗？"))) return false;
        const Outcome o = AuditPurchaseOrder(t.headerId);
        if (!o.ok()) ShowOutcome(o);
        return o.ok();
    };
    k.invoiceFields = false;
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_Cgd_Modi)->change(PurchaseOrderKind(), t); };
    // Emptied because the copied lambda would open the receipt's photo form with an order's
    // number.
    k.takePhotos = {};
    k.importLines = [](DocTarget& t) { return ui::ensureForm(F_Cgd_Import)->importInto(t); };
    return k;
}

DocumentKind returnKind() {
    // The supplier and new-goods rights and the change of date stay as copied from the receipt.
    // Rights, texts and actions that would treat the document as a receipt are replaced or cleared
    // below.
    DocumentKind k = goodsReceiptKindDef();
    k.code = QStringLiteral("CT");
    k.caption = QStringLiteral("采购退货");
    k.entryTab = QStringLiteral("采购退货");
    k.pendingTab = QStringLiteral("待审核退货单");
    k.warehouseCaption = QStringLiteral("退货仓库：");
    k.dateCaption = QStringLiteral("退货日期：");
    k.freightFields = false;
    k.printKind = QStringLiteral("cgth");
    k.printLines = QStringLiteral("CT");
    k.templateName = [] { return PurchaseReturnTemplateName; };
    k.styleFamily.clear();
    k.chooseStyle = {};
    // Adding to a new return, adding to a pending one and deleting a pending one all rest on the
    // same right, position 2; only the audit has its own, position 7.
    k.addGoods = purchaseRight("cggl", 2);
    k.addPendingGoods = purchaseRight("cggl", 2);
    k.audit = purchaseRight("cggl", 7);
    k.deletePending = purchaseRight("cggl", 2);  // with the right to add
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("审核单据(&W)")},
                        {ListAction::View, QStringLiteral("查看单据(&X)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Y)")},
                        {ListAction::ChangeDate, QStringLiteral("更改日期(&Z)")},
                        {ListAction::Export, QStringLiteral("导出Excel表(&E)")}};
    // The lines left the chosen warehouse's batches for the chosen supplier:
    // both stay while the return has lines. The supplier panel modifies, it
    // adds none.
    k.warehouseFollowsLines = true;
    k.partyFollowsLines = true;
    k.partyAddCaption.clear();
    // Both lists are rebuilt rather than patched, because every prefixed value field changes: the
    // copied ones still read jh_dj and jh_sl, where a return has th_dj and th_sl.
    k.lineColumns = purchaseLineColumns(QStringLiteral("th_"), false);
    k.pendingLineColumns = purchaseLineColumns(QStringLiteral("th_"), true);
    k.pendingLineColumns[0].field = QStringLiteral("gl_djh");
    k.pendingColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("th_thrq"), QStringLiteral("退货日期"), 80},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("th_yfje"), QStringLiteral("应收金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("th_sfje"), QStringLiteral("实收金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("th_note"), QStringLiteral("备注"), 120},
    };
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
        "退货单”面板中，进行修改及审核操作！");
    k.texts.listReportTitle = QStringLiteral("采购退货审核单据清单");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的退货单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
        "的单据不允许再修改，“待审核”的允许修改。");
    // On a return the supplier owes the money, so the captions speak of amounts receivable and
    // received, like th_yfje and th_sfje in the list above.
    k.texts.dueCaption = QStringLiteral("应收金额：");
    k.texts.paidCaption = QStringLiteral("实收金额：");
    // "审核全部": each return as saved, after its batch question (cs_kc on) or refusal.
    k.auditSaved = [](qint64 id) {
        const QString shortage = CheckReturnAudit(id).question;
        // An empty question means the batches suffice and the audit goes straight ahead. Otherwise
        // cs_kc decides: off, the question's text comes back as the refusal; on, the user is
        // asked.
        if (!shortage.isEmpty()) {
            if (!IsTrue(cs_kc)) return Outcome::refused(shortage);
            // Declining ends with done, not refused: AuditPurchaseReturn is not called for this
            // return, and the caller has no failure to report for it.
            if (!ui::Ask(shortage)) return Outcome::done();
        }
        return AuditPurchaseReturn(id);
    };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Cgth_Add)->pick(t); };
    // A scanned goods is returned out of its batch that expires first; below
    // one unit in the warehouse it is refused (cs_kc off) or asked about.
    k.scanLine = [](DocTarget& t, const QString& code, bool refuseDuplicate) {
        ScanResult r;
        const QString goods = FindGoodsByBarcode(code);
        // A code that matches no goods skips the stock test and is left for ScanBarcode to answer.
        // The limit is one whole unit: a stock of 0.5 is refused or asked about, a stock of 1
        // passes.
        if (!goods.isEmpty() && GetStockQty(t.warehouse, goods).toDouble() < 1) {
            if (!IsTrue(cs_kc)) {
                r.outcome = Outcome::refused(QStringLiteral("库存数量小于退货数量，不能退货！"));
                r.clearCode = true;
                return r;
            }
            // A declined question returns before ScanBarcode, so the scan adds no line; clearCode
            // is set only on the refusal above.
            if (!ui::Ask(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"))) return r;
        }
        // The number is passed by address, so a number set by the scan lands in the caller's
        // target. The warehouse goes along because a return takes its goods out of that
        // warehouse's batches.
        return ScanBarcode(t.kind, &t.number, t.date, code, refuseDuplicate, t.warehouse);
    };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Cgth_Sele)->edit(t, m, id, g);
    };
    k.confirmAudit = [](const DocTarget& t) { return ui::ensureForm(F_Cgth_Check)->confirm(t); };
    // The dialog is the one receipts use. The kind passed here is what sets them apart: its code
    // CT switches on the stock tests of TF_ModiDateJh::checkChange.
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_ModiDateJh)->change(PurchaseReturnKind(), t); };
    // Returns have no photographs and no workbook import. Left as copied, these two would open the
    // receipt's photo form and write receipt lines.
    k.takePhotos = {};
    k.importLines = {};
    return k;
}

// The plan: no freight, no payment, no photographs, nothing posted; its
// pending page audits with a plain question and re-dates under its number.
DocumentKind plan() {
    // The supplier right, the goods picture of the receipt's columns and its save questions carry
    // over; the steps that post, take payment or open receipt forms are replaced or emptied below.
    DocumentKind k = goodsReceiptKindDef();
    k.code = QStringLiteral("CP");
    k.caption = QStringLiteral("采购计划");
    k.entryTab = QStringLiteral("采购计划单");
    k.pendingTab = QStringLiteral("待审核采购计划");
    k.warehouseCaption = QStringLiteral("仓库：");
    k.dateCaption = QStringLiteral("计划日期：");
    k.freightFields = false;
    k.paidFields = false;
    k.oneLinePerGoods = true;
    k.printKind = QStringLiteral("cgplan");
    k.printLines = QStringLiteral("CP");
    k.templateName = [] { return QStringLiteral("cgplan.fr3"); };
    k.styleFamily.clear();
    k.chooseStyle = {};
    k.addGoods = purchaseRight("cggl", 13);
    // A test that always fails, so no user can create new goods from a plan, whatever rights they
    // hold.
    k.addNewGoods = Right{{}, 0, [] { return false; }};
    k.addPendingGoods = purchaseRight("cggl", 14);
    k.partyAddCaption.clear();
    k.partyModifyCaption.clear();
    k.audit = purchaseRight("cggl", 14);
    k.deletePending = purchaseRight("cggl", 14);
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    // Plan lines carry no lot, dates or note.
    const auto withoutLots = [](Columns c) {
        // remove_if moves the kept columns to the front in their old order and erase cuts off the
        // rest. Each list of 19 columns loses four, t_scrq, t_ph, t_yxq and cp_bz, and keeps 15.
        // The note is matched by its full name, so this works only for lists built with the prefix
        // cp_.
        c.erase(std::remove_if(c.begin(), c.end(),
                               [](const Column& x) {
                                   return x.field.startsWith(QLatin1String("t_")) || x.field == QLatin1String("cp_bz");
                               }),
                c.end());
        return c;
    };
    k.lineColumns = withoutLots(purchaseLineColumns(QStringLiteral("cp_"), false));
    Columns pendingLines = withoutLots(purchaseLineColumns(QStringLiteral("cp_"), true));
    // The number column is still at index 0, because the filter neither drops it nor changes the
    // order.
    pendingLines[0].field = QStringLiteral("gl_djh");
    k.pendingLineColumns = pendingLines;
    k.pendingColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("cp_rq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("cp_yfje"), QStringLiteral("订单金额"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum},
        {QStringLiteral("cp_kmmc"), QStringLiteral("付款方式"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("cp_note"), QStringLiteral("备注"), 120},
    };
    k.texts.saveAuditQuestion = goodsReceiptKindDef().texts.saveAuditQuestion;
    k.texts.saveQuestion = goodsReceiptKindDef().texts.saveQuestion;
    k.texts.pendingNote = QStringLiteral("说明：“待审核”的采购计划审核后才能作为采购的依据。“已审核”状态的计划不允许再修改，"
                                         "“待审核”的允许修改。");
    k.texts.listReportTitle = QStringLiteral("待审核采购订单");
    k.texts.dueCaption = QStringLiteral("订单金额：");
    k.texts.addCaption = QStringLiteral("商品添加(F2)");
    k.texts.noLines = QStringLiteral("单据中没有业务发生！");
    k.auditSaved = [](qint64 id) { return AuditPurchasePlan(id); };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Cgplan_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Cgplan_Sele)->edit(t, m, id, g);
    };
    // One plan audited after a plain question: there is nothing to confirm.
    k.confirmAudit = [](const DocTarget& t) {
        // As with orders, true means the plan has been audited; declining and a refusal, shown
        // first, both give false.
        if (!ui::Ask(QStringLiteral("您的操作将审核当前选中的单据，确认吗？"))) return false;
        const Outcome o = AuditPurchasePlan(t.headerId);
        if (!o.ok()) ShowOutcome(o);
        return o.ok();
    };
    // Takes the place of the copied lambda, which would open the receipt's header dialog.
    k.changeHeader = [](DocTarget& t) { return ChangePlanDate(t); };  // the number stays
    k.takePhotos = {};
    k.importLines = {};
    return k;
}

// The goods receipt: lines of audited purchase receipts received into one
// warehouse, quantities only; no payment, no new goods, no re-dating.
DocumentKind goodsReceipt() {
    // Starts from an empty kind, not from the receipt, so nothing carries over: changeHeader,
    // takePhotos, importLines and editParties are not assigned here and keep the defaults of
    // DocumentKind.
    DocumentKind k;
    k.code = QStringLiteral("RK");
    k.caption = QStringLiteral("商品入库");
    k.entryTab = QStringLiteral("商品入库");
    k.pendingTab = QStringLiteral("待审核入库单");
    k.partyCaption = QStringLiteral("供货商");
    k.warehouseCaption = QStringLiteral("收货仓库：");
    k.dateCaption = QStringLiteral("收货日期：");
    k.paidFields = false;
    k.printKind = QStringLiteral("cgrk");
    k.printLines = QStringLiteral("RK");
    k.templateName = [] { return QStringLiteral("cgrk.fr3"); };
    // One right whose test always fails, used both for adding new goods and for changing the date.
    const Right never{{}, 0, [] { return false; }};
    k.addGoods = purchaseRight("cggl", 8);
    k.addNewGoods = never;
    k.addPendingGoods = purchaseRight("cggl", 8);
    k.audit = purchaseRight("cggl", 9);
    k.deletePending = purchaseRight("cggl", 8);
    k.changeDate = never;
    // Has no entry for changing the date, in step with changeDate above; printing is offered
    // instead.
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("单据审核(&W)")},
                        {ListAction::View, QStringLiteral("查看单据(&X)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Y)")},
                        {ListAction::Export, QStringLiteral("导出Excel表(&E)")},
                        {ListAction::Print, QStringLiteral("打印(&Z)")}};
    // The lines are purchase-receipt lines of the warehouse: warehouse and
    // supplier stay while there are lines; a supplier is not required. The
    // supplier panel only picks.
    k.warehouseFollowsLines = true;
    k.partyFollowsLines = true;
    k.partyRequired = false;
    k.partyAddCaption.clear();
    k.partyModifyCaption.clear();
    k.cutBarcodeAtComma = true;
    // Shared by both line lists so that field, format and sum stay alike; the pending list changes
    // only the caption, on a copy.
    const Column qty{QStringLiteral("rk_sl"), QStringLiteral("入库数量"), 70, Format::Qty, Shown::Always, {}, S::Sum};
    // The positions matter: the pending list below picks its columns out of this one by index. In
    // these lists j_sn is the purchase receipt a line comes from, while gl_djh is the number of
    // the warehouse receipt itself.
    k.lineColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
        qty,
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 110},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80},
        {QStringLiteral("t_ph"), QStringLiteral("批号"), 80},
        {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 80},
    };
    Column pendingQty = qty;
    pendingQty.caption = QStringLiteral("数量");
    // Reorders the entry columns by index: goods number, name, specification (3), approval number
    // (4), then unit (2). Inserting a column above index 6 of lineColumns shifts these picks and
    // the cut in the next statement.
    k.pendingLineColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110},
        k.lineColumns[0], k.lineColumns[1], k.lineColumns[3], k.lineColumns[4], k.lineColumns[2], pendingQty,
    };
    // Index 5 is the entry list's quantity, already replaced by pendingQty, so the copy resumes at
    // 6 and appends five columns, from j_sn to t_jhrq, for twelve in all.
    k.pendingLineColumns += k.lineColumns.mid(6);
    k.pendingColumns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 130, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110},
        {QStringLiteral("rk_rq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("ck_name"), QStringLiteral("仓库"), 80},
        {QStringLiteral("rk_zsl"), QStringLiteral("入库数量"), 70, Format::Qty, Shown::Always, {}, S::Sum},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("rk_note"), QStringLiteral("备注"), 120},
    };
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
        "入库单”面板中，进行修改及审核操作！");
    k.texts.listReportTitle = QStringLiteral("待审核入库单");
    // With paidFields off there is no amount due, and the caption names the received quantity
    // instead.
    k.texts.dueCaption = QStringLiteral("入库数量：");
    k.texts.handlerCaption = QStringLiteral("经  办  人：");
    k.texts.noteCaption = QStringLiteral("备         注：");
    k.texts.addCaption = QStringLiteral("商品添加(F2)");
    k.auditSaved = [](qint64 id) { return AuditGoodsReceipt(id); };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Cgrk_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Cgrk_Sele)->edit(t, m, id, g);
    };
    // The same contract as the other plain confirmations: false when declined or refused, true
    // only after AuditGoodsReceipt succeeded.
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        const Outcome o = AuditGoodsReceipt(t.headerId);
        if (!o.ok()) ShowOutcome(o);
        return o.ok();
    };
    // The duplicate flag is left unnamed because ScanReceiptBarcode takes none. The number goes by
    // address so that the scan can fill it in.
    k.scanLine = [](DocTarget& t, const QString& code, bool) {
        return ScanReceiptBarcode(code, t.warehouse, &t.number, t.date);
    };
    return k;
}

}  // namespace

const DocumentKind& GoodsReceiptKind() {
    // A function-local static: built on the first call, one time even with several threads, and at
    // the same address until the program ends, so callers may keep the reference. The other
    // accessors work the same way.
    static const DocumentKind k = goodsReceipt();
    return k;
}

const DocumentKind& PurchasePlanKind() {
    static const DocumentKind k = plan();
    return k;
}

const DocumentKind& PurchaseReceiptKind() {
    // Order, return and plan call the builder for copies of their own, so they do not depend on
    // this static or on which accessor is called first.
    static const DocumentKind k = goodsReceiptKindDef();
    return k;
}
const DocumentKind& PurchaseOrderKind() {
    static const DocumentKind k = purchaseOrderKindDef();
    return k;
}
const DocumentKind& PurchaseReturnKind() {
    static const DocumentKind k = returnKind();
    return k;
}
