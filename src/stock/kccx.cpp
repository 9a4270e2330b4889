/*
 * Builds a query window with three tab pages, each pairing filter controls with a grid. Each grid
 * has a source callback that reads its page's controls and turns them into a statement from the
 * stock services, so a changed choice reaches the grid when its view is opened again. onActivate
 * resets the controls, applies the rights and runs the first page's query, while the other two
 * pages are queried when their tab is entered. The pages share m_filling, which silences the combo
 * box, check box and tab signals while code sets several controls in a row.
 */
#include "stock/kccx.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/printvars.h"
#include "services/core/heldsearch.h"
#include "services/stock/stockcheck.h"
#include "services/stock/stockqueries.h"
#include "stock/jxctj.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_dphd.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

TF_Kccx* F_Kccx = nullptr;
REGISTER_FORM(TF_Kccx, F_Kccx);

namespace {
using Kind = forms::QueryFormBase::Kind;
// The five values are passed by position, so their order here has to follow the members of
// QuerySource.
forms::QuerySource source(const stock::Statement& s) { return {s.sql, s.params, s.countSql, s.countParams, s.countParts}; }
QString comboCode(const QComboBox* c) { return CurrentComboCode(c, QString()); }
}  // namespace

TF_Kccx::TF_Kccx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), QSize(1000, 660)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* p1 = new QWidget(PageControl1);
    auto* p2 = new QWidget(PageControl1);
    auto* p3 = new QWidget(PageControl1);
    PageControl1->addTab(p1, QStringLiteral("库存变动情况"));
    PageControl1->addTab(p2, QStringLiteral("库存商品明细"));
    PageControl1->addTab(p3, QStringLiteral("历史库存查询"));
    rootLayout()->addWidget(PageControl1, 1);
    buildStockTab(p1);
    buildBatchTab(p2);
    buildHistoryTab(p3);
    // Connected only after the pages are built: adding the first tab already emits currentChanged,
    // and tabChanged would then run while stock, batches and history are still null.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_Kccx::tabChanged);
    setF2Action([this] {
        if (PageControl1->currentIndex() == 0) btnCx1Click();
        else if (PageControl1->currentIndex() == 1) btnSearch1Click();
    });
}

// Defined here because the header only declares HeldTextSearch; the unique_ptr needs the complete
// type to delete it.
TF_Kccx::~TF_Kccx() = default;

void TF_Kccx::buildStockTab(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    comCk = new QComboBox(page);
    comCk->setObjectName(QStringLiteral("comCk"));
    comHjxx = new QComboBox(page);
    comHjxx->setObjectName(QStringLiteral("comHjxx"));
    // The choices shown whole ("所有仓库", a warehouse's name).
    for (QComboBox* c : {comCk, comHjxx}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    tsplb = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb"));
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnCx1Click(); }, page);
    chk0 = new QCheckBox(QStringLiteral("不显示库存为零的商品"), page);
    chk0->setObjectName(QStringLiteral("chk0"));
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), page);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    btnCx1 = makeTool({"btnCx1", QStringLiteral("查询(F2)"), nullptr, [this] { btnCx1Click(); }}, page);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk));
    row->addLayout(captioned(QStringLiteral("所在库位："), comHjxx));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb));
    row->addLayout(captioned(QStringLiteral("商品编号名称或规格："), tkey), 2);
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chk0);
    row2->addWidget(chkJy);
    row2->addWidget(btnCx1);
    auto* hint = new QLabel(QStringLiteral("红色代表当前库存小于最低库存"), page);
    hint->setStyleSheet(QStringLiteral("color: #c00;"));
    row2->addWidget(hint);
    row2->addStretch();
    v->addLayout(row2);
    // The addresses passed here are how the button members get their values; applyRights and the
    // click handlers use them without a null check. Buttons that no other code refers to, such as
    // btn_Exit, pass nullptr.
    addToolbar({{"btn_All", QStringLiteral("全部"), &btn_All, [this] { btn_AllClick(); }},
                {"btn_Cz", QStringLiteral("查找"), &btn_Cz, [this] { btn_CzClick(); }},
                {"btn_Ckmx", QStringLiteral("查看明细"), &btn_Ckmx, [this] { btn_CkmxClick(); }},
                {"btn_Kcpc", QStringLiteral("库存批次"), &btn_Kcpc, [this] { btn_KcpcClick(); }},
                {"btnKchd", QStringLiteral("库存核对"), &btnKchd, [this] { btnKchdClick(); }},
                {"btn_Xgjj", QStringLiteral("修改均价"), &btn_Xgjj, [this] { btn_XgjjClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportView(stock, QStringLiteral("库存商品")); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    // The field names are also keys: applyRights looks columns up by them to hide them, and the
    // click handlers read the current row through them. A name changed here has to change there
    // and in the statement as well.
    stock = addView(v, page, QStringLiteral("cxGrid1"),
                    {{"g_sn", QStringLiteral("商品编号"), 80},
                     {"g_name", QStringLiteral("商品名称"), 150},
                     {"gc_name", QStringLiteral("商品类别"), 80},
                     {"kcsl", QStringLiteral("当前库存"), 70, Kind::Qty, true},
                     {"kczsl", QStringLiteral("帐面库存"), 70, Kind::Qty, true},
                     {"xssl", QStringLiteral("销售总数"), 70, Kind::Qty, true},
                     {"g_scjj", QStringLiteral("上次进价"), 70, Kind::Price},
                     {"cbjj", QStringLiteral("成本均价"), 70, Kind::Price},
                     {"g_sj", QStringLiteral("预设售价"), 70, Kind::Price},
                     {"xszje", QStringLiteral("售价总值"), 80, Kind::Amount, true},
                     {"kczje", QStringLiteral("库存总值"), 80, Kind::Amount, true},
                     {"g_jc", QStringLiteral("商品简称"), 80},
                     {"dw_name", QStringLiteral("单位"), 45},
                     {"gg_name", QStringLiteral("商品规格"), 80},
                     {"color_name", QStringLiteral("批准文号"), 100},
                     {"hj_name", QStringLiteral("所在库位"), 70},
                     {"g_sccs", QStringLiteral("生产厂商"), 120},
                     {"g_jy", QStringLiteral("禁用"), 40, Kind::Check},
                     {"dw_name2", QStringLiteral("单位2"), 50},
                     {"fzkc", QStringLiteral("单位2库存"), 70, Kind::Qty},
                     {"g_zhxs", QStringLiteral("转换系数"), 60, Kind::Qty},
                     {"g_bz", QStringLiteral("备注"), 100}},
                    QStringLiteral("g_sn"), QStringLiteral("合计："));
    stock->setLayoutName(QStringLiteral("kccx"));
    // The first page at once, the count and totals after it, read beside
    // the window (a shop's whole stock takes a while to sum).
    stock->setCountBeside();
    // Created before the source below is set, because stockFilter hands this object to the
    // statement builder for each query.
    m_heldGoods = std::make_unique<stock::HeldTextSearch>(QStringLiteral("jxc_goods"));
    // The comparison is strict: a stock of 3 with a minimum of 5 is red, a stock of 5 with a
    // minimum of 5 is not. g_zdkc is not among the grid's columns, so the statement has to return
    // it for this rule alone.
    stock->grid()->setRedRowRule([](const db::Query& q, int row) {
        return q.value(row, QStringLiteral("kcsl")).toDouble() < q.value(row, QStringLiteral("g_zdkc")).toDouble();
    });
    // The search dialog's three conditions are added here, on top of the page's own choices from
    // stockFilter. btnCx1Click clears the supplier and the operator right after opening the view,
    // so they have to be read during that open.
    stock->setSource([this] {
        stock::CurrentStockFilter f = stockFilter();
        f.supplier = m_supplier;
        f.compareOp = m_compareOp;
        f.compareQty = m_compareQty;
        return source(stock::CurrentStockStatement(f));
    });
    // A double click and the menu entries below call the same handlers as the toolbar. They still
    // work when a button is disabled, which is why those handlers test the button's state
    // themselves.
    connect(stock->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_CkmxClick(); });
    addPopupMenu(stock, {{"N1", QStringLiteral("修改成本均价(&W)"), [this] { btn_XgjjClick(); }},
                         {"N2", QStringLiteral("查看该商品变动情况(&X)"), [this] { btn_CkmxClick(); }},
                         {},
                         {"N3", QStringLiteral("复制商品名称(&Y)"),
                          [this] { QApplication::clipboard()->setText(stock->value(QStringLiteral("g_name"))); }},
                         {"N4", QStringLiteral("复制商品编号(&Z)"),
                          [this] { QApplication::clipboard()->setText(stock->value(QStringLiteral("g_sn"))); }},
                         {"N5", QStringLiteral("导出为Excel(&E)"), [this] { exportView(stock, QStringLiteral("库存商品")); }}});
    // Qt emits these change signals for changes made by code as well as by the user. For example,
    // when onActivate refills comHjxx, its first addItem moves the index from -1 to 0 and would
    // start a query in the middle of the reset.
    auto requery = [this] {
        if (!m_filling) btnCx1Click();
    };
    connect(comCk, &QComboBox::currentIndexChanged, this, requery);
    connect(comHjxx, &QComboBox::currentIndexChanged, this, requery);
    connect(chk0, &QCheckBox::toggled, this, requery);
    connect(chkJy, &QCheckBox::toggled, this, requery);
    connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { btnCx1Click(); });
}

void TF_Kccx::buildBatchTab(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    comCk2 = new QComboBox(page);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    tsplb2 = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb2"));
    tName = makeSearchField(QStringLiteral("tName"), 40, [this] { btnSearch1Click(); }, page);
    btnSearch1 = makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch1Click(); }}, page);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk2));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb2));
    row->addLayout(captioned(QStringLiteral("商品名称或编号："), tName), 2);
    row->addWidget(btnSearch1);
    v->addLayout(row);
    addToolbar({{"btnDele0", QStringLiteral("删除库存为0 的数据"), &btnDele0, [this] { btnDele0Click(); }},
                {"btnDphd", QStringLiteral("单品核对"), &btnDphd, [this] { btnDphdClick(); }},
                {"btnPrin1", QStringLiteral("打印"), &btnPrin1,
                 [this] {
                     // The headings list runs parallel to the field list, 11 entries each. Only
                     // positions 4 and 10 carry text, so t_ph is printed under "生产批号" and t_yxq
                     // under "有效期". Adding or moving a field means doing the same in the headings.
                     // An empty class box is printed as "所有类别".
                     printView(batches, QStringLiteral("库存商品明细表"),
                               {QStringLiteral("仓库名称：") + comCk2->currentText(),
                                QStringLiteral("商品类别：") + (tsplb2->text().isEmpty() ? QStringLiteral("所有类别")
                                                                                    : tsplb2->text())},
                               {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("t_sl"),
                                QStringLiteral("gc_name"), QStringLiteral("t_ph"), QStringLiteral("t_scrq"),
                                QStringLiteral("dw_name"), QStringLiteral("gg_name"), QStringLiteral("g_sccs"),
                                QStringLiteral("ck_name"), QStringLiteral("t_yxq")},
                               {{}, {}, {}, {}, QStringLiteral("生产批号"), {}, {}, {}, {}, {}, QStringLiteral("有效期")},
                               QStringLiteral("当前页："));
                 }},
                {"btnExport1", QStringLiteral("导出"), &btnExport1,
                 [this] { exportView(batches, QStringLiteral("库存商品明细")); }},
                stretch(),
                {"btn_Exit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    batches = addView(v, page, QStringLiteral("cxGrid2"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", QStringLiteral("商品名称"), 150},
                       {"gc_name", QStringLiteral("商品类别"), 80},
                       {"dw_name", QStringLiteral("单位"), 45},
                       {"gg_name", QStringLiteral("商品规格"), 80},
                       {"color_name", QStringLiteral("批准文号"), 100},
                       {"g_sccs", QStringLiteral("生产厂商"), 120},
                       {"t_scrq", QStringLiteral("生产日期"), 80},
                       {"t_ph", QStringLiteral("批号"), 80},
                       {"t_yxq", QStringLiteral("有效期至"), 80},
                       {"t_sl", QStringLiteral("库存数量"), 70, Kind::Qty, true},
                       {"kc_cbj", QStringLiteral("单价"), 70, Kind::Price},
                       {"zje", QStringLiteral("总值"), 80, Kind::Amount, true},
                       {"ck_name", QStringLiteral("所在仓库"), 80},
                       {"g_bz", QStringLiteral("备注"), 100}},
                      QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    batches->setLayoutName(QStringLiteral("kccx2"));
    // Reads only this page's controls; the choices on the first page have no effect on the
    // batches, except that btn_KcpcClick copies a goods number into tName.
    batches->setSource([this] {
        stock::BatchFilter f;
        f.warehouse = comboCode(comCk2);
        f.classCode = tsplb2->code();
        f.keyword = searchText(tName);
        return source(stock::BatchStockStatement(f));
    });
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnSearch1Click();
    });
    connect(tsplb2, &masterdata::GoodsClassBox::chosen, this, [this] { btnSearch1Click(); });
}

void TF_Kccx::buildHistoryTab(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    tdate1 = new QDateEdit(page);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    ui::SetupDateEdit(tdate1);
    tName3 = makeSearchField(QStringLiteral("tName3"), 40, [this] { btnSearch3Click(); }, page);
    comCk3 = new QComboBox(page);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    comCk3->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comCk3->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    tsplb3 = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb3"));
    btnSearch3 = makeTool({"btnSearch3", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch3Click(); }}, page);
    row->addLayout(captioned(QStringLiteral("截止时间："), tdate1));
    row->addLayout(captioned(QStringLiteral("商品名称或编号："), tName3), 2);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk3));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb3));
    row->addWidget(btnSearch3);
    v->addLayout(row);
    addToolbar({{"btnExport3", QStringLiteral("导出"), &btnExport3,
                 [this] { exportView(history, QStringLiteral("历史库存")); }},
                stretch(),
                {"btn_Exit3", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    history = addView(v, page, QStringLiteral("cxGrid3"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", QStringLiteral("商品名称"), 160},
                       {"gc_name", QStringLiteral("商品类别"), 80},
                       {"dw_name", QStringLiteral("单位"), 45},
                       {"gg_name", QStringLiteral("规格型号"), 90},
                       {"color_name", QStringLiteral("颜色"), 100},
                       {"gl_pjjj", QStringLiteral("商品均价"), 80, Kind::Price},
                       {"gl_kc", QStringLiteral("库存数量"), 80, Kind::Qty, true},
                       {"gl_kczje", QStringLiteral("库存总值"), 90, Kind::Amount, true}},
                      QStringLiteral("g_sn"));
    history->setLayoutName(QStringLiteral("kccx3"));
    history->setSource([this] {
        stock::HistoryFilter f;
        f.warehouse = comboCode(comCk3);
        // The format is fixed and zero-padded, so month 3 becomes 03 whatever format the date
        // field displays.
        f.date = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
        f.classCode = tsplb3->code();
        f.keyword = searchText(tName3);
        return source(stock::StockHistoryStatement(f));
    });
    connect(comCk3, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnSearch3Click();
    });
    connect(tsplb3, &masterdata::GoodsClassBox::chosen, this, [this] { btnSearch3Click(); });
}

// Puts the window back to its starting state each time it is activated. The order matters: the
// controls are reset first, then the rights are applied, then the one query runs with the settled
// choices.
void TF_Kccx::onActivate() {
    m_filling = true;
    m_supplier.clear();
    m_compareOp.clear();
    PageControl1->setCurrentIndex(0);
    // Needed besides setCurrentIndex: if the first tab is already current, no signal is emitted
    // and tabChanged does not set the view.
    setCurrentView(stock);
    // The three boxes are filled differently. The history box has no entry for all warehouses, so
    // a history query is for one warehouse and the box can end up empty, which btnSearch3Click
    // checks.
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirstOfTheirs);
    forms::FillWarehouseChoice(comCk2, forms::WarehouseChoice::AllFirst);
    forms::FillWarehouseChoice(comCk3, forms::WarehouseChoice::NoAll);
    comHjxx->clear();
    comHjxx->addItem(QStringLiteral("所有库位"));
    // Locations without a name are left out, and a name used by several rows appears once.
    for (const db::Row& r :
         MainDb()->select(QStringLiteral("select distinct hj_name from jxc_hjxx where coalesce(hj_name,'')<>'' order by 1"), {}).rows)
        comHjxx->addItem(db::valueText(r.value(0)));
    tsplb->reset();
    tsplb2->reset();
    tsplb3->reset();
    tkey->clear();
    tName->clear();
    tName3->clear();
    chk0->setChecked(false);
    chkJy->setChecked(false);
    tdate1->setDate(os::Clock::today());
    // Applied before the query, so that rows do not appear in columns the user may not see.
    applyRights();
    // Called directly, so it runs although m_filling is set; the flag stops only the signal
    // handlers. The resets above therefore lead to one query instead of one for each changed
    // control.
    btnCx1Click();
    m_filling = false;
    // The goods' searched columns are read beside the window once the list
    // is shown.
    QTimer::singleShot(0, this, [this] {
        // This runs from the event loop after onActivate has returned, by which time the window
        // may be hidden or the connection gone.
        if (isVisible() && MainDb())
            m_heldGoods->prepareBeside(MainDb(), stock::CurrentStockKeyColumns(comboCode(comCk)));
    });
}

// Turns permissions and system settings into enabled buttons and visible columns. Handlers
// reachable by another route, such as btn_CkmxClick and btn_XgjjClick, rely on the enabled state
// set here instead of asking for the permission again.
void TF_Kccx::applyRights() {
    const bool check = HasPermission(QStringLiteral("kcgl"), 17);
    btnKchd->setEnabled(check);
    btnDphd->setEnabled(check);
    btnDele0->setEnabled(check);
    btn_Xgjj->setEnabled(HasPermission(QStringLiteral("kcgl"), 18));
    btn_Ckmx->setEnabled(HasPermission(QStringLiteral("tjgl"), 13));
    ui::DataGrid* g = stock->grid();
    // The second unit, its stock and the conversion factor appear or disappear together, under one
    // setting.
    g->column(QStringLiteral("dw_name2"))->setVisible(IsTrue(cs_cs003));
    g->column(QStringLiteral("fzkc"))->setVisible(IsTrue(cs_cs003));
    g->column(QStringLiteral("g_zhxs"))->setVisible(IsTrue(cs_cs003));
    g->column(QStringLiteral("kczsl"))->setVisible(stock::CompareBookStock());
    g->column(QStringLiteral("hj_name"))->setVisible(IsTrue(cs_cs012));
    // The totals are hidden along with the unit prices because they would give them away: a kczje
    // of 250 beside a kcsl of 10 shows a cost of 25.
    for (const char* f : {"g_scjj", "cbjj", "kczje"}) g->column(QString::fromLatin1(f))->setVisible(MayViewCostPrice);
    for (const char* f : {"g_sj", "xszje"}) g->column(QString::fromLatin1(f))->setVisible(MayViewSalePrice);
    batches->grid()->column(QStringLiteral("kc_cbj"))->setVisible(MayViewCostPrice);
    batches->grid()->column(QStringLiteral("zje"))->setVisible(MayViewCostPrice);
    btnPrin1->setEnabled(MayViewCostPrice);
    history->grid()->column(QStringLiteral("gl_pjjj"))->setVisible(MayViewCostPrice);
    history->grid()->column(QStringLiteral("gl_kczje"))->setVisible(MayViewCostPrice);
    // The printout is fed by a statement of its own and not by the grid, so hidden columns do not
    // hold anything back there. It carries cost and sale values, hence both rights.
    btn_Prin->setEnabled(MayViewCostPrice && MayViewSalePrice);
}

// Used by the grid's source and by btn_PrinClick, so a new control on the first page that is read
// here reaches both.
stock::CurrentStockFilter TF_Kccx::stockFilter() const {
    stock::CurrentStockFilter f;
    f.warehouse = comboCode(comCk);
    // The location travels as the displayed text, unlike the warehouse, which goes by code. With
    // the first entry chosen, the caption "所有库位" itself reaches the statement builder, so that
    // wording is more than a label.
    f.location = comHjxx->currentText();
    f.classCode = tsplb->code();
    f.keyword = searchText(tkey);
    // A plain pointer: the form keeps ownership, so a filter must not be kept longer than the
    // form.
    f.heldGoods = m_heldGoods.get();
    f.hideZero = chk0->isChecked();
    f.showDisabled = chkJy->isChecked();
    return f;
}

void TF_Kccx::tabChanged(int index) {
    // Set before the m_filling test, so that the current view follows the tab even while the form
    // is being reset.
    setCurrentView(index == 0 ? stock : index == 1 ? batches : history);
    if (m_filling) return;
    // Entering the second or third page reads it afresh. Going back to the first page runs no
    // query and leaves its list as it was.
    if (index == 1) btnSearch1Click();
    if (index == 2) btnSearch3Click();
}

void TF_Kccx::btnCx1Click() {
    // The view is opened first and the conditions cleared afterwards; the other way round, a
    // search from the dialog would lose its supplier and comparison before the source read them.
    stock->open();
    // The search dialog's conditions hold for this one query.
    m_supplier.clear();
    m_compareOp.clear();
}

void TF_Kccx::btn_AllClick() {
    // Without the flag, moving comCk to its first entry would query at once with the old keyword
    // still in tkey, and moving comCk2 would query the batches too.
    m_filling = true;
    comCk->setCurrentIndex(0);
    tsplb->reset();
    tkey->clear();
    comCk2->setCurrentIndex(0);
    btnKchd->setEnabled(HasPermission(QStringLiteral("kcgl"), 17));
    btnCx1Click();
    m_filling = false;
}

void TF_Kccx::btn_CzClick() {
    const auto c = TF_Kccx_Cx::Ask(this);
    // Leaving the dialog without a result changes nothing, neither the choices nor the list.
    if (!c) return;
    // Keeps the change of comCk from starting a query before the supplier and comparison below are
    // stored.
    m_filling = true;
    const int at = FindComboItemByCode(comCk, c->warehouse);
    // A warehouse code not found in the box gives a negative index; the first entry is then used
    // instead of leaving the box without a selection.
    comCk->setCurrentIndex(at >= 0 ? at : 0);
    m_supplier = c->supplier;
    m_compareOp = c->compareOp;
    m_compareQty = c->compareQty;
    btnCx1Click();
    m_filling = false;
}

void TF_Kccx::btn_CkmxClick() {
    if (!btn_Ckmx->isEnabled() || !stock->hasRows()) return;
    TF_Jxctj::ShowGoods(this, stock->value(QStringLiteral("g_sn")), stock->value(QStringLiteral("g_name")));
}

void TF_Kccx::btn_KcpcClick() {
    if (!stock->hasRows()) return;
    // The text must be in place before the tab changes, because the change itself runs the query:
    // for goods A01, tName becomes A01, setCurrentIndex(1) calls tabChanged(1), and that opens the
    // batches with A01 as keyword.
    tName->setText(stock->value(QStringLiteral("g_sn")));
    PageControl1->setCurrentIndex(1);
}

void TF_Kccx::btnKchdClick() {
    if (!btnKchd->isEnabled()) return;
    ui::showModal(ui::ensureForm(F_kccx_Hd));
}

void TF_Kccx::btn_XgjjClick() {
    if (!btn_Xgjj->isEnabled() || !stock->hasRows()) return;
    const QString goods = stock->value(QStringLiteral("g_sn"));
    // The dialog gets the warehouse both as shown text and as code, together with the average cost
    // from the current row.
    TF_Kccx_Jj::Edit(this, goods, stock->value(QStringLiteral("g_name")), comCk->currentText(), comboCode(comCk),
                     stock->query()->field(QStringLiteral("cbjj")).asFloat());
    // The list is read again whether or not the dialog changed anything, and the goods number is
    // passed along to identify the row just worked on.
    stock->open(QStringLiteral("g_sn"), goods);
}

void TF_Kccx::btn_PrinClick() {
    if (!stock->hasRows() || !btn_Prin->isEnabled()) return;
    // The template reads kc_sl and kc_je.
    const stock::Statement st = stock::CurrentStockStatement(stockFilter());
    db::Query rows(MainDb());
    // The page's statement is wrapped as a subquery so that two columns can be repeated under the
    // template's names. The wrapping adds no placeholders, so st.params still fits.
    rows.open(QStringLiteral("select *, kcsl as kc_sl, kczje as kc_je from (") + st.sql + QStringLiteral(")"),
              st.params);
    report::Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("kccx.fr3")));
    r.setVariable(QStringLiteral("comName"), c_name);
    r.setVariable(QStringLiteral("ckName"), comCk->currentText());
    // The report gets the address of a local query. Declared before r, rows is destroyed after it,
    // but both end with this function, so the preview must not need the data beyond showPreview.
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    r.showPreview(this);
}

void TF_Kccx::btnSearch1Click() { batches->open(); }

void TF_Kccx::btnDele0Click() {
    if (!batches->hasRows() || !btnDele0->isEnabled()) return;
    if (!ui::Ask(QStringLiteral("您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？"))) return;
    // The warehouse chosen in comCk2 is the only limit passed on.
    const stock::DeleteResult r = stock::DeleteEmptyBatches(comboCode(comCk2));
    if (!r.refusal.isEmpty()) ui::Info(r.refusal);
    // Read again after a refusal as well, so the list shows what is actually stored.
    btnSearch1Click();
}

void TF_Kccx::btnDphdClick() {
    if (!btnDphd->isEnabled() || !batches->hasRows()) return;
    // A goods item can have several batches, so the row is identified by its id and not by g_sn.
    // The id is no grid column, but the statement has to return it.
    const qint64 id = batches->query()->field(QStringLiteral("id")).asInteger();
    // The list is reopened only when the dialog reports a change; otherwise it stays as it is.
    if (TF_Kccx_Dphd::Edit(this, id)) batches->open(QStringLiteral("id"), id);
}

void TF_Kccx::btnSearch3Click() {
    // With no warehouse in the box there is nothing to ask the history for, so the grid is left
    // alone.
    if (comCk3->count() == 0) return;
    history->open();
}

#include "moc_kccx.cpp"
