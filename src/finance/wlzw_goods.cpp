// The goods tabs of the partner account windows: the customer's consumption
// (summary with the goods' lines, ledger, month chart), the supplier's
// supply and the sales of the goods recorded under a supplier.
#include "finance/wlzw.h"

#include "documents/docprint.h"
#include "finance/partybox.h"
#include "finance/wlzw_cx.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"
#include "data/dbo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using finance::ArApSide;

namespace {

// Builds and runs the goods tabs: consumption in the customer window, supply and goodsSales in the
// supplier window. makeGoodsTab lays out the common controls, and the build methods add the views,
// whose sources turn the controls into criteria through goodsCriteria when a view is opened. A
// search button, a chosen partner, a period preset or a change of view leads to the tab's own
// btnSearch method, which checks the partner, shows the chosen page and opens it. The keyword of
// the advanced query sits in m_goodsKey, shared by the tabs of a window. Printing, export and
// rights work on the same views.
QString goodsTabDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

using GoodsColumns = QVector<forms::QueryFormBase::Column>;
using GoodsKind = forms::QueryFormBase::Kind;

// The figures of a ledger line: price, quantity, amount, tax and total.
GoodsColumns lineFigures() {
    // Shared by the consumption's goods lines and both supplier ledgers. The consumption ledger
    // lists its figures itself because cost price, retail price and total cost stand between them.
    // applyGoodsRights finds the columns by these field names, so a renamed field would no longer
    // be hidden.
    return {{QStringLiteral("gl_dj"), QStringLiteral("单价"), 65, GoodsKind::Price},
            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, GoodsKind::Qty, true},
            {QStringLiteral("gl_je"), QStringLiteral("金额"), 75, GoodsKind::Amount, true},
            {QStringLiteral("gl_tax"), QStringLiteral("税率"), 45},
            {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, GoodsKind::Price},
            {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, GoodsKind::Amount, true},
            {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 80, GoodsKind::Amount, true}};
}
// A goods item's sums of a goods summary, with its stock.
GoodsColumns goodsSums() {
    // Serves the consumption and the supply summary, whose statements therefore have to deliver
    // the same field names. The goods sales summary has its own list, with xssl and xsje in place
    // of sl and zje.
    return {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
            {QStringLiteral("sl"), QStringLiteral("数量"), 70, GoodsKind::Qty, true},
            {QStringLiteral("je"), QStringLiteral("金额"), 85, GoodsKind::Amount, true},
            {QStringLiteral("taxje"), QStringLiteral("税额"), 75, GoodsKind::Amount, true},
            {QStringLiteral("zje"), QStringLiteral("总金额"), 90, GoodsKind::Amount, true},
            {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, GoodsKind::Qty}};
}
// A ledger line's batch and audit.
GoodsColumns lineBatch() {
    return {{QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80},
            {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80},
            {QStringLiteral("gl_checker"), QStringLiteral("审核人"), 65},
            {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90}};
}

}  // namespace

// Lays out what the goods tabs have in common and returns the pointers by value. The stack is
// still empty and the tool buttons do nothing yet; the build method adds the pages and connects
// the buttons after storing the result in its member. chartChoice is set only when chartView is
// true, so code shared by the tabs has to test it for null.
PartnerAccountsForm::GoodsTab PartnerAccountsForm::makeGoodsTab(const char* pageName, const QString& caption,
                                                                  bool chartView) {
    GoodsTab t;
    t.page = new QWidget(cxPage);
    t.page->setObjectName(QString::fromLatin1(pageName));
    cxPage->addTab(t.page, caption);
    auto* v = new QVBoxLayout(t.page);
    v->setContentsMargins(6, 6, 6, 6);
    // The last character of the page's name tells the tabs' controls apart: "tabConsumption2"
    // gives 2, so the dates become tdate21 and tdate22 and the partner's edit tkh2. A page name
    // has to end in a character of its own for this to work.
    const QString suffix = QString::fromLatin1(pageName).right(1);
    // No callback is given for the presets here, since the search differs from tab to tab. The
    // build methods supply it later with setTarget.
    const Period period = makePeriod(QStringLiteral("tdate") + suffix + QStringLiteral("1"),
                                     QStringLiteral("tdate") + suffix + QStringLiteral("2"), {}, t.page);
    t.from = period.from;
    t.to = period.to;
    t.party = new finance_forms::PartyBox(t.page, customerWindow() ? PartyKind::Customer : PartyKind::Supplier,
                                          QStringLiteral("tkh") + suffix, QStringLiteral("btnKh") + suffix,
                                          QStringLiteral("pnlParty") + suffix);
    t.sort = new QComboBox(t.page);
    t.sort->setObjectName(QStringLiteral("comSort") + suffix);
    // goodsCriteria reads the position: 0 is ascending and 1 descending.
    t.sort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->addWidget(new QLabel(QStringLiteral("查询时间："), t.page), 0, 0, 1, 4);
    top->addWidget(t.from, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("至"), t.page), 1, 1);
    top->addWidget(t.to, 1, 2);
    top->addWidget(period.presets, 1, 3);
    top->addWidget(new QLabel(partyWord() + QStringLiteral("名称："), t.page), 0, 4, 1, 2);
    top->addWidget(t.party->edit(), 1, 4);
    top->addWidget(t.party->button(), 1, 5);
    auto* sortCaption = new QLabel(QStringLiteral("日期排列："), t.page);
    sortCaption->setObjectName(QStringLiteral("lSort") + suffix);
    top->addWidget(sortCaption, 0, 6);
    top->addWidget(t.sort, 1, 6);
    top->setColumnStretch(4, 2);
    t.summaryChoice = new QRadioButton(QStringLiteral("汇总表"), t.page);
    t.summaryChoice->setObjectName(QStringLiteral("rHzb") + suffix);
    t.ledgerChoice = new QRadioButton(QStringLiteral("流水表"), t.page);
    t.ledgerChoice->setObjectName(QStringLiteral("rLsb") + suffix);
    if (chartView) {
        t.chartChoice = new QRadioButton(QStringLiteral("月消费统计图"), t.page);
        t.chartChoice->setObjectName(QStringLiteral("rTjt"));
    }
    // Only sets the starting view. The signals are connected later by the build method, and
    // setChecked would not emit clicked in any case, so no search starts here.
    t.summaryChoice->setChecked(true);
    v->addLayout(top);
    QHBoxLayout* tools = addToolbar({{"btnSearch", QStringLiteral("查询(F2)"), &t.search, {}},
                {"btn_Search", QStringLiteral("高级查询"), &t.advanced, {}},
                {"btn_Prin", QStringLiteral("打印"), &t.print, {}},
                {"btn_Export", QStringLiteral("导出"), &t.exportButton, {}},
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                stretch()},
               v, t.page);
    tools->addWidget(t.summaryChoice);
    tools->addWidget(t.ledgerChoice);
    if (t.chartChoice) tools->addWidget(t.chartChoice);
    // Adds the tab's character to the four buttons kept in the tab, so btn_Prin becomes btn_Prin2
    // on the consumption tab. The exit button is not kept and stays as it is.
    for (QPushButton* b : {t.search, t.advanced, t.print, t.exportButton})
        b->setObjectName(b->objectName() + suffix);
    t.stack = new QStackedWidget(t.page);
    t.stack->setObjectName(QStringLiteral("stack") + suffix);
    v->addWidget(t.stack, 1);
    return t;
}

namespace {

// The page of a stack with its column of rows.
QVBoxLayout* stackPage(QStackedWidget* stack) {
    // The order of the calls fixes the page numbers that showGoodsView uses: summary 0, ledger 1
    // and, for consumption, chart 2. The returned layout belongs to the new page, so callers get
    // the page back through parentWidget().
    auto* w = new QWidget(stack);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(w);
    return l;
}

}  // namespace

// Assigns the tab before connecting anything, then adds the three pages in the order the stack
// relies on. The callbacks capture only this and name the member consumption, because the
// reference t is local to this method.
void PartnerAccountsForm::buildConsumptionTab() {
    consumption = makeGoodsTab("tabConsumption2", QStringLiteral("客户消费情况表"), true);
    GoodsTab& t = consumption;
    t.party->setAllNames({QStringLiteral("全部客户"), QStringLiteral("当前客户")});
    t.party->edit()->setPlaceholderText(QStringLiteral("回车键开始查询"));
    // Ticking the box replaces the chosen customer with an empty party under the name "全部客户",
    // closes the picker's panel and searches at once, so no further click is needed.
    t.party->picker()->addCheck(QStringLiteral("chkAll2"), QStringLiteral("查询全部客户"), [this] {
        consumption.party->choose({}, QStringLiteral("全部客户"));
        consumption.party->picker()->hidePanel();
        btnSearch2Click();
    });
    using K = Kind;
    QVBoxLayout* sp = stackPage(t.stack);
    QWidget* sw = sp->parentWidget();
    t.summary = addView(sp, sw, QStringLiteral("cxGrid21"),
                        goodsSums() + GoodsColumns{{QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80},
                                                   {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 130},
                                                   {QStringLiteral("g_bz"), QStringLiteral("备注"), 120}},
                        QStringLiteral("g_sn"));
    t.summary->setReadWhole();
    t.summary->setSource([this] { return finance::ConsumptionSummary(goodsCriteria(consumption)); });
    pnlGoods = new QFrame(sw);
    pnlGoods->setObjectName(QStringLiteral("pnlGoods"));
    auto* gl = new QVBoxLayout(pnlGoods);
    gl->setContentsMargins(0, 0, 0, 0);
    lGoods = new QLabel(pnlGoods);
    lGoods->setObjectName(QStringLiteral("lGoods"));
    gl->addWidget(lGoods);
    goodsLines = addView(gl, pnlGoods, QStringLiteral("cxGrid22"),
                         GoodsColumns{{QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 120},
                                      {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115},
                                      {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
                                      {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 65, K::Price}} +
                             lineFigures() +
                             GoodsColumns{{QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                          {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 70},
                                          {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100}} +
                             lineBatch(),
                         QStringLiteral("ghs_name"));
    // Narrows the tab's criteria to the goods item in the summary's current row. It therefore
    // needs a current row, which setGoodsList makes sure of before it opens this view.
    goodsLines->setSource([this] {
        finance::GoodsViewCriteria c = goodsCriteria(consumption);
        c.partyText = consumption.party->isEmpty() ? QString() : QueryFormBase::searchText(consumption.party->edit());
        return finance::ConsumptionGoodsLines(c, consumption.summary->value(QStringLiteral("g_sn")));
    });
    sp->addWidget(pnlGoods);
    // The lines follow the summary's cursor, and opened covers a new result too, so lines of an
    // earlier search are replaced or cleared even when nothing was found.
    connect(t.summary->query(), &db::Query::cursorMoved, this, [this] { setGoodsList(); });
    connect(t.summary, &forms::QueryView::opened, this, [this] { setGoodsList(); });

    QVBoxLayout* lp = stackPage(t.stack);
    t.ledger = addView(lp, lp->parentWidget(), QStringLiteral("cxGrid23"),
                       {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115},
                        {QStringLiteral("gl_kdrq"), QStringLiteral("销售日期"), 90},
                        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                        {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 65, K::Price},
                        {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 65, K::Price},
                        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 65, K::Price},
                        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true},
                        {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 75, K::Amount, true},
                        {QStringLiteral("gl_je"), QStringLiteral("金额"), 75, K::Amount, true},
                        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 45},
                        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Price},
                        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
                        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 80, K::Amount, true},
                        {QStringLiteral("lr"), QStringLiteral("毛利"), 70, K::Amount, true},
                        {QStringLiteral("lrl"), QStringLiteral("毛利率"), 60},
                        {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                        {QStringLiteral("ck_name"), QStringLiteral("仓库"), 70},
                        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                        {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
                        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80},
                        {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80},
                        {QStringLiteral("gl_checker"), QStringLiteral("审核人"), 65},
                        {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90},
                        {QStringLiteral("u_name"), QStringLiteral("经办人"), 65},
                        {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 110},
                        {QStringLiteral("gl_bz"), QStringLiteral("备注"), 100}},
                       QStringLiteral("gl_djh"));
    t.ledger->query()->setCountAfter(true);
    t.ledger->setSource([this] { return finance::ConsumptionLedger(goodsCriteria(consumption)); });

    QVBoxLayout* cp = stackPage(t.stack);
    QWidget* cw = cp->parentWidget();
    auto* options = new QHBoxLayout;
    // These two have the chart page as parent and the three view choices do not, so Qt treats them
    // as a group of their own. Choosing bars or a curve does not uncheck the chart view.
    rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), cw);
    rZxt->setObjectName(QStringLiteral("rZxt"));
    rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), cw);
    rQxt->setObjectName(QStringLiteral("rQxt"));
    rZxt->setChecked(true);
    comNr = new QComboBox(cw);
    comNr->setObjectName(QStringLiteral("comNr"));
    // setChartValue goes by the position: 0 amount, 1 quantity, 2 profit. The order has to stay in
    // step with its column choice.
    comNr->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
    comNr->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comNr->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    options->addWidget(rZxt);
    options->addWidget(rQxt);
    options->addSpacing(16);
    options->addLayout(captioned(QStringLiteral("显示内容："), comNr));
    options->addStretch();
    cp->addLayout(options);
    chart = new ui::SeriesChart(cw);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setTitle(QStringLiteral("月消费统计图"));
    cp->addWidget(chart, 1);
    // A change of style or content goes straight to setChartValue, which reads the months again
    // from the controls as they stand and redraws the chart.
    connect(rZxt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(rQxt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(comNr, &QComboBox::activated, this, [this] { setChartValue(); });

    connect(t.party, &finance_forms::PartyBox::chosen, this, [this] { btnSearch2Click(); });
    connect(t.search, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(t.advanced, &QPushButton::clicked, this, [this] { advancedQuery(consumption); });
    connect(t.print, &QPushButton::clicked, this, [this] { printGoodsTab(consumption); });
    connect(t.exportButton, &QPushButton::clicked, this, [this] { exportGoodsTab(consumption); });
    for (QRadioButton* r : {t.summaryChoice, t.ledgerChoice, t.chartChoice})
        connect(r, &QRadioButton::clicked, this, [this] {
            // The page is switched before the search because btnSearch2Click returns early when
            // the typed customer is refused. Without this call the radio button and the visible
            // page would then disagree.
            showGoodsView(consumption);
            btnSearch2Click();
        });
    // Its presets offer the six- and twelve-month periods as well.
    for (auto* b : t.page->findChildren<ui::PeriodPresetButton*>()) {
        b->addMonthPresets();
        b->setTarget(t.from, t.to, [this] { btnSearch2Click(); });
    }
}

// Both tabs are made and stored first, then filled in one block each. The blocks are alike in
// structure, but every callback names its own member and search method, so a copied line has to be
// adapted in both.
void PartnerAccountsForm::buildSupplierTabs() {
    using K = Kind;
    supply = makeGoodsTab("tabSupply1", QStringLiteral("供货商供货情况"), false);
    goodsSales = makeGoodsTab("tabGoodsSales3", QStringLiteral("供货商商品销售情况"), false);
    {
        GoodsTab& t = supply;
        QVBoxLayout* sp = stackPage(t.stack);
        t.summary = addView(sp, sp->parentWidget(), QStringLiteral("cxGrid31"),
                            goodsSums() + GoodsColumns{{QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                                                       {QStringLiteral("color_name"), QStringLiteral("批准文号"), 110},
                                                       {QStringLiteral("g_bz"), QStringLiteral("备注"), 120}},
                            QStringLiteral("g_sn"));
        t.summary->setReadWhole();
        t.summary->setSource([this] { return finance::SupplySummary(goodsCriteria(supply)); });
        QVBoxLayout* lp = stackPage(t.stack);
        t.ledger = addView(lp, lp->parentWidget(), QStringLiteral("cxGrid32"),
                           GoodsColumns{{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115},
                                        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
                                        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                                        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140}} +
                               lineFigures() +
                               GoodsColumns{{QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                                            {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                                            {QStringLiteral("ck_name"), QStringLiteral("仓库"), 70}} +
                               lineBatch() +
                               GoodsColumns{{QStringLiteral("u_name"), QStringLiteral("经办人"), 65},
                                            {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 110},
                                            {QStringLiteral("gl_note"), QStringLiteral("备注"), 100}},
                           QStringLiteral("gl_djh"));
        t.ledger->query()->setCountAfter(true);
        t.ledger->setSource([this] { return finance::SupplyLedger(goodsCriteria(supply)); });
        connect(t.party, &finance_forms::PartyBox::chosen, this, [this] { btnSearch11Click(); });
        connect(t.search, &QPushButton::clicked, this, [this] { btnSearch11Click(); });
        connect(t.advanced, &QPushButton::clicked, this, [this] { advancedQuery(supply); });
        connect(t.print, &QPushButton::clicked, this, [this] { printGoodsTab(supply); });
        connect(t.exportButton, &QPushButton::clicked, this, [this] { exportGoodsTab(supply); });
        for (QRadioButton* r : {t.summaryChoice, t.ledgerChoice})
            connect(r, &QRadioButton::clicked, this, [this] {
                // As on the consumption tab, the page follows the radio button even if the search
                // then refuses the typed supplier.
                showGoodsView(supply);
                btnSearch11Click();
            });
        for (auto* b : t.page->findChildren<ui::PeriodPresetButton*>()) b->setTarget(t.from, t.to, [this] { btnSearch11Click(); });
    }
    {
        GoodsTab& t = goodsSales;
        QVBoxLayout* sp = stackPage(t.stack);
        t.summary = addView(sp, sp->parentWidget(), QStringLiteral("cxGrid41"),
                            {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                             {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                             {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                             {QStringLiteral("xssl"), QStringLiteral("销售数量"), 70, K::Qty, true},
                             {QStringLiteral("je"), QStringLiteral("金额"), 85, K::Amount, true},
                             {QStringLiteral("taxje"), QStringLiteral("税额"), 75, K::Amount, true},
                             {QStringLiteral("xsje"), QStringLiteral("销售总金额"), 90, K::Amount, true},
                             {QStringLiteral("xslr"), QStringLiteral("毛利"), 80, K::Amount, true},
                             {QStringLiteral("lrl"), QStringLiteral("毛利率"), 60},
                             {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, K::Qty},
                             {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
                             {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 130},
                             {QStringLiteral("g_bz"), QStringLiteral("备注"), 120}},
                            QStringLiteral("g_sn"));
        t.summary->setReadWhole();
        t.summary->setSource([this] { return finance::SupplierGoodsSalesSummary(goodsCriteria(goodsSales)); });
        QVBoxLayout* lp = stackPage(t.stack);
        t.ledger = addView(lp, lp->parentWidget(), QStringLiteral("cxGrid42"),
                           GoodsColumns{{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115},
                                        {QStringLiteral("gl_kdrq"), QStringLiteral("销售日期"), 90},
                                        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                                        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140}} +
                               lineFigures() +
                               GoodsColumns{{QStringLiteral("lr"), QStringLiteral("毛利"), 70, K::Amount, true},
                                            {QStringLiteral("lrl"), QStringLiteral("毛利率(%)"), 65},
                                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                                            {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                                            {QStringLiteral("ck_name"), QStringLiteral("仓库"), 70}} +
                               lineBatch() +
                               GoodsColumns{{QStringLiteral("u_name"), QStringLiteral("经办人"), 65},
                                            {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 110}},
                           QStringLiteral("gl_djh"));
        t.ledger->query()->setCountAfter(true);
        t.ledger->setSource([this] { return finance::SupplierGoodsSalesLedger(goodsCriteria(goodsSales)); });
        t.sort->setVisible(false);  // newest first, always
        // The caption is found by name: "lSort" and the last character of "tabGoodsSales3". If the
        // page were renamed with another ending, the lookup would find nothing and the caption
        // would stay visible beside the hidden combo.
        if (auto* l = t.page->findChild<QLabel*>(QStringLiteral("lSort3"))) l->setVisible(false);
        connect(t.party, &finance_forms::PartyBox::chosen, this, [this] { btnSearch3Click(); });
        connect(t.search, &QPushButton::clicked, this, [this] { btnSearch3Click(); });
        connect(t.advanced, &QPushButton::clicked, this, [this] { advancedQuery(goodsSales); });
        connect(t.print, &QPushButton::clicked, this, [this] { printGoodsTab(goodsSales); });
        connect(t.exportButton, &QPushButton::clicked, this, [this] { exportGoodsTab(goodsSales); });
        for (QRadioButton* r : {t.summaryChoice, t.ledgerChoice})
            connect(r, &QRadioButton::clicked, this, [this] {
                // Switches the page in any case, since btnSearch3Click stops with a message when
                // no supplier is given.
                showGoodsView(goodsSales);
                btnSearch3Click();
            });
        for (auto* b : t.page->findChildren<ui::PeriodPresetButton*>()) b->setTarget(t.from, t.to, [this] { btnSearch3Click(); });
    }
    // A right click on any of their grids: export of the tab's grid.
    for (GoodsTab* t : {&supply, &goodsSales})
        for (forms::QueryView* v : {t->summary, t->ledger})
            addPopupMenu(v, {{"btnRExcel1", QStringLiteral("导出为Excel(&E)"), [this, t] { exportGoodsTab(*t); }}});
}

// Turns a tab's controls into the criteria its sources and the month chart use. The partner goes
// in twice, as the box's party and as its text, and the text is left empty when the box counts as
// empty. With 2024-03-01 as the start and "倒序" chosen, from is "2024-03-01" and descending is
// true.
finance::GoodsViewCriteria PartnerAccountsForm::goodsCriteria(const GoodsTab& tab) const {
    finance::GoodsViewCriteria c;
    c.from = goodsTabDay(tab.from->date());
    c.to = goodsTabDay(tab.to->date());
    c.party = tab.party->searchParty();
    c.partyText = tab.party->isEmpty() ? QString() : QueryFormBase::searchText(tab.party->edit());
    // Comes from the form and not from the tab, so a keyword entered on the supply tab also
    // narrows the goods sales tab. The ordinary search buttons leave it as it is.
    c.goodsKey = m_goodsKey;
    c.descending = tab.sort->currentIndex() == 1;
    return c;
}

// Maps the radio buttons to the stack's pages: ledger 1, chart 2, otherwise summary 0. The null
// test is for the supplier tabs, which have no chart choice. It only shows the page; opening the
// view is left to the caller.
void PartnerAccountsForm::showGoodsView(GoodsTab& tab) {
    const int index = tab.ledgerChoice->isChecked() ? 1 : (tab.chartChoice && tab.chartChoice->isChecked() ? 2 : 0);
    tab.stack->setCurrentIndex(index);
    // The chart has no grid of its own, so the summary is named as the current view while the
    // chart is shown.
    setCurrentView(index == 1 ? tab.ledger : tab.summary);
}

// Nothing is read while the box refuses the typed customer. Otherwise the panel is closed, the
// chosen page shown, and only that page's data fetched; the other views keep their rows until they
// are chosen.
void PartnerAccountsForm::btnSearch2Click() {
    GoodsTab& t = consumption;
    if (t.party->refusesTyped()) return;
    t.party->picker()->hidePanel();
    showGoodsView(t);
    if (t.chartChoice->isChecked()) {
        setChartValue();
    } else if (t.ledgerChoice->isChecked()) {
        t.ledger->open();
    } else {
        t.summary->open();
        // The search can also be started while another tab is in front, so the focus is moved only
        // if this page is the current one.
        if (cxPage->currentWidget() == t.page) t.summary->grid()->setFocus();
    }
}

// Shows the lines of the summary's current goods item. With an empty summary it clears the caption
// and closes the lines, so the source is not asked for a g_sn without a row.
void PartnerAccountsForm::setGoodsList() {
    if (!consumption.summary->hasRows()) {
        lGoods->clear();
        goodsLines->close();
        return;
    }
    lGoods->setText(consumption.summary->value(QStringLiteral("g_name")));
    goodsLines->open();
}

// Reads the consumption by month with the same criteria as the grids, the keyword included, and
// redraws the chart completely. It opens none of the views, so their rows stay untouched.
void PartnerAccountsForm::setChartValue() {
    finance::GoodsViewCriteria c = goodsCriteria(consumption);
    const ListStatement st = finance::ConsumptionByMonth(c);
    // The result's columns are month, quantity, amount and profit, in another order than the
    // combo. Entry 0 therefore reads column 2, entry 1 column 1 and entry 2 column 3; no selection
    // (-1) counts as entry 0.
    const int which = qBound(0, comNr->currentIndex(), 2);
    QStringList months;
    QVector<double> values;
    for (const db::Row& r : MainDb()->select(st.sql, st.params).rows) {
        months << db::valueText(r.value(0));
        values << r.value(which == 0 ? 2 : which == 1 ? 1 : 3).toDouble();
    }
    chart->setLegendVisible(false);
    chart->setValueTitle(comNr->currentText());
    chart->setStyle(rQxt->isChecked() ? ui::SeriesChart::Style::Line : ui::SeriesChart::Style::Bars);
    chart->setPoints(months, values);
}

// Runs the supplier's supply. The checks come before the view is opened, so a refused name leaves
// the earlier rows in place.
void PartnerAccountsForm::btnSearch11Click() {
    GoodsTab& t = supply;
    if (t.party->refusesTyped()) return;
    t.party->picker()->hidePanel();
    showGoodsView(t);
    (t.ledgerChoice->isChecked() ? t.ledger : t.summary)->open();
}

// Unlike the other two searches, this one does not ask refusesTyped: a typed name that was never
// picked is enough. An empty box ends it with a message, so the sales are not listed without a
// supplier.
void PartnerAccountsForm::btnSearch3Click() {
    GoodsTab& t = goodsSales;
    t.party->picker()->hidePanel();
    // The supplier is matched by the name's text through the goods' own
    // supplier, so a name is needed, picked or typed.
    if (t.party->isEmpty()) {
        ui::Info(QStringLiteral("请选择供货商！"));
        return;
    }
    showGoodsView(t);
    forms::QueryView* v = t.ledgerChoice->isChecked() ? t.ledger : t.summary;
    // Empties the query's own conditions before opening, so ones left from an earlier result do
    // not narrow the new one. The criteria from the controls come through the source and are not
    // affected.
    v->query()->setConditions({});
    v->open();
}

// Asks for a goods keyword and repeats the tab's search with it. A partner is required first, also
// on the tabs whose ordinary search accepts all partners. The tab passed in must be one of the
// form's members, because the members are told apart by address and a copy would match none of
// them.
void PartnerAccountsForm::advancedQuery(GoodsTab& tab) {
    if (tab.party->isEmpty()) {
        ui::Info(tab.party->pickRefusal());
        return;
    }
    // Follows the rule of the searches themselves: the goods sales tab accepts a name that was
    // only typed, the other two refuse it before the dialog appears.
    if (&tab != &goodsSales && tab.party->refusesTyped()) return;
    // The two dialogs are different classes, so the conditional needs one branch cast to the
    // common base; the other pointer then converts by itself.
    GoodsKeywordDialog* d = customerWindow() ? static_cast<GoodsKeywordDialog*>(ui::ensureForm(F_WlzwKh_Cx))
                                             : ui::ensureForm(F_WlzwGhs_GhsGh);
    QString keyword;
    // Cancelling returns before m_goodsKey is touched, so the previous keyword stays in force.
    if (!d->ask(goodsTabDay(tab.from->date()), goodsTabDay(tab.to->date()), tab.party->edit()->text().trimmed(), &keyword))
        return;
    // Has to be stored before the search below, which reads it through goodsCriteria. It stays for
    // later searches until the dialog is confirmed again.
    m_goodsKey = SanitizeInput(keyword);
    if (&tab == &consumption)
        btnSearch2Click();
    else if (&tab == &supply)
        btnSearch11Click();
    else
        btnSearch3Click();
}

// Prints the view chosen by the radio buttons, and nothing for the chart. The tab is recognised by
// its address, with goods sales as the remaining case. The consumption ledger goes through a
// report template, while the other lists go through printView with a choice of fields.
void PartnerAccountsForm::printGoodsTab(GoodsTab& tab) {
    // Applies the right here as well, so a call that does not come from the button is held to the
    // same rule.
    if (!tab.print->isEnabled()) return;
    const QString d1 = goodsTabDay(tab.from->date()), d2 = goodsTabDay(tab.to->date());
    const QStringList period{QStringLiteral("查询日期：") + d1 + QStringLiteral(" 至 ") + d2};
    const bool ledger = tab.ledgerChoice->isChecked();
    if (tab.chartChoice && tab.chartChoice->isChecked()) return;
    if (&tab == &consumption) {
        if (!ledger) {
            printView(tab.summary, QStringLiteral("商品销售汇总表"), period,
                      {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("sl"),
                       QStringLiteral("zje"), QStringLiteral("g_kc"), QStringLiteral("gg_name"), QStringLiteral("g_sccs")});
            return;
        }
        // The statement names one customer and lists the ledger's rows, so an empty ledger or a
        // refused name ends it before the template is read.
        if (!tab.ledger->hasRows() || tab.party->refusesTyped()) return;
        report::Report r;
        // Only the loading is guarded: a template that can't be read gives a warning with its name
        // and the reason, and nothing is printed.
        try {
            r.loadFromFile(ReportTemplatePath(QStringLiteral("khdzmxb.fr3")));
        } catch (const std::exception& e) {
            ui::Warn(QStringLiteral("打印模板“khdzmxb.fr3”不能读取：") + QString::fromUtf8(e.what()));
            return;
        }
        const db::ResultSet k = MainDb()->select(
            QStringLiteral("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? limit 1"), {tab.party->searchParty()});
        // If no customer has the code, for instance because none was picked, the result has no
        // rows and the contact, telephone and address are passed as empty texts.
        const auto contact = [&k](int i) { return k.rows.isEmpty() ? QString() : db::valueText(k.rows.front().value(i)); };
        r.setVariable(QStringLiteral("comName"), c_name);
        r.setVariable(QStringLiteral("khName"), tab.party->edit()->text().trimmed());
        r.setVariable(QStringLiteral("khLxr"), contact(0));
        r.setVariable(QStringLiteral("khTele"), contact(1));
        r.setVariable(QStringLiteral("khAddress"), contact(2));
        // The title is the month in which the period ends: 2024-01-26 to 2024-02-25 gives
        // "2024-02". The exact days go along as date1 and date2.
        r.setVariable(QStringLiteral("title"), tab.to->date().toString(QStringLiteral("yyyy-MM")));
        r.setVariable(QStringLiteral("date1"), d1);
        r.setVariable(QStringLiteral("date2"), d2);
        // The report gets the ledger's own query and not a new one, so it takes the rows of the
        // last search. The variables and the dataset are all set before the report is printed.
        r.setDataset(QStringLiteral("khdzmxb"), tab.ledger->query());
        documents::PrintReport(r, documents::PrintOutput::Preview);
        return;
    }
    if (&tab == &supply) {
        if (!ledger)
            printView(tab.summary, QStringLiteral("商品采购汇总表"), period,
                      {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("sl"),
                       QStringLiteral("zje"), QStringLiteral("g_kc"), QStringLiteral("gg_name"), QStringLiteral("color_name")});
        else
            printView(tab.ledger, QStringLiteral("商品采购流水表"), {},
                      {QStringLiteral("gl_kdrq"), QStringLiteral("gl_djh"), QStringLiteral("g_name"), QStringLiteral("gg_name"),
                       QStringLiteral("color_name"), QStringLiteral("gl_dj"), QStringLiteral("dw_name"), QStringLiteral("gl_sl"),
                       QStringLiteral("gl_zje"), QStringLiteral("gl_note")},
                      {QStringLiteral("开单日期"), QStringLiteral("采购单号")});
        return;
    }
    // The supplier's name becomes part of the title, taken from the box as it stands, since on
    // this tab it need not have been picked.
    const QString name = tab.party->edit()->text().trimmed();
    if (!ledger)
        printView(tab.summary, name + QStringLiteral("商品销售情况"), period,
                  {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("xssl"),
                   QStringLiteral("xsje"), QStringLiteral("g_kc"), QStringLiteral("gg_name"), QStringLiteral("g_sccs")},
                  {{}, {}, {}, {}, {}, {}, QStringLiteral("商品规格")});
    else
        printView(tab.ledger, name + QStringLiteral("商品销售流水表"), period,
                  {QStringLiteral("gl_kdrq"), QStringLiteral("gl_djh"), QStringLiteral("g_name"), QStringLiteral("gg_name"),
                   QStringLiteral("color_name"), QStringLiteral("gl_dj"), QStringLiteral("dw_name"), QStringLiteral("gl_sl"),
                   QStringLiteral("gl_zje")},
                  {QStringLiteral("开单日期")});
}

// Exports the summary or the ledger, whichever is chosen, and does nothing for the chart. The
// title is found through the tab's own page, so it does not depend on which tab is in front.
void PartnerAccountsForm::exportGoodsTab(GoodsTab& tab) {
    if (tab.chartChoice && tab.chartChoice->isChecked()) return;
    forms::QueryView* v = tab.ledgerChoice->isChecked() ? tab.ledger : tab.summary;
    exportView(v, cxPage->tabText(cxPage->indexOf(tab.page)));
}

// Shows or hides columns and enables printing by the user's rights and the price settings. It must
// run after the tabs are built, since the print buttons are used without a null test. In the
// customer window it passes on to the analysis tab as well.
void PartnerAccountsForm::applyGoodsRights() {
    // A missing view or column is skipped, so one list can name the fields of summary and ledger
    // together: zje is found in the summary and gl_zje in the ledger.
    const auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        if (!v) return;
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    // Profit and margin would let a user work out the cost from the sale price, so they need both
    // rights.
    const bool both = MayViewCostPrice && MayViewSalePrice;
    const QStringList tax{QStringLiteral("gl_je"), QStringLiteral("gl_tax"), QStringLiteral("gl_taxdj"),
                          QStringLiteral("gl_taxje"), QStringLiteral("je"), QStringLiteral("taxje")};
    if (customerWindow()) {
        const bool salesTax = MayShowPrices(cs_hs, QStringLiteral("xs"));
        for (forms::QueryView* v : {consumption.summary, consumption.ledger, goodsLines}) {
            show(v, {QStringLiteral("lr"), QStringLiteral("lrl")}, both);
            show(v, {QStringLiteral("gl_dj"), QStringLiteral("zje"), QStringLiteral("gl_zje")}, MayViewSalePrice);
            show(v, {QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb")}, MayViewCostPrice);
            show(v, tax, salesTax);
            show(v, {QStringLiteral("gl_lsj")}, IsTrue(cs_lsj));
        }
        consumption.print->setEnabled(both);
        applyAnalysisRights();
    } else {
        const bool purchaseTax = MayShowPrices(cs_hs, QStringLiteral("cj"));
        // What the supplier delivered is priced at cost, so here prices and totals depend on the
        // cost right. In the goods sales below, the same field gl_dj depends on the right to sale
        // prices.
        for (forms::QueryView* v : {supply.summary, supply.ledger}) {
            show(v, {QStringLiteral("gl_dj"), QStringLiteral("zje"), QStringLiteral("gl_zje")}, MayViewCostPrice);
            show(v, tax, purchaseTax);
        }
        for (forms::QueryView* v : {goodsSales.summary, goodsSales.ledger}) {
            show(v, {QStringLiteral("lr"), QStringLiteral("lrl"), QStringLiteral("xslr")}, both);
            show(v, {QStringLiteral("gl_dj"), QStringLiteral("xsje"), QStringLiteral("gl_zje")}, MayViewSalePrice);
            show(v, tax, purchaseTax);
        }
        // Printing follows the same split: the supply lists need only the cost right, the sales
        // lists need both.
        supply.print->setEnabled(MayViewCostPrice);
        goodsSales.print->setEnabled(both);
    }
}
