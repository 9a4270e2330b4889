/*
 * Defines the goods issue document (CK), which issues lines of sales from a warehouse, as three
 * descriptions handed to shared base forms. goodsIssue() describes the entry and the pending list,
 * describe() the query page, and spckWindow() the window with its list of sales still to be
 * issued. The window and the query page are both constructed with GoodsIssueStep() and the single
 * GoodsIssueKind() object, which keeps them on the same document type. Auditing goes from the
 * user's question through CheckAuditAllowed() to AuditGoodsIssue(). Beyond the descriptions, the
 * window only adds customer details to the print variables.
 */
#include "sales/spck.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "sales/saleskinds.h"
#include "sales/spck_add.h"
#include "sales/spck_sele.h"
#include "services/core/context.h"
#include "services/sales/goodsissue.h"

TF_Spck* F_Spck = nullptr;
REGISTER_FORM(TF_Spck, F_Spck);

using documents::Column;
using documents::Columns;
using documents::DocTarget;
using documents::DocumentKind;
using documents::Format;
using documents::LineEditMode;
using documents::Shown;

namespace {

// Decodes the literal as UTF-8, so the Chinese captions must be stored in that encoding; a Latin-1
// conversion would garble them.
QString spckS(const char* s) { return QString::fromUtf8(s); }
using SpckSum = ui::Summary;

// The goods issue: lines of audited sales issued from one warehouse,
// quantities only; no payment, no new goods, no re-dating.
DocumentKind goodsIssue() {
    DocumentKind k;
    k.code = spckS("CK");
    k.caption = spckS("商品出库");
    k.entryTab = spckS("商品出库");
    k.pendingTab = spckS("待审核出库单");
    // Must come before the party settings further down, which adapt the shared customer
    // description to a document that does not require one.
    DescribeCustomerParty(k);
    k.warehouseCaption = spckS("出货仓库：");
    k.dateCaption = spckS("收货日期：");
    k.paidFields = false;
    k.printKind = spckS("spck");
    k.printLines = spckS("CK");
    k.templateName = [] { return QStringLiteral("spck.fr3"); };
    // A right whose test always answers no; it switches off both new goods and re-dating.
    const documents::Right never{{}, 0, [] { return false; }};
    // Adding goods, adding to a pending document and deleting a pending one share position 6, so
    // granting one grants all three. Auditing has its own position, 9.
    k.addGoods = SalesRight("xsgl", 6);
    k.addNewGoods = never;
    k.addPendingGoods = SalesRight("xsgl", 6);
    k.audit = SalesRight("xsgl", 9);
    k.deletePending = SalesRight("xsgl", 6);
    k.changeDate = never;
    using documents::ListAction;
    k.texts.listMenu = {{ListAction::Audit, spckS("单据审核(&W)")},
                        {ListAction::View, spckS("查看单据(&X)")},
                        {ListAction::Delete, spckS("删除单据(&Y)")},
                        {ListAction::Export, spckS("导出Excel表(&E)")},
                        {ListAction::Print, spckS("打印(&Z)")}};
    // The lines are sales lines of the warehouse: the warehouse stays while
    // there are lines; the customer panel only picks.
    k.warehouseFollowsLines = true;
    k.partyRequired = false;
    k.partyAddCaption.clear();
    k.partyModifyCaption.clear();
    k.cutBarcodeAtComma = true;
    k.barcodeRepeatSwitch = false;  // a sales line is issued once per document anyway
    // Kept as a separate column because the pending list reuses it under another caption.
    const Column qty{spckS("ck_sl"), spckS("出库数量"), 70, Format::Qty, Shown::Always, {}, SpckSum::Sum};
    // The pending list below picks from these columns by position, counted from 0: 4 is
    // color_name, 5 the quantity and 9 t_yxq. Inserting or moving a column here silently shifts
    // those picks, so adjust the indexes with it.
    k.lineColumns = {
        {spckS("g_sn"), spckS("商品编号"), 80},
        {spckS("g_name"), spckS("商品名称"), 150, Format::Text, Shown::Always, {}, SpckSum::Count},
        {spckS("dw_name"), spckS("单位"), 44},
        {spckS("gg_name"), spckS("规格型号"), 80},
        {spckS("color_name"), spckS("批准文号"), 100},
        qty,
        {spckS("gl_djh2"), spckS("销售单号"), 110},
        {spckS("t_scrq"), spckS("生产日期"), 80},
        {spckS("t_ph"), spckS("批号"), 80},
        {spckS("t_yxq"), spckS("有效期至 "), 70},
        {spckS("t_jhrq"), spckS("交货日期"), 80},
    };
    // Quantity, colour and expiry are copied before their captions change, so the entry grid keeps
    // its own wording for the same fields.
    Column pendingQty = qty;
    pendingQty.caption = spckS("数量");
    Column colour = k.lineColumns[4];
    colour.caption = spckS("颜色");
    Column expiry = k.lineColumns[9];
    expiry.caption = spckS("有效期至");
    // The document number followed by the eleven entry columns, twelve in all. Pack size (3) and
    // colour come before the unit (2) here, whereas the entry shows the unit first.
    k.pendingLineColumns = {
        {spckS("gl_djh"), spckS("单据号"), 110},
        k.lineColumns[0], k.lineColumns[1], k.lineColumns[3], colour, k.lineColumns[2], pendingQty,
        k.lineColumns[6], k.lineColumns[7], k.lineColumns[8], expiry, k.lineColumns[10],
    };
    k.pendingColumns = {
        {spckS("gl_djh"), spckS("单据号"), 110, Format::Text, Shown::Always, {}, SpckSum::Count},
        {spckS("ck_rq"), spckS("开单日期"), 80},
        {spckS("ck_name"), spckS("仓库"), 80},
        {spckS("ck_zsl"), spckS("出库数量"), 70, Format::Qty, Shown::Always, {}, SpckSum::Sum},
        {spckS("kh_name"), spckS("客户名称"), 130},
        {spckS("u_name"), spckS("经办人"), 60},
        {spckS("a_name"), spckS("操作员"), 60},
        {spckS("ck_note"), spckS("备注"), 120},
    };
    k.texts.saveAuditQuestion =
        spckS("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“出库查询”功能中取消审核！");
    k.texts.saveQuestion = spckS("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核"
                                 "\r\n\r\n出库单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = spckS("说明：\n“待审核”的商品出库单只有变成“已审核”状态后，商品\n库才会发生变化。“已审核”状态的单据"
                                "不允许再修改，“待审核”\n的单据允许修改。");
    k.texts.listReportTitle = spckS("待审核出库单");
    // The caption that names the amount due on a sale names the issued quantity here, as this
    // document handles no money.
    k.texts.dueCaption = spckS("出库数量：");
    k.texts.partyCaption = spckS("客户名称：");
    k.texts.handlerCaption = spckS("经  办  人：");
    k.texts.noteCaption = spckS("备         注：");
    k.texts.addCaption = spckS("商品添加(F2)");
    k.auditSaved = [](qint64 id) { return AuditGoodsIssue(id); };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Spck_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Spck_Sele)->edit(t, m, id, g);
    };
    // Each step can stop the audit: the user's "No", then any answer from CheckAuditAllowed()
    // other than exactly "ok", which is itself the message to show, then a failed audit. The audit
    // is carried out here, so true means that the document has been audited, not merely that the
    // user agreed.
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(spckS("您确定要审核当前选中的单据吗！"))) return false;
        const QString hook = CheckAuditAllowed(t.number, t.date);
        if (hook != QLatin1String("ok")) {
            ui::Info(hook);
            return false;
        }
        const Outcome o = AuditGoodsIssue(t.headerId);
        if (!o.ok()) ShowOutcome(o);
        return o.ok();
    };
    // The address of t.number is passed so that the scan can write a document number back into the
    // target. The last argument of the callback is not used.
    k.scanLine = [](DocTarget& t, const QString& code, bool) {
        return ScanStepBarcode(GoodsIssueStep(), code, t.warehouse, &t.number, t.date);
    };
    return k;
}

// Columns for the sales that can be issued. The two amounts appear only with the sale price right,
// so warehouse staff without it still see the documents.
Columns spckSaleColumns() {
    return {
        {spckS("gl_djh"), spckS("单据号"), 110, Format::Text, Shown::Always, {}, SpckSum::Count},
        {spckS("ls_xsrq"), spckS("开单日期"), 80},
        {spckS("ls_yfje"), spckS("应收金额"), 80, Format::Amount, Shown::SalePrice, {}, SpckSum::Sum},
        {spckS("ls_sfje"), spckS("实收金额"), 80, Format::Amount, Shown::SalePrice, {}, SpckSum::Sum},
        {spckS("ck_name"), spckS("仓库名称"), 80},
        {spckS("kh_name"), spckS("客户商名称"), 130},
        {spckS("u_name"), spckS("经办人"), 60},
        {spckS("a_name"), spckS("操作员"), 60},
        {spckS("ls_checker"), spckS("审核人"), 60},
        {spckS("ls_chkrq"), spckS("审核日期"), 80},
        {spckS("ls_note"), spckS("备注"), 120},
    };
}

// The rows are counted on the goods name, because the document number repeats on the lines of one
// sale. Issued and sold quantities are both totalled, so they can be compared in the footer.
Columns spckSaleLineColumns() {
    return {
        {spckS("gl_djh"), spckS("单据号"), 110},
        {spckS("g_sn"), spckS("商品编号"), 80},
        {spckS("g_name"), spckS("商品名称"), 150, Format::Text, Shown::Always, {}, SpckSum::Count},
        {spckS("dw_name"), spckS("单位"), 44},
        {spckS("gg_name"), spckS("规格型号"), 80},
        {spckS("color_name"), spckS("颜色"), 80},
        {spckS("ls_cksl"), spckS("出库数量"), 64, Format::Qty, Shown::Always, {}, SpckSum::Sum},
        {spckS("ls_sl"), spckS("销售数量"), 64, Format::Qty, Shown::Always, {}, SpckSum::Sum},
        {spckS("ls_taxdj"), spckS("单价"), 70, Format::Price, Shown::SalePrice},
        {spckS("ls_zje"), spckS("总金额"), 80, Format::Amount, Shown::SalePrice, {}, SpckSum::Sum},
    };
}

using SpckK = forms::QueryFormBase::Kind;

// The issue line columns of the query's views, after their own leading ones.
QVector<forms::QueryFormBase::Column> spckLineColumns(bool specCaption) {
    // The flag changes only the caption of gg_name; field, width and position stay the same. The
    // document lines pass true, the detail view false.
    return {{spckS("g_sn"), spckS("商品编号"), 80},
            {spckS("g_name"), spckS("商品名称"), 140},
            {spckS("dw_name"), spckS("单位"), 50},
            {spckS("gg_name"), specCaption ? spckS("产品规格") : spckS("规格型号"), 80},
            {spckS("color_name"), spckS("批准文号"), 100},
            {spckS("ck_sl"), spckS("出库数量"), 70, SpckK::Qty, true}};
}

}  // namespace

// Built once on first use; the query page and the window refer to this same object.
const DocumentKind& GoodsIssueKind() {
    static const DocumentKind k = goodsIssue();
    return k;
}

// ====================================================================== query page

TF_SpckQuery::Description TF_SpckQuery::describe() {
    // The constructor calls this while preparing the base class arguments, before the form exists,
    // so it must not use any member or widget of the form.
    Description d;
    // A reference into d: everything set through v ends up in the returned description, which a
    // copy would not do.
    Views& v = d.views;
    v.documents = {{spckS("djh"), spckS("单据号"), 110},          {spckS("rq"), spckS("开单日期"), 80},
                   {spckS("ck_name"), spckS("出库仓库"), 80},    {spckS("ck_zsl"), spckS("出库数量"), 70, SpckK::Qty, true},
                   {spckS("kh_name"), spckS("客户名称"), 140},   {spckS("ck_checker"), spckS("审核人"), 70},
                   {spckS("ck_chkrq"), spckS("审核时间"), 80},   {spckS("u_name"), spckS("经办人"), 70},
                   {spckS("a_name"), spckS("操作员"), 70},       {spckS("ck_note"), spckS("备注"), 150}};
    // The six shared issue columns come first, and the next statement appends five more that trace
    // the line back to its sale and batch.
    v.documentLines = spckLineColumns(true);
    v.documentLines += {{spckS("gl_djh2"), spckS("销售单号"), 110}, {spckS("t_scrq"), spckS("生产日期"), 80},
                        {spckS("t_ph"), spckS("批号"), 80},         {spckS("t_yxq"), spckS("有效期至"), 80},
                        {spckS("t_jhrq"), spckS("交货日期"), 80}};
    v.summary = {{spckS("g_sn"), spckS("商品编号"), 80},       {spckS("g_name"), spckS("商品名称"), 140},
                 {spckS("dw_name"), spckS("单位"), 50},        {spckS("gg_name"), spckS("规格型号"), 80},
                 {spckS("color_name"), spckS("颜色"), 80},     {spckS("g_kc"), spckS("总库存数"), 70, SpckK::Qty},
                 {spckS("ck_sl"), spckS("出库数量"), 70, SpckK::Qty, true},
                 {spckS("ls_sl"), spckS("销售数量"), 70, SpckK::Qty, true}, {spckS("g_bz"), spckS("备注"), 120}};
    v.summaryLines = {{spckS("djh"), spckS("单据号"), 110},      {spckS("g_sn"), spckS("商品编号"), 80},
                      {spckS("g_name"), spckS("商品名称"), 140}, {spckS("dw_name"), spckS("单位名称"), 60},
                      {spckS("gg_name"), spckS("规格名称"), 80}, {spckS("color_name"), spckS("批准文号"), 100},
                      {spckS("ck_sl"), spckS("出库数量"), 70, SpckK::Qty, true},
                      {spckS("ls_sl"), spckS("销售数量"), 70, SpckK::Qty, true},
                      {spckS("a_name"), spckS("操作员"), 70},    {spckS("gl_djh2"), spckS("销售单号"), 110},
                      {spckS("t_scrq"), spckS("生产日期"), 80},  {spckS("t_ph"), spckS("批号"), 80},
                      {spckS("t_yxq"), spckS("有效期至"), 80},   {spckS("t_jhrq"), spckS("交货日期"), 80}};
    // The detail view is put together in display order: number and date, the six shared columns,
    // then the quantity sold, customer, audit and batch columns. Reordering the appends reorders
    // the grid.
    v.detail = {{spckS("djh"), spckS("单据号"), 110}, {spckS("rq"), spckS("开单日期"), 80}};
    v.detail += spckLineColumns(false);
    v.detail += {{spckS("ls_sl"), spckS("销售数量"), 70, SpckK::Qty, true}, {spckS("kh_name"), spckS("客户名称"), 140},
                 {spckS("ck_checker"), spckS("审核人"), 70}, {spckS("ck_chkrq"), spckS("审核日期"), 80},
                 {spckS("a_name"), spckS("操作员"), 70},     {spckS("gl_djh2"), spckS("销售单号"), 110},
                 {spckS("t_scrq"), spckS("生产日期"), 80},   {spckS("t_ph"), spckS("批号"), 80},
                 {spckS("t_yxq"), spckS("有效期至"), 80},    {spckS("t_jhrq"), spckS("交货日期"), 80},
                 {spckS("ck_note"), spckS("备注"), 120}};
    // The list reports: the documents with their warehouse, the goods with
    // what was sold and the stock, the lines with their document.
    v.documentsPrint = {spckS("djh"),    spckS("rq"),     spckS("ck_name"), spckS("ck_zsl"),
                        spckS("u_name"), spckS("a_name"), spckS("ck_note")};
    // Runs parallel to documentsPrint, seven entries each. Only the third, for ck_name, carries a
    // caption, shorter than the grid's. A field added to or moved in one list needs the same
    // change in the other.
    v.documentsPrintCaptions = {QString(), QString(), spckS("仓库"), QString(), QString(), QString(), QString()};
    // These fields are all columns of the summary view above; print only fields that the view has.
    v.summaryPrint = {spckS("g_sn"),  spckS("g_name"), spckS("dw_name"), spckS("ck_sl"),
                      spckS("ls_sl"), spckS("g_kc"),   spckS("gg_name")};
    v.partyField = spckS("ck_name");  // the lines are captioned with the number and the warehouse
    v.documentsTitle = spckS("出库单据清单");
    v.withContinuousPrint = false;
    v.withOrderChoice = false;
    v.periodCaption = spckS("查询时间：");
    v.keyCaption = spckS("客户/单据号：");
    v.linesHeading = spckS("单据的详细信息：");
    v.summaryTitle = spckS("商品出库汇总表");
    v.detailTitle = spckS("商品出库明细表");
    d.objectName = spckS("TF_Spck_Query");
    d.title = spckS("出库查询");
    d.warehouseCaption = spckS("出货仓库：");
    d.summaryUnitOfSource = true;
    d.summaryKeyMatchesBatch = true;
    d.newestByDate = false;
    return d;
}

TF_SpckQuery::TF_SpckQuery(QWidget* parent)
    : documents::StepQueryForm(parent, GoodsIssueStep(), GoodsIssueKind(), describe()) {}

// ====================================================================== window

namespace {

// Collects what the shared window needs to show sales waiting for issue and to act on them, either
// issuing a whole sale or cancelling its rest.
documents::StepDocumentForm::Description spckWindow() {
    documents::StepDocumentForm::Description d;
    d.objectName = spckS("TF_Spck");
    // The same date field that spckSaleColumns() shows as the document date.
    d.sourceDate = spckS("ls_xsrq");
    d.queryCaption = spckS("出库查询");
    // Creates the page only when called; the parent passed in becomes its owner under Qt's rules.
    // The window's constructor relies on the exact type made here.
    d.makeQuery = [](QWidget* parent) { return new TF_SpckQuery(parent); };
    d.sourcesCaption = spckS("待出库单据查询");
    d.keyCaption = spckS("按客户/单据号/单据备注查询：");
    d.wholeName = spckS("btn_Zdrk4");
    d.wholeCaption = spckS("整单出库");
    d.cancelName = spckS("btn_Qxck");
    d.cancelCaption = spckS("取消出库");
    d.linesLabelName = spckS("lblXs");
    d.sourceColumns = spckSaleColumns();
    d.sourceLineColumns = spckSaleLineColumns();
    d.sourcesQueryName = spckS("Q_Lsxsd");
    d.sourceLinesQueryName = spckS("Q_Lsxssp");
    d.clearKeyOnShow = true;
    d.linesLabelEmpty = spckS("单据的详细信息：");
    // %1 and %2 are placeholders to be filled in; the text above, without them, serves when there
    // is nothing to fill in.
    d.linesLabel = spckS("单据的详细信息：%1 %2");
    d.cancelQuestion = spckS("您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成一个新的销售单据"
                             "\r\n\r\n冲平未出库商品的数量，确认吗？");
    // Receives the number of the sale, not of an issue document, and passes the service's outcome
    // straight back.
    d.cancelRest = [](const QString& no) { return CancelSaleRest(no); };
    d.exportName = spckS("待出库单据");
    return d;
}

}  // namespace

TF_Spck::TF_Spck(QWidget* parent) : documents::StepDocumentForm(parent, GoodsIssueKind(), GoodsIssueStep(), spckWindow()) {
    // The cast is unchecked and holds only because makeQuery creates a TF_SpckQuery. Changing the
    // type there without changing it here would give an invalid pointer.
    query = static_cast<TF_SpckQuery*>(queryPage());
    // These members only point at widgets of the base window's sources page, so they must not be
    // deleted here.
    btn_Zdrk4 = sourcesPage().whole;
    btn_Qxck = sourcesPage().cancel;
    lblXs = sourcesPage().linesLabel;
}

QMap<QString, QString> TF_Spck::entryPrintVariables() const {
    // The issue being entered: the customer from the field and its record,
    // no auditor yet.
    QMap<QString, QString> v = documents::DocumentForm::entryPrintVariables();
    // Should several records share the code, the lowest id wins, so repeated prints show the same
    // contact. The code is bound as a parameter, not joined into the text.
    const db::ResultSet kh = MainDb()->select(
        spckS("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1"), {partyCode()});
    // With no matching customer, three invalid values stand in for the row, so the lines below
    // need no special case and the print still goes ahead.
    const QVector<QVariant> row = kh.rows.isEmpty() ? QVector<QVariant>(3) : kh.rows.front();
    // The base class stores the party's name under ghsName; it is repeated under khName, and the
    // original key stays available too.
    v[spckS("khName")] = v.value(spckS("ghsName"));
    v[spckS("khLxr")] = db::valueText(row.value(0));
    v[spckS("khTele")] = db::valueText(row.value(1));
    v[spckS("khAddress")] = db::valueText(row.value(2));
    v[spckS("chkName")] = QString();
    return v;
}


#include "moc_spck.cpp"
