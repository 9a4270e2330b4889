/*
 * Two windows work as a pair: a list of goods sold in a period with quantity and amount, and a
 * modal list of the sale lines behind one of those goods. Each grid has a source that builds its
 * filter from the controls, so a search only opens the view. The path goes from the current row of
 * qGoods through btnDetailClick() to ShowGoods(), which hands the goods code and the dates to the
 * detail window; from a line there btnViewClick() goes on to the ticket itself.
 */
#include "reports/posxs_tj.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Posxs_Tj* F_Posxs_Tj = nullptr;
TF_Posxs_Tjmx* F_Posxs_Tjmx = nullptr;
REGISTER_FORM(TF_Posxs_Tj, F_Posxs_Tj);
REGISTER_FORM(TF_Posxs_Tjmx, F_Posxs_Tjmx);

namespace {
using TjKind = forms::QueryFormBase::Kind;
}

TF_Posxs_Tj::TF_Posxs_Tj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Tj"), QStringLiteral("POS 商品销售统计"), QSize(800, 600)) {
    // &btnPrint receives the created button, because onActivate() later enables or disables it.
    // The callbacks read qGoods when they run, so the toolbar can be built before the view exists.
    addToolbar({{"btnDetail", QStringLiteral("查看明细"), nullptr, [this] { btnDetailClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(qGoods, QStringLiteral("POS商品销售统计")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = forms::PeriodRow(period.from, period.to, period.presets, QStringLiteral("销售日期："));
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearchClick(); });
    row->addLayout(captioned(QStringLiteral("商品信息："), tkey), 1);
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);
    qGoods = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                     {{"g_sn", QStringLiteral("商品编号"), 100},
                      {"g_name", QStringLiteral("商品名称"), 260},
                      {"sl", QStringLiteral("数量"), 90, TjKind::Qty, true},
                      {"zje", QStringLiteral("金额"), 110, TjKind::Amount, true}},
                     QStringLiteral("g_sn"));
    qGoods->setSource([this] { return (reports::PosGoodsSales(goodsFilter())); });
    connect(qGoods->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnDetailClick(); });
    setCurrentView(qGoods);
    setF2Action([this] { btnSearchClick(); });
}

reports::PosGoodsFilter TF_Posxs_Tj::goodsFilter() const {
    reports::PosGoodsFilter f;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    f.keyword = searchText(tkey);
    return f;
}

// The period and the keyword are reset first, because the search reads them through goodsFilter().
// The rights are applied here and not in the constructor, so the amount column and the print
// button follow the values in force at each activation.
void TF_Posxs_Tj::onActivate() {
    resetPeriod(period);
    tkey->clear();
    btnSearchClick();
    reports_ui::ApplyPriceRights(qGoods->grid(), {{}, {"zje"}, {}, {}});
    btnPrint->setEnabled(MayViewSalePrice);
}

void TF_Posxs_Tj::btnSearchClick() { qGoods->open(); }

// Reached from the button and from a double click on a row. Without rows there is no goods code to
// pass on, so nothing opens; otherwise the detail starts with the two dates now in the date boxes.
void TF_Posxs_Tj::btnDetailClick() {
    if (!qGoods->hasRows()) return;
    TF_Posxs_Tjmx::ShowGoods(qGoods->value(QStringLiteral("g_sn")), qGoods->value(QStringLiteral("g_name")),
                             period.from->date(), period.to->date());
}

// The method is public and checks the button itself, so that a direct call does not print amounts
// while the sale price right is missing.
void TF_Posxs_Tj::btnPrintClick() {
    if (!btnPrint->isEnabled()) return;
    printTemplate(qGoods, QStringLiteral("postj.fr3"), QStringLiteral("postj"),
                    reports_ui::PeriodVariables(reports_ui::PeriodOf(period.from, period.to)));
}

// ------------------------------------------------------------ detail

TF_Posxs_Tjmx::TF_Posxs_Tjmx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Tjmx"), QStringLiteral("商品销售明细"), QSize(960, 560)) {
    addToolbar({{"btnView", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(qLines, QStringLiteral("商品销售明细")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = forms::PeriodRow(period.from, period.to, period.presets, QStringLiteral("查询时间："));
    spmc = new QLabel(this);
    spmc->setObjectName(QStringLiteral("spmc"));
    spmc->setStyleSheet(QStringLiteral("color: #0000b0;"));
    row->addLayout(captioned(QStringLiteral("商品名称："), spmc), 1);
    comSyy = makeCombo(QStringLiteral("comSyy"));
    row->addLayout(captioned(QStringLiteral("收银员："), comSyy));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);
    qLines = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                     {{"pos_xsrq", QStringLiteral("开单日期"), 148},
                      {"gl_djh", QStringLiteral("单据号"), 110},
                      {"pos_dj", QStringLiteral("单价"), 65, TjKind::Price},
                      {"dw_name", QStringLiteral("单位"), 45},
                      {"pos_dzl", QStringLiteral("打折率"), 55, TjKind::Price},
                      {"pos_sl", QStringLiteral("数量"), 60, TjKind::Qty, true},
                      {"pos_zje", QStringLiteral("总金额"), 75, TjKind::Amount, true},
                      {"a_name", QStringLiteral("收银员"), 65},
                      {"t_ph", QStringLiteral("生产批号"), 85},
                      {"t_scrq", QStringLiteral("生产日期"), 80},
                      {"t_yxq", QStringLiteral("有效期至"), 80}},
                     QStringLiteral("pos_xsrq"), QStringLiteral("单据数："));
    qLines->setSource([this] { return (reports::PosGoodsSalesDetail(detailFilter())); });
    connect(qLines->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnViewClick(); });
    setCurrentView(qLines);
    setF2Action([this] { btnSearchClick(); });
}

// What the search needs is put into the window before it is shown: onActivate() runs the query,
// and detailFilter() reads m_goods and the dates for it. After showModal() it would be too late,
// since that returns once the window has been closed. An empty goods code opens nothing.
void TF_Posxs_Tjmx::ShowGoods(const QString& goods, const QString& goodsName, const QDate& from, const QDate& to) {
    if (goods.isEmpty()) return;
    TF_Posxs_Tjmx* f = ui::ensureForm(F_Posxs_Tjmx);
    f->m_goods = goods;
    f->spmc->setText(goodsName);
    f->period.from->setDate(from);
    f->period.to->setDate(to);
    ui::showModal(f);
}

reports::PosGoodsDetailFilter TF_Posxs_Tjmx::detailFilter() const {
    reports::PosGoodsDetailFilter f;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    f.goods = m_goods;
    f.cashier = CurrentComboName(comSyy);
    return f;
}

// Unlike the statistics window, this one does not reset the period: that would overwrite the dates
// ShowGoods() has just set. The combo is filled and given its selection before the search, because
// detailFilter() takes the cashier from it.
void TF_Posxs_Tjmx::onActivate() {
    FillOperatorCombo(comSyy, QStringLiteral("所有收银员"));
    // Index -1 means no selection, for the case that the fill leaves the combo empty.
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    reports_ui::ApplyPriceRights(qLines->grid(), {{}, {"pos_dj", "pos_dzl", "pos_zje"}, {}, {}});
    btnSearchClick();
}

void TF_Posxs_Tjmx::btnSearchClick() { qLines->open(); }

void TF_Posxs_Tjmx::btnViewClick() {
    if (!qLines->hasRows()) return;
    reports_ui::ShowTicket(qLines->value(QStringLiteral("gl_djh")));
}

// In a QDialog both accept() and reject() end in done(), so the goods code is dropped whichever
// way the window is left. The next opening therefore depends on ShowGoods() to set it again.
void TF_Posxs_Tjmx::done(int r) {
    qLines->close();
    m_goods.clear();
    forms::QueryFormBase::done(r);
}

#include "moc_posxs_tj.cpp"
