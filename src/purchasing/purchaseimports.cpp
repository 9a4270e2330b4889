/*
 * Builds the three import windows of purchasing from descriptions and service calls; the kit's
 * base forms run them. The two workbook imports share one class, whose receipt flag picks the
 * layout, the staging service and the writing service together. The order import is described by
 * column lists and SQL pieces over the order headers (jxc_cgd) and their lines (jxc_cgsp). Its
 * import calls fill m_written, and tookOrder then publishes that as m_imported, which the entry
 * window reads through imported() and wholeOrder().
 */
#include "purchasing/purchaseimports.h"

#include "forms/formregistry.h"
#include "services/core/context.h"

TF_Cgd_Import* F_Cgd_Import = nullptr;
TF_Cgjh_Import* F_Cgjh_Import = nullptr;
TF_Cgjh_ImportDD* F_Cgjh_ImportDD = nullptr;
REGISTER_FORM(TF_Cgd_Import, F_Cgd_Import);
REGISTER_FORM(TF_Cgjh_Import, F_Cgjh_Import);
REGISTER_FORM(TF_Cgjh_ImportDD, F_Cgjh_ImportDD);

using namespace imports;

namespace {

QString importText(const char* s) { return QString::fromUtf8(s); }

// The layout and staged query chosen here must belong to the same side as the services called by
// stage and writeLines. That is why a single flag, passed once to the constructor, drives all of
// them.
forms::StagedImportForm::Description lineImport(bool receipt) {
    forms::StagedImportForm::Description d;
    d.layout = receipt ? &ReceiptImportLayout() : &OrderImportLayout();
    d.rowsCaption = importText("选择要导入的 商品");
    d.captions = {importText("商品编号"), importText("商品名称"), importText("单位"), receipt ? importText("产品规格") : importText("规格型号"),
                  importText("单价"),     importText("数量"),     importText("提示信息")};
    // Appended last, so the seven captions above keep their positions and still line up with the
    // seven widths.
    if (receipt) d.captions << importText("生产日期");
    d.widths = {80, 170, 50, 90, 64, 64, 150};
    d.stagedSql = receipt ? ReceiptStagedSql() : OrderStagedSql();
    return d;
}

}  // namespace

// ------------------------------------------------------------ workbooks

PurchaseLineImportForm::PurchaseLineImportForm(QWidget* parent, const QString& objectName, bool receipt)
    : documents::EntryImportForm(parent, objectName, importText("采购单据导入"), lineImport(receipt)), m_receipt(receipt) {}

StageResult PurchaseLineImportForm::stage(const Sheet& sheet, const Progress& progress) {
    return m_receipt ? StageReceiptSheet(sheet, progress) : StageOrderSheet(sheet, progress);
}

// The entry number goes down as a pointer, so the service can hand a number back to the caller;
// the date is that of the entry the form was opened for.
RunResult PurchaseLineImportForm::writeLines(QString* entryNo, const Progress& progress) {
    return m_receipt ? ImportReceiptLines(entryNo, target().date, progress)
                     : ImportOrderLines(entryNo, target().date, progress);
}

// False selects the order side throughout: OrderImportLayout, StageOrderSheet and
// ImportOrderLines.
TF_Cgd_Import::TF_Cgd_Import(QWidget* parent) : PurchaseLineImportForm(parent, importText("F_Cgd_Import"), false) {}

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent) : PurchaseLineImportForm(parent, importText("F_Cgjh_Import"), true) {}

// ------------------------------------------------------- orders into a receipt

namespace {

// Describes two views of the same data: orders with the lines of the current one, and a flat list
// of lines across orders. The field names in the column lists are the result names of the SELECT
// texts further down, so a column added to one has to be added to the other.
documents::OrderImportForm::Description purchaseOrderImport() {
    using K = forms::QueryFormBase::Kind;
    const auto T = importText;
    documents::OrderImportForm::Description d;
    d.objectName = T("F_Cgjh_ImportDD");
    d.title = T("导入采购订单");
    d.warehouseCaption = T("收货仓库：");
    d.keyCaption = T("供货商/单据号：");
    d.originalName = T("chkOriginal");
    d.importedName = T("chkImported");
    d.searchName = "btnSearch";
    d.okName = "btnOk";
    d.exportName = "btnExport";
    d.exitName = "btnExit";
    d.exportTitle = T("采购订单");
    d.orderColumns = {{T("ghs_name"), T("供货商名称"), 150},
                      {T("gl_djh"), T("单据号"), 110},
                      {T("j_jhrq"), T("开单日期"), 80},
                      {T("ck_name"), T("入库仓库"), 80},
                      {T("j_yfje"), T("订单金额"), 80, K::Amount, true},
                      {T("j_qk"), T("已导入"), 50, K::Check},
                      {T("j_checker"), T("审核人"), 60},
                      {T("j_chkrq"), T("审核时间"), 80},
                      {T("u_name"), T("经办人"), 60},
                      {T("a_name"), T("操作员"), 60},
                      {T("j_note"), T("备注"), 120},
                      {T("gl_djh2"), T("原始单号"), 90}};
    d.orderLineColumns = {{T("g_sn"), T("商品编号"), 80},
                          {T("g_name"), T("商品名称"), 150},
                          {T("dw_name"), T("单位"), 44},
                          {T("gg_name"), T("产品规格"), 80},
                          {T("jh_dj"), T("单价"), 70, K::Price},
                          {T("jh_dzl"), T("折扣"), 50, K::Qty},
                          {T("jh_rksl"), T("采购数量"), 70, K::Qty, true},
                          {T("jh_sl"), T("订单数量"), 70, K::Qty, true},
                          {T("jh_zje"), T("总金额"), 80, K::Amount, true}};
    d.lineColumns = {{T("gl_djh"), T("单据号"), 110},
                     {T("j_jhrq"), T("日期"), 80},
                     {T("g_sn"), T("商品编号"), 80},
                     {T("g_name"), T("商品名称"), 150},
                     {T("dw_name"), T("单位"), 44},
                     {T("gg_name"), T("产品规格"), 80},
                     {T("jh_rksl"), T("采购数量"), 70, K::Qty, true},
                     {T("jh_sl"), T("订单数量"), 70, K::Qty, true},
                     {T("jh_dj"), T("单价"), 70, K::Price},
                     {T("jh_dzl"), T("折扣"), 50, K::Qty},
                     {T("jh_zje"), T("总金额"), 80, K::Amount, true},
                     {T("ghs_name"), T("供货商"), 140},
                     {T("ck_name"), T("仓库"), 80}};
    d.detailCaption = T("单据的详细信息：");
    d.detailField = T("ck_name");
    d.okOnDoubleClick = true;
    // The text stops after "where ", so a condition has to be put between it and ordersOrder. The
    // left joins keep an order listed when its supplier, warehouse or handler row is missing, and
    // coalesce turns a null j_qk into 0 for the check column.
    d.ordersSelect = T("select h.id, h.gl_djh, h.j_jhrq, h.j_yfje, coalesce(h.j_qk,0) j_qk, h.j_checker, h.j_chkrq, "
                       "h.a_name, h.j_note, h.gl_djh2, g.ghs_name, c.ck_name, u.u_name from jxc_cgd h "
                       "left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                       "left join jxc_user u on u.u_sn=h.u_sn where ");
    d.ordersKey = {T("h.gl_djh"), T("g.ghs_name"), T("g.ghs_jm"), T("h.ghs_sn")};
    d.ordersOrder = T(" order by h.gl_djh desc, h.id desc");
    d.orderLinesSql = T("select c.*, g.g_name, g.gg_name from jxc_cgsp c left join jxc_goods g on "
                        "g.g_sn=c.g_sn where c.gl_djh=? order by c.id");
    // Also left open after "where ". The header is an inner join, unlike the lookups: a line
    // without its order header is not listed, while one whose goods, supplier or warehouse is gone
    // still is.
    d.linesSelect = T("select c.id, c.gl_djh, h.j_jhrq, c.g_sn, g.g_name, c.dw_name, g.gg_name, c.jh_rksl, c.jh_sl, "
                      "c.jh_dj, c.jh_dzl, c.jh_zje, gh.ghs_name, ck.ck_name from jxc_cgsp c "
                      "join jxc_cgd h on h.gl_djh=c.gl_djh left join jxc_goods g on g.g_sn=c.g_sn "
                      "left join jxc_ghsxx gh on gh.ghs_sn=h.ghs_sn left join jxc_ckxx ck on ck.ck_sn=h.ck_sn where ");
    d.linesKey = {T("c.gl_djh"), T("gh.ghs_name"), T("gh.ghs_jm"), T("h.ghs_sn"), T("c.g_sn"), T("g.g_name"), T("g.g_jm")};
    d.linesOrder = T(" order by c.gl_djh desc, c.id");
    d.status = T("j_status");
    d.date = T("j_jhrq");
    d.taken = T("j_qk");
    // Read at each call rather than stored, so the description follows MayViewCostPrice as it
    // stands when asked.
    d.mayViewPrices = [] { return bool(MayViewCostPrice); };
    d.orderAmount = T("j_yfje");
    d.linePrices = {T("jh_dj"), T("jh_zje")};
    d.lineDiscount = T("jh_dzl");
    return d;
}

}  // namespace

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(QWidget* parent) : documents::OrderImportForm(parent, purchaseOrderImport()) {}

// m_written is emptied before the service runs, so header data of an earlier import cannot be
// taken for the result of this one.
Outcome TF_Cgjh_ImportDD::importWhole(const QString& orderNo, bool original, QString* entryNo, const QString& date) {
    m_written = {};
    return ImportWholeOrder(orderNo, original, entryNo, date, &m_written);
}

// The same hand-over as importWhole, for lines picked by id: the result waits in m_written until
// tookOrder is called.
Outcome TF_Cgjh_ImportDD::importLines(const QVector<qint64>& ids, bool original, QString* entryNo, const QString& date) {
    m_written = {};
    return ImportOrderLinesIntoReceipt(ids, original, entryNo, date, &m_written);
}

// Until this runs, imported() keeps its previous value, so filling m_written alone changes nothing
// the entry window can see. It has to follow the import call whose result it publishes.
void TF_Cgjh_ImportDD::tookOrder(bool whole) {
    m_imported = m_written;
    m_whole = whole;
}

// Clears only what the entry window reads. m_written needs no reset, because both import calls
// empty it themselves.
void TF_Cgjh_ImportDD::resetImported() {
    m_whole = false;
    m_imported = {};
}

#include "moc_purchaseimports.cpp"
