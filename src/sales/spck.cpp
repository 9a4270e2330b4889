#include "sales/spck.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "sales/saleskinds.h"
#include "sales/spck_add.h"
#include "sales/spck_sele.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/documents/docentry.h"
#include "services/sales/goodsissue.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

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

QString spckS(const char* s) { return QString::fromUtf8(s); }
const QString kSpckLike = QStringLiteral(" like ? escape '\\'");
using SpckSum = ui::Summary;

bool spckRestricted() { return cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode; }

// "(a like ? or b like ? ...)" for a non-empty text, each value bound.
QString spckAnyContains(const QStringList& cols, const QString& text, QVariantList& p) {
    QStringList parts;
    for (const QString& c : cols) {
        parts << QStringLiteral("coalesce(%1,'')").arg(c) + kSpckLike;
        p << LikeContainsPattern(text);
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// With operators bound to warehouses, the rows of their warehouses only.
QString spckScope(const QString& column, QVariantList& p) {
    if (!spckRestricted()) return {};
    p << CurrentOperatorCode;
    return QStringLiteral(" and %1 in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?)>0)").arg(column);
}

// The goods issue: lines of audited sales issued from one warehouse,
// quantities only; no payment, no new goods, no re-dating.
DocumentKind goodsIssue() {
    DocumentKind k;
    k.code = spckS("CK");
    k.caption = spckS("商品出库");
    k.entryTab = spckS("商品出库");
    k.pendingTab = spckS("待审核出库单");
    DescribeCustomerParty(k);
    k.warehouseCaption = spckS("出货仓库：");
    k.dateCaption = spckS("收货日期：");
    k.paidFields = false;
    k.printKind = spckS("spck");
    k.printLines = spckS("CK");
    k.templateName = [] { return QStringLiteral("spck.fr3"); };
    const documents::Right never{{}, 0, [] { return false; }};
    k.addGoods = SalesRight("xsgl", 6);
    k.addNewGoods = never;
    k.addPendingGoods = SalesRight("xsgl", 6);
    k.audit = SalesRight("xsgl", 9);
    k.deletePending = SalesRight("xsgl", 6);
    k.changeDate = never;
    // The lines are sales lines of the warehouse: the warehouse stays while
    // there are lines; the customer panel only picks.
    k.warehouseFollowsLines = true;
    k.partyRequired = false;
    k.partyAddCaption.clear();
    k.partyModifyCaption.clear();
    k.cutBarcodeAtComma = true;
    k.barcodeRepeatSwitch = false;  // a sales line is issued once per document anyway
    const Column qty{spckS("ck_sl"), spckS("出库数量"), 70, Format::Qty, Shown::Always, {}, SpckSum::Sum};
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
    Column pendingQty = qty;
    pendingQty.caption = spckS("数量");
    Column colour = k.lineColumns[4];
    colour.caption = spckS("颜色");
    Column expiry = k.lineColumns[9];
    expiry.caption = spckS("有效期至");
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
    k.texts.dueCaption = spckS("出库数量：");
    k.texts.addCaption = spckS("商品添加(F2)");
    k.auditSaved = [](qint64 id) { return AuditGoodsIssue(id); };
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Spck_Add)->pick(t); };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Spck_Sele)->edit(t, m, id, g);
    };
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
    k.scanLine = [](DocTarget& t, const QString& code, bool) {
        return ScanStepBarcode(GoodsIssueStep(), code, t.warehouse, &t.number, t.date);
    };
    return k;
}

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
    return {{spckS("g_sn"), spckS("商品编号"), 80},
            {spckS("g_name"), spckS("商品名称"), 140},
            {spckS("dw_name"), spckS("单位"), 50},
            {spckS("gg_name"), specCaption ? spckS("产品规格") : spckS("规格型号"), 80},
            {spckS("color_name"), spckS("批准文号"), 100},
            {spckS("ck_sl"), spckS("出库数量"), 70, SpckK::Qty, true}};
}

// The customer, warehouse and handler of a header h, left joined: a
// document whose customer, warehouse or handler is gone is listed with an
// empty name.
const char* const kSpckHeaderJoins =
    " from jxc_ckd h left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn"
    " left join jxc_user u on u.u_sn=h.u_sn";

}  // namespace

const DocumentKind& GoodsIssueKind() {
    static const DocumentKind k = goodsIssue();
    return k;
}

// ====================================================================== query page

TF_SpckQuery::Views TF_SpckQuery::makeViews() {
    Views v;
    v.documents = {{spckS("djh"), spckS("单据号"), 110},          {spckS("rq"), spckS("开单日期"), 80},
                   {spckS("ck_name"), spckS("出库仓库"), 80},    {spckS("ck_zsl"), spckS("出库数量"), 70, SpckK::Qty, true},
                   {spckS("kh_name"), spckS("客户名称"), 140},   {spckS("ck_checker"), spckS("审核人"), 70},
                   {spckS("ck_chkrq"), spckS("审核时间"), 80},   {spckS("u_name"), spckS("经办人"), 70},
                   {spckS("a_name"), spckS("操作员"), 70},       {spckS("ck_note"), spckS("备注"), 150}};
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
    v.documentsPrintCaptions = {QString(), QString(), spckS("仓库"), QString(), QString(), QString(), QString()};
    v.summaryPrint = {spckS("g_sn"),  spckS("g_name"), spckS("dw_name"), spckS("ck_sl"),
                      spckS("ls_sl"), spckS("g_kc"),   spckS("gg_name")};
    v.partyField = spckS("ck_name");  // the lines are captioned with the number and the warehouse
    v.documentsTitle = spckS("出库单据清单");
    v.summaryTitle = spckS("商品出库汇总表");
    v.detailTitle = spckS("商品出库明细表");
    return v;
}

TF_SpckQuery::TF_SpckQuery(QWidget* parent)
    : documents::DocumentQueryForm(parent, spckS("TF_Spck_Query"), spckS("出库查询"), makeViews()) {
    tkey->setPlaceholderText(spckS("客户/单据号"));
    const WarehouseAndGoodsKey wg = addWarehouseAndGoodsKey(spckS("出货仓库："));
    comCk = wg.warehouse;
    tGoodsKey = wg.goodsKey;
}

void TF_SpckQuery::onActivate() {
    resetWarehouseAndGoodsKey(comCk, tGoodsKey);
    btn_UnChk->setEnabled(HasPermission(spckS("xsgl"), 13));
    btn_UnChkAll->setEnabled(HasPermission(spckS("xsgl"), 13));
    documents::DocumentQueryForm::onActivate();
}

QString TF_SpckQuery::filters(const Criteria& c, QVariantList& p, bool withBatch) const {
    QString w = spckS(" where h.ck_status=1 and h.ck_rq>=? and h.ck_rq<=?");
    p << c.from << c.to + spckS(" 23:59:59");
    const QString wh = CurrentComboCode(comCk);
    if (!wh.isEmpty() && wh != QLatin1String("-1")) {
        w += spckS(" and h.ck_sn=?");
        p << wh;
    }
    w += spckScope(spckS("h.ck_sn"), p);
    if (!c.search.isEmpty()) {
        QStringList cols{spckS("h.gl_djh"), spckS("k.kh_name"), spckS("k.kh_jm"), spckS("h.kh_sn")};
        if (withBatch) cols.insert(1, spckS("r.t_ph"));
        w += spckAnyContains(cols, c.search, p);
    }
    return w;
}

QString TF_SpckQuery::goodsFilter(QVariantList& p) const {
    return goodsKeyFilter(tGoodsKey, p);
}

forms::QuerySource TF_SpckQuery::documentsStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = spckS("select h.id, h.gl_djh djh, h.ck_rq rq, h.kh_sn, k.kh_name, c.ck_name, h.ck_zsl, h.ck_checker, "
                        "h.ck_chkrq, u.u_name, h.a_name, h.ck_note") +
                  QLatin1String(kSpckHeaderJoins);
    sql += filters(c, p);
    sql += c.descending ? spckS(" order by h.id desc") : spckS(" order by h.ck_rq, h.id");
    return {sql, p};
}

forms::QuerySource TF_SpckQuery::documentLinesStatement(const QString& no) const {
    return {spckS("select r.*, g.g_name, g.gg_name, g.color_name from jxc_cksp r left join jxc_goods g on g.g_sn=r.g_sn "
                  "where r.gl_djh=? order by r.id"),
            {no}};
}

forms::QuerySource TF_SpckQuery::summaryStatement(const Criteria& c) const {
    // What each sales line issued in the period, then per goods and unit.
    QVariantList p;
    QString inner = spckS("select r.id2, max(r.g_sn) g_sn, max(l.dw_name) dw_name, sum(coalesce(r.ck_sl,0)) ck_sl, "
                          "max(coalesce(l.ls_sl,0)) ls_sl from jxc_cksp r join jxc_ckd h on h.gl_djh=r.gl_djh "
                          "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_lsxssp l on l.id2=r.id2 and l.g_sn=r.g_sn");
    inner += filters(c, p, true);
    inner += spckS(" and r.g_sn<>'00000000' group by r.id2");
    QString sql = spckS("select x.g_sn, x.dw_name, sum(x.ck_sl) ck_sl, sum(x.ls_sl) ls_sl, g.g_name, g.gg_name, "
                        "g.color_name, g.g_kc, g.g_bz from (") +
                  inner + spckS(") x left join jxc_goods g on g.g_sn=x.g_sn where 1=1");
    sql += goodsFilter(p);
    sql += spckS(" group by x.g_sn, x.dw_name order by x.g_sn");
    return {sql, p};
}

forms::QuerySource TF_SpckQuery::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    QVariantList p;
    QString sql = spckS("select r.*, r.gl_djh djh, g.g_name, g.gg_name, g.color_name, l.ls_sl, k.kh_name "
                        "from jxc_cksp r join jxc_ckd h on h.gl_djh=r.gl_djh left join jxc_khxx k on k.kh_sn=h.kh_sn "
                        "left join jxc_lsxssp l on l.id2=r.id2 and l.g_sn=r.g_sn left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += spckS(" and r.g_sn=? order by r.id");
    p << goods;
    return {sql, p};
}

forms::QuerySource TF_SpckQuery::detailStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = spckS("select r.*, r.gl_djh djh, h.ck_rq rq, h.ck_checker, h.ck_chkrq, h.ck_note, c.ck_name, l.ls_sl, "
                        "g.g_name, g.gg_name, g.color_name, k.kh_name from jxc_cksp r join jxc_ckd h on h.gl_djh=r.gl_djh "
                        "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                        "left join jxc_lsxssp l on l.id2=r.id2 and l.g_sn=r.g_sn left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += goodsFilter(p);
    sql += spckS(" order by r.id");
    return {sql, p};
}

const documents::DocumentKind* TF_SpckQuery::kindOf(const QString&) const { return &GoodsIssueKind(); }

// ====================================================================== window

TF_Spck::TF_Spck(QWidget* parent)
    : documents::DocumentForm(parent, GoodsIssueKind(), spckS("TF_Spck")), m_sales(nullptr, spckS("Q_Lsxsd")),
      m_saleLines(nullptr, spckS("Q_Lsxssp")) {
    // No re-dating, no batch print (the kit leaves out the money fields of quantity-only lines).
    btn_Date->hide();
    btn_Lxdy->hide();
    buildQueryPage();
    buildSalesPage();
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 3) {
            tKey4->clear();
            btnSearch4Click();
        }
    });
}

void TF_Spck::buildQueryPage() {
    cxTab3 = new QWidget;
    cxPage->addTab(cxTab3, spckS("出库查询"));
    auto* v = new QVBoxLayout(cxTab3);
    v->setContentsMargins(0, 0, 0, 0);
    query = new TF_SpckQuery(cxTab3);
    // A page of the goods-issue window, not a window of its own.
    query->embed([this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(query);
}

void TF_Spck::buildSalesPage() {
    OpenSourcesPage page;
    page.caption = spckS("待出库单据查询");
    page.keyCaption = spckS("按客户/单据号/单据备注查询：");
    page.wholeName = spckS("btn_Zdrk4");
    page.wholeCaption = spckS("整单出库");
    page.cancelName = spckS("btn_Qxck");
    page.cancelCaption = spckS("取消出库");
    page.linesLabelName = spckS("lblXs");
    page.sourceColumns = spckSaleColumns();
    page.lineColumns = spckSaleLineColumns();
    page.sources = &m_sales;
    page.lines = &m_saleLines;
    page.search = [this] { btnSearch4Click(); };
    page.currentChanged = [this] { setLsxssp(); };
    page.takeWhole = [this] { btn_Zdrk4Click(); };
    page.cancelRest = [this] { btn_QxckClick(); };
    page.exportSources = [this] { btn_Export4Click(); };
    const OpenSourcesWidgets w = addOpenSourcesPage(page);
    m_page4 = w;
    cxTab4 = w.tab;
    tDate41 = w.from;
    tDate42 = w.to;
    btnPeriod4 = w.period;
    tKey4 = w.key;
    btnSearch4 = w.search;
    btn_Zdrk4 = w.whole;
    btn_Qxck = w.cancel;
    btn_Export4 = w.exportButton;
    cxGrid7 = w.sources;
    lblXs = w.linesLabel;
    cxGrid8 = w.lines;
}

void TF_Spck::resetExtras() { resetOpenSourcesPage(m_page4, spckSaleColumns(), spckSaleLineColumns()); }

void TF_Spck::addPressed() {
    switch (cxPage->currentIndex()) {
    case 2: query->btnSearchClick(); break;
    case 3: btnSearch4Click(); break;
    default: documents::DocumentForm::addPressed();
    }
}

TF_Spck::SaveResult TF_Spck::saveEntry() {
    StepHeader h;
    h.proposedNo = number();
    h.date = dateText();
    h.warehouse = warehouseCode();
    h.party = partyCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    h.totalQty = EntryDue(kind().code, number());
    const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

QMap<QString, QString> TF_Spck::entryPrintVariables() const {
    // The issue being entered: the customer from the field and its record,
    // no auditor yet.
    QMap<QString, QString> v = documents::DocumentForm::entryPrintVariables();
    const db::ResultSet kh = MainDb()->select(
        spckS("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1"), {partyCode()});
    const QVector<QVariant> row = kh.rows.isEmpty() ? QVector<QVariant>(3) : kh.rows.front();
    v[spckS("khName")] = v.value(spckS("ghsName"));
    v[spckS("khLxr")] = db::valueText(row.value(0));
    v[spckS("khTele")] = db::valueText(row.value(1));
    v[spckS("khAddress")] = db::valueText(row.value(2));
    v[spckS("chkName")] = QString();
    return v;
}

void TF_Spck::openPendingList(const QString& party, const QString& key, bool descending) {
    QVariantList p;
    QString sql = spckS("select h.*, k.kh_name, c.ck_name, u.u_name") + QLatin1String(kSpckHeaderJoins) +
                  spckS(" where coalesce(h.ck_status,0)=0");
    appendPendingFilters(sql, p, party, key, spckS("gl_djh"), spckS("ck_note"));
    sql += descending ? spckS(" order by h.id desc") : spckS(" order by h.ck_rq, h.id");
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

QString TF_Spck::pendingLinesCaption() const {
    return spckS("仓库：") + pendingList()->field(spckS("ck_name")).asString();
}

// ---------------------------------------------------------------- sales awaiting issue

void TF_Spck::btnSearch4Click() {
    QVariantList p;
    QString sql = spckS("select h.*, k.kh_name, c.ck_name, u.u_name from jxc_lsxsd h left join jxc_khxx k on "
                        "k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                        "where h.ls_status=1 and exists (select 1 from jxc_lsxssp l where l.gl_djh=h.gl_djh and "
                        "l.g_sn<>'00000000' and ") +
                  OutstandingIssueQtySql() + spckS(">0) and h.ls_xsrq>=? and h.ls_xsrq<=?");
    p << ui::PeriodFromText(tDate41->date()) << ui::PeriodToText(tDate42->date());
    sql += spckScope(spckS("h.ck_sn"), p);
    const QString key = SanitizeInput(tKey4->text().trimmed());
    if (!key.isEmpty())
        sql += spckAnyContains({spckS("h.gl_djh"), spckS("h.ls_note"), spckS("k.kh_name"), spckS("k.kh_jm"),
                                spckS("h.kh_sn")},
                               key, p);
    sql += spckS(" order by h.id desc");
    m_sales.setConnection(MainDb());
    m_sales.open(sql, p);
    setLsxssp();
    if (cxPage->currentIndex() == 3) cxGrid7->setFocus();
}

QString TF_Spck::currentSale() const {
    return currentSourceNo(cxGrid7, const_cast<db::Query*>(&m_sales), spckS("gl_djh"));
}

void TF_Spck::setLsxssp() {
    const QString no = currentSale();
    if (no.isEmpty()) {
        lblXs->setText(spckS("单据的详细信息："));
        m_saleLines.close();
        return;
    }
    lblXs->setText(spckS("单据的详细信息：") + no + QLatin1Char(' ') + m_sales.field(spckS("kh_name")).asString());
    m_saleLines.setConnection(MainDb());
    m_saleLines.open(spckS("select l.*, g.g_name, g.gg_name, g.color_name from jxc_lsxssp l left join jxc_goods g on "
                           "g.g_sn=l.g_sn where l.gl_djh=? and l.g_sn<>'00000000' and ") +
                         OutstandingIssueQtySql() + spckS(">0 order by l.id"),
                     {no});
}

void TF_Spck::btn_Zdrk4Click() {
    const QString no = currentSale();
    if (no.isEmpty() || !btn_Zdrk4->isEnabled()) return;
    // A sale whose rest the shelf does not hold: with cs_kc off not at all,
    // with it on after a question; the window closes when it stops here.
    const QString shortGoods = WholeSourceStockShort(GoodsIssueStep(), no);
    if (!shortGoods.isEmpty()) {
        const QString head = spckS("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + shortGoods;
        if (!IsTrue(cs_kc)) {
            ui::Info(head + spckS("’不能整单出库！"));
            cancelPressed();
            return;
        }
        if (!ui::Ask(head + spckS("’继续出库吗？"))) {
            cancelPressed();
            return;
        }
    }
    const QString customer = m_sales.field(spckS("kh_sn")).asString();
    const QString customerName = m_sales.field(spckS("kh_name")).asString();
    const QString warehouse = m_sales.field(spckS("ck_sn")).asString();
    const QString handler = m_sales.field(spckS("u_sn")).asString();
    const QString note = m_sales.field(spckS("ls_note")).asString();
    QString entry = number();
    const Outcome o = TakeWholeSource(GoodsIssueStep(), no, &entry, dateText());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The sale's customer, warehouse, handler and note go with its lines;
    // a warehouse or handler not in the lists leaves the list unchosen.
    setParty(customer, customerName);
    comCk->setCurrentIndex(FindComboItemByCode(comCk, warehouse));
    comUser->setCurrentIndex(FindComboItemByCode(comUser, handler));
    tnote->setText(note);
    openGridViewData(entry);
    cxPage->setCurrentIndex(0);
}

void TF_Spck::btn_QxckClick() {
    const QString no = currentSale();
    if (no.isEmpty()) return;
    if (!ui::Ask(spckS("您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成一个新的销售单据"
                       "\r\n\r\n冲平未出库商品的数量，确认吗？")))
        return;
    const Outcome o = CancelSaleRest(no);
    if (!o.ok()) ShowOutcome(o);
    btnSearch4Click();
}

void TF_Spck::btn_Export4Click(const QString& given) { exportGrid(cxGrid7, spckS("待出库单据"), given); }
