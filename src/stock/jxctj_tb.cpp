/*
 * Asks for a warehouse, a start date and whether source documents change too, then re-prices
 * outbound costs. Each showing resets the fields; confirming gathers them into options, runs the
 * service under RunStockTool and reports the figures. The result code tells the opener whether to
 * reload.
 */
#include "stock/jxctj_tb.h"

#include "forms/combos.h"
#include "forms/queryform.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/stock/stockcosts.h"
#include "stock/stocktoolrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QShowEvent>

TF_Jxctj_Tb* F_Jxctj_Tb = nullptr;

TF_Jxctj_Tb::TF_Jxctj_Tb(QWidget* parent)
    : forms::ToolDialogBase(parent, QStringLiteral("TF_Jxctj_Tb"), QStringLiteral("出库成本价同步"),
                            QStringLiteral("出库成本价同步说明"),
                            QStringLiteral("通常商品先入库后出库，不需要同步出库成本价。当销售、报损等出库单据的日期早于"
                                           "后来录入的进货单据时，出库成本价与当时的成本均价不符，可以用本功能从所选日期起"
                                           "按当时的成本均价重新计算出库成本。\n价格同步会修改数据并且不可恢复，请先备份数据。"),
                            QSize(540, 340)) {
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    ui::SetupDateEdit(tdate1);
    chkJg = new QCheckBox(QStringLiteral("修改原始单据的价格（销售单修改成本价）"), this);
    chkJg->setObjectName(QStringLiteral("chkJg"));
    addField(QStringLiteral("当前仓库："), comCk);
    addField(QStringLiteral("开始同步日期："), tdate1);
    addField(QString(), chkJg);
}

void TF_Jxctj_Tb::showEvent(QShowEvent* e) {
    forms::ToolDialogBase::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not wipe what the user has entered.
    if (e->spontaneous()) return;
    tdate1->setDate(ui::PeriodRange(ui::PeriodPreset::PreviousMonth).from);
    chkJg->setChecked(false);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
}

void TF_Jxctj_Tb::btnSaveClick() {
    if (!ui::Ask(QStringLiteral("价格同步会修改数据，\r\n\r\n并且不可恢复。现在是否同步？"))) {
        reject();
        return;
    }
    stock::RepriceOptions o;
    o.fromDate = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    o.warehouse = CurrentComboCode(comCk);
    o.sourceDocuments = chkJg->isChecked();
    stock::RepriceSummary s;
    // The lambda keeps the full summary in s and returns only its RunEnd part to the runner. The
    // figures are read from s afterwards, so s must outlive the run.
    RunStockTool(this, windowTitle(), QStringLiteral("正在同步出库成本价……"), [&](const stock::RunControl& c) {
        s = stock::RepriceOutboundCosts(o, c);
        return static_cast<stock::RunEnd>(s);
    });
    const stock::RepriceFigures& f = s.figures;
    TellRunEnd(s, QStringLiteral("单价同步完成！"),
               QStringLiteral("重新定价 %1 行，补填均价 %2 行，修改原始单据明细 %3 行，调整报损报溢成本差额 %4 条、月结存 %5 条。")
                   .arg(f.rowsRepriced)
                   .arg(f.averagesFilled)
                   .arg(f.sourceLinesChanged)
                   .arg(f.expenseRowsChanged)
                   .arg(f.monthTotalsChanged));
    // Reached however the run ended, so the opener reloads its rows.
    accept();
}

#include "moc_jxctj_tb.cpp"
