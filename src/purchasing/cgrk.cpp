#include "purchasing/cgrk.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "purchasing/purchasekinds.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/formats.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/core/lookups.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cgrk* F_Cgrk = nullptr;
REGISTER_FORM(TF_Cgrk, F_Cgrk);

using documents::Column;
using documents::Columns;
using documents::Format;
using documents::Shown;

namespace {

QString cgrkText(const char* s) { return QString::fromUtf8(s); }
const QString kCgrkLike = QStringLiteral(" like ? escape '\\'");

bool cgrkRestrictedWarehouses() { return cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode; }

// "(a like ? or b like ? ...)" for a non-empty text, each value bound.
QString anyContains(const QStringList& cols, const QString& text, QVariantList& p) {
    QStringList parts;
    for (const QString& c : cols) {
        parts << QStringLiteral("coalesce(%1,'')").arg(c) + kCgrkLike;
        p << LikeContainsPattern(text);
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// With operators bound to warehouses, the rows of their warehouses only.
QString scope(const QString& column, QVariantList& p) {
    if (!cgrkRestrictedWarehouses()) return {};
    p << CurrentOperatorCode;
    return QStringLiteral(" and %1 in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?)>0)").arg(column);
}

using S2 = ui::Summary;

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
    return {{cgrkText("g_sn"), cgrkText("商品编号"), 80},   {cgrkText("g_name"), cgrkText("商品名称"), 140},
            {cgrkText("dw_name"), cgrkText("单位"), 50},    {cgrkText("gg_name"), cgrkText("产品规格"), 80},
            {cgrkText("color_name"), cgrkText("批准文号"), 100}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true}};
}

}  // namespace

// ====================================================================== query page

TF_CgrkQuery::Views TF_CgrkQuery::makeViews() {
    Views v;
    v.documents = {{cgrkText("ghs_name"), cgrkText("供货商名称"), 140}, {cgrkText("djh"), cgrkText("单据号"), 110},
                   {cgrkText("rq"), cgrkText("开单日期"), 80},          {cgrkText("ck_name"), cgrkText("入库仓库"), 80},
                   {cgrkText("rk_zsl"), cgrkText("入库数量"), 70, K::Qty, true}, {cgrkText("rk_checker"), cgrkText("审核人"), 70},
                   {cgrkText("rk_chkrq"), cgrkText("审核时间"), 80},    {cgrkText("u_name"), cgrkText("经办人"), 70},
                   {cgrkText("a_name"), cgrkText("操作员"), 70},        {cgrkText("rk_note"), cgrkText("备注"), 150}};
    v.documentLines = rkLineColumns();
    v.documentLines += {{cgrkText("j_sn"), cgrkText("进货单号"), 110}, {cgrkText("t_scrq"), cgrkText("生产日期"), 80}, {cgrkText("t_ph"), cgrkText("批号"), 80},
                        {cgrkText("t_yxq"), cgrkText("有效期至"), 80}, {cgrkText("t_jhrq"), cgrkText("交货日期"), 80}};
    v.summary = {{cgrkText("g_sn"), cgrkText("商品编号"), 80},          {cgrkText("g_name"), cgrkText("商品名称"), 140},
                 {cgrkText("dw_name"), cgrkText("单位"), 50},           {cgrkText("gg_name"), cgrkText("规格型号"), 80},
                 {cgrkText("color_name"), cgrkText("颜色"), 80},        {cgrkText("g_kc"), cgrkText("总库存数"), 70, K::Qty},
                 {cgrkText("jh_sl"), cgrkText("进货数量"), 70, K::Qty, true}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true},
                 {cgrkText("g_bz"), cgrkText("备注"), 120}};
    v.summaryLines = {{cgrkText("djh"), cgrkText("单据号"), 110},      {cgrkText("g_sn"), cgrkText("商品编号"), 80},
                      {cgrkText("g_name"), cgrkText("商品名称"), 140}, {cgrkText("dw_name"), cgrkText("单位名称"), 60},
                      {cgrkText("gg_name"), cgrkText("规格名称"), 80}, {cgrkText("color_name"), cgrkText("批准文号"), 100},
                      {cgrkText("jh_sl"), cgrkText("进货数量"), 70, K::Qty, true}, {cgrkText("rk_sl"), cgrkText("入库数量"), 70, K::Qty, true},
                      {cgrkText("a_name"), cgrkText("操作员"), 70},    {cgrkText("j_sn"), cgrkText("进货单号"), 110},
                      {cgrkText("t_scrq"), cgrkText("生产日期"), 80},  {cgrkText("t_ph"), cgrkText("批号"), 80},
                      {cgrkText("t_yxq"), cgrkText("有效期"), 80},     {cgrkText("t_jhrq"), cgrkText("交货日期"), 80}};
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
    v.summaryTitle = cgrkText("商品入库汇总表");
    v.detailTitle = cgrkText("商品入库明细表");
    return v;
}

TF_CgrkQuery::TF_CgrkQuery(QWidget* parent)
    : documents::DocumentQueryForm(parent, cgrkText("TF_Cgrk_Query"), cgrkText("入库查询"), makeViews()) {
    tkey->setPlaceholderText(cgrkText("供货商/单据号"));
    const WarehouseAndGoodsKey wg = addWarehouseAndGoodsKey(cgrkText("收货仓库："));
    comCk = wg.warehouse;
    tGoodsKey = wg.goodsKey;
}

void TF_CgrkQuery::onActivate() {
    resetWarehouseAndGoodsKey(comCk, tGoodsKey);
    btn_UnChk->setEnabled(HasPermission(cgrkText("cggl"), 12));
    btn_UnChkAll->setEnabled(HasPermission(cgrkText("cggl"), 12));
    documents::DocumentQueryForm::onActivate();
}

QString TF_CgrkQuery::filters(const Criteria& c, QVariantList& p) const {
    QString w = cgrkText(" where h.rk_status=1 and h.rk_rq>=? and h.rk_rq<=?");
    p << c.from << c.to + cgrkText(" 23:59:59");
    const QString wh = CurrentComboCode(comCk);
    if (!wh.isEmpty() && wh != QLatin1String("-1")) {
        w += cgrkText(" and h.ck_sn=?");
        p << wh;
    }
    w += scope(cgrkText("h.ck_sn"), p);
    if (!c.search.isEmpty())
        w += anyContains({cgrkText("h.gl_djh"), cgrkText("s.ghs_name"), cgrkText("s.ghs_jm"), cgrkText("h.ghs_sn")}, c.search, p);
    return w;
}

QString TF_CgrkQuery::goodsFilter(QVariantList& p) const {
    return goodsKeyFilter(tGoodsKey, p);
}

namespace {
const char* const kHeaderJoins =
    " from jxc_rkd h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn"
    " left join jxc_user u on u.u_sn=h.u_sn";
}

forms::QuerySource TF_CgrkQuery::documentsStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = cgrkText("select h.id, h.gl_djh djh, h.rk_rq rq, h.ghs_sn, s.ghs_name, c.ck_name, h.rk_zsl, h.rk_checker, "
                    "h.rk_chkrq, u.u_name, h.a_name, h.rk_note") +
                  QLatin1String(kHeaderJoins);
    sql += filters(c, p);
    sql += c.descending ? cgrkText(" order by h.rk_rq desc, h.id desc") : cgrkText(" order by h.rk_rq, h.id");
    return {sql, p};
}

forms::QuerySource TF_CgrkQuery::documentLinesStatement(const QString& no) const {
    return {cgrkText("select r.*, g.g_name, g.gg_name, g.color_name from jxc_rksp r left join jxc_goods g on g.g_sn=r.g_sn "
              "where r.gl_djh=? order by r.id"),
            {no}};
}

forms::QuerySource TF_CgrkQuery::summaryStatement(const Criteria& c) const {
    // What each purchase-receipt line received in the period, then per goods and unit.
    QVariantList p;
    QString inner = cgrkText("select r.id2, max(r.g_sn) g_sn, max(r.dw_name) dw_name, sum(coalesce(r.rk_sl,0)) rk_sl, "
                      "max(coalesce(l.jh_sl,0)) jh_sl from jxc_rksp r join jxc_rkd h on h.gl_djh=r.gl_djh "
                      "left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_jhsp l on l.id2=r.id2 and l.g_sn=r.g_sn");
    inner += filters(c, p);
    inner += cgrkText(" and r.g_sn<>'00000000' group by r.id2");
    QString sql = cgrkText("select x.g_sn, x.dw_name, sum(x.rk_sl) rk_sl, sum(x.jh_sl) jh_sl, g.g_name, g.gg_name, "
                    "g.color_name, g.g_kc, g.g_bz from (") +
                  inner + cgrkText(") x left join jxc_goods g on g.g_sn=x.g_sn where 1=1");
    sql += goodsFilter(p);
    sql += cgrkText(" group by x.g_sn, x.dw_name order by x.g_sn");
    return {sql, p};
}

forms::QuerySource TF_CgrkQuery::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    QVariantList p;
    QString sql = cgrkText("select r.*, r.gl_djh djh, g.g_name, g.gg_name, g.color_name, l.jh_sl, s.ghs_name "
                    "from jxc_rksp r join jxc_rkd h on h.gl_djh=r.gl_djh left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn "
                    "left join jxc_jhsp l on l.id2=r.id2 and l.g_sn=r.g_sn left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += cgrkText(" and r.g_sn=? order by r.id");
    p << goods;
    return {sql, p};
}

forms::QuerySource TF_CgrkQuery::detailStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = cgrkText("select r.*, r.gl_djh djh, h.rk_rq rq, h.rk_checker, h.rk_chkrq, h.rk_note, c.ck_name, l.jh_sl, "
                    "g.g_name, g.gg_name, g.color_name, s.ghs_name from jxc_rksp r join jxc_rkd h on h.gl_djh=r.gl_djh "
                    "left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                    "left join jxc_jhsp l on l.id2=r.id2 and l.g_sn=r.g_sn left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += goodsFilter(p);
    sql += cgrkText(" order by r.id");
    return {sql, p};
}

const documents::DocumentKind* TF_CgrkQuery::kindOf(const QString&) const { return &GoodsReceiptKind(); }

// ====================================================================== window

TF_Cgrk::TF_Cgrk(QWidget* parent)
    : documents::DocumentForm(parent, GoodsReceiptKind(), cgrkText("TF_Cgrk")), m_receipts(nullptr, cgrkText("Q_Jhd")),
      m_receiptLines(nullptr, cgrkText("Q_Jhsp2")) {
    // No re-dating, no batch print (the kit leaves out the money fields of quantity-only lines).
    btn_Date->hide();
    btn_Lxdy->hide();
    buildQueryPage();
    buildReceiptsPage();
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 3) btnSearch4Click();
    });
}

void TF_Cgrk::buildQueryPage() {
    cxTab3 = new QWidget;
    cxPage->addTab(cxTab3, cgrkText("入库查询"));
    auto* v = new QVBoxLayout(cxTab3);
    v->setContentsMargins(0, 0, 0, 0);
    query = new TF_CgrkQuery(cxTab3);
    // A page of the goods-receipt window, not a window of its own.
    query->embed([this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(query);
}

void TF_Cgrk::buildReceiptsPage() {
    OpenSourcesPage page;
    page.caption = cgrkText("待入库单据查询");
    page.keyCaption = cgrkText("按供货商/单据号/单据备注查询：");
    page.wholeName = cgrkText("btn_Zdrk");
    page.wholeCaption = cgrkText("整单入库");
    page.cancelName = cgrkText("btn_Qxrk");
    page.cancelCaption = cgrkText("取消入库");
    page.linesLabelName = cgrkText("lblJh");
    page.sourceColumns = receiptColumns();
    page.lineColumns = receiptLineColumns();
    page.sources = &m_receipts;
    page.lines = &m_receiptLines;
    page.search = [this] { btnSearch4Click(); };
    page.currentChanged = [this] { setJhsp(); };
    page.takeWhole = [this] { btn_ZdrkClick(); };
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
    btn_Zdrk = w.whole;
    btn_Qxrk = w.cancel;
    btn_Export4 = w.exportButton;
    cxGrid7 = w.sources;
    lblJh = w.linesLabel;
    cxGrid8 = w.lines;
}

void TF_Cgrk::resetExtras() { resetOpenSourcesPage(m_page4, receiptColumns(), receiptLineColumns()); }

void TF_Cgrk::addPressed() {
    switch (cxPage->currentIndex()) {
    case 2: query->btnSearchClick(); break;
    case 3: btnSearch4Click(); break;
    default: documents::DocumentForm::addPressed();
    }
}

TF_Cgrk::SaveResult TF_Cgrk::saveEntry() {
    GoodsReceiptHeader h;
    h.proposedNo = number();
    h.date = dateText();
    h.warehouse = warehouseCode();
    h.party = partyCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    h.totalQty = EntryDue(kind().code, number());
    const GoodsReceiptSaveResult r = SaveGoodsReceipt(h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgrk::openPendingList(const QString& party, const QString& key, bool descending) {
    QVariantList p;
    QString sql = cgrkText("select h.*, g.ghs_name, c.ck_name, u.u_name from jxc_rkd h left join jxc_ghsxx g on "
                    "g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                    "where coalesce(h.rk_status,0)=0");
    appendPendingFilters(sql, p, party, key, cgrkText("gl_djh"), cgrkText("rk_note"));
    sql += descending ? cgrkText(" order by h.id desc") : cgrkText(" order by h.rk_rq, h.id");
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

QString TF_Cgrk::pendingLinesCaption() const {
    return cgrkText("仓库：") + pendingList()->field(cgrkText("ck_name")).asString();
}

// ---------------------------------------------------------------- receipts awaiting stock-in

void TF_Cgrk::btnSearch4Click() {
    QVariantList p;
    QString sql = cgrkText("select h.*, g.ghs_name, c.ck_name, u.u_name from jxc_jhd h left join jxc_ghsxx g on "
                    "g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                    "where h.j_status=1 and exists (select 1 from jxc_jhsp l where l.j_sn=h.j_sn and "
                    "l.g_sn<>'00000000' and ") +
                  OpenReceiptQtySql() + cgrkText(">0) and h.j_jhrq>=? and h.j_jhrq<=?");
    p << ui::PeriodFromText(tDate41->date()) << ui::PeriodToText(tDate42->date());
    sql += scope(cgrkText("h.ck_sn"), p);
    const QString key = SanitizeInput(tKey4->text().trimmed());
    if (!key.isEmpty())
        sql += anyContains({cgrkText("h.j_sn"), cgrkText("h.j_note"), cgrkText("g.ghs_name"), cgrkText("g.ghs_jm"), cgrkText("h.ghs_sn")}, key, p);
    sql += cgrkText(" order by h.id desc");
    m_receipts.setConnection(MainDb());
    m_receipts.open(sql, p);
    setJhsp();
    if (cxPage->currentIndex() == 3) cxGrid7->setFocus();
}

QString TF_Cgrk::currentReceipt() const {
    return currentSourceNo(cxGrid7, const_cast<db::Query*>(&m_receipts), cgrkText("j_sn"));
}

void TF_Cgrk::setJhsp() {
    const QString no = currentReceipt();
    if (no.isEmpty()) {
        lblJh->clear();
        m_receiptLines.close();
        return;
    }
    lblJh->setText(cgrkText("单据号：") + no + cgrkText("  供货商：") + m_receipts.field(cgrkText("ghs_name")).asString());
    m_receiptLines.setConnection(MainDb());
    m_receiptLines.open(cgrkText("select l.*, g.g_name, g.gg_name, g.color_name from jxc_jhsp l left join jxc_goods g on "
                          "g.g_sn=l.g_sn where l.j_sn=? and l.g_sn<>'00000000' and ") +
                            OpenReceiptQtySql() + cgrkText(">0 order by l.id"),
                        {no});
}

void TF_Cgrk::btn_ZdrkClick() {
    const QString no = currentReceipt();
    if (no.isEmpty() || !btn_Zdrk->isEnabled()) return;
    const QString supplier = m_receipts.field(cgrkText("ghs_sn")).asString();
    const QString supplierName = m_receipts.field(cgrkText("ghs_name")).asString();
    const QString warehouse = m_receipts.field(cgrkText("ck_sn")).asString();
    const QString handler = m_receipts.field(cgrkText("u_sn")).asString();
    const QString note = m_receipts.field(cgrkText("j_note")).asString();
    QString entry = number();
    const Outcome o = ReceiveWholeReceipt(no, &entry, dateText());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The receipt's supplier, warehouse, handler and note go with its lines;
    // a warehouse or handler not in the lists leaves the list unchosen.
    setParty(supplier, supplierName);
    comCk->setCurrentIndex(FindComboItemByCode(comCk, warehouse));
    comUser->setCurrentIndex(FindComboItemByCode(comUser, handler));
    tnote->setText(note);
    openGridViewData(entry);
    cxPage->setCurrentIndex(0);
}

void TF_Cgrk::btn_QxckClick() {
    const QString no = currentReceipt();
    if (no.isEmpty()) return;
    if (!ui::Ask(cgrkText("您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n将会自动生成一个新的"
                   "采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？")))
        return;
    const Outcome o = CancelReceiptRest(no);
    if (!o.ok()) ShowOutcome(o);
    btnSearch4Click();
}

void TF_Cgrk::btn_Export4Click(const QString& given) { exportGrid(cxGrid7, cgrkText("待入库单据"), given); }
