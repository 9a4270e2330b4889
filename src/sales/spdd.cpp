/*
 * Describes the sales order as one DocumentKind and runs its window, header dialog and query page
 * from it. The kind is built once and holds the columns, rights, texts and callbacks through which
 * the shared document form reaches the picker, the line editor and the services. The window adds
 * the save, the pending list, the print variables and a query tab, whose page supplies column
 * views and SQL to its base. Orders are rows of jxc_xsd and their lines rows of jxc_xssp, tied
 * together by gl_djh.
 */
#include "sales/spdd.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "sales/saleskinds.h"
#include "sales/spdd_add.h"
#include "sales/spdd_sele.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/documents/docentry.h"
#include "services/sales/saleorder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace documents;

TF_Spdd* F_Spdd = nullptr;
REGISTER_FORM(TF_Spdd, F_Spdd);
TF_Spdd_Modi* F_Spdd_Modi = nullptr;
REGISTER_FORM(TF_Spdd_Modi, F_Spdd_Modi);

namespace {

using Sum = ui::Summary;

// The literals must reach this as UTF-8 bytes, or the Chinese captions come out garbled.
QString spddText(const char* s) { return QString::fromUtf8(s); }

// The columns of an order's lines: the entry's, or a pending order's.
Columns spddLineColumns(bool pending) {
    // The shared head comes first and the rest follows in display order. The discount rate stands
    // before the prices in a pending order and after them in the entry, which is why the branches
    // are split up rather than merged into one.
    Columns c = SalesLineColumnsHead(pending);
    if (pending)
        c << Column{spddText("ls_dzl"), spddText("打折率"), 56, Format::Rate, Shown::SaleDiscount};
    else
        c << Column{spddText("dw_name"), spddText("单位"), 44} << Column{spddText("gg_name"), spddText("产品规格"), 80};
    c << Column{spddText("ls_lsj"), spddText("零售价"), 70, Format::Price, Shown::RetailPrice}
      << Column{spddText("ls_dj"), spddText("单价"), 70, Format::Price, Shown::SalePrice};
    // The condition is a function because the kind is built once: a plain value would freeze
    // cs_jhzk as it stood at that moment.
    if (!pending)
        c << Column{spddText("ls_dzl"), spddText("折扣"), 56, Format::Rate, Shown::Always, {}, Sum::None,
                    [] { return IsTrue(cs_jhzk); }};
    c << Column{spddText("ls_sl"), spddText("订单数量"), 60, Format::Qty, Shown::Always, {}, Sum::Sum}
      << Column{spddText("ls_je"), spddText("金额"), 80, Format::Amount, Shown::SaleTax}
      << Column{spddText("ls_tax"), spddText("税率"), 56, Format::Rate, Shown::SaleTax}
      << Column{spddText("ls_taxdj"), spddText("含税单价"), 70, Format::Price, Shown::SaleTax}
      << Column{spddText("ls_taxje"), spddText("税额"), 70, Format::Amount, Shown::SaleTax}
      << Column{spddText("ls_zje"), spddText("总金额"), 80, Format::Amount, Shown::SalePrice, {}, Sum::Sum};
    if (pending)
        c << Column{spddText("t_ph"), spddText("批号"), 80} << Column{spddText("t_scrq"), spddText("生产日期"), 80}
          << Column{spddText("t_yxq"), spddText("有效期至"), 70};
    else
        c << Column{spddText("color_name"), spddText("批准文号"), 100} << Column{spddText("t_scrq"), spddText("生产日期"), 80}
          << Column{spddText("t_ph"), spddText("产品批号"), 80} << Column{spddText("t_yxq"), spddText("有效期至"), 70}
          << Column{spddText("g_sccs"), spddText("生产厂商"), 110};
    return c;
}

// False means either that the user declined or that the audit failed. A failure has already been
// shown here, so the caller has no message left to give.
bool spddConfirmAudit(const DocTarget& t) {
    if (!ui::Ask(spddText("您确定要审核当前单据吗！"))) return false;
    const Outcome o = AuditSalesOrder(t.headerId);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

// A scanned barcode: always a new line of one unit; its questions asked
// first, and a prescription drug under cs_barcode opens the editor on it.
ScanResult spddScanLine(DocTarget& t, const QString& code, bool refuseDuplicate) {
    // The flag is ignored: scanning the same code twice gives two lines, not a refusal.
    Q_UNUSED(refuseDuplicate)
    ScanResult r;
    // The scan goes in two stages, a proposal and then PutOrderScan, so that the questions can be
    // asked in between.
    const OrderScan s = ProposeOrderScan(code, t.warehouse, t.party);
    if (!s.refusal.ok()) {
        r.outcome = s.refusal;
        return r;
    }
    // A single No ends the scan before PutOrderScan is reached; the result goes back as
    // constructed, with no outcome or line id filled in.
    for (const QString& q : s.questions)
        if (!ui::Ask(q)) return r;
    qint64 id = 0;
    // The document number is passed by address, so the call can fill it in; the editor opened
    // below then works on the updated target.
    r.outcome = PutOrderScan(s, t.warehouse, &t.number, t.date, &id);
    r.lineId = id;
    // The editor's return value is dropped, so leaving it without a change does not alter the
    // scan's result.
    if (r.outcome.ok() && s.prescription) SalesOrderKind().editLine(t, LineEditMode::EditLine, id, s.goods);
    return r;
}

// What depends on an option or a user's right, such as the template or the view of amounts, is
// stored as a function and so read at each use. A plain value set here stays fixed until the
// program ends.
DocumentKind salesOrder() {
    DocumentKind k;
    k.code = spddText("XD");
    k.caption = spddText("销售订单");
    k.entryTab = spddText("销售订单");
    k.pendingTab = spddText("待审核销售订单");
    DescribeCustomerParty(k);
    k.warehouseCaption = spddText("出货仓库：");
    k.dateCaption = spddText("开单日期：");
    k.freightFields = false;
    k.invoiceFields = false;
    k.warehouseFollowsLines = true;
    k.cutBarcodeAtComma = true;
    k.askFutureDate = false;
    // Both parts need coalesce because joining text with null gives null: the name "A" with a null
    // t_zp stays "A" instead of vanishing. The aliases g and l must exist in the query that takes
    // this list.
    k.lineGoods = spddText("coalesce(g.g_name,'')||coalesce(l.t_zp,'') g_name, g.g_jm, g.gg_name, g.color_name, "
                           "g.g_sccs, g.g_kc, g.g_bz");
    k.printKind = spddText("spdd");
    k.printLines = spddText("XD");
    k.templateName = [] { return MayViewSalePrice ? QStringLiteral("xsd.fr3") : QStringLiteral("xsd2.fr3"); };
    k.viewAmounts = Right{{}, 0, [] { return MayViewSalePrice; }};
    // A text comparison: only exactly "0" turns this on, and an empty option counts as off.
    k.paidFollowsDue = [] { return cs_xsje == QLatin1String("0"); };
    k.addGoods = SalesRight("xsgl", 15);
    // Refused to every user. Adding goods, adding them to a pending order and deleting one share
    // right 15, while auditing has its own.
    k.addNewGoods = Right{{}, 0, [] { return false; }};
    k.addPendingGoods = SalesRight("xsgl", 15);
    k.audit = SalesRight("xsgl", 16);
    k.deletePending = SalesRight("xsgl", 15);
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    k.lineColumns = spddLineColumns(false);
    k.pendingLineColumns = spddLineColumns(true);
    // The names must match what openPendingList selects: kh_name, ck_name and u_name come from its
    // joins, the others from h.*. A new column here may need a new field there.
    k.pendingColumns = {
        {spddText("gl_djh"), spddText("单据号"), 110, Format::Text, Shown::Always, {}, Sum::Count},
        {spddText("ls_xsrq"), spddText("开单日期"), 80},
        {spddText("kh_name"), spddText("客户名称"), 130},
        {spddText("ck_name"), spddText("仓库名称"), 80},
        {spddText("ls_yfje"), spddText("应收金额"), 80, Format::Amount, Shown::SalePrice, {}, Sum::Sum},
        {spddText("ls_sfje"), spddText("实收金额"), 80, Format::Amount, Shown::SalePrice, {}, Sum::Sum},
        {spddText("ls_kmmc"), spddText("结算方式"), 70},
        {spddText("gl_djh2"), spddText("原始单号"), 90},
        {spddText("u_name"), spddText("经办人"), 60},
        {spddText("a_name"), spddText("操作员"), 60},
        {spddText("ls_note"), spddText("备注"), 120},
    };
    k.texts.saveAuditQuestion = spddText(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售订单查询”功能中取消审核！");
    k.texts.saveQuestion = spddText(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！");
    k.texts.listReportTitle = spddText("销售订单待审核单据清单");
    k.texts.dueCaption = spddText("应收金额：");
    k.texts.paidCaption = spddText("实收金额：");
    k.texts.addCaption = spddText("商品添加(F2)");
    k.texts.accountCaption = spddText("同时选择收款账户：");
    k.texts.headerWarehouseCaption = spddText("出货仓库：");
    k.texts.menuAdd = spddText("增加商品(&V)");
    k.texts.menuModify = spddText("修改商品(&W)");
    k.texts.menuDelete = spddText("删除商品(&X)");
    k.texts.menuModifyFirst = true;
    k.texts.menuPrint = spddText("打印单据(&Y)");
    k.texts.menuPrintItem = spddText("打印单据(&X)");
    k.texts.menuPreview = spddText("预览单据(&Z)");
    // Unlike confirmAudit, this neither asks nor shows anything and just returns the outcome; the
    // wording of saveAuditQuestion already covers the audit.
    k.auditSaved = [](qint64 id) { return AuditSalesOrder(id); };
    // The forms are looked up when a callback runs, so building the kind opens no window. The
    // target is passed by reference, and a change the dialog makes to it reaches the caller.
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Spdd_Add)->pick(t, nullptr); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
        return ui::ensureForm(F_Spdd_Sele)->edit(t, m, id, goods);
    };
    k.confirmAudit = spddConfirmAudit;
    // SalesOrderKind() is used rather than k, since k is a local and a captured reference to it
    // would dangle after the return.
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_Spdd_Modi)->change(SalesOrderKind(), t); };
    k.deleteDocument = [](const DocTarget& t) { return DeletePendingSalesOrder(t.headerId); };
    k.scanLine = spddScanLine;
    return k;
}

}  // namespace

const DocumentKind& SalesOrderKind() {
    // Built on the first call and shared from then on, so references and pointers to it stay
    // valid. salesOrder() must not call this directly while building, only inside callbacks that
    // run later; re-entering the initialisation of a static is undefined.
    static const DocumentKind k = salesOrder();
    return k;
}

// ------------------------------------------------------------ the window

TF_Spdd::TF_Spdd(QWidget* parent) : DocumentForm(parent, SalesOrderKind(), QStringLiteral("TF_Spdd")) {
    cxTab3 = new QWidget;
    cxPage->addTab(cxTab3, spddText("销售订单查询"));
    auto* v = new QVBoxLayout(cxTab3);
    v->setContentsMargins(0, 0, 0, 0);
    queryPage = new SalesOrderQueryPage(cxTab3);
    // The first callback runs the window's cancel and the second the entry's save, so the page can
    // trigger both without knowing the window. Both capture this, so the page must not outlive the
    // window; its parent, the tab, ties it to that lifetime.
    queryPage->embed([this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(queryPage);
    // This goes with addNewGoods, which the kind grants to nobody.
    btnAddNew->hide();
    btnPz->hide();
}

void TF_Spdd::resetExtras() {
    btn_Prin->hide();
    btn_Lxdy->hide();
}

TF_Spdd::SaveResult TF_Spdd::saveEntry() {
    SalesOrderHeader h;
    fillHeader(h);
    // These fields are set after fillHeader, so they stand over anything it wrote to them.
    h.sourceNo = tsn2->text();
    // The index is -1 when nothing is selected; qMax turns that into 0, so an empty box is saved
    // as the first settlement method.
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.paid = paidAmount();
    const SalesOrderSaveResult r = SaveSalesOrder(h);
    // The braces fill SaveResult by position, so the order of the four values matters. A failure
    // is not shown here but travels back in the outcome.
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Spdd::openPendingList(const QString& party, const QString& key, bool descending) {
    // Outer joins: an order whose customer, warehouse or handler row is gone is still listed.
    QVariantList p;
    // Null counts as 0 in both flags, so an order that never had them set is listed. Both must be
    // 0: with ls_status 0 and ls_dhbz 1 an order stays out.
    QString sql = spddText(
        "select h.*, g.kh_name, c.ck_name, u.u_name from jxc_xsd h left join jxc_khxx g on g.kh_sn=h.kh_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
        "where coalesce(h.ls_status,0)=0 and coalesce(h.ls_dhbz,0)=0");
    // The filters are appended to the open where clause, so this must come before the order by.
    // The text has no placeholders up to here, which lets p start empty and fill in step with the
    // filters.
    appendPendingFilters(sql, p, party, key, spddText("gl_djh"), spddText("ls_note"),
                         {spddText("g.kh_name"), spddText("g.kh_jm"), spddText("h.kh_sn")});
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    sql += QStringLiteral(" order by h.id%1").arg(descending ? dir : QStringLiteral(" desc"));
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

QMap<QString, QString> TF_Spdd::entryPrintVariables() const {
    QMap<QString, QString> v = DocumentForm::entryPrintVariables();
    // The shared variables describe a supplier; a sales order replaces them with the customer's
    // below. Removing a name that is not in the map does no harm.
    for (const char* k : {"ghsName", "ghsLxr", "ghsTele", "ghsAddress", "xxyh", "aName"}) v.remove(QLatin1String(k));
    // Should several rows share the customer number, the one with the lowest id is used.
    const db::ResultSet c = MainDb()->select(
        spddText("select kh_lxr, kh_tele, kh_address, kh_note from jxc_khxx where kh_sn=? order by id limit 1"),
        {partyCode()});
    // An unknown customer gives four invalid values, so the reads below stay in range and the
    // variables are still set for a template that names them.
    const QVector<QVariant> row = c.rows.isEmpty() ? QVector<QVariant>(4) : c.rows.front();
    // The name comes from the window's field, not from the row just read, so it prints as shown on
    // screen.
    v[spddText("khName")] = tghs->text().trimmed();
    v[spddText("khLxr")] = db::valueText(row.value(0));
    v[spddText("khTele")] = db::valueText(row.value(1));
    v[spddText("khAddress")] = db::valueText(row.value(2));
    v[spddText("khNote")] = db::valueText(row.value(3));
    // Read once and stored under two names, so both print the same figure.
    const QString balance = GetArApBalance(partyCode(), spddText("kh"));
    v[spddText("khqk")] = balance;
    v[spddText("ljqkje")] = balance;
    return v;
}

TF_Spdd_Modi::TF_Spdd_Modi(QWidget* parent) : HeaderChangeDialog(parent, QStringLiteral("TF_Spdd_Modi")) {}

// Allows the change only if every line's goods has a row in jxc_kcsp for the new warehouse; lines
// with number 00000000 are exempt. Only the row's existence counts, not its quantity. With lines A
// and B and a row for A alone, the message names B and the change is refused; of several missing
// goods, the first by line id is named. An order without lines passes.
bool TF_Spdd_Modi::checkChange(const QString& warehouse) {
    const db::ResultSet missing = MainDb()->select(
        spddText("select l.g_sn from jxc_xssp l where l.gl_djh=? and coalesce(l.g_sn,'')<>'00000000' "
                 "and not exists (select 1 from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1"),
        {target().number, warehouse});
    if (missing.rows.isEmpty()) return true;
    ui::Info(spddText("当前仓库中不存在商品：“") + db::valueText(missing.rows[0][0]) + spddText("”，不能更换仓库！"));
    return false;
}

// ------------------------------------------------------------ the query page

namespace {
using QK = forms::QueryFormBase::Kind;
}

// Runs while the base constructor's arguments are being prepared, so it can use no instance state.
// The field names of each view must match the columns of its statement further down.
SalesOrderQueryPage::Views SalesOrderQueryPage::makeViews() {
    Views v;
    v.documents = {{spddText("gl_djh"), spddText("单据号"), 110},
                   {spddText("ls_xsrq"), spddText("开单日期"), 80},
                   {spddText("kh_name"), spddText("客户名称"), 140},
                   {spddText("ck_name"), spddText("仓库名称"), 80},
                   {spddText("ls_yfje"), spddText("应收金额"), 80, QK::Amount, true},
                   {spddText("ls_sfje"), spddText("实收金额"), 80, QK::Amount, true},
                   {spddText("ls_checker"), spddText("审核人"), 60},
                   {spddText("ls_chkrq"), spddText("审核日期"), 80},
                   {spddText("gl_djh2"), spddText("原始单号"), 90},
                   {spddText("a_name"), spddText("操作员"), 60},
                   {spddText("u_name"), spddText("经办人"), 60},
                   {spddText("ls_note"), spddText("备注"), 140}};
    v.documentLines = {{spddText("g_sn"), spddText("商品编号"), 80},
                       {spddText("g_name"), spddText("商品名称"), 140},
                       {spddText("gg_name"), spddText("规格型号"), 80},
                       {spddText("color_name"), spddText("批准文号"), 90},
                       {spddText("dw_name"), spddText("单位"), 44},
                       {spddText("ls_lsj"), spddText("零售价"), 70, QK::Price},
                       {spddText("ls_dj"), spddText("单价"), 70, QK::Price},
                       {spddText("ls_dzl"), spddText("打折率"), 50, QK::Qty},
                       {spddText("ls_cksl"), spddText("销售数量"), 70, QK::Qty, true},
                       {spddText("ls_sl"), spddText("订单数量"), 70, QK::Qty, true},
                       {spddText("ls_je"), spddText("金额"), 80, QK::Amount, true},
                       {spddText("ls_tax"), spddText("税率"), 50, QK::Qty},
                       {spddText("ls_taxdj"), spddText("含税单价"), 70, QK::Price},
                       {spddText("ls_taxje"), spddText("税额"), 70, QK::Amount, true},
                       {spddText("ls_zje"), spddText("总金额"), 80, QK::Amount, true},
                       {spddText("t_ph"), spddText("生产批号"), 80},
                       {spddText("t_yxq"), spddText("有效期至"), 70},
                       {spddText("t_scrq"), spddText("生产日期"), 80},
                       {spddText("ls_bz"), spddText("备注"), 120}};
    // ls_xsrq, ls_checker, ls_chkrq and kh_name do not belong to the line: detailStatement adds
    // them one by one. Another header field shown here has to be selected there too.
    v.detail = {{spddText("gl_djh"), spddText("单据号"), 110},
                {spddText("ls_xsrq"), spddText("订单日期"), 80},
                {spddText("g_sn"), spddText("商品编号"), 80},
                {spddText("g_name"), spddText("商品名称"), 140},
                {spddText("dw_name"), spddText("单位"), 44},
                {spddText("gg_name"), spddText("规格型号"), 80},
                {spddText("color_name"), spddText("批准文号"), 90},
                {spddText("ls_cksl"), spddText("销售数量"), 70, QK::Qty, true},
                {spddText("ls_sl"), spddText("订单数量"), 70, QK::Qty, true},
                {spddText("ls_dj"), spddText("单价"), 70, QK::Price},
                {spddText("ls_dzl"), spddText("折扣"), 50, QK::Qty},
                {spddText("ls_je"), spddText("金额"), 80, QK::Amount, true},
                {spddText("ls_tax"), spddText("税率"), 50, QK::Qty},
                {spddText("ls_taxdj"), spddText("含税单价"), 70, QK::Price},
                {spddText("ls_taxje"), spddText("税额"), 70, QK::Amount, true},
                {spddText("ls_zje"), spddText("总金额"), 80, QK::Amount, true},
                {spddText("kh_name"), spddText("客户名称"), 140},
                {spddText("ls_checker"), spddText("审核人"), 60},
                {spddText("ls_chkrq"), spddText("审核日期"), 80},
                {spddText("a_name"), spddText("操作员"), 60},
                {spddText("t_ph"), spddText("生产批号"), 80},
                {spddText("t_scrq"), spddText("生产日期"), 80},
                {spddText("t_yxq"), spddText("有效期至"), 70}};
    v.numberField = spddText("gl_djh");
    v.partyField = spddText("ck_name");  // the lines are captioned with the number and the warehouse
    v.documentsTitle = spddText("销售订单");
    v.periodCaption = spddText("查询时间：");
    v.keyCaption = spddText("客户/单据号：");
    v.linesHeading = spddText("单据的详细信息：");
    v.detailTitle = spddText("销售订单明细表");
    // Statements exist below only for the documents, their lines and the detail, so there is no
    // summary view to offer.
    v.withSummary = false;
    v.withUnauditAll = false;
    v.unauditOnDocumentsOnly = spddText("取消审核只能在单据表进行！");
    return v;
}

namespace {

OrderQueryForm::Description salesOrderQuery() {
    OrderQueryForm::Description d;
    d.objectName = spddText("F_Spddcx");
    d.title = spddText("销售订单查询");
    d.warehouseCaption = spddText("出货仓库：");
    d.status = spddText("ls_status");
    d.date = spddText("ls_xsrq");
    // The conversion makes the lambda return a plain bool, and the right is read at each call, not
    // when the page is built.
    d.mayViewPrices = [] { return bool(MayViewSalePrice); };
    // These are the fields tied to mayViewPrices. A price or amount column added to the views must
    // be added here as well, or the check does not cover it.
    d.priceFields = {spddText("ls_yfje"), spddText("ls_sfje"),  spddText("ls_dj"),  spddText("ls_je"),
                     spddText("ls_taxdj"), spddText("ls_taxje"), spddText("ls_zje"), spddText("ls_lsj")};
    d.mayUnaudit = MayUnauditSalesOrders;
    d.unauditQuestion = spddText("您的操作将取消当前已审核的单据，确认吗？");
    d.unaudit = [](qint64 id) { return UnauditSalesOrder(id); };
    return d;
}

}  // namespace

SalesOrderQueryPage::SalesOrderQueryPage(QWidget* parent) : OrderQueryForm(parent, makeViews(), salesOrderQuery()) {}

// Shared by the document and detail statements, so both must call the order h and the customer g.
// That is why the goods table is gd in the detail.
QString SalesOrderQueryPage::where(const Criteria& c, QVariantList& p) const {
    QString sql = orderWhere(c, p);
    if (!c.search.isEmpty()) {
        QStringList ors;
        // Each like names the backslash as its escape character, which has to agree with the
        // pattern built here. The loop adds one placeholder and one value per column, keeping p in
        // step with the text.
        const QString pattern = LikeContainsPattern(c.search);
        for (const char* col : {"h.gl_djh", "g.kh_name", "g.kh_jm", "h.kh_sn"}) {
            ors << spddText(col) + spddText(" like ? escape '\\'");
            p << pattern;
        }
        // The brackets hold the alternatives together. Without them, "and" would bind tighter than
        // "or", and a match on the customer's name would bring in orders outside the other
        // criteria.
        sql += spddText(" and (") + ors.join(spddText(" or ")) + spddText(")");
    }
    return sql;
}

forms::QuerySource SalesOrderQueryPage::documentsStatement(const Criteria& c) const {
    QVariantList p;
    // where() fills p while the text is being put together, so p may be handed over only
    // afterwards.
    QString sql = spddText("select h.*, g.kh_name, c.ck_name, u.u_name from jxc_xsd h left join jxc_khxx g on "
                           "g.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on "
                           "u.u_sn=h.u_sn") +
                  where(c, p);
    sql += c.descending ? spddText(" order by h.id desc") : spddText(" order by h.id");
    return {sql, p};
}

// The left join keeps a line whose goods row is gone; its name is then just t_zp, or empty.
forms::QuerySource SalesOrderQueryPage::documentLinesStatement(const QString& docNo) const {
    return {spddText("select l.*, coalesce(g.g_name,'')||coalesce(l.t_zp,'') g_name, g.gg_name, g.color_name from "
                     "jxc_xssp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
            {docNo}};
}

forms::QuerySource SalesOrderQueryPage::detailStatement(const Criteria& c) const {
    QVariantList p;
    // The header is joined strictly, because the criteria test its fields; customer, warehouse and
    // goods may be missing without losing the line.
    QString sql = spddText("select l.*, h.ls_xsrq, h.ls_checker, h.ls_chkrq, g.kh_name, c.ck_name, "
                           "coalesce(gd.g_name,'')||coalesce(l.t_zp,'') g_name, gd.gg_name, gd.color_name from jxc_xssp l "
                           "join jxc_xsd h on h.gl_djh=l.gl_djh left join jxc_khxx g on g.kh_sn=h.kh_sn left join "
                           "jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_goods gd on gd.g_sn=l.g_sn") +
                  where(c, p);
    sql += c.descending ? spddText(" order by l.id desc") : spddText(" order by l.id");
    return {sql, p};
}

// The argument is ignored since the page lists a single kind; the pointer stays valid because the
// kind is a static.
const DocumentKind* SalesOrderQueryPage::kindOf(const QString&) const { return &SalesOrderKind(); }

#include "moc_spdd.cpp"
