/*
 * Describes, as data, a dialog that searches sales orders in jxc_xsd and their lines in jxc_xssp,
 * and hands that description to the shared order import form. What is left in code is the import
 * itself: importWhole and importLines pass the choice to the sales order services, which fill
 * m_written with the order's header fields. tookOrder then copies m_written to m_imported, which
 * callers read through imported(), so it has to run after the import whose result it publishes.
 */
#include "sales/spxs_importdd.h"

#include "forms/formregistry.h"
#include "services/core/context.h"

TF_Spxs_ImportDD* F_Spxs_ImportDD = nullptr;
REGISTER_FORM(TF_Spxs_ImportDD, F_Spxs_ImportDD);

namespace {

// Decodes at run time, so the Chinese captions come out right provided the compiler stores narrow
// literals as UTF-8.
QString importDdText(const char* s) { return QString::fromUtf8(s); }

// The first text of each column is a field name that has to match a column or alias of the query
// feeding that grid. Renaming an alias in the SQL means renaming it here too, and in the status,
// date, taken and price settings further down.
documents::OrderImportForm::Description salesOrderImport() {
    using K = forms::QueryFormBase::Kind;
    const auto T = importDdText;
    documents::OrderImportForm::Description d;
    d.objectName = T("F_Spxs_ImportDD");
    d.title = T("导入销售订单");
    d.keyCaption = T("客户/单据号：");
    d.originalName = T("chkYs");
    d.importedName = T("chkDr");
    d.searchName = "btnSearch1";
    d.okName = "btn_OK3";
    d.exportName = "btn_Export";
    d.exitName = "btn_Exit";
    d.exportTitle = T("销售订单");
    d.hint = T("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，") +
             T("点击【确定】按钮或者右键添加     明细表可以查询商品信息");
    d.orderColumns = {{T("gl_djh"), T("单据号"), 110},
                      {T("ls_xsrq"), T("开单日期"), 80},
                      {T("kh_name"), T("客户名称"), 150},
                      {T("ck_name"), T("仓库名称"), 80},
                      {T("ls_yfje"), T("应收金额"), 80, K::Amount, true},
                      {T("ls_qk"), T("已导入"), 50, K::Check},
                      {T("u_name"), T("经办人"), 60},
                      {T("a_name"), T("操作员"), 60},
                      {T("gl_djh2"), T("原始单号"), 90},
                      {T("ls_note"), T("备注"), 120}};
    // These fields come from orderLinesSql: g_name and gg_name are selected from the goods table,
    // the others arrive through c.*.
    d.orderLineColumns = {{T("g_sn"), T("商品编号"), 80},
                          {T("g_name"), T("商品名称"), 150},
                          {T("gg_name"), T("规格型号"), 80},
                          {T("dw_name"), T("单位"), 44},
                          {T("ls_dj"), T("单价"), 70, K::Price},
                          {T("ls_dzl"), T("打折率"), 50, K::Qty},
                          {T("ls_cksl"), T("销售数量"), 70, K::Qty, true},
                          {T("ls_sl"), T("订单数量"), 70, K::Qty, true},
                          {T("ls_zje"), T("总金额"), 80, K::Amount, true}};
    d.lineColumns = {{T("gl_djh"), T("单据号"), 110},
                     {T("ls_xsrq"), T("日期"), 80},
                     {T("g_sn"), T("商品编号"), 80},
                     {T("g_name"), T("商品名称"), 150},
                     {T("dw_name"), T("单位"), 44},
                     {T("gg_name"), T("产品规格"), 80},
                     {T("ls_cksl"), T("销售数量"), 70, K::Qty, true},
                     {T("ls_sl"), T("订单数量"), 70, K::Qty, true},
                     {T("ls_dj"), T("单价"), 70, K::Price},
                     {T("ls_dzl"), T("折扣"), 50, K::Qty},
                     {T("ls_zje"), T("总金额"), 80, K::Amount, true},
                     {T("kh_name"), T("客户名称"), 140},
                     {T("ck_name"), T("仓库"), 80}};
    d.detailCaption = T("单据明细：");
    d.detailField = T("kh_name");
    // Ends in "where ", so it is not valid SQL until a condition is appended, with ordersOrder
    // after that. The left joins keep an order whose customer, warehouse or user row is missing,
    // and a null ls_qk reads as 0, that is, not yet imported.
    d.ordersSelect = T("select h.id, h.gl_djh, h.ls_xsrq, h.ls_yfje, coalesce(h.ls_qk,0) ls_qk, h.a_name, h.ls_note, "
                       "h.gl_djh2, k.kh_name, c.ck_name, u.u_name from jxc_xsd h left join jxc_khxx k on k.kh_sn=h.kh_sn "
                       "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where ");
    // The names carry the aliases of ordersSelect; a bare kh_sn would be ambiguous because both h
    // and k have it.
    d.ordersKey = {T("h.gl_djh"), T("k.kh_name"), T("k.kh_jm"), T("h.kh_sn")};
    d.ordersOrder = T(" order by h.id desc");
    // Takes one parameter, the order number. Both halves of the name are coalesced because joining
    // text to null gives null: without it a line with an empty t_zp would lose its whole name.
    // Lines come in the order they were entered.
    d.orderLinesSql = T("select c.*, coalesce(g.g_name,'')||coalesce(c.t_zp,'') g_name, g.gg_name "
                        "from jxc_xssp c left join jxc_goods g on g.g_sn=c.g_sn where c.gl_djh=? order by c.id");
    // The inner join to the header drops lines without an order, while a missing goods, customer
    // or warehouse row only leaves its fields empty. Like ordersSelect, it needs a condition after
    // "where ".
    d.linesSelect = T("select c.id, c.gl_djh, h.ls_xsrq, c.g_sn, coalesce(g.g_name,'')||coalesce(c.t_zp,'') g_name, "
                      "c.dw_name, g.gg_name, c.ls_cksl, c.ls_sl, c.ls_dj, c.ls_dzl, c.ls_zje, k.kh_name, ck.ck_name "
                      "from jxc_xssp c join jxc_xsd h on h.gl_djh=c.gl_djh left join jxc_goods g on g.g_sn=c.g_sn "
                      "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx ck on ck.ck_sn=h.ck_sn where ");
    d.linesKey = {T("c.gl_djh"), T("k.kh_name"), T("k.kh_jm"), T("h.kh_sn"), T("c.g_sn"), T("g.g_name"), T("g.g_jm")};
    // Puts the highest order number first and keeps the lines of one order together, the latest
    // line on top.
    d.linesOrder = T(" order by c.gl_djh desc, c.id desc");
    d.status = T("ls_status");
    d.date = T("ls_xsrq");
    d.taken = T("ls_qk");
    // A function rather than a value, so the right is read when asked for and not frozen when the
    // description is built.
    d.mayViewPrices = [] { return bool(MayViewSalePrice); };
    d.orderAmount = T("ls_yfje");
    d.linePrices = {T("ls_dj"), T("ls_zje")};
    d.lineDiscount = T("ls_dzl");
    return d;
}

}  // namespace

TF_Spxs_ImportDD::TF_Spxs_ImportDD(QWidget* parent) : documents::OrderImportForm(parent, salesOrderImport()) {}

// m_written is emptied first, so a refused import cannot leave the fields of an earlier order
// behind. m_imported stays as it was until tookOrder runs.
Outcome TF_Spxs_ImportDD::importWhole(const QString& orderNo, bool original, QString* entryNo, const QString& date) {
    m_written = {};
    return ImportSalesOrderWhole(orderNo, original, entryNo, date, &m_written);
}

// Clears and fills m_written just as importWhole does, so tookOrder need not know which of the two
// ran.
Outcome TF_Spxs_ImportDD::importLines(const QVector<qint64>& ids, bool original, QString* entryNo,
                                      const QString& date) {
    m_written = {};
    return ImportSalesOrderLines(ids, original, entryNo, date, &m_written);
}

// Both ways of importing leave their header fields in m_written, which is why whole is not looked
// at.
void TF_Spxs_ImportDD::tookOrder(bool whole) {
    Q_UNUSED(whole)
    m_imported = m_written;
}

#include "moc_spxs_importdd.cpp"
