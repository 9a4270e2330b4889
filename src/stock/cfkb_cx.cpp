/*
 * Asks for a warehouse and a handler to narrow a list by; Ask() fills the one shared dialog, shows
 * it modally and hands back the two codes.
 */
#include "stock/cfkb_cx.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/queryform.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Cfkb_Cx* F_Cfkb_Cx = nullptr;

TF_Cfkb_Cx::TF_Cfkb_Cx(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Cfkb_Cx"));
    setWindowTitle(QStringLiteral("拆分/捆绑查询"));
    resize(360, 180);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    lblCk = new QLabel(QStringLiteral("拆分仓库："), this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    f->addRow(lblCk, comCk);
    f->addRow(QStringLiteral("经 办 人："), comUser);
    v->addLayout(f);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // AddDialogButtons may have wired this button to the dialog already; such a link is dropped
    // first so that a click ends in accept() alone.
    disconnect(btnExit, nullptr, this, nullptr);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

// Both boxes are filled anew on each call, and the handler starts at its first entry. The codes
// are written whatever the modal result, so both pointers must be valid.
void TF_Cfkb_Cx::Ask(const QString& warehouseCaption, QString* warehouse, QString* handler) {
    TF_Cfkb_Cx* d = ui::ensureForm(F_Cfkb_Cx);
    d->lblCk->setText(warehouseCaption);
    forms::FillWarehouseChoice(d->comCk, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(d->comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    if (d->comUser->count()) d->comUser->setCurrentIndex(0);
    ui::showModal(d);
    *warehouse = CurrentComboCode(d->comCk);
    *handler = CurrentComboCode(d->comUser);
}

#include "moc_cfkb_cx.cpp"
