/*
 * Collects the search conditions of the stock query in one dialog instance that is reused between
 * calls. Ask shows it modally and hands back what criteria() reads from the widgets. Each show by
 * the program resets the warehouse list and the supplier in showEvent, while the operator and the
 * number keep their last entry. OK passes through okPressed, which reads the number first.
 */
#include "stock/kccx_cx.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/queryform.h"
#include "masterdata/supplierpicker.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/stock/stockcommon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Kccx_Cx* F_Kccx_Cx = nullptr;

TF_Kccx_Cx::TF_Kccx_Cx(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kccx_Cx"));
    setWindowTitle(QStringLiteral("查找"));
    resize(420, 200);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    form->addRow(QStringLiteral("仓库名称："), comCk);
    auto* ghs = new QHBoxLayout;
    tGhs = forms::MakeLineEdit(this, QStringLiteral("tGhs"), 128);
    tGhs->setReadOnly(true);
    btnGhs = forms::MakeButton(this, QStringLiteral("btnGhs"), QStringLiteral("…"), 32);
    btnGhs->setFixedWidth(32);
    ghs->addWidget(tGhs, 1);
    ghs->addWidget(btnGhs);
    form->addRow(QStringLiteral("供货商："), ghs);
    auto* kc = new QHBoxLayout;
    comKc = new QComboBox(this);
    comKc->setObjectName(QStringLiteral("comKc"));
    // The blank first entry lets the user ask for no comparison; criteria() then returns an empty
    // operator.
    comKc->addItem(QString());
    comKc->addItems(stock::ComparisonOperators());
    tkc = forms::MakeNumberEdit(this, QStringLiteral("tkc"), 4, 999999999);
    // Stock can be negative, so the lower bound mirrors the upper one and a search such as "< 0"
    // or "= -5" can be entered.
    tkc->setMinimum(-999999999);
    tkc->setCaption(QStringLiteral("库存量"));
    kc->addWidget(comKc);
    kc->addWidget(tkc, 1);
    form->addRow(QStringLiteral("库存量："), kc);
    v->addLayout(form);
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Cx::okPressed);
    connect(btnGhs, &QPushButton::clicked, this, [this] {
        // A pick sets code and name together; a cancelled picker leaves the earlier supplier in
        // place.
        if (const auto s = masterdata::PickSupplier(this)) {
            m_supplier = s->code;
            tGhs->setText(s->name);
        }
    });
}

void TF_Kccx_Cx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Resetting then would discard what the user has already chosen.
    if (e->spontaneous()) return;
    m_supplier.clear();
    tGhs->clear();
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirstOfTheirs);
}

TF_Kccx_Cx::Criteria TF_Kccx_Cx::criteria() const {
    Criteria c;
    c.warehouse = CurrentComboCode(comCk);
    c.supplier = tGhs->text().isEmpty() ? QString() : m_supplier;
    // The operator can only be one of the fixed list; anything else is none.
    c.compareOp = stock::IsComparisonOperator(comKc->currentText()) ? comKc->currentText() : QString();
    // The quantity is filled in even when there is no operator, so a caller has to look at
    // compareOp before using it.
    c.compareQty = tkc->value();
    return c;
}

void TF_Kccx_Cx::okPressed() {
    if (ui::ReadNumberEdits({tkc})) accept();
}

std::optional<TF_Kccx_Cx::Criteria> TF_Kccx_Cx::Ask(QWidget* parent) {
    Q_UNUSED(parent);
    TF_Kccx_Cx* d = ui::ensureForm(F_Kccx_Cx);
    // nullopt marks a cancelled dialog, which differs from a confirmed one whose conditions are
    // all left open.
    if (ui::showModal(d) != QDialog::Accepted) return std::nullopt;
    return d->criteria();
}

#include "moc_kccx_cx.cpp"
