/*
 * Describes the goods-receipt window and its query page to the kit's second-step forms. Columns
 * and captions are plain data: describe() fills the query page, cgrkWindow() the window around it,
 * and the base classes receive both with the goods-receipt kind and step. cgrkWindow() also passes
 * two callbacks, one creating the query page and one cancelling the open rest of a purchase
 * receipt. Once the base constructor has run, the window copies pointers to what it built into its
 * own public fields.
 */
#include "purchasing/cgrk.h"

#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "purchasing/purchasekinds.h"
#include "services/purchasing/goodsreceipt.h"

TF_Cgrk* F_Cgrk = nullptr;
REGISTER_FORM(TF_Cgrk, F_Cgrk);

using documents::Column;
using documents::Columns;
using documents::Format;
using documents::Shown;

namespace {

// The bytes are read as UTF-8, so the captions come out right only if the compiler's narrow
// strings are UTF-8 too.
QString cgrkText(const char* s) { return QString::fromUtf8(s); }
using S2 = ui::Summary;

// Columns of the purchase receipts waiting to be received. Both amounts are tied to the cost price
// rule; the number column counts the receipts while the amounts are summed.
Columns receiptColumns() {
    return {
        {cgrkText("j_sn"), cgrkText("单据号"), 110, Format::Text, Shown::Always, {}, S2::Count},
        {cgrkText("j_jhrq"), cgrkText("开单日期"), 80},
        {cgrkText("j_yfje"), cgrkText("应付金额"), 80, Format::Amount, Shown::CostPrice, {}, S2::Sum},
        {cgrkText("j_sfje"), cgrkText("实付金额"), 80, Format::Amount, Shown::CostPrice, {}, S2::Sum},
        {cgrkText("ck_name"), cgrkText("仓库名称"), 80},
        {cgrkText("ghs_name"), cgrkText("供货商名称"), 130},
        {cgrkText("u_name"), cgrkText("经办人"), 60},
        {cgrkText("a_name"), cgrkText("操作员"), 60},
        {cgrkText("j_checker"), cgrkText("审核人"), 60},
        {cgrkText("j_chkrq"), cgrkText("审核日期"), 80},
        {cgrkText("j_note"), cgrkText("备注"), 120},
    };
}

// The quantity received (jh_rksl) stands beside the quantity bought (jh_sl), and both are summed
// so that they can be compared over the listed lines. The unit price has no sum, since added
// prices mean nothing.
Columns receiptLineColumns() {
    return {
        {cgrkText("j_sn"), cgrkText("单据号"), 110},
        {cgrkText("g_sn"), cgrkText("商品编号"), 80},
        {cgrkText("g_name"), cgrkText("商品名称"), 150, Format::Text, Shown::Always, {}, S2::Count},
        {cgrkText("dw_name"), cgrkText("单位"), 44},
        {cgrkText("gg_name"), cgrkText("规格型号"), 80},
        {cgrkText("color_name"), cgrkText("颜色"), 80},
        {cgrkText("jh_rksl"), cgrkText("入库数量"), 64, Format::Qty, Shown::Always, {}, S2::Sum},
        {cgrkText("jh_sl"), cgrkText("进货数量"), 64, Format::Qty, Shown::Always, {}, S2::Sum},
        {cgrkText("jh_taxdj"), cgrkText("单价"), 70, Format::Price, Shown::CostPrice},
        {cgrkText("jh_zje"), cgrkText("总金额"), 80, Format::Amount, Shown::CostPrice, {}, S2::Sum},
    };
}

using K = forms::QueryFormBase::Kind;

// The goods-receipt line columns of the query's views, after their own leading ones.
QVector<forms::QueryFormBase::Column> rkLineColumns() {
    // Returned by value, so a view can append further columns to its own copy without touching the
    // others.
    return {{cgrkText("g_sn"), cgrkText("商品编号"), 80},   {cgrkText("g_name"), cgrkText("商品名称"), 140},
            {cgrkText("dw_name"), cgrkText("单位"), 50},    {cgrkText("gg_name"), cgrkText("产品规格"), 80},
            {cgrkText("color_name"), cgrkText("批准文号"), 100}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true}};
}

}  // namespace

// ====================================================================== query page

TF_CgrkQuery::Description TF_CgrkQuery::describe() {
    // Runs while the base class is still being constructed, which is why it is static and works on
    // a local value only.
    Description d;
    // A reference into d, so filling v fills d.views and nothing has to be copied back before the
    // return.
    Views& v = d.views;
    v.documents = {{cgrkText("ghs_name"), cgrkText("供货商名称"), 140}, {cgrkText("djh"), cgrkText("单据号"), 110},
                   {cgrkText("rq"), cgrkText("开单日期"), 80},          {cgrkText("ck_name"), cgrkText("入库仓库"), 80},
                   {cgrkText("rk_zsl"), cgrkText("入库数量"), 70, K::Qty, true}, {cgrkText("rk_checker"), cgrkText("审核人"), 70},
                   {cgrkText("rk_chkrq"), cgrkText("审核时间"), 80},    {cgrkText("u_name"), cgrkText("经办人"), 70},
                   {cgrkText("a_name"), cgrkText("操作员"), 70},        {cgrkText("rk_note"), cgrkText("备注"), 150}};
    v.documentLines = rkLineColumns();
    v.documentLines += {{cgrkText("j_sn"), cgrkText("进货单号"), 110}, {cgrkText("t_scrq"), cgrkText("生产日期"), 80}, {cgrkText("t_ph"), cgrkText("批号"), 80},
                        {cgrkText("t_yxq"), cgrkText("有效期至"), 80}, {cgrkText("t_jhrq"), cgrkText("交货日期"), 80}};
    // g_kc is the stock of the goods, not a movement, so unlike jh_sl and rk_sl it does not carry
    // the trailing true.
    v.summary = {{cgrkText("g_sn"), cgrkText("商品编号"), 80},          {cgrkText("g_name"), cgrkText("商品名称"), 140},
                 {cgrkText("dw_name"), cgrkText("单位"), 50},           {cgrkText("gg_name"), cgrkText("规格型号"), 80},
                 {cgrkText("color_name"), cgrkText("颜色"), 80},        {cgrkText("g_kc"), cgrkText("总库存数"), 70, K::Qty},
                 {cgrkText("jh_sl"), cgrkText("进货数量"), 70, K::Qty, true}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true},
                 {cgrkText("g_bz"), cgrkText("备注"), 120}};
    // Not built from rkLineColumns(): jh_sl comes before rk_sl here and some captions differ, so a
    // change to the shared list does not reach this view.
    v.summaryLines = {{cgrkText("djh"), cgrkText("单据号"), 110},      {cgrkText("g_sn"), cgrkText("商品编号"), 80},
                      {cgrkText("g_name"), cgrkText("商品名称"), 140}, {cgrkText("dw_name"), cgrkText("单位名称"), 60},
                      {cgrkText("gg_name"), cgrkText("规格名称"), 80}, {cgrkText("color_name"), cgrkText("批准文号"), 100},
                      {cgrkText("jh_sl"), cgrkText("进货数量"), 70, K::Qty, true}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true},
                      {cgrkText("a_name"), cgrkText("操作员"), 70},    {cgrkText("j_sn"), cgrkText("进货单号"), 110},
                      {cgrkText("t_scrq"), cgrkText("生产日期"), 80},  {cgrkText("t_ph"), cgrkText("批号"), 80},
                      {cgrkText("t_yxq"), cgrkText("有效期"), 80},     {cgrkText("t_jhrq"), cgrkText("交货日期"), 80}};
    // Put together in three steps that fix the column order: document number and date, the shared
    // goods columns, then what belongs to the single line and its document.
    v.detail = {{cgrkText("djh"), cgrkText("单据号"), 110}, {cgrkText("rq"), cgrkText("入库日期"), 80}};
    v.detail += rkLineColumns();
    v.detail += {{cgrkText("jh_sl"), cgrkText("进货数量"), 70, K::Qty, true}, {cgrkText("ghs_name"), cgrkText("供货商名称"), 140},
                 {cgrkText("rk_checker"), cgrkText("审核人"), 70},  {cgrkText("rk_chkrq"), cgrkText("审核日期"), 80},
                 {cgrkText("a_name"), cgrkText("操作员"), 70},      {cgrkText("j_sn"), cgrkText("进货单号"), 110},
                 {cgrkText("t_scrq"), cgrkText("生产日期"), 80},    {cgrkText("t_ph"), cgrkText("批号"), 80},
                 {cgrkText("t_yxq"), cgrkText("有效期至"), 80},     {cgrkText("t_jhrq"), cgrkText("交货日期"), 80},
                 {cgrkText("rk_note"), cgrkText("备注"), 120}};
    v.partyField = cgrkText("ck_name");  // the lines are captioned with the number and the warehouse
    v.documentsTitle = cgrkText("入库单据清单");
    v.withContinuousPrint = false;
    v.withOrderChoice = false;
    v.periodCaption = cgrkText("查询时间：");
    v.keyCaption = cgrkText("供货商/单据号：");
    v.summaryTitle = cgrkText("商品入库汇总表");
    v.detailTitle = cgrkText("商品入库明细表");
    d.objectName = cgrkText("TF_Cgrk_Query");
    d.title = cgrkText("入库查询");
    d.warehouseCaption = cgrkText("收货仓库：");
    return d;
}

TF_CgrkQuery::TF_CgrkQuery(QWidget* parent)
    : documents::StepQueryForm(parent, GoodsReceiptStep(), GoodsReceiptKind(), describe()) {}

// ====================================================================== window

namespace {

documents::StepDocumentForm::Description cgrkWindow() {
    documents::StepDocumentForm::Description d;
    d.objectName = cgrkText("TF_Cgrk");
    // A field of the source document, the purchase receipt, not of the goods receipt;
    // receiptColumns() lists the same j_jhrq.
    d.sourceDate = cgrkText("j_jhrq");
    d.queryCaption = cgrkText("入库查询");
    // A factory rather than a finished page, so the page is created under the parent passed in,
    // and Qt deletes it together with that parent.
    d.makeQuery = [](QWidget* parent) { return new TF_CgrkQuery(parent); };
    d.sourcesCaption = cgrkText("待入库单据查询");
    d.keyCaption = cgrkText("按供货商/单据号/单据备注查询：");
    d.wholeName = cgrkText("btn_Zdrk");
    d.wholeCaption = cgrkText("整单入库");
    d.cancelName = cgrkText("btn_Qxrk");
    d.cancelCaption = cgrkText("取消入库");
    d.linesLabelName = cgrkText("lblJh");
    d.sourceColumns = receiptColumns();
    d.sourceLineColumns = receiptLineColumns();
    d.sourcesQueryName = cgrkText("Q_Jhd");
    d.sourceLinesQueryName = cgrkText("Q_Jhsp2");
    // %1 takes the receipt's number and %2 its supplier, in the order of the words before them.
    d.linesLabel = cgrkText("单据号：%1  供货商：%2");
    // Warns that cancelling creates a purchase return for what was not received: with 10 bought
    // and 6 received, the return levels the remaining 4.
    d.cancelQuestion = cgrkText("您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n将会自动生成一个新的"
                                "采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？");
    // Carries out what the question above announces, for the purchase receipt with this number.
    d.cancelRest = [](const QString& no) { return CancelReceiptRest(no); };
    d.exportName = cgrkText("待入库单据");
    return d;
}

}  // namespace

TF_Cgrk::TF_Cgrk(QWidget* parent)
    : documents::StepDocumentForm(parent, GoodsReceiptKind(), GoodsReceiptStep(), cgrkWindow()) {
    // The cast is unchecked and holds only because makeQuery in cgrkWindow() creates a
    // TF_CgrkQuery; a factory for another type needs a change here too.
    query = static_cast<TF_CgrkQuery*>(queryPage());
    // These three point to widgets of the kit's page; the window neither creates nor deletes them.
    btn_Zdrk = sourcesPage().whole;
    btn_Qxrk = sourcesPage().cancel;
    lblJh = sourcesPage().linesLabel;
}

#include "moc_cgrk.cpp"
