/*
 * Recalculates the ledger balances from a chosen date, for the warehouse selected in the combo.
 * Each show by the program sets default choices, and btnSaveClick asks for confirmation before
 * anything runs. The work is done by stock::RecalculateStockLedgers inside RunStockTool; its
 * summary then supplies the figures of the closing message.
 */
#include "stock/kccx_js.h"

#include "forms/combos.h"
#include "forms/queryform.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/stock/recalc.h"
#include "stock/stocktoolrun.h"

#include <QComboBox>
#include <QDateEdit>
#include <QShowEvent>

TF_Kccx_Js* F_Kccx_Js = nullptr;

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent)
    : forms::ToolDialogBase(
          parent, QStringLiteral("TF_Kccx_Js"), QStringLiteral("重新计算结存数据"),
          QStringLiteral("重新计算进销存统计说明"),
          QStringLiteral("当进销存统计中的期初数量、期末结存、入库、出库和销售数据对不上，或者库存查询中的库存"
                         "与商品资料中的库存不符时，可以使用重新计算功能，从所选日期起重新计算进销存统计的结存数据。\n"
                         "重新计算会修改数据并且不可恢复，请先备份数据。"),
          QSize(520, 330)) {
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    ui::SetupDateEdit(tdate1);
    addField(QStringLiteral("当前仓库："), comCk);
    addField(QStringLiteral("开始计算日期："), tdate1);
}

void TF_Kccx_Js::showEvent(QShowEvent* e) {
    forms::ToolDialogBase::showEvent(e);
    // A show event from the window system must not overwrite a date or warehouse the user has
    // already picked.
    if (e->spontaneous()) return;
    // The default start is the first day of the previous month: opened on 15 March, it offers 1
    // February.
    tdate1->setDate(ui::PeriodRange(ui::PeriodPreset::PreviousMonth).from);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
}

void TF_Kccx_Js::btnSaveClick() {
    // Declining closes the whole dialog as rejected, before any option is read.
    if (!ui::Ask(QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
        reject();
        return;
    }
    stock::RecalcOptions o;
    o.fromDate = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    o.warehouse = CurrentComboCode(comCk);
    stock::RecalcSummary s;
    // The lambda writes the full summary into s by reference and returns only its RunEnd part. The
    // code after this call relies on s being filled, so the run has to be over when RunStockTool
    // returns.
    RunStockTool(this, windowTitle(), QStringLiteral("正在重新计算进销存结存数据……"), [&](const stock::RunControl& c) {
            s = stock::RecalculateStockLedgers(o, c);
            return static_cast<stock::RunEnd>(s);
        });
    const stock::RecalcFigures& f = s.figures;
    // Each arg() replaces the lowest numbered placeholder left, so the calls must keep the order
    // of %1 to %7.
    const QString figures = QStringLiteral("重算台帐 %1 个商品仓库，改写 %2 行；删除期初结转/库存同步行 %3 条；合并重复库存记录 %4 条；"
                                           "成本均价改变 %5 条，商品库存改变 %6 种，销售总数改变 %7 条。")
                                .arg(f.pairsWalked)
                                .arg(f.rowsRewritten)
                                .arg(f.openingRowsDeleted)
                                .arg(f.duplicatesMerged)
                                .arg(f.stockCostsChanged)
                                .arg(f.goodsStockChanged)
                                .arg(f.soldQtyChanged);
    TellRunEnd(s, QStringLiteral("重新计算完成！"), figures);
    accept();
}

#include "moc_kccx_js.cpp"
