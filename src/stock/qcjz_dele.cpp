/*
 * Deletes the opening stock of a list of goods codes after a confirmation. Run() resets the shared
 * dialog through prepare() and shows it; btnDeleClick() calls the service, lists the refusals and
 * adds to m_deleted, from which Run() takes its result.
 */
#include "stock/qcjz_dele.h"

#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/stock/openingstock.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TF_Qcjz_Dele* F_Qcjz_Dele = nullptr;

TF_Qcjz_Dele::TF_Qcjz_Dele(QWidget* parent)
    : forms::ToolDialogBase(parent, QStringLiteral("TF_Qcjz_Dele"), QStringLiteral("批量删除期初建账商品"),
                            QStringLiteral("确认信息"),
                            QStringLiteral("已经发生业务的商品不会删除，\n请确认无误后点击“确认删除”按钮。"),
                            QSize(560, 420)) {
    lNum = new QLabel(this);
    lNum->setObjectName(QStringLiteral("lNum"));
    addField(QStringLiteral("选择商品个数："), lNum);
    tnote = new QPlainTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setReadOnly(true);
    tnote->setMinimumHeight(160);
    addField(QStringLiteral("删除结果提示"), tnote);
    btnSave->setText(QStringLiteral("确认删除(F5)"));
}

void TF_Qcjz_Dele::prepare(const QString& warehouse, const QStringList& goodsOfRows) {
    m_warehouse = warehouse;
    m_goods = goodsOfRows;
    m_deleted = 0;
    // Counts rows, not distinct goods: A, A, B shows 3.
    lNum->setText(QString::number(goodsOfRows.size()));
    tnote->clear();
}

bool TF_Qcjz_Dele::Run(const QString& warehouse, const QStringList& goodsOfRows) {
    TF_Qcjz_Dele* d = ui::ensureForm(F_Qcjz_Dele);
    d->prepare(warehouse, goodsOfRows);
    ui::showModal(d);
    // The way the dialog was closed does not matter; cancelling after a deletion still returns
    // true, so the caller reloads.
    return d->m_deleted > 0;
}

void TF_Qcjz_Dele::btnDeleClick() {
    // The list is emptied after a completed run, so pressing the button again does nothing.
    if (m_goods.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除选中期初建账商品信息吗！"))) return;
    tnote->clear();
    const stock::OpeningDeletion r = stock::DeleteOpeningStock(m_warehouse, m_goods);
    // A failure keeps m_goods, so the user can try again.
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        return;
    }
    for (const QString& line : r.refused) tnote->appendPlainText(line);
    m_deleted += r.deleted;
    // What is gone cannot be deleted again; what was refused stays listed.
    m_goods.clear();
    ui::Info(QStringLiteral("成功删除：") + QString::number(r.deleted) + QStringLiteral("  个商品信息。"));
}

#include "moc_qcjz_dele.cpp"
