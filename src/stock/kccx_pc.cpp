/*
 * Shows the batches of one goods item under a short heading with its master data. Show passes the
 * item and warehouse to load(), which stores them, fills the labels and opens the list, and then
 * displays the reused form modally. The list's source builds its statement from the two stored
 * members, so they must be set before the list is opened.
 */
#include "stock/kccx_pc.h"

#include "data/dbo.h"
#include "platform/ui/modal.h"
#include "services/stock/stockqueries.h"

#include <QFormLayout>
#include <QLabel>

TF_Kccx_Pc* F_Kccx_Pc = nullptr;

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Kccx_Pc::TF_Kccx_Pc(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Kccx_Pc"), QStringLiteral("商品批次信息"), QSize(760, 480)) {
    auto* form = new QFormLayout;
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&dwname, "单        位："},
                                  {&ggname, "商品规格："}, {&ckname, "所在仓库："}}) {
        *label = new QLabel(this);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    rootLayout()->addLayout(form);
    list = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                   {{"g_sn", QStringLiteral("商品编号"), 80},
                    {"g_name", QStringLiteral("商品名称"), 160},
                    {"t_ph", QStringLiteral("产品批号"), 100},
                    {"t_yxq", QStringLiteral("有效期至"), 90},
                    {"t_jhrq", QStringLiteral("进货日期"), 90},
                    {"t_sl", QStringLiteral("库存数量"), 80, Kind::Qty, true},
                    {"t_scrq", QStringLiteral("生产日期"), 90}},
                   QStringLiteral("g_sn"));
    // Capturing this rather than values lets one source serve each later load() with that call's
    // goods item and warehouse.
    list->setSource([this] {
        const stock::Statement s = stock::GoodsBatchesStatement(m_goods, m_warehouse);
        return forms::QuerySource{s.sql, s.params};
    });
    addToolbar({stretch(), {"btnExit", QStringLiteral("退出(Esc)"), nullptr, [this] { reject(); }}});
}

void TF_Kccx_Pc::load(const QString& goods, const QString& warehouse, const QString& warehouseText) {
    m_goods = goods;
    m_warehouse = warehouse;
    // Should several goods rows share the number, the one with the lowest id is shown.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select g_sn, g_name, dw_name, gg_name from jxc_goods where g_sn=? order by id limit 1"), {goods});
    // Labels and selected columns are matched by position: value(0) is g_sn and goes to gsn,
    // value(3) is gg_name and goes to ggname. Change both lists together.
    QLabel* labels[] = {gsn, gname, dwname, ggname};
    // An unknown goods number blanks the labels, which would otherwise keep the previous item's
    // texts; the list is still opened.
    for (int i = 0; i < 4; ++i) labels[i]->setText(rs.rows.isEmpty() ? QString() : db::valueText(rs.rows.first().value(i)));
    ckname->setText(warehouseText);
    list->open();
}

void TF_Kccx_Pc::Show(QWidget* parent, const QString& goods, const QString& warehouse, const QString& warehouseText) {
    Q_UNUSED(parent);
    TF_Kccx_Pc* d = ui::ensureForm(F_Kccx_Pc);
    d->load(goods, warehouse, warehouseText);
    ui::showModal(d);
}

#include "moc_kccx_pc.cpp"
