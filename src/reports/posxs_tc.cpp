/*
 * Shows the commission summary of a period in one grid, narrowed by salesperson and commission
 * category. The constructor builds the controls and gives the grid a source that calls
 * commissionArgs(), so a search is just qSummary->open() and picks up what the controls hold at
 * that moment. The toolbar button, F2 and activation lead to btnSearchClick().
 */
#include "reports/posxs_tc.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "reports/statscommon.h"
#include "reports/ywyxstj.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

TF_Posxs_Tc* F_Posxs_Tc = nullptr;
REGISTER_FORM(TF_Posxs_Tc, F_Posxs_Tc);

TF_Posxs_Tc::TF_Posxs_Tc(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Tc"), QStringLiteral("POS销售提成"), QSize(960, 600)) {
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = reports_ui::PeriodRow(this, period.from, period.to, period.presets);
    comYwy = new QComboBox(this);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    comYwy->setMinimumWidth(110);
    row->addLayout(captioned(QStringLiteral("业务员名称："), comYwy));
    comLb = new QComboBox(this);
    comLb->setObjectName(QStringLiteral("comLb"));
    // The position of an entry is cast to CommissionCategory in commissionArgs(), so the order
    // here must match that enum: the fourth entry, index 3, is passed as value 3.
    comLb->addItems({QStringLiteral("全部类别"), QStringLiteral("业务员按销售额提成"), QStringLiteral("业务员按毛利提成"),
                     QStringLiteral("商品按件数提成"), QStringLiteral("商品按销售额提成"), QStringLiteral("商品按毛利提成")});
    row->addWidget(comLb);
    row->addStretch();
    rootLayout()->addLayout(row);
    addToolbar({{"btnSearch", QStringLiteral("统计(F2)"), nullptr, [this] { btnSearchClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(qSummary, QStringLiteral("POS销售提成")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    qSummary = addView(rootLayout(), this, QStringLiteral("cxGrid4"), CommissionSummaryColumns(), QStringLiteral("g_sn"),
                       QStringLiteral("记录数:"));
    for (const char* f : {"hz_rksl", "hz_rkzje", "hz_glkc"}) qSummary->grid()->column(QString::fromLatin1(f))->setVisible(false);
    qSummary->setSource([this] { return (reports::CommissionSummary(commissionArgs())); });
    setCurrentView(qSummary);
    setF2Action([this] { btnSearchClick(); });
}

reports::CommissionArgs TF_Posxs_Tc::commissionArgs() const {
    reports::CommissionArgs a;
    a.period = reports_ui::PeriodOf(period.from, period.to);
    a.salesman = CurrentComboCode(comYwy);
    // A combo without a selection gives index -1, which is bounded to 0, the entry for all
    // categories; the upper bound 5 is the last of the six entries.
    a.category = static_cast<reports::CommissionCategory>(qBound(0, comLb->currentIndex(), 5));
    return a;
}

// The combo is refilled here, so its first entry is selected again before the search reads it.
void TF_Posxs_Tc::onActivate() {
    resetPeriod(period);
    FillEmployeeCombo(comYwy, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    comYwy->setCurrentIndex(0);
    btnSearchClick();
}

void TF_Posxs_Tc::btnSearchClick() { qSummary->open(); }

#include "moc_posxs_tc.cpp"
