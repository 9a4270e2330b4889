/*
 * Lets the user choose among the print templates of one document family and remembers the choice
 * in a global template name. ChoosePrintStyle sets the family before showing the dialog, because
 * each show relabels the options and checks the one now in force. A click writes the file name at
 * once through choose(), so the two buttons only close the dialog. The reprint of a terminal
 * ticket stands apart and shares no state with the chooser.
 */
#include "forms/prinsele.h"

#include "data/datamodule.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/documents/printlines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_PrinSele* F_PrinSele = nullptr;

namespace {
// The index is the option's number: choose() and FormActivate() both rely on this order matching
// rPrin1, rPrin2, rPrin3.
const char* const kSaleFiles[] = {"spxs.fr3", "spxs4.fr3", "spxs2.fr3"};
const char* const kPurchaseFiles[] = {"cgjh.fr3", "cgjh2.fr3", ""};
}  // namespace

TF_PrinSele::TF_PrinSele(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_PrinSele"));
    setWindowTitle(QStringLiteral("选择打印单据样式"));
    setFixedSize(245, 201);
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请选择需要的单据样式："), this);
    rPrin1 = new QRadioButton(this);
    rPrin2 = new QRadioButton(this);
    rPrin3 = new QRadioButton(this);
    rPrin1->setObjectName(QStringLiteral("rPrin1"));
    rPrin2->setObjectName(QStringLiteral("rPrin2"));
    rPrin3->setObjectName(QStringLiteral("rPrin3"));
    v->addWidget(Label1);
    for (QRadioButton* r : {rPrin1, rPrin2, rPrin3}) v->addWidget(r);
    v->addStretch();
    auto* h = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    // A push button in a dialog takes Enter by default; turning this off keeps Enter from clicking
    // either button.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    h->addStretch();
    h->addWidget(btnOK);
    h->addWidget(btnCancel);
    v->addLayout(h);
    connect(rPrin1, &QRadioButton::clicked, this, &TF_PrinSele::rPrin1Click);
    connect(rPrin2, &QRadioButton::clicked, this, &TF_PrinSele::rPrin2Click);
    connect(rPrin3, &QRadioButton::clicked, this, &TF_PrinSele::rPrin3Click);
    connect(btnOK, &QPushButton::clicked, this, &TF_PrinSele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_PrinSele::btnCancelClick);
}

void TF_PrinSele::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void TF_PrinSele::FormActivate() {
    QRadioButton* options[] = {rPrin1, rPrin2, rPrin3};
    // The form is kept between uses, so options disabled for an earlier family or user are enabled
    // again first.
    for (QRadioButton* r : options) r->setEnabled(true);
    if (m_family == QLatin1String("spxs")) {
        rPrin1->setText(QStringLiteral("销售单"));
        rPrin2->setText(QStringLiteral("销售单(不含售价)"));
        rPrin3->setText(QStringLiteral("销售单(含零售价)"));
        rPrin3->setVisible(true);
        if (SaleTemplateName.isEmpty()) SaleTemplateName = QStringLiteral("spxs.fr3");
        // setChecked does not emit clicked, so showing the current choice never writes it back
        // through choose().
        for (int i = 0; i < 3; ++i)
            if (SaleTemplateName == QLatin1String(kSaleFiles[i])) options[i]->setChecked(true);
        // Only the style without sale prices stays open to a user who may not view them.
        if (!MayViewSalePrice) {
            rPrin1->setEnabled(false);
            rPrin3->setEnabled(false);
        }
    } else if (m_family == QLatin1String("cgjh")) {
        rPrin1->setText(QStringLiteral("采购进货单"));
        rPrin2->setText(QStringLiteral("采购进货单(无进价)"));
        // The purchase family has two styles; the sales branch makes the third option visible
        // again.
        rPrin3->setVisible(false);
        if (PurchaseTemplateName.isEmpty()) PurchaseTemplateName = QStringLiteral("cgjh.fr3");
        for (int i = 0; i < 2; ++i)
            if (PurchaseTemplateName == QLatin1String(kPurchaseFiles[i])) options[i]->setChecked(true);
        if (!MayViewCostPrice) rPrin1->setEnabled(false);
    }
}

// The bound on `option` keeps the empty third purchase entry from becoming a template name.
void TF_PrinSele::choose(int option) {
    if (m_family == QLatin1String("spxs")) SaleTemplateName = QLatin1String(kSaleFiles[option]);
    else if (m_family == QLatin1String("cgjh") && option < 2) PurchaseTemplateName = QLatin1String(kPurchaseFiles[option]);
}

void TF_PrinSele::rPrin1Click() { choose(0); }
void TF_PrinSele::rPrin2Click() { choose(1); }
void TF_PrinSele::rPrin3Click() { choose(2); }
void TF_PrinSele::btnOKClick() { accept(); }
void TF_PrinSele::btnCancelClick() { reject(); }

void ChoosePrintStyle(const QString& family) {
    ui::ensureForm(F_PrinSele)->setFamily(family);
    ui::showModal(F_PrinSele);
}

void PrintPosReceipt(report::Report& report, const QString& docNo) {
    // The outcome is checked before the preview, so a failed preparation ends with its message
    // alone.
    const Outcome o = PreparePosReceipt(report, docNo);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    report.showPreview();
    F_DataModule->Q_GoodsPrin()->close();
}

#include "moc_prinsele.cpp"
