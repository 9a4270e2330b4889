/*
 * Shows sales and customer returns as documents, goods totals, single lines or a daily chart, and
 * starts the follow-up work on a chosen document. The base form does the searching and listing
 * from what is handed to its constructor: the columns of makeViews() and the SQL parts of
 * ledger(), whose field names must agree. onActivate() resets the chart controls and rights on
 * each opening, and applyColumnRules() then decides which columns and commands the user gets. The
 * chart keeps its own rows in m_chartRows, filled by chartSearch() or chartGoods() and drawn by
 * drawChart().
 */
#include "salessupport/xsdjcx.h"

#include "data/dbo.h"
#include "documents/dockind.h"
#include "documents/partycriteria.h"
#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/salessupport/salesdocs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Xsdjcx* F_Xsdjcx = nullptr;
REGISTER_FORM(TF_Xsdjcx, F_Xsdjcx);

namespace {

using XsdjcxKind = forms::QueryFormBase::Kind;
using XsdjcxColumn = forms::QueryFormBase::Column;

QString xsdjcxText(const char* s) { return QString::fromUtf8(s); }

// The prescription columns of the ledger lines, shown with cs_barcode.
const char* const kXsdjcxPrescription[][2] = {{"t_cfsm", "处方说明"}, {"gl_xm", "姓名"},     {"gl_cardno", "身份证号"},
                                              {"t_cfhm", "处方号码"}, {"t_addr", "地址"},   {"t_mobile", "手机号码"},
                                              {"t_yaoshi", "药师"}};

// The same table feeds applyColumnRules(), so a field added to it appears in both line grids and
// is also hidden and shown with the others.
QVector<XsdjcxColumn> xsdjcxPrescriptionColumns() {
    QVector<XsdjcxColumn> out;
    for (const auto& c : kXsdjcxPrescription) out.push_back({xsdjcxText(c[0]), xsdjcxText(c[1]), 80});
    return out;
}

// The number's prefix alone separates a sale from a return; kindOf(), the whole return and the
// collection of money all depend on it.
bool xsdjcxIsSale(const QString& no) { return no.startsWith(QLatin1String("XS"), Qt::CaseInsensitive); }

}  // namespace

// Runs while the base class is still being constructed, so it may only build values and must not
// touch this form's own widgets or members.
TF_Xsdjcx::Views TF_Xsdjcx::makeViews() {
    using K = XsdjcxKind;
    auto t = xsdjcxText;
    Views v;
    // The first text of each entry is the field name the list statement has to deliver;
    // applyColumnRules() uses the same names to show or hide columns, so a renamed field has to be
    // changed in all these places.
    v.documents = {{t("gl_djh"), t("单据号"), 110},          {t("rq"), t("开单日期"), 140},
                   {t("kh_name"), t("客户名称"), 140},       {t("ck_name"), t("仓库名称"), 80},
                   {t("yfje"), t("应收金额"), 80, K::Amount, true}, {t("sfje"), t("实收金额"), 80, K::Amount, true},
                   {t("wfje"), t("欠款金额"), 80, K::Amount, true}, {t("hkje"), t("回款金额"), 80, K::Amount, true},
                   {t("yhje"), t("优惠金额"), 80, K::Amount, true}, {t("ls_yf"), t("运费"), 60, K::Amount, true},
                   {t("ls_bzf"), t("包装费"), 60, K::Amount, true}, {t("ls_yffs"), t("付费方式"), 70},
                   {t("ht_sn"), t("合同编号"), 70},          {t("gtype"), t("单据类型"), 70},
                   {t("checker"), t("审核人"), 70},          {t("chkrq"), t("审核日期"), 80},
                   {t("u_name"), t("经办人"), 70},           {t("a_name"), t("操作员"), 70},
                   {t("gl_djh2"), t("原始单号"), 90},        {t("dnote"), t("备注 "), 150}};
    v.documentLines = {{t("g_sn"), t("商品编号"), 80},    {t("g_name"), t("商品名称"), 140},
                       {t("gg_name"), t("规格型号"), 80}, {t("dw_name"), t("单位"), 50},
                       {t("gl_cbj"), t("成本价"), 70, K::Price}, {t("gl_lsj"), t("零售价"), 70, K::Price},
                       {t("gl_dj"), t("单价"), 70, K::Price},    {t("gl_dzl"), t("打折率"), 50, K::Qty},
                       {t("gl_sl"), t("数量"), 60, K::Qty, true}, {t("gl_zcb"), t("总成本"), 80, K::Amount, true},
                       {t("gl_je"), t("金额"), 80, K::Amount, true}, {t("gl_tax"), t("税率"), 50, K::Qty},
                       {t("gl_taxdj"), t("含税单价"), 70, K::Price}, {t("gl_taxje"), t("税额"), 70, K::Amount, true},
                       {t("gl_zje"), t("总金额"), 80, K::Amount, true}, {t("color_name"), t("批准文号"), 100},
                       {t("t_ph"), t("产品批号"), 80},    {t("t_scrq"), t("生产日期"), 80},
                       {t("t_yxq"), t("有效期至"), 80}};
    v.documentLines += xsdjcxPrescriptionColumns();
    v.documentLines += {{t("a_name"), t("操作员"), 70}, {t("gl_bz"), t("备注"), 120}};
    v.summary = {{t("g_sn"), t("商品编号"), 80},         {t("g_name"), t("商品名称"), 140},
                 {t("gc_name"), t("商品类别"), 80},      {t("dw_name"), t("单位"), 50},
                 {t("sl"), t("数量"), 70, K::Qty, true}, {t("je"), t("金额"), 80, K::Amount, true},
                 {t("taxje"), t("税额"), 70, K::Amount, true}, {t("zje"), t("总金额"), 80, K::Amount, true},
                 {t("g_kc"), t("库存数量"), 70, K::Qty, true}, {t("gg_name"), t("规格型号"), 80},
                 {t("color_name"), t("批准文号"), 100},  {t("g_sccs"), t("生产厂商"), 120},
                 {t("g_bz"), t("备注"), 120}};
    v.summaryLines = {{t("kh_name"), t("客户名称"), 140},        {t("gl_djh"), t("单据号"), 110},
                      {t("rq"), t("开单日期"), 120},              {t("gl_lsj"), t("零售价"), 70, K::Price},
                      {t("gl_dj"), t("单价"), 70, K::Price},     {t("gl_sl"), t("数量"), 60, K::Qty, true},
                      {t("gl_je"), t("金额"), 80, K::Amount, true}, {t("gl_tax"), t("税率"), 50, K::Qty},
                      {t("gl_taxdj"), t("含税单价"), 70, K::Price}, {t("gl_taxje"), t("税额"), 70, K::Amount, true},
                      {t("gl_zje"), t("总金额"), 80, K::Amount, true}, {t("dw_name"), t("单位"), 50},
                      {t("gg_name"), t("规格型号"), 80},         {t("gc_name"), t("商品类别"), 80},
                      {t("color_name"), t("批准文号"), 100},     {t("t_ph"), t("产品批号"), 80},
                      {t("t_scrq"), t("生产日期"), 80},          {t("t_yxq"), t("有效期至"), 80}};
    // rq, lr and lrl are not ledger columns but aliases given in ledger(); the names here must
    // match them.
    v.detail = {{t("rq"), t("开单日期"), 120},               {t("gl_djh"), t("单据号"), 110},
                {t("g_sn"), t("商品编号"), 80},             {t("g_name"), t("商品名称"), 140},
                {t("kh_name"), t("客户名称"), 140},         {t("gl_cbj"), t("成本价"), 70, K::Price},
                {t("gl_lsj"), t("零售价"), 70, K::Price},   {t("gl_dj"), t("单价"), 70, K::Price},
                {t("gl_sl"), t("数量"), 60, K::Qty, true},  {t("gl_zcb"), t("总成本"), 80, K::Amount, true},
                {t("gl_je"), t("金额"), 80, K::Amount, true}, {t("gl_tax"), t("税率"), 50, K::Qty},
                {t("gl_taxdj"), t("含税单价"), 70, K::Price}, {t("gl_taxje"), t("税额"), 70, K::Amount, true},
                {t("gl_zje"), t("总金额"), 80, K::Amount, true}, {t("lr"), t("毛利"), 70, K::Amount, true},
                {t("lrl"), t("毛利率"), 60, K::Qty},        {t("dw_name"), t("单位"), 50},
                {t("gg_name"), t("规格型号"), 80},          {t("color_name"), t("批准文号"), 100},
                {t("gc_name"), t("商品类别"), 80},          {t("ck_name"), t("仓库"), 80},
                {t("t_ph"), t("产品批号"), 80},             {t("t_scrq"), t("生产日期"), 80},
                {t("t_yxq"), t("有效期至"), 80},            {t("gl_djh2"), t("原始单号"), 90}};
    v.detail += xsdjcxPrescriptionColumns();
    v.detail += {{t("gl_checker"), t("审核人"), 70}, {t("gl_chkrq"), t("审核日期"), 80}, {t("u_name"), t("经办人"), 70},
                 {t("gl_bz"), t("商品备注"), 100},  {t("gl_note"), t("单据备注"), 120}, {t("kh_lxr"), t("客户联系人"), 80},
                 {t("kh_address"), t("客户地址"), 140}, {t("kh_tele"), t("联系电话"), 100}};
    v.numberField = t("gl_djh");
    v.partyField = t("kh_name");
    v.keyCaption = t("按客户/单据号/单据备注查询：");
    v.linesHeading = QString();
    v.documentsTitle = t("商品销售单据表");
    v.summaryTitle = t("商品销售总表");
    v.detailTitle = t("销售退货明细表");
    // Nine fields, with nine captions on the next line in the same order: rq goes with 日期, gtype
    // with 内容摘要, dnote with 备注. Inserting a field means inserting a caption, even an empty one, at
    // the same position.
    v.documentsPrint = {t("rq"), t("kh_name"), t("gl_djh"), t("gtype"), t("yfje"), t("sfje"), t("u_name"), t("a_name"), t("dnote")};
    v.documentsPrintCaptions = {t("日期"), {}, {}, t("内容摘要"), t("应付金额"), t("实付金额"), {}, {}, t("备注")};
    // The totals name the fields yfje and sfje inside the report expression, so a renamed field
    // must be changed in this string too.
    v.documentsPrintSummary = t("应付金额合计：[SUM(<frxDBDataset1.\"yfje\">)]元　　实付金额合计：[SUM(<frxDBDataset1.\"sfje\">)]元");
    v.documentsPrintSummaryFormatOf = t("yfje");
    v.summaryPrint = {t("g_sn"), t("g_name"), t("dw_name"), t("sl"), t("zje"), t("g_kc"), t("gg_name"), t("color_name")};
    v.documentsExport = t("单据表(&Y)");
    v.documentLinesExport = t("单据的详细信息(&Z)");
    v.summaryExport = t("汇总表(&Y)");
    v.summaryLinesExport = t("单据明细表(&Z)");
    v.unauditOnDocumentsOnly = t("取消审核操作只能在“单据表”进行。");
    // This template reads the th_ names that detailPrintStatement() adds, so the two belong
    // together.
    v.detailTemplate = t("xsthmxb.fr3");
    v.detailDataset = t("xsthmxb");
    v.startPeriod = ui::PeriodPreset::LastMonth;
    v.keepOrder = true;
    v.chartCaption = t("日销售统计图");
    v.viewChoiceBelow = true;
    return v;
}

TF_Xsdjcx::TF_Xsdjcx(QWidget* parent)
    : documents::LedgerQueryForm(parent, xsdjcxText("TF_Xsdjcx"), xsdjcxText("销售退货查询"), makeViews(), ledger(),
                                 {xsdjcxText("销售单(&X)"), xsdjcxText("退货单(&Y)")}, xsdjcxText("xsth")) {
    QHBoxLayout* own = kindRow();
    auto add = [&](QWidget* w) { own->addWidget(w); };
    btn_ChaZhao = new QPushButton(xsdjcxText("高级查询"), this);
    btn_ChaZhao->setObjectName(xsdjcxText("btn_ChaZhao"));
    btn_Zdth = new QPushButton(xsdjcxText("整单退货"), this);
    btn_Zdth->setObjectName(xsdjcxText("btn_Zdth"));
    btn_Fukuan = new QPushButton(xsdjcxText("销售收款"), this);
    btn_Fukuan->setObjectName(xsdjcxText("btn_Fukuan"));
    btnKdd = new QPushButton(xsdjcxText("打快递单"), this);
    btnKdd->setObjectName(xsdjcxText("btnKdd"));
    // Under the kit's buttons, after the view choice: the criteria. The
    // commands join the kit's, after its un-audits.
    own->addSpacing(12);
    // btnFilter and comDateField come from the base form and are only given their place here; the
    // other buttons of this form are its own.
    add(btn_ChaZhao);
    add(btnFilter);
    add(new QLabel(xsdjcxText("查询日期："), this));
    add(comDateField);
    own->addStretch(1);
    QHBoxLayout* tools = toolbarRow();
    // The three commands follow the un-audit-all button: with that at index 4 they take 5, 6 and
    // 7. If it were not in this row, indexOf would give -1 and they would go to the front.
    const int after = tools->indexOf(btn_UnChkAll) + 1;
    tools->insertWidget(after, btn_Zdth);
    tools->insertWidget(after + 1, btn_Fukuan);
    tools->insertWidget(after + 2, btnKdd);
    for (QPushButton* b : {btn_ChaZhao, btnFilter, btn_Zdth, btn_Fukuan, btnKdd}) {
        // Push buttons in a Qt dialog are auto-default unless told otherwise, so Enter in a search
        // field could press one of these.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    connect(btn_ChaZhao, &QPushButton::clicked, this, [this] { btn_ChaZhaoClick(); });
    connect(btn_Zdth, &QPushButton::clicked, this, [this] { btn_ZdthClick(); });
    connect(btn_Fukuan, &QPushButton::clicked, this, [this] { btn_FukuanClick(); });
    connect(btnKdd, &QPushButton::clicked, this, [this] { btnKddClick(); });

    // applyColumnRules() looks these entries up by their object names and uses them without a
    // check, so a name changed here must be changed there. The handlers are shared with the
    // buttons and test their own conditions again.
    documentMenu = addPopupMenu(documents, {{"mnuUnChk", xsdjcxText("取消审核(&W)"), [this] { btn_UnChkClick(); }},
                                            {"mnuZdth", xsdjcxText("整单退货(&X)"), [this] { btn_ZdthClick(); }},
                                            {"mnuFukuan", xsdjcxText("单据收款(&Y)"), [this] { btn_FukuanClick(); }},
                                            {"mnuHt", xsdjcxText("查看合同(&Z)"), [this] { btnRHtClick(); }}});
    // The menu opens over rows only.
    connect(documentMenu, &QMenu::aboutToShow, this, [this] {
        // Evaluated at every opening, because a new search can empty or fill the list while the
        // menu object stays the same.
        for (QAction* a : documentMenu->actions()) a->setVisible(documents->hasRows() || a->isSeparator());
    });
    // Double-clicking a line under the goods totals opens the document that line belongs to.
    for (forms::QueryView* v : {summaryLines})
        connect(v->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnChakanClick(); });

    // Has to be done in the constructor, since onActivate() uses the chart's controls and the
    // goods picker without testing whether they exist.
    buildChartPage();

    // A sale returned as a whole shows its type in red; amounts collected
    // later are blue, amounts owing red.
    colorDocuments(xsdjcxText("ls_th"), xsdjcxText("商品销售"));
}

void TF_Xsdjcx::buildChartPage() {
    auto* page = new QVBoxLayout(chartPage());
    page->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    comShow = new QComboBox(chartPage());
    comShow->setObjectName(xsdjcxText("comShow"));
    // The order is fixed by drawChart(), which takes index 0 as amount, 1 as quantity and 2 as
    // profit.
    comShow->addItems({xsdjcxText("销售总金额"), xsdjcxText("销售总数量"), xsdjcxText("销售总毛利")});
    row->addLayout(captioned(xsdjcxText("显示内容："), comShow));
    rBar = new QRadioButton(xsdjcxText("以柱形图显示"), chartPage());
    rBar->setObjectName(xsdjcxText("rBar"));
    rLine = new QRadioButton(xsdjcxText("以曲线图显示"), chartPage());
    rLine->setObjectName(xsdjcxText("rLine"));
    // Both radio buttons have the same parent, so Qt makes them exclusive: checking one unchecks
    // the other.
    rBar->setChecked(true);
    row->addWidget(rBar);
    row->addWidget(rLine);
    row->addSpacing(24);
    tGoods = new QLineEdit(chartPage());
    tGoods->setObjectName(xsdjcxText("tGoods"));
    tGoods->setMaxLength(64);
    tGoods->setMinimumWidth(180);
    row->addLayout(captioned(xsdjcxText("统计商品："), tGoods));
    btnGoods = new QPushButton(xsdjcxText("…"), chartPage());
    btnGoods->setObjectName(xsdjcxText("btnGoods"));
    btnGoods->setAutoDefault(false);
    btnGoods->setFixedWidth(28);
    row->addWidget(btnGoods);
    row->addStretch(1);
    page->addLayout(row);
    chart = new ui::SeriesChart(chartPage());
    chart->setObjectName(xsdjcxText("chart"));
    chart->setTitle(xsdjcxText("日销售统计图"));
    page->addWidget(chart, 1);

    goodsPicker = new forms::PickerPanel(this, xsdjcxText("goodsPicker"));
    goodsPicker->setColumns({{xsdjcxText("g_sn"), xsdjcxText("商品编号"), 80},
                             {xsdjcxText("g_name"), xsdjcxText("商品名称"), 150},
                             {xsdjcxText("gc_name"), xsdjcxText("商品类别"), 80},
                             {xsdjcxText("dw_name"), xsdjcxText("单位"), 44},
                             {xsdjcxText("gg_name"), xsdjcxText("规格型号"), 90},
                             {xsdjcxText("color_name"), xsdjcxText("批准文号"), 110},
                             {xsdjcxText("g_bz"), xsdjcxText("备注"), 110}});
    goodsPicker->setKeyFields(xsdjcxText("g_sn"), xsdjcxText("g_name"));
    // g_jm can be searched although no column shows it, which is why the statement below selects
    // it as well.
    goodsPicker->setSearchFields({xsdjcxText("g_jm"), xsdjcxText("g_name"), xsdjcxText("g_sn")});
    // Goods without a class stay in the list through the left join. Goods with a nonzero g_jy are
    // left out, a null counting as 0, and so is the entry numbered 00000000.
    goodsPicker->setStatement(xsdjcxText("select g.id, g.g_sn, g.g_name, g.g_jm, gc.gc_name, g.dw_name, g.gg_name, "
                                         "g.color_name, g.g_bz from jxc_goods g left join jxc_goodsclass gc on "
                                         "gc.gc_sn=g.gc_sn where coalesce(g.g_jy,0)=0 and g.g_sn<>'00000000' order by g.id"));
    goodsPicker->setSearchIndexKey(xsdjcxText("id"));
    goodsPicker->attachEdit(tGoods);
    connect(btnGoods, &QPushButton::clicked, this, [this] { goodsPicker->popup(); });
    connect(goodsPicker, &forms::PickerPanel::picked, this,
            [this](const QString& key, const QString& name) { chartGoods(key, name); });
    // Connected only now, after the items are filled: the first addItems moves the index from -1
    // to 0, and drawChart() would have run before the chart existed.
    connect(comShow, &QComboBox::currentIndexChanged, this, [this] { drawChart(); });
    // One button is enough, as rBar toggles whichever of the two is clicked; connecting rLine too
    // would draw the chart twice for every change.
    connect(rBar, &QRadioButton::toggled, this, [this] { drawChart(); });
}

// Sums the ledger's sale and return lines for each day within the search and the permitted scope.
// Days without a line yield no row, so the chart has no point for them rather than a zero.
void TF_Xsdjcx::chartSearch() {
    const Criteria c = criteria();
    // The values fill the question marks by position: the two dates first, then those of the
    // search condition, then those of the scope. A condition added to the SQL must add its values
    // at the same place in this order.
    QVariantList p{c.from, dayEnd(c.to)};
    QString sql = xsdjcxText(
        "select substr(l.gl_kdrq,1,10) rq, sum(l.gl_sl) xssl, sum(l.gl_zje) xsje, sum(l.gl_lr) xslr "
        "from jxc_goodslist l left join jxc_khxx k on k.kh_sn=l.ghs_sn "
        "where l.gl_flag in ('xs','xt') and l.gl_kdrq>=? and l.gl_kdrq<=?");
    sql += searchCondition({xsdjcxText("l.gl_djh"), xsdjcxText("l.ghs_sn"), xsdjcxText("k.kh_jm"), xsdjcxText("k.kh_name"),
                         xsdjcxText("k.kh_tele")},
                        c.search, p);
    sql += scopeCondition(xsdjcxText("l.ck_sn"), p);
    sql += xsdjcxText(" group by substr(l.gl_kdrq,1,10) order by 1");
    m_chartRows.clear();
    for (const auto& r : MainDb()->select(sql, p).rows)
        m_chartRows.push_back({db::valueText(r.value(0)), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
    // These rows cover all goods, so a goods name left from an earlier choice would mislabel the
    // chart.
    tGoods->clear();
    goodsPicker->hidePanel();
    drawChart();
}

// Replaces the chart's rows with those of one goods item; the field shows its name while the query
// uses its code. An item bringing 300.00 for 10 pieces with a preset price of 22.00 shows a profit
// of 80.00. A missing preset price counts as 0, so the whole amount then appears as profit.
void TF_Xsdjcx::chartGoods(const QString& goods, const QString& name) {
    const Criteria c = criteria();
    {
        // The goods picker is attached to this field; without the blocker, writing the name would
        // reach it like typed search text.
        const QSignalBlocker block(tGoods);
        tGoods->setText(name);
    }
    // Every sale of the goods over the period, audited or not; returns are
    // not counted. Profit against the goods' preset purchase price.
    const QString sql = xsdjcxText(
        "select substr(h.ls_xsrq,1,10) rq, sum(s.ls_sl) xssl, sum(s.ls_zje) xsje, "
        "sum(coalesce(s.ls_zje,0)-coalesce(s.ls_sl,0)*coalesce(g.g_jj,0)) xslr "
        "from jxc_lsxssp s join jxc_lsxsd h on h.gl_djh=s.gl_djh left join jxc_goods g on g.g_sn=s.g_sn "
        "where s.g_sn=? and h.ls_xsrq>=? and h.ls_xsrq<=? group by substr(h.ls_xsrq,1,10) order by 1");
    m_chartRows.clear();
    for (const auto& r : MainDb()->select(sql, {goods, c.from, dayEnd(c.to)}).rows)
        m_chartRows.push_back({db::valueText(r.value(0)), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
    drawChart();
}

// Works from the rows in memory, so changing the measure or the style needs no query. Days and
// values are appended in pairs, which keeps both lists the same length; no rows give an empty
// chart.
void TF_Xsdjcx::drawChart() {
    QStringList days;
    QVector<double> values;
    const int shown = comShow->currentIndex();  // 0 amount, 1 quantity, 2 profit
    for (const ChartRow& r : m_chartRows) {
        days << r.day;
        values << (shown == 0 ? r.amount : shown == 1 ? r.qty : r.profit);
    }
    chart->setValueTitle(comShow->currentText());
    chart->setStyle(rLine->isChecked() ? ui::SeriesChart::Style::Line : ui::SeriesChart::Style::Bars);
    chart->setPoints(days, values);
}

void TF_Xsdjcx::onActivate() {
    // Advanced criteria from the last use are dropped, so a newly opened form does not silently
    // filter by them.
    m_adv = {};
    {
        // Without the blockers these resets would call drawChart() and draw the rows left over
        // from the previous use.
        const QSignalBlocker a(comShow), b(rBar), c(rLine);
        // Index 1 is the quantity, so the chart opens on quantities and not on the first entry of
        // the list.
        comShow->setCurrentIndex(1);
        rBar->setChecked(true);
    }
    tGoods->clear();
    goodsPicker->hidePanel();
    // The rights are applied before applyColumnRules(), which copies the enabled state of these
    // buttons to the menu entries; in the other order the menu would show the previous state.
    btn_Zdth->setEnabled(HasPermission(xsdjcxText("xsgl"), 2));
    // Either right is enough to un-audit a single document, while un-auditing all of them takes
    // both.
    btn_UnChk->setEnabled(HasPermission(xsdjcxText("xsgl"), 11) || HasPermission(xsdjcxText("xsgl"), 12));
    btn_UnChkAll->setEnabled(HasPermission(xsdjcxText("xsgl"), 11) && HasPermission(xsdjcxText("xsgl"), 12));
    applyColumnRules();
    documents::DocumentQueryForm::onActivate();
}

// Called at each activation, so changed settings or another user's rights take effect on forms
// already built. A field that a grid does not have may be named here: gl_dzl goes to all three
// line grids but only documentLines has it.
void TF_Xsdjcx::applyColumnRules() {
    const bool cost = MayViewCostPrice;
    const bool sale = MayViewSalePrice;
    const bool tax = MayShowPrices(cs_hs, xsdjcxText("xs"));
    auto t = xsdjcxText;
    const QList<forms::QueryView*> lineGrids{documentLines, summaryLines, detail};
    // In this order: a later rule decides over an earlier one.
    for (forms::QueryView* v : {documentLines, detail}) showColumns(v, {t("gl_cbj"), t("gl_zcb")}, cost);
    showColumns(detail, {t("lr"), t("lrl")}, cost && sale);
    showColumns(documents, {t("yfje"), t("sfje"), t("wfje"), t("yhje")}, sale);
    for (forms::QueryView* v : lineGrids)
        showColumns(v, {t("gl_dj"), t("gl_dzl"), t("gl_je"), t("gl_tax"), t("gl_taxdj"), t("gl_taxje"), t("gl_zje")}, sale);
    showColumns(summary, {t("je"), t("taxje"), t("zje")}, sale);
    // Overrides the sale-price rule for these fields: with the sale right given but tax false,
    // gl_je and the tax columns disappear while gl_zje stays visible.
    for (forms::QueryView* v : lineGrids) showColumns(v, {t("gl_tax"), t("gl_taxdj"), t("gl_je"), t("gl_taxje")}, tax);
    showColumns(summary, {t("je"), t("taxje")}, tax);
    for (forms::QueryView* v : lineGrids) showColumns(v, {t("gl_lsj")}, IsTrue(cs_lsj));
    QStringList prescription;
    for (const auto& c : kXsdjcxPrescription) prescription << t(c[0]);
    for (forms::QueryView* v : {documentLines, detail}) showColumns(v, prescription, IsTrue(cs_barcode));
    showColumns(documents, {t("ls_yf"), t("ls_bzf"), t("ls_yffs")}, IsTrue(cs_kddy));
    btnKdd->setVisible(IsTrue(cs_kddy));
    showColumns(documents, {t("hkje")}, IsTrue(cs_zerocost));
    btn_Fukuan->setVisible(IsTrue(cs_zerocost));
    for (forms::QueryView* v : {documents, detail}) showColumns(v, {t("gl_djh2")}, IsTrue(cs_ysdh));
    showColumns(documents, {t("ht_sn")}, IsTrue(cs_ht));
    // Comes after the general sale-price rule because the discount rate has a condition of its
    // own, which must have the last word.
    showColumns(documentLines, {t("gl_dzl")}, MayShowPrices(cs_jhzk, t("xs")));
    btn_Prin->setEnabled(cost && sale);
    // The documents print with their prices: looking at one and printing
    // them all need the sale-price right, as the list's print does.
    btnChakan->setEnabled(sale);
    btn_Lxdy->setEnabled(sale);
    auto action = [this](const char* name) { return documentMenu->findChild<QAction*>(xsdjcxText(name)); };
    // The menu follows the buttons' state, so both ways to a command are open or closed together.
    action("mnuUnChk")->setEnabled(btn_UnChk->isEnabled());
    action("mnuZdth")->setEnabled(btn_Zdth->isEnabled());
    action("mnuFukuan")->setEnabled(IsTrue(cs_zerocost));
    action("mnuHt")->setEnabled(IsTrue(cs_ht));
}

// The sales side of the goods ledger (its customer in ghs_sn), as the kit's
// ledger statements read it.
const TF_Xsdjcx::Ledger& TF_Xsdjcx::ledger() {
    // Static, as the Ledger below is, because the function returns a reference that must outlive
    // the call. The list fills two search slots of the ledger, so the same key finds the same
    // fields in both.
    static const QStringList search{xsdjcxText("l.gl_djh"), xsdjcxText("k.kh_name"), xsdjcxText("k.kh_jm"),
                                    xsdjcxText("k.kh_tele"), xsdjcxText("l.ghs_sn"), xsdjcxText("l.gl_note")};
    // The margin lrl is profit in percent of the amount, rounded to two decimals: a profit of 25
    // on 200 gives 12.5. A zero or null amount gives 0, which avoids the division. The aliases d,
    // k, l, w and gc used in these texts must be those of the statements they are inserted into.
    static const Ledger l{
        {xsdjcxText("xs"), xsdjcxText("xt")},
        xsdjcxText(" left join jxc_khxx k on k.kh_sn=l.ghs_sn"),
        search,
        search,
        xsdjcxText("l.gl_kdrq rq, k.kh_name, k.kh_lxr, k.kh_address, k.kh_tele, w.ck_name, gc.gc_name, "
                   "l.gl_lr lr, case when coalesce(l.gl_je,0)<>0 then round(l.gl_lr*100.0/l.gl_je, 2) else 0 end lrl"),
        salessupport::SalesDocumentColumns(),
        salessupport::SalesDocumentCustomerJoin(),
        {xsdjcxText("d.kh_sn"), xsdjcxText("k.kh_name"), xsdjcxText("k.kh_jm"), xsdjcxText("k.kh_tele"),
         xsdjcxText("d.gl_djh"), xsdjcxText("d.dnote")}};
    return l;
}

QStringList TF_Xsdjcx::documentHeaders() const { return salessupport::SalesDocumentHeaders(m_kind); }

forms::QuerySource TF_Xsdjcx::documentLinesStatement(const QString& no) const {
    // sj is the price after discount: 80 at a rate of 0.9 gives 72. A missing rate counts as 1 and
    // leaves the price at 80, whereas a missing price gives 0.
    return {xsdjcxText("select l.*, coalesce(l.gl_dj,0)*coalesce(l.gl_dzl,1) sj from jxc_goodslist l "
                       "where l.gl_djh=? order by l.id"),
            {no}};
}

// The line list's rows under the names the printed list "xsthmxb.fr3" reads.
forms::QuerySource TF_Xsdjcx::detailPrintStatement(const Criteria& c) const {
    forms::QuerySource s = detailStatement(c);
    // The list statement is wrapped as a subquery, so filters and arguments stay as they are; no
    // placeholder is added, and the argument order still fits. d.* keeps the original names beside
    // the added ones.
    s.sql = xsdjcxText("select d.*, d.rq th_xsrq, d.gl_dj th_dj, d.gl_sl th_sl, d.gl_zje th_zje from (") + s.sql +
            xsdjcxText(") d");
    return s;
}

const documents::DocumentKind* TF_Xsdjcx::kindOf(const QString& no) const {
    // Anything not a sale is taken as a customer return.
    return documents::RegisteredKindOf(xsdjcxIsSale(no) ? xsdjcxText("XS") : xsdjcxText("XT"));
}

void TF_Xsdjcx::btn_ChaZhaoClick() {
    if (view() == View::Chart) return;
    documents::PartyCriteriaDialog* dialog = nullptr;
    // The callback keeps a typed pointer to the dialog, from which the criteria are read after it
    // closes. It stays null if the opened form is of another class, and the criteria are then left
    // alone.
    const int r = forms::OpenForm(xsdjcxText("TF_Xsth_Search"), xsdjcxText("高级查询"),
                                  [&](QDialog* d) { dialog = qobject_cast<documents::PartyCriteriaDialog*>(d); });
    if (r != QDialog::Accepted || !dialog) return;
    const documents::PartyCriteria c = dialog->partyCriteria();
    // The chosen dates and the party go into the visible search fields; only warehouse, operator
    // and class, passed separately below, are kept as advanced criteria.
    period.from->setDate(QDate::fromString(c.from, xsdjcxText("yyyy-MM-dd")));
    period.to->setDate(QDate::fromString(c.to, xsdjcxText("yyyy-MM-dd")));
    tkey->setText(c.party.trimmed());
    setAdvanced({c.warehouse, c.operatorName, c.classCode});
}

// Checks the chosen sale before handing it on: not from the chart, a document must be current, its
// number must start with XS, and it must not have been returned whole before. The first test of
// the button is needed because the menu reaches this method as well.
void TF_Xsdjcx::btn_ZdthClick() {
    if (!btn_Zdth->isEnabled()) return;
    if (view() == View::Chart) {
        ui::Info(xsdjcxText("整单退货不能在统计图界面完成！"));
        return;
    }
    const QString no = currentDocument();
    if (no.isEmpty()) return;
    if (!xsdjcxIsSale(no)) {
        ui::Info(xsdjcxText("单据") + no + xsdjcxText("不能退货，只有“XS”开头的单据才能退货！"));
        return;
    }
    const db::ResultSet sale = MainDb()->select(
        xsdjcxText("select coalesce(ls_th,0) from jxc_lsxsd where gl_djh=? and ls_status=1 order by id limit 1"), {no});
    // Only a found row with ls_th equal to 1 stops the return; if no row matches, the sale goes on
    // to the return window.
    if (!sale.rows.isEmpty() && sale.rows.front().value(0).toInt() == 1) {
        ui::Info(xsdjcxText("该单据已经进行过整单退货，不能重复退货！"));
        return;
    }
    // Opened by the return window: the sale goes back to it.
    if (handBack(no)) return;
    // The return window takes the sale as its argument and copies its lines.
    if (forms::OpenForm(xsdjcxText("TF_Xsth"), xsdjcxText("顾客退货"), {}, {xsdjcxText("zdth"), no}) > 0) btnSearchClick();
}

// Starts the collection for the current document, and only if something is still open. The amounts
// are read from the current row of the document list, which is why the view and the presence of
// rows are tested first.
void TF_Xsdjcx::btn_FukuanClick() {
    if (view() != View::Documents) {
        ui::Info(xsdjcxText("收款只能在“单据表”进行！"));
        return;
    }
    if (!documents->hasRows()) return;
    const QString no = currentDocument();
    const double due = documents->value(xsdjcxText("yfje")).toDouble(), paid = documents->value(xsdjcxText("sfje")).toDouble();
    const double off = documents->value(xsdjcxText("yhje")).toDouble(), later = documents->value(xsdjcxText("hkje")).toDouble();
    // A sale is owed money while its amount exceeds what was paid, given and
    // collected; a return (amounts negative) while its refund is not all paid.
    const bool owed = xsdjcxIsSale(no) ? qAbs(due) > qAbs(off + paid + later) + 1e-9 : paid + later > due + 1e-9;
    if (!owed) {
        ui::Info(xsdjcxText("该单据不需要收款！"));
        return;
    }
    if (forms::OpenForm(xsdjcxText("TF_Yskgl_Sk"), xsdjcxText("单据收款"), {}, {xsdjcxText("sk"), no}) > 0) btnSearchClick();
}

void TF_Xsdjcx::btnRHtClick() {
    // Repeats the condition of the menu entry and needs the document list, since the contract
    // number is read from its current row. A document without a contract does nothing.
    if (!IsTrue(cs_ht) || view() != View::Documents || !documents->hasRows()) return;
    const QString contract = documents->value(xsdjcxText("ht_sn"));
    if (!contract.isEmpty()) forms::OpenForm(xsdjcxText("TF_Htgl_Chakan"), xsdjcxText("合同查看"), {}, {QString(), contract});
}

void TF_Xsdjcx::btnKddClick() {
    // On the chart there is no document: the waybill is entered on its own.
    const QString no = currentDocument();
    // In the other views a missing selection ends the command. The form's result is not used, so
    // the list is not searched again afterwards.
    if (no.isEmpty() && view() != View::Chart) return;
    forms::OpenForm(xsdjcxText("TF_Kdddy_Sele"), xsdjcxText("快递单信息设置"), {}, {xsdjcxText("kdddy_add"), no});
}

#include "moc_xsdjcx.cpp"
