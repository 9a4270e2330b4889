/*
 * Changes the average cost of one goods item for a warehouse code passed in by the caller. Edit
 * fills the reused dialog with the item, the warehouse and the present average, then shows it
 * modally. The goods number is later read back from its label, while the warehouse code is kept in
 * m_warehouse. btnOKClick passes both with the new figure to stock::SetAverageCost and accepts
 * only if no refusal comes back.
 */
#include "stock/kccx_jj.h"

#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/stock/stockcosts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Kccx_Jj* F_Kccx_Jj = nullptr;

TF_Kccx_Jj::TF_Kccx_Jj(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kccx_Jj"));
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    resize(480, 300);
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("库存商品信息"), this);
    auto* form = new QFormLayout(box);
    gsn = new QLabel(box);
    gname = new QLabel(box);
    gkc = new QLabel(box);
    // Starts from a copy of the label's own font, so only size and weight change and the family
    // stays as it was.
    QFont big = gkc->font();
    big.setPointSize(12);
    big.setBold(true);
    gkc->setFont(big);
    gbz = new QLabel(box);
    form->addRow(QStringLiteral("商品编号："), gsn);
    form->addRow(QStringLiteral("商品名称："), gname);
    form->addRow(QStringLiteral("仓库名称："), gkc);
    auto* cur = new QHBoxLayout;
    cur->addWidget(gbz);
    cur->addWidget(new QLabel(QStringLiteral("(元)"), box));
    cur->addStretch();
    form->addRow(QStringLiteral("当前均价："), cur);
    v->addWidget(box);
    auto* now = new QHBoxLayout;
    txjj = forms::MakeNumberEdit(this, QStringLiteral("txjj"), PriceDecimals, 999999999);
    txjj->setMinimum(-999999999);  // read as typed; the cost's own rules refuse it
    auto* caption = new QLabel(QStringLiteral("新均价："), this);
    caption->setBuddy(txjj);
    now->addWidget(caption);
    now->addWidget(txjj, 1);
    now->addWidget(new QLabel(QStringLiteral("(元)"), this));
    v->addLayout(now);
    auto* note = new QLabel(QStringLiteral("(注意：因为成本均价是由程序累计计算得到，在计算销售毛利的时候会用到。所以，成本均价"
                                           "\r             不建议经常手动修改。)"),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #c00;"));
    v->addWidget(note);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Jj::btnOKClick);
}

bool TF_Kccx_Jj::Edit(QWidget* parent, const QString& goods, const QString& goodsName, const QString& warehouseName,
                      const QString& warehouseCode, double current) {
    Q_UNUSED(parent);
    TF_Kccx_Jj* d = ui::ensureForm(F_Kccx_Jj);
    d->gsn->setText(goods);
    d->gname->setText(goodsName);
    d->gkc->setText(warehouseName);
    // Fixed notation with PriceDecimals places avoids exponents and keeps trailing zeros: with two
    // places, 12.5 reads "12.50".
    d->gbz->setText(QString::number(current, 'f', PriceDecimals));
    ApplyPriceFormatToEdit(d->txjj);
    // The entry starts from the present average, so the user edits the old figure instead of
    // typing it anew.
    d->txjj->setValue(current);
    // The label shows only the name, so the code must be stored for each call; otherwise the
    // reused dialog would still hold the warehouse of the previous one.
    d->m_warehouse = warehouseCode;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Kccx_Jj::btnOKClick() {
    if (!ui::ReadNumberEdits({txjj})) return;
    // The label's text is the goods number that is sent, so nothing may be added to it for
    // display, such as a prefix or unit.
    const QString refusal = stock::SetAverageCost(gsn->text(), m_warehouse, txjj->value());
    // An empty text means the cost was stored. Otherwise the reason is shown and the dialog stays
    // open with the entered figure.
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_kccx_jj.cpp"
