/*
 * Describes the sales document to the shared document kit: one DocumentKind filled with captions,
 * rights, columns and callbacks, and a second set of dialogs for gifts, order import and wallet
 * payment. SaleKind() and SaleDocumentDialogs() each build their object on first use and return
 * the same one afterwards. Values assigned directly are therefore fixed from then on, while
 * settings read inside a lambda are looked up again at each call. The callbacks open their forms
 * only when invoked. The party, right and leading column helpers are separate functions so that
 * related document kinds can reuse them.
 */
#include "sales/saleskinds.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "sales/modidatexs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_import.h"
#include "sales/spxs_importdd.h"
#include "sales/spxs_sele.h"
#include "services/core/context.h"
#include "services/sales/saleaudit.h"
#include "services/sales/saleentry.h"

using namespace documents;

namespace {

using S = ui::Summary;

Right right(const char* module, int position) { return SalesRight(module, position); }

// The columns of a sales document's lines: the entry's, or a pending
// document's (with its costs and operator).
Columns lineColumns(bool pending) {
    // The head already holds pack size and unit for a pending document, so only the entry adds
    // them here.
    Columns c = SalesLineColumnsHead(pending);
    if (pending)
        c << Column{QStringLiteral("ls_cbj"), QStringLiteral("成本价"), 70, Format::Price, Shown::CostPrice}
          << Column{QStringLiteral("ls_zcb"), QStringLiteral("总成本"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum};
    else
        c << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
          << Column{QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80};
    // The text after the Shown value is the column's edit key. The loop at the end compares that
    // key, not the field name: ls_dj and ls_taxdj become editable only under cs_xgdj, while the
    // entry's dj column has no key and is left alone. The keys sl, tax and dzl get no such
    // condition.
    c << Column{QStringLiteral("ls_lsj"), QStringLiteral("零售价"), 70, Format::Price, Shown::RetailPrice}
      << Column{QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, Format::Price, Shown::SalePrice, QStringLiteral("dj")};
    // The entry puts the discount before the quantity and adds the discounted price; a pending
    // document gets ls_dzl after the tax columns and has no dj column.
    if (!pending)
        c << Column{QStringLiteral("ls_dzl"), QStringLiteral("折扣"), 56, Format::Rate, Shown::SaleDiscount,
                    QStringLiteral("dzl")}
          << Column{QStringLiteral("dj"), QStringLiteral("折后价"), 70, Format::Price, Shown::SaleDiscount};
    c << Column{QStringLiteral("ls_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, QStringLiteral("sl"), S::Sum}
      << Column{QStringLiteral("ls_tax"), QStringLiteral("税率"), 56, Format::Rate, Shown::SaleTax, QStringLiteral("tax")}
      << Column{QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, Format::Price, Shown::SaleTax,
                QStringLiteral("taxdj")};
    if (pending)
        c << Column{QStringLiteral("ls_dzl"), QStringLiteral("打折率"), 56, Format::Rate, Shown::SaleDiscount,
                    QStringLiteral("dzl")};
    c << Column{QStringLiteral("ls_je"), QStringLiteral("金额"), 80, Format::Amount, Shown::SaleTax, {}, S::Sum}
      << Column{QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, Format::Amount, Shown::SaleTax, {}, S::Sum}
      << Column{QStringLiteral("ls_zje"), QStringLiteral("总金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum};
    // The prescription registration of prescription drugs.
    const Shown rx = Shown::Prescription;
    c << Column{QStringLiteral("g_iscf"), QStringLiteral("处方药"), 50, Format::Text, rx}
      << Column{QStringLiteral("t_cfsm"), QStringLiteral("处方说明"), 80, Format::Text, rx}
      << Column{QStringLiteral("ls_xm"), QStringLiteral("顾客姓名"), 70, Format::Text, rx}
      << Column{QStringLiteral("ls_cardno"), QStringLiteral("身份证号"), 120, Format::Text, rx}
      << Column{QStringLiteral("t_cfhm"), QStringLiteral("处方号"), 80, Format::Text, rx}
      << Column{QStringLiteral("t_addr"), QStringLiteral("地址"), 100, Format::Text, rx}
      << Column{QStringLiteral("t_mobile"), QStringLiteral("手机号码"), 90, Format::Text, rx}
      << Column{QStringLiteral("t_yaoshi"), QStringLiteral("药师"), 60, Format::Text, rx};
    if (pending) {
        c << Column{QStringLiteral("t_ph"), QStringLiteral("批号"), 80}
          << Column{QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}
          << Column{QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70}
          << Column{QStringLiteral("a_name"), QStringLiteral("操作员"), 60};
    } else {
        c << Column{QStringLiteral("color_name"), QStringLiteral("批准文号"), 100}
          << Column{QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}
          << Column{QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80}
          << Column{QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70}
          << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110};
    }
    c << Column{QStringLiteral("ls_bz"), QStringLiteral("备注"), 100};
    // The price columns are edited in place only with cs_xgdj.
    for (Column& col : c)
        if (col.edits == QLatin1String("dj") || col.edits == QLatin1String("taxdj"))
            col.editWhen = [] { return IsTrue(cs_xgdj); };
    return c;
}

// "审核全部" and the audit at save of one document: its questions asked
// first ("No" passes it over), then audited as saved.
Outcome auditAsSaved(qint64 id) {
    // A refusal wins before anything is asked. The first "No" ends the questions and returns the
    // same outcome as success, so a caller working through several documents gets no error for one
    // that was passed over. With two questions answered yes and no, AuditSavedSale() is not called
    // and the document stays unaudited.
    const Checks c = CheckSaleAudit(id);
    if (c.refused()) return c.refusal;
    for (const QString& q : c.questions)
        if (!ui::Ask(q)) return Outcome::done();
    return AuditSavedSale(id);
}

// A line's editor: the gift line editor for gift lines, the sales line
// editor otherwise; the buyer's registration is the window's.
bool editLine(DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
    // The id counts in a different table depending on the mode: staged rows live in jxc_tempspxf2,
    // the others in jxc_lsxssp. Looking in the wrong one could read the marker of an unrelated
    // line.
    const QString table = m == LineEditMode::EditStaged ? QStringLiteral("jxc_tempspxf2") : QStringLiteral("jxc_lsxssp");
    // A new line has id 0, so the first test skips the query and the sales line editor opens. The
    // table name is put into the text because a bound parameter can only carry a value; the id
    // itself is bound.
    const bool gift = id > 0 && ExecScalar(QStringLiteral("select coalesce(t_zp,'') from %1 where id=?").arg(table), {id}) ==
                                    kGiftMarker;
    if (gift) return ui::ensureForm(F_Spxs_Sele2)->edit(t, m, id, goods, SaleRemembered());
    return ui::ensureForm(F_Spxs_Sele)->edit(t, m, id, goods, SaleRemembered());
}

DocumentKind sale() {
    DocumentKind k;
    k.code = QStringLiteral("XS");
    k.caption = QStringLiteral("商品销售");
    k.entryTab = QStringLiteral("商品销售");
    k.pendingTab = QStringLiteral("待审核销售单");
    DescribeCustomerParty(k);
    k.warehouseCaption = QStringLiteral("出货仓库：");
    k.dateCaption = QStringLiteral("销售日期：");
    k.freightFields = true;
    k.warehouseFollowsLines = true;  // the lines took their batches from it
    k.importMenuHidden = true;       // "导入、导出" is reached from "添加合同"'s menu
    // An SQL fragment that relies on the aliases g (goods) and l (line) in the statement around
    // it. Joining a null with || gives null, so without the coalesce calls a line lacking either
    // suffix would lose its whole name. A gift line shows its name followed by the t_zp marker.
    k.lineGoods = QStringLiteral(
        "coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,'') g_name, g.g_jm, g.g_jj, g.gg_name, "
        "g.color_name, g.g_sccs, g.g_kc, g.g_bz, g.g_bzq, g.g_yjlx, g.g_tym, g.g_iscf");
    k.printKind = QStringLiteral("spxs");
    k.printLines = QStringLiteral("XS");
    // Asked at each call, so a changed SaleTemplateName takes effect without rebuilding the kind;
    // spxs.fr3 is the fallback when it is empty.
    k.templateName = [] { return SaleTemplateName.isEmpty() ? QStringLiteral("spxs.fr3") : SaleTemplateName; };
    k.styleFamily = QStringLiteral("spxs");
    k.chooseStyle = [] { return IsTrue(cs_cs010); };
    // This right is given by a test function in place of a module and position, as are addNewGoods
    // and changeDate below.
    k.viewAmounts = Right{{}, 0, [] { return MayViewSalePrice; }};
    k.addGoods = right("xsgl", 1);
    k.addNewGoods = Right{{}, 0, [] { return false; }};  // "新商品添加(F9)" is not offered on a sale
    k.addPendingGoods = right("xsgl", 18);
    k.audit = right("xsgl", 7);
    k.deletePending = right("xsgl", 19);
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    k.lineColumns = lineColumns(false);
    k.pendingLineColumns = lineColumns(true);
    // The trailing functions tie the freight, packing and payment-way columns to cs_kddy, the
    // contract number to cs_ht and the original number to cs_ysdh. As functions they follow the
    // settings even though the list is built once.
    k.pendingColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("ls_yfje"), QStringLiteral("应收金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("ls_sfje"), QStringLiteral("实收金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("ls_yhje"), QStringLiteral("优惠金额"), 70, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("ls_kmmc"), QStringLiteral("结算方式"), 70},
        {QStringLiteral("ls_yf"), QStringLiteral("运费"), 60, Format::Amount, Shown::Always, {}, S::Sum,
         [] { return IsTrue(cs_kddy); }},
        {QStringLiteral("ls_bzf"), QStringLiteral("包装费"), 60, Format::Amount, Shown::Always, {}, S::Sum,
         [] { return IsTrue(cs_kddy); }},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 80, Format::Text, Shown::Always, {}, S::None,
         [] { return IsTrue(cs_kddy); }},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 70, Format::Text, Shown::Always, {}, S::None,
         [] { return IsTrue(cs_ht); }},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("gl_djh2"), QStringLiteral("原始单号"), 90, Format::Text, Shown::Always, {}, S::None,
         [] { return IsTrue(cs_ysdh); }},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 120},
    };
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral("说明：“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。"
                                         "“已审核”的单据会影响帐务，且不允许修改。");
    k.texts.listReportTitle = QStringLiteral("销售审核单据清单");
    k.texts.dueCaption = QStringLiteral("应收金额：");
    k.texts.paidCaption = QStringLiteral("实收金额：");
    k.texts.addCaption = QStringLiteral("商品添加(F2)");
    k.texts.importLines = QStringLiteral("从Excel导入商品销售单(&E)");
    k.texts.exportLines = QStringLiteral("导出商品销售单到Excel(&X)");
    k.texts.menuAdd = QStringLiteral("增加商品(&V)");
    k.texts.menuModify = QStringLiteral("修改商品(&W)");
    k.texts.menuDelete = QStringLiteral("删除商品(&X)");
    k.texts.menuModifyFirst = true;
    k.texts.menuPrint = QStringLiteral("打印单据(&Y)");
    k.texts.menuPrintItem = QStringLiteral("打印单据(&X)");
    k.texts.menuPreview = QStringLiteral("预览单据(&Z)");
    k.texts.accountCaption = QStringLiteral("同时选择收款账户：");
    k.texts.headerWarehouseCaption = QStringLiteral("出货仓库：");
    // The setting is compared as text, so only an exact "0" turns this on; an empty value does
    // not.
    k.paidFollowsDue = [] { return cs_xsje == QLatin1String("0"); };
    k.auditSaved = auditAsSaved;
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Spxs_Add)->pick(t, SaleRemembered()); };
    k.editLine = editLine;
    k.confirmAudit = [](const DocTarget& t) { return ui::ensureForm(F_Spxs_Check)->confirm(t); };
    // SaleKind() may be called here because the lambda runs later. Calling it directly while
    // sale() is still building would re-enter the initialization of its static object, which is
    // undefined behaviour.
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_ModiDateXs)->change(SaleKind(), t); };
    k.importLines = [](DocTarget& t) { return ui::ensureForm(F_Spxs_Import)->importInto(t); };
    k.deleteDocument = [](const DocTarget& t) { return DeletePendingSale(t.headerId); };
    k.deletePendingLine = [](const DocTarget& t, qint64 lineId, bool* gone) {
        return DeletePendingSaleLine(t.headerId, lineId, gone);
    };
    return k;
}

SaleDialogs dialogs() {
    SaleDialogs d;
    d.pickGifts = [](DocTarget& t) { return ui::ensureForm(F_Spxs_Add2)->pick(t, SaleRemembered()); };
    d.importOrders = [](DocTarget& t) { return ui::ensureForm(F_Spxs_ImportDD)->importInto(t); };
    d.walletPayment = [](const DocTarget& t, const QString& amount) {
        // The dialog answers the amount received, and only once it was.
        QVariant paid;
        // The arguments are the document type and a list of number and amount, in that order. If
        // the dialog leaves paid untouched it stays an invalid QVariant, and its text is empty,
        // which is how the caller learns that nothing was received.
        forms::OpenForm(QStringLiteral("TF_Wxfk"), QStringLiteral("微信收款"), {},
                        {QStringLiteral("spxs"), QStringList{t.number, amount}}, &paid);
        return paid.toString();
    };
    return d;
}

}  // namespace

// Sets only the customer, handler and settlement fields and leaves the rest of the kind as it was.
// Call it before a kind's own adjustments, since it overwrites whatever these fields held.
void DescribeCustomerParty(DocumentKind& k) {
    k.partyCaption = QStringLiteral("客户");
    k.partyTable = QStringLiteral("jxc_khxx");
    k.partyKey = QStringLiteral("kh_sn");
    k.partyName = QStringLiteral("kh_name");
    k.handlerFlag = QStringLiteral("u_xs");
    k.settlementKind = QStringLiteral("xs");
}

Right SalesRight(const char* module, int position) { return Right{QString::fromLatin1(module), position}; }

Columns SalesLineColumnsHead(bool pending) {
    Columns c;
    // The row count sits on one column only: the code for a pending document, the name for the
    // entry.
    c << Column{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80, Format::Text, Shown::Always, {},
                pending ? ui::Summary::Count : ui::Summary::None}
      << Column{QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {},
                pending ? ui::Summary::None : ui::Summary::Count};
    if (pending)
        c << Column{QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80}
          << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44};
    return c;
}

// The local static is built at the first call, so it does not depend on the order in which global
// objects of different source files are initialized. The registrar below is given the function's
// address, not a finished kind.
const DocumentKind& SaleKind() {
    static const DocumentKind k = sale();
    return k;
}

// Queries of other subsystems print sales by their number.
static const documents::KindRegistrar saleKindRegistrar(QStringLiteral("XS"), &SaleKind);

// The reference stays valid for the rest of the program, so callers may keep it.
const SaleDialogs& SaleDocumentDialogs() {
    static const SaleDialogs d = dialogs();
    return d;
}
