/*
 * Ranks goods by sales in a window of five tabs: plain goods, goods with their class, one goods
 * across its customers, goods and customer pairs, and slow movers. Each tab has its own period and
 * goods field; filterOf reads them, a reports function turns the filter into a statement, and a
 * grid view or a chart runs it. search() serves whichever tab is in front, and most controls lead
 * to it. onActivate and pageChanged reset fields with m_activating raised, so the signals this
 * sets off start no queries, then search once at the end. The goods picker is shared by all five
 * tabs and writes into the current one.
 */
#include "reports/spxsph.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/ui/chart.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

TF_Spxsph* F_Spxsph = nullptr;
REGISTER_FORM(TF_Spxsph, F_Spxsph);

namespace {
using PhKind = forms::QueryFormBase::Kind;
using PhColumn = forms::QueryFormBase::Column;

// The sums of a ranking's grid; the class tab shows the stock between the
// amounts and the profit.
QVector<PhColumn> phSums(const QString& amount, const QString& profit, bool withProfit, bool withStock = false) {
    // These four columns are in every list this builds, so onActivate can look up xsje, je and
    // taxje without a null test. A column dropped from here would break that.
    QVector<PhColumn> c{{"xssl", QStringLiteral("销售数量"), 70, PhKind::Qty, true},
                        {"je", QStringLiteral("金额"), 80, PhKind::Amount, true},
                        {"taxje", QStringLiteral("税额"), 70, PhKind::Amount, true},
                        {"xsje", amount, 85, PhKind::Amount, true}};
    if (withStock) c << PhColumn{"g_kc", QStringLiteral("当前库存量"), 75, PhKind::Qty};
    // Without withProfit neither xslr nor lrl exists in the grid and the profit caption goes
    // unused; the customer type and region lists are built that way and pass an empty caption.
    if (withProfit)
        c << PhColumn{"xslr", profit, 80, PhKind::Amount, true} << PhColumn{"lrl", QStringLiteral("毛利率(%)"), 70, PhKind::Rate};
    return c;
}

// Values of a chart by the content box: 销售金额, 销售数量, 销售毛利.
const char* phContentField(int index) {
    // The order must match the entries phContent adds, since the combo's index picks the field.
    // The bound keeps an unset combo usable: index -1 gives "xsje", as index 0 does, and anything
    // above 2 gives "xslr".
    static const char* const fields[] = {"xsje", "xssl", "xslr"};
    return fields[qBound(0, index, 2)];
}

// Runs the statement itself instead of reading the grid, so a chart costs its own query and can be
// drawn for any filter. Each row becomes one point, with rows of the same label not merged here.
// With content index 1 the values come from xssl and the value title reads 销售数量. A result without
// rows hands the chart two empty lists, which replaces what it showed before.
void phDraw(ui::SeriesChart* chart, const reports::Statement& s, const char* label, QComboBox* content, bool pie) {
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : rs.rows) {
        labels << r.value(rs.fieldIndex(QString::fromLatin1(label))).toString();
        values << r.value(rs.fieldIndex(QString::fromLatin1(phContentField(content->currentIndex())))).toDouble();
    }
    chart->setValueTitle(content->currentText());
    chart->setStyle(pie ? ui::SeriesChart::Style::Pie : ui::SeriesChart::Style::Bars);
    chart->setPieMarks(ui::PieMarks::Percent);
    chart->setLegendVisible(pie);
    chart->setPoints(labels, values);
}

// The entries go in before the caller connects currentIndexChanged, so the jump from no selection
// to index 0 draws nothing while the window is still being built.
QComboBox* phContent(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
    return c;
}
}  // namespace

// The order matters: buildTab creates the views and goods fields that the sources and the picker
// then use, and the tab signals are connected after the pages exist, because QTabWidget reports a
// change when its first page is added. The "..." buttons made in buildTab refer to goodsPicker
// before it is created, which works since they read the member on a click.
TF_Spxsph::TF_Spxsph(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spxsph"), QStringLiteral("商品销售排行"), QSize(1000, 680)) {
    cxPage = reports_ui::Tabs(this, "cxPage");
    rootLayout()->addWidget(cxPage, 1);
    const QString captions[5] = {QStringLiteral("商品基本排行"), QStringLiteral("商品分类排行"), QStringLiteral("商品明细排行"),
                                 QStringLiteral("商品销售客户排行"), QStringLiteral("滞销商品排行")};
    for (int t = 0; t < 5; ++t) buildTab(t, captions[t]);
    // The sources are lambdas so that the filter is read from the fields when a statement is asked
    // for, not fixed at construction. The number given to filterOf must be the index of the tab
    // holding the view.
    basic->setSource([this] { return reports::RankingBasic(filterOf(0)); });
    byClass->setSource([this] { return reports::RankingByClass(filterOf(1)); });
    // The three lists of the one-goods tab share the filter of tab 2 and differ in the grouping
    // alone, so a change to its period or goods applies to whichever of them is opened next.
    byType->setSource([this] { return reports::RankingOneGoods(filterOf(2), reports::RankingBy::CustomerType); });
    byRegion->setSource([this] { return reports::RankingOneGoods(filterOf(2), reports::RankingBy::Region); });
    byCustomer->setSource([this] { return reports::RankingOneGoods(filterOf(2), reports::RankingBy::Customer); });
    pairs->setSource([this] { return reports::RankingGoodsCustomers(filterOf(3)); });
    slow->setSource([this] { return reports::RankingSlowMovers(filterOf(4)); });

    goodsPicker = new forms::PickerPanel(this, QStringLiteral("pnlGoods"));
    goodsPicker->setColumns({{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                             {QStringLiteral("g_name"), QStringLiteral("商品名称"), 160},
                             {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
                             {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
                             {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90},
                             {QStringLiteral("color_name"), QStringLiteral("颜色"), 90},
                             {QStringLiteral("g_bz"), QStringLiteral("备注"), 110}});
    goodsPicker->setKeyFields(QStringLiteral("g_sn"), QStringLiteral("g_name"));
    goodsPicker->setSearchFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                  QStringLiteral("gg_name"), QStringLiteral("g_jc")});
    // g_jm and g_jc have no column in the panel but are selected because the search fields name
    // them. The left join keeps goods whose class is missing, and coalesce lets a null g_jy count
    // as 0, so such goods stay in the list. The goods numbered 00000000 is left out.
    goodsPicker->setStatement(QStringLiteral(
        "select g.g_sn, g.g_name, g.g_jm, g.g_jc, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_bz "
        "from jxc_goods g left join jxc_goodsclass c on c.gc_sn = g.gc_sn "
        "where coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' order by g.g_sn"));
    goodsPicker->setSearchIndexKey(QStringLiteral("g_sn"));
    goodsPicker->setPanelSize(QSize(720, 300));
    for (int t = 4; t >= 0; --t) goodsPicker->attachEdit(tGoods[t]);
    connect(goodsPicker, &forms::PickerPanel::picked, this,
            [this](const QString& code, const QString& name) { goodsPicked(code, name); });

    // onActivate moves back to the first tab by code; without the flag that would run pageChanged
    // in the middle of the reset.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!m_activating) pageChanged(tab);
    });
    // Each inner tab has its own view, so switching must search again: viewOf then returns the
    // list now in front, which may still hold an earlier goods or period.
    connect(oneGoodsTabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) search();
    });
    setF2Action([this] { search(); });
    // Opened from the business analysis too: the window checks its own right.
    setOwnRight(QStringLiteral("tjgl"), 10, QStringLiteral("商品销售排行！"));
}

// Builds one page and fills the members at index t, while object names count from 1: t = 2 gives
// tdate3a, tGoods3 and btnPrint[2]. The search callbacks need no tab number because search() asks
// cxPage for the current tab. The cast of the layout relies on AddPage giving the page a
// QVBoxLayout.
void TF_Spxsph::buildTab(int t, const QString& caption) {
    QWidget* page = reports_ui::AddPage(cxPage, QStringLiteral("cxTab%1").arg(t + 1).toLatin1().constData(), caption);
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    period[t] = makePeriod(QStringLiteral("tdate%1a").arg(t + 1), QStringLiteral("tdate%1b").arg(t + 1), [this] { search(); }, page);
    auto* row = reports_ui::PeriodRow(page, period[t].from, period[t].to, period[t].presets);
    tGoods[t] = makeSearchField(QStringLiteral("tGoods%1").arg(t + 1), 32, [this] { search(); }, page);
    row->addLayout(captioned(QStringLiteral("商品名称："), tGoods[t]), 1);
    auto* pick = new QPushButton(QStringLiteral("..."), page);
    pick->setObjectName(QStringLiteral("btnGoods%1").arg(t + 1));
    pick->setAutoDefault(false);
    pick->setFixedWidth(28);
    // t is captured by value since the click comes long after this call has returned. The edit has
    // to be set before the popup so that the shared picker works for this tab's field.
    connect(pick, &QPushButton::clicked, this, [this, t] {
        goodsPicker->setCurrentEdit(tGoods[t]);
        goodsPicker->popup();
    });
    row->addWidget(pick);
    // Tabs 2 and 3 get no warehouse box. Their comCk entries must stay null, as filterOf,
    // onActivate and btnPrintClick test the pointer to tell whether the tab has one.
    if (t == 0 || t == 1 || t == 4) {
        comCk[t] = new QComboBox(page);
        comCk[t]->setObjectName(QStringLiteral("comCk%1").arg(t + 1));
        comCk[t]->setMinimumWidth(120);
        row->addLayout(captioned(QStringLiteral("仓库："), comCk[t]));
        // onActivate refills the boxes one after another; the flag keeps each refill from starting
        // a search on half-reset fields.
        connect(comCk[t], &QComboBox::currentIndexChanged, this, [this] {
            if (!m_activating) search();
        });
    }
    if (t == 1) {
        tsplb = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb"));
        row->addLayout(captioned(QStringLiteral("商品类别："), tsplb));
        connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { search(); });
    }
    v->addLayout(row);
    // The address of btnPrint[t] is passed so that the button made here can be reached later, when
    // onActivate enables it by the user's rights and btnPrintClick checks it.
    addToolbar({{"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { search(); }},
                {"btnExport", QStringLiteral("导出"), nullptr,
                 [this] { exportView(currentView(), QStringLiteral("商品销售排行")); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint[t], [this] { btnPrintClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    switch (t) {
    case 0: {
        QTabWidget* inner = reports_ui::Tabs(page, "cxTab1Inner");
        QWidget* table = reports_ui::AddPage(inner, "cxTab11", QStringLiteral("表格显示"));
        basic = addView(static_cast<QVBoxLayout*>(table->layout()), table, QStringLiteral("cxGrid1"),
                        QVector<PhColumn>{{"g_sn", QStringLiteral("商品编号"), 75},
                                          {"g_name", QStringLiteral("商品名称"), 150},
                                          {"g_kc", QStringLiteral("当前库存量"), 75, PhKind::Qty}} +
                            phSums(QStringLiteral("总销售额"), QStringLiteral("毛利"), true),
                        QStringLiteral("g_sn"), QStringLiteral("品种合计："));
        QWidget* chartPage = reports_ui::AddPage(inner, "cxTab12", QStringLiteral("图表显示"));
        auto* cv = static_cast<QVBoxLayout*>(chartPage->layout());
        auto* styles = new QHBoxLayout;
        comContent1 = phContent(chartPage, "comContent1");
        styles->addLayout(captioned(QStringLiteral("显示内容："), comContent1));
        rBar = reports_ui::Radio(chartPage, "rBar", QStringLiteral("柱状显示"));
        rPie = reports_ui::Radio(chartPage, "rPie", QStringLiteral("饼状显示"));
        styles->addWidget(rBar);
        styles->addWidget(rPie);
        styles->addStretch();
        cv->addLayout(styles);
        chart1 = new ui::SeriesChart(chartPage);
        chart1->setObjectName(QStringLiteral("DBChart1"));
        cv->addWidget(chart1, 1);
        v->addWidget(inner, 1);
        // Opening the chart page starts over with bars and the sales amount. The bars are chosen
        // first, so a draw set off by the index change already uses them. The explicit draw is
        // still needed: when the box stands at 0 already, setting it to 0 sends no signal.
        connect(inner, &QTabWidget::currentChanged, this, [this](int i) {
            if (i != 1) return;
            rBar->setChecked(true);
            comContent1->setCurrentIndex(0);
            drawChart1();
        });
        // clicked comes from the user alone, so the setChecked above draws nothing by itself;
        // toggled would also fire for the button being switched off.
        for (QRadioButton* r : {rBar, rPie}) connect(r, &QRadioButton::clicked, this, [this] { drawChart1(); });
        connect(comContent1, &QComboBox::currentIndexChanged, this, [this] { drawChart1(); });
        break;
    }
    case 1:
        byClass = addView(v, page, QStringLiteral("cxGrid2"),
                          QVector<PhColumn>{{"g_sn", QStringLiteral("商品编号"), 75},
                                            {"g_name", QStringLiteral("商品名称"), 150},
                                            {"gc_name", QStringLiteral("商品分类"), 90}} +
                              phSums(QStringLiteral("总销售额"), QStringLiteral("毛利"), true, true),
                          QStringLiteral("g_sn"), QStringLiteral("品种合计："));
        break;
    // The goods' details stand in four labels above three inner lists. The order of the inner
    // pages is relied on by viewOf and btnPrintClick, which choose by their index: 0 customer
    // type, 1 region, 2 customer.
    case 2: {
        auto* labels = new QHBoxLayout;
        const char* const names[4] = {"lblGsn", "lblGname", "lblDw", "lblGg"};
        for (int i = 0; i < 4; ++i) {
            lblGoods[i] = new QLabel(page);
            lblGoods[i]->setObjectName(QString::fromLatin1(names[i]));
            labels->addWidget(lblGoods[i], i == 1 ? 2 : 1);
        }
        v->addLayout(labels);
        oneGoodsTabs = reports_ui::Tabs(page, "cxTab3Inner");
        QWidget* a = reports_ui::AddPage(oneGoodsTabs, "cxTab31", QStringLiteral("该商品按客户类型排行"));
        // No profit columns here or in the region list, which is why onActivate has to test for
        // them before hiding them.
        byType = addView(static_cast<QVBoxLayout*>(a->layout()), a, QStringLiteral("cxGrid3"),
                         QVector<PhColumn>{{"kt_name", QStringLiteral("客户类型"), 150}} +
                             phSums(QStringLiteral("销售金额"), QString(), false),
                         QStringLiteral("kt_name"), QStringLiteral("合计："));
        QWidget* b = reports_ui::AddPage(oneGoodsTabs, "cxTab32", QStringLiteral("该商品按客户地区排行"));
        byRegion = addView(static_cast<QVBoxLayout*>(b->layout()), b, QStringLiteral("cxGrid4"),
                           QVector<PhColumn>{{"kt_name", QStringLiteral("地区名称"), 150}} +
                               phSums(QStringLiteral("销售金额"), QString(), false),
                           QStringLiteral("kt_name"), QStringLiteral("合计："));
        QWidget* c = reports_ui::AddPage(oneGoodsTabs, "cxTab33", QStringLiteral("该商品按客户名称排行"));
        byCustomer = addView(static_cast<QVBoxLayout*>(c->layout()), c, QStringLiteral("cxGrid5"),
                             QVector<PhColumn>{{"khname", QStringLiteral("客户名称"), 160}} +
                                 phSums(QStringLiteral("销售金额"), QStringLiteral("毛利"), true),
                             QStringLiteral("khname"), QStringLiteral("合计："));
        v->addWidget(oneGoodsTabs, 1);
        break;
    }
    case 3: {
        QTabWidget* inner = reports_ui::Tabs(page, "cxTab4Inner");
        QWidget* table = reports_ui::AddPage(inner, "cxTab41", QStringLiteral("表格显示"));
        pairs = addView(static_cast<QVBoxLayout*>(table->layout()), table, QStringLiteral("cxGrid6"),
                        QVector<PhColumn>{{"gsn", QStringLiteral("商品编号"), 75},
                                          {"gname", QStringLiteral("商品名称"), 140},
                                          {"khname", QStringLiteral("客户名称"), 140}} +
                            phSums(QStringLiteral("销售金额"), QStringLiteral("销售毛利"), true),
                        QStringLiteral("gsn"), QStringLiteral("品种合计："));
        QWidget* chartPage = reports_ui::AddPage(inner, "cxTab42", QStringLiteral("图表显示"));
        auto* cv = static_cast<QVBoxLayout*>(chartPage->layout());
        comContent4 = phContent(chartPage, "comContent4");
        auto* r = new QHBoxLayout;
        r->addLayout(captioned(QStringLiteral("显示内容："), comContent4));
        r->addStretch();
        cv->addLayout(r);
        chart4 = new ui::SeriesChart(chartPage);
        chart4->setObjectName(QStringLiteral("DBChart4"));
        cv->addWidget(chart4, 1);
        v->addWidget(inner, 1);
        // Unlike the first tab's chart page, this one keeps the content chosen earlier and just
        // redraws, as its grid may have been queried again while the chart was hidden.
        connect(inner, &QTabWidget::currentChanged, this, [this](int i) {
            if (i == 1) drawChart4();
        });
        connect(comContent4, &QComboBox::currentIndexChanged, this, [this] { drawChart4(); });
        break;
    }
    // This list has its own columns without amounts or profit, so the price rights in onActivate
    // pass over both the view and its print button.
    default:
        slow = addView(v, page, QStringLiteral("cxGrid7"),
                       {{"g_sn", QStringLiteral("商品编号"), 80},
                        {"g_name", QStringLiteral("商品名称"), 180},
                        {"cgsl", QStringLiteral("采购数量"), 80, PhKind::Qty, true},
                        {"xssl", QStringLiteral("销售数量"), 80, PhKind::Qty, true},
                        {"g_kc", QStringLiteral("当前库存量"), 80, PhKind::Qty, true},
                        {"zzbl", QStringLiteral("周转比率"), 80, PhKind::Amount}},
                       QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    }
}

// Reads the tab's widgets as they stand now, so edits count even before the next search. Tab 1
// sets period, keyword, warehouse and class; tabs 0 and 4 leave the class at its default; tabs 2
// and 3 set just period and keyword.
reports::RankingFilter TF_Spxsph::filterOf(int tab) const {
    reports::RankingFilter f;
    f.period = reports_ui::PeriodOf(period[tab].from, period[tab].to);
    f.keyword = searchText(tGoods[tab]);
    if (comCk[tab]) f.warehouse = CurrentComboCode(comCk[tab]);
    if (tab == 1) f.classCode = tsplb->code();
    return f;
}

// Gives the view that belongs to a tab, and for tab 2 the one of its inner page. The list there
// must keep the order in which buildTab adds the pages; the bound turns an index of -1 into 0.
forms::QueryView* TF_Spxsph::viewOf(int tab) const {
    switch (tab) {
    case 0: return basic;
    case 1: return byClass;
    case 2: return QVector<forms::QueryView*>{byType, byRegion, byCustomer}[qBound(0, oneGoodsTabs->currentIndex(), 2)];
    case 3: return pairs;
    default: return slow;
    }
}

// Puts the whole window back to its start: periods, goods, warehouses, class and both tab levels.
// The flag is raised across all of it and lowered before the one search at the end, so that the
// first query sees every field reset, including the freshly filled warehouse boxes.
void TF_Spxsph::onActivate() {
    m_activating = true;
    for (int t = 0; t < 5; ++t) {
        resetPeriod(period[t]);
        tGoods[t]->clear();
        if (comCk[t]) forms::FillWarehouseChoice(comCk[t], forms::WarehouseChoice::AllFirst);
    }
    tsplb->reset();
    cxPage->setCurrentIndex(0);
    oneGoodsTabs->setCurrentIndex(0);
    const bool sale = MayViewSalePrice;
    const bool both = MayViewSalePrice && MayViewCostPrice;
    // The net amount and tax columns need the cs_hs setting as well as the sale price right. With
    // the right but without cs_hs, xsje is shown while je and taxje are hidden.
    const bool tax = IsTrue(cs_hs) && sale;
    for (forms::QueryView* q : {basic, byClass, byType, byRegion, byCustomer, pairs}) {
        ui::DataGrid* g = q->grid();
        g->column(QStringLiteral("xsje"))->setVisible(sale);
        for (const char* c : {"je", "taxje"}) g->column(QString::fromLatin1(c))->setVisible(tax);
        // Profit and margin would let a user work out the cost from the sale price, so both rights
        // are required. The null test covers the customer type and region lists, which lack these
        // columns.
        for (const char* c : {"xslr", "lrl"})
            if (auto* col = g->column(QString::fromLatin1(c))) col->setVisible(both);
    }
    // The loop stops before index 4, so printing the slow movers does not depend on the price
    // rights.
    for (int t = 0; t < 4; ++t) btnPrint[t]->setEnabled(both);
    goodsPicker->hidePanel();
    showGoods(QString());
    m_activating = false;
    search();
}

// Returning to the first tab changes nothing, so its fields and list are still as the user left
// them. Any other tab starts afresh each time it is entered: its period is reset and its goods
// field is emptied, or on tab 2 filled from the picker. The flag holds back the search that moving
// the inner tabs to 0 would start before the new goods is in place.
void TF_Spxsph::pageChanged(int tab) {
    if (tab == 0) return;
    m_activating = true;
    resetPeriod(period[tab]);
    if (tab == 2) {
        // The goods standing in the goods list is the tab's goods.
        oneGoodsTabs->setCurrentIndex(0);
        // The picker's list may not have been loaded yet, and its current row is read just below.
        // A list that is already open is left alone, which keeps the row the user last stood on.
        if (!goodsPicker->query()->active()) goodsPicker->refresh();
        tGoods[2]->setText(goodsPicker->currentName());
        showGoods(goodsPicker->currentKey());
    } else {
        tGoods[tab]->clear();
    }
    m_activating = false;
    search();
}

// Loads the goods' four values into m_goods, which btnPrintClick also uses for its header. The old
// values are cleared first, so an empty or unknown code leaves bare captions instead of the
// previous goods. The selected columns, the captions and the print variables must keep the same
// order, as they are matched by index.
void TF_Spxsph::showGoods(const QString& code) {
    for (QString& v : m_goods) v.clear();
    if (!code.isEmpty()) {
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select g_sn, g_name, dw_name, gg_name from jxc_goods where g_sn = ? limit 1"), {code});
        if (!rs.rows.isEmpty())
            for (int i = 0; i < 4; ++i) m_goods[i] = db::valueText(rs.rows.first().value(i));
    }
    const QString captions[4] = {QStringLiteral("商品编号："), QStringLiteral("商品名称："), QStringLiteral("单位："),
                                 QStringLiteral("规格型号：")};
    for (int i = 0; i < 4; ++i) lblGoods[i]->setText(captions[i] + m_goods[i]);
}

// The name goes into the field of the tab in front. On tab 2 it must be set before search(), which
// stops when that field is empty, and the labels are loaded from the code because the name may not
// identify one goods.
void TF_Spxsph::goodsPicked(const QString& code, const QString& name) {
    const int tab = cxPage->currentIndex();
    tGoods[tab]->setText(name);
    if (tab == 2) showGoods(code);
    search();
}

// The view is made current before the empty-goods test, so the current view is the inner list in
// front even when nothing is queried.
void TF_Spxsph::search() {
    const int tab = cxPage->currentIndex();
    forms::QueryView* q = viewOf(tab);
    setCurrentView(q);
    // One goods' tab needs its goods; without one its labels are emptied
    // and its lists stay as they were.
    if (tab == 2 && searchText(tGoods[2]).isEmpty()) {
        showGoods(QString());
        return;
    }
    q->open();
    // A chart on show follows the query.
    if (tab == 0 && chart1->isVisible()) drawChart1();
    if (tab == 3 && chart4->isVisible()) drawChart4();
}

void TF_Spxsph::btnPrintClick() {
    const int tab = cxPage->currentIndex();
    // Repeats the right set in onActivate, so a call that does not come from the button prints
    // nothing either.
    if (!btnPrint[tab]->isEnabled()) return;
    const reports::Period p = reports_ui::PeriodOf(period[tab].from, period[tab].to);
    forms::ListPrint print;
    print.headerLines << QStringLiteral("统计日期：") + p.from + QStringLiteral(" 至 ") + p.to;
    if (comCk[tab]) print.headerLines << QStringLiteral("统计仓库：") + comCk[tab]->currentText();
    const QString amount = QStringLiteral("总销售金额"), margin = QStringLiteral("总毛利率(%)");
    // Captions are matched to fields by position, so a new field needs its caption slot at the
    // same place. On tab 0 the fourth caption, 总销售金额, belongs to the fourth field, xsje.
    switch (tab) {
    case 0:
        print.title = QStringLiteral("商品销售排行统计");
        print.fields = QStringList{"g_sn", "g_name", "xssl", "xsje", "xslr", "lrl"};
        print.captions = QStringList{{}, {}, {}, amount, QStringLiteral("毛利"), margin};
        break;
    case 1:
        print.title = QStringLiteral("商品销售统计排行");
        print.fields = QStringList{"g_sn", "g_name", "gc_name", "xssl", "xsje", "xslr", "lrl"};
        print.captions = QStringList{{}, {}, {}, {}, amount, QStringLiteral("毛利"), margin};
        break;
    case 2: {
        const int sub = oneGoodsTabs->currentIndex();
        // Put in front so that the goods stands above the period line. The bracketed names must
        // equal those in vars, since the values are supplied as print variables under these names.
        print.headerLines.prepend(QStringLiteral("商品编号：[gSn]　商品名称：[gName]　单位：[dwName]　规格型号：[ggName]"));
        const char* const vars[4] = {"gSn", "gName", "dwName", "ggName"};
        for (int i = 0; i < 4; ++i) print.variables << qMakePair(QString::fromLatin1(vars[i]), m_goods[i]);
        // Customer type and region share one layout and differ in the title and Lanmu variables.
        // The customer list is set up separately because it also has profit and margin.
        if (sub < 2) {
            print.title = QStringLiteral("[title]");
            print.variables << qMakePair(QStringLiteral("title"), sub == 0 ? QStringLiteral("按客户类型统计")
                                                                           : QStringLiteral("按所属地区统计"))
                            << qMakePair(QStringLiteral("Lanmu"),
                                         sub == 0 ? QStringLiteral("客户类型") : QStringLiteral("所属地区"));
            print.fields = QStringList{"kt_name", "xssl", "xsje"};
            print.captions = QStringList{QStringLiteral("[Lanmu]"), QStringLiteral("消费数量"), QStringLiteral("消费金额")};
        } else {
            print.title = QStringLiteral("按客户名称统计");
            print.fields = QStringList{"khname", "xssl", "xsje", "xslr", "lrl"};
            print.captions = QStringList{{}, {}, {}, QStringLiteral("毛利")};
        }
        break;
    }
    case 3:
        print.title = QStringLiteral("商品销售客户排行统计");
        print.fields = QStringList{"gsn", "gname", "khname", "xssl", "xsje", "xslr", "lrl"};
        print.captions = QStringList{{}, {}, {}, {}, {}, QStringLiteral("毛利"), margin};
        break;
    default:
        print.title = QStringLiteral("商品销售排行统计");
        print.fields = QStringList{"g_sn", "g_name", "cgsl", "xssl", "g_kc", "zzbl"};
        print.captions = QStringList{{}, {}, {}, {}, QStringLiteral("当前库存"), QStringLiteral("周转比率(%)")};
    }
    printView(viewOf(tab), print);
}

// Uses the same source as the first grid but takes the filter anew, so a redraw after a changed
// field shows the new criteria even if the grid has not been searched again.
void TF_Spxsph::drawChart1() {
    chart1->setTitle(QStringLiteral("商品销售排行"));
    phDraw(chart1, reports::RankingBasic(filterOf(0)), "g_name", comContent1, rPie->isChecked());
}

// Drawn as a pie whatever the content, as this page has no style buttons. Points are labelled by
// goods name, so a goods with rows for three customers hands over three points with the same
// label.
void TF_Spxsph::drawChart4() {
    chart4->setTitle(QStringLiteral("商品销售客户排行"));
    phDraw(chart4, reports::RankingGoodsCustomers(filterOf(3)), "gname", comContent4, true);
}

#include "moc_spxsph.cpp"
