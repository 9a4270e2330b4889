/*
 * Shows two linked grids: above, the goods whose stock raises an alarm; below, the movements of
 * the goods selected there. btnCxClick loads the upper grid and then calls btnSearch1Click for the
 * lower one, whose source takes the goods code from the upper grid's current row, so this order
 * must be kept. m_filling marks the time in which code, not the user, changes the warehouse or the
 * current row, and keeps the signal handlers from searching then.
 */
#include "stock/kcbj.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/stock/stockqueries.h"
#include "stock/kcbj_modi.h"
#include "stock/kccx_pc.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

TF_Kcbj* F_Kcbj = nullptr;
REGISTER_FORM(TF_Kcbj, F_Kcbj);

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Kcbj::TF_Kcbj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Kcbj"), QStringLiteral("库存报警查询"), QSize(980, 640)) {
    auto* row = new QHBoxLayout;
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnCxClick(); });
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    row->addLayout(captioned(QStringLiteral("输入商品相关信息进行查询："), tkey), 2);
    row->addLayout(captioned(QStringLiteral("当前仓库："), comCk), 1);
    row->addWidget(makeTool({"btnCx", QStringLiteral("查询(F2)"), &btnCx, [this] { btnCxClick(); }}));
    rootLayout()->addLayout(row);
    addToolbar({{"btnModi1", QStringLiteral("修改数量"), &btnModi1, [this] { btnModi1Click(); }},
                {"btn_Kcpc", QStringLiteral("库存批次"), &btn_Kcpc, [this] { btn_KcpcClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin,
                 [this] {
                     // The last purchase price g_scjj is not among the printed fields, so the list
                     // is the same whether or not the user may see cost prices.
                     printView(alarm, QStringLiteral("库存报警商品"), {QStringLiteral("当前仓库：") + comCk->currentText()},
                               {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                QStringLiteral("gg_name"), QStringLiteral("g_sccs"), QStringLiteral("g_zdkc"),
                                QStringLiteral("kc")});
                 }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportView(alarm, QStringLiteral("库存报警商品")); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(split);
    auto* vt = new QVBoxLayout(top);
    vt->setContentsMargins(0, 0, 0, 0);
    // The field names do not always tell the content: color_name is shown here as the approval
    // number ("批准文号"), and g_zdkc is the minimum stock.
    alarm = addView(vt, top, QStringLiteral("cxGrid1"),
                    {{"g_sn", QStringLiteral("商品编号"), 80},
                     {"g_name", QStringLiteral("商品名称"), 150},
                     {"g_jc", QStringLiteral("简称"), 80},
                     {"g_tym", QStringLiteral("通用名"), 100},
                     {"dw_name", QStringLiteral("单位"), 45},
                     {"gg_name", QStringLiteral("商品规格"), 80},
                     {"color_name", QStringLiteral("批准文号"), 110},
                     {"kc", QStringLiteral("当前库存"), 70, Kind::Qty},
                     {"g_zdkc", QStringLiteral("最低库存"), 70, Kind::Qty},
                     {"g_scjj", QStringLiteral("最近进价"), 70, Kind::Price},
                     {"g_sccs", QStringLiteral("生产厂商"), 120}},
                    QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    alarm->setLayoutName(QStringLiteral("kcbj"));
    alarm->setSource([this] {
        const stock::Statement s = stock::StockAlarmStatement(warehouse(), searchText(tkey));
        return forms::QuerySource{s.sql, s.params};
    });

    auto* bottom = new QWidget(split);
    auto* vb = new QVBoxLayout(bottom);
    vb->setContentsMargins(0, 0, 0, 0);
    auto* row2 = new QHBoxLayout;
    lGoods = new QLabel(bottom);
    lGoods->setObjectName(QStringLiteral("lGoods"));
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); }, bottom);
    row2->addWidget(new QLabel(QStringLiteral("进货销售明细："), bottom));
    row2->addWidget(lGoods, 1);
    row2->addWidget(new QLabel(QStringLiteral("查询日期："), bottom));
    row2->addWidget(period.from);
    row2->addWidget(new QLabel(QStringLiteral("至"), bottom));
    row2->addWidget(period.to);
    row2->addWidget(period.presets);
    row2->addWidget(makeTool({"btnSearch1", QStringLiteral("查询"), &btnSearch1, [this] { btnSearch1Click(); }}, bottom));
    vb->addLayout(row2);
    moves = addView(vb, bottom, QStringLiteral("cxGrid2"),
                    {{"rq", QStringLiteral("日期"), 90},
                     {"djh", QStringLiteral("单据号"), 120},
                     {"dnote", QStringLiteral("说明"), 80},
                     {"ghskh", QStringLiteral("供货商/客户"), 150},
                     {"rksl", QStringLiteral("入库数"), 70, Kind::Qty, true},
                     {"cksl", QStringLiteral("出库数"), 70, Kind::Qty, true},
                     {"ck_name", QStringLiteral("仓库"), 80},
                     {"u_name", QStringLiteral("经办人"), 70},
                     {"a_name", QStringLiteral("操作员"), 70}},
                    QStringLiteral("rq"));
    // Goods, warehouse and dates are read when the grid is opened, so a change of any of them
    // shows only after moves is opened again.
    moves->setSource([this] {
        const stock::Statement s = stock::AlarmMovementsStatement(
            alarm->value(QStringLiteral("g_sn")), warehouse(), period.from->date().toString(QStringLiteral("yyyy-MM-dd")),
            period.to->date().toString(QStringLiteral("yyyy-MM-dd")));
        return forms::QuerySource{s.sql, s.params};
    });
    split->addWidget(top);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    rootLayout()->addWidget(split, 1);

    // Moving through the upper grid reloads the lower one at each row. While the upper grid itself
    // is loading this is skipped, as btnCxClick and btnModi1Click load the movements once at the
    // end.
    connect(alarm->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) {
        if (!m_filling) btnSearch1Click();
    });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnCxClick();
    });
    setF2Action([this] { btnCxClick(); });
}

// Gives "-1" when all warehouses are chosen; btnModi1Click relies on this value.
QString TF_Kcbj::warehouse() const {
    return CurrentComboCode(comCk);
}

void TF_Kcbj::onActivate() {
    // Refilling the combo can change its index, which would start a search before the other fields
    // are reset. The flag is cleared before btnCxClick, which sets and clears it itself.
    m_filling = true;
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    tkey->clear();
    resetPeriod(period);
    alarm->grid()->column(QStringLiteral("g_scjj"))->setVisible(MayViewCostPrice);
    m_filling = false;
    btnCxClick();
}

void TF_Kcbj::btnCxClick() {
    m_filling = true;
    alarm->open();
    m_filling = false;
    // Called even when the upper grid comes back empty, so that the label and the movements do not
    // stay on the goods shown before.
    btnSearch1Click();
}

void TF_Kcbj::btnSearch1Click() {
    lGoods->setText(alarm->value(QStringLiteral("g_name")));
    moves->open();
}

void TF_Kcbj::btnModi1Click() {
    // Only over all warehouses, where the minimum stock is the goods' own.
    if (warehouse() != QLatin1String("-1") || !alarm->hasRows()) return;
    // The code is taken before the editor opens and serves twice: it names the goods to edit, and
    // it is handed to open as the key for finding the row again after the reload. Without it the
    // user would lose the place in the list.
    const QString goods = alarm->value(QStringLiteral("g_sn"));
    TF_Kcbj_Modi::Edit(this, goods);
    m_filling = true;
    alarm->open(QStringLiteral("g_sn"), goods);
    m_filling = false;
    // The row change during the reload was held back, so the movements are loaded here. This
    // happens after each edit, whether or not the quantity was changed.
    btnSearch1Click();
}

void TF_Kcbj::btn_KcpcClick() {
    if (!alarm->hasRows()) return;
    // The warehouse goes over as code and as displayed text; with all warehouses chosen the code
    // is "-1" here too.
    TF_Kccx_Pc::Show(this, alarm->value(QStringLiteral("g_sn")), warehouse(), comCk->currentText());
}

#include "moc_kcbj.cpp"
