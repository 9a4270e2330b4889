/*
 * Brings stock and ledger balance into line for the rows covered by a check filter. Run stores the
 * filter and shows the reused dialog, where the user picks the direction. After a confirmation,
 * btnSaveClick runs stock::SynchroniseStock inside RunStockTool and reports the figures from its
 * summary.
 */
#include "stock/kccx_tb.h"

#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "stock/stocktoolrun.h"

#include <QComboBox>
#include <QShowEvent>

TF_Kccx_Tb* F_Kccx_Tb = nullptr;

TF_Kccx_Tb::TF_Kccx_Tb(QWidget* parent)
    : forms::ToolDialogBase(parent, QStringLiteral("TF_Kccx_Tb"), QStringLiteral("库存同步"),
                            QStringLiteral("库存数据同步说明"),
                            QStringLiteral("进销存统计表中的结存数量正确时，用结存数量替换库存数量；库存数量正确时，"
                                           "用库存数量替换结存数量（在进销存统计中写入一条“库存同步”的期初记录）。\n"
                                           "数据同步会修改数据并且不可恢复，请先备份数据。"),
                            QSize(520, 300)) {
    comKctb = new QComboBox(this);
    comKctb->setObjectName(QStringLiteral("comKctb"));
    addField(QStringLiteral("选择数据同步方式："), comKctb);
}

int TF_Kccx_Tb::Run(QWidget* parent, const stock::CheckFilter& filter) {
    Q_UNUSED(parent);
    TF_Kccx_Tb* d = ui::ensureForm(F_Kccx_Tb);
    // Stored before the dialog is shown, because btnSaveClick reads it while showModal is still
    // running.
    d->m_filter = filter;
    return ui::showModal(d);
}

void TF_Kccx_Tb::showEvent(QShowEvent* e) {
    forms::ToolDialogBase::showEvent(e);
    if (e->spontaneous()) return;
    // The dialog is reused, so without clearing, each show would append the ways once more.
    comKctb->clear();
    comKctb->addItems(stock::SyncWays());
    comKctb->setCurrentIndex(0);
}

void TF_Kccx_Tb::btnSaveClick() {
    if (!ui::Ask(QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"))) {
        reject();
        return;
    }
    // The service is given a number counted from 1: the first entry has index 0 and is sent as 1.
    // The order of SyncWays() therefore decides what each number means.
    const int way = comKctb->currentIndex() + 1;
    stock::SyncSummary s;
    RunStockTool(this, windowTitle(), QStringLiteral("正在同步库存数据……"), [&](const stock::RunControl& c) {
            s = stock::SynchroniseStock(way, m_filter, c);
            return static_cast<stock::RunEnd>(s);
        });
    const stock::SyncFigures& f = s.figures;
    TellRunEnd(s, QStringLiteral("同步完成！"),
               QStringLiteral("同步库存记录 %1 条，写入库存同步记录 %2 条，调整批次 %3 个，商品库存改变 %4 种。")
                   .arg(f.rowsSynchronised)
                   .arg(f.ledgerRowsWritten)
                   .arg(f.batchesFixed)
                   .arg(f.goodsStockChanged));
    // Reached once the run has ended and been reported, so Run returns Accepted here and Rejected
    // when the question was declined.
    accept();
}

#include "moc_kccx_tb.cpp"
