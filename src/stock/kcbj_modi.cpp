/*
 * Shows one goods item's data in a modal dialog and sends a new minimum stock to the stock
 * service. Edit is the way in: it takes the form held in F_Kcbj_Modi, fills it through load and
 * shows it. The form can serve many items, so load must succeed before each showing, since
 * btnOKClick writes to whichever item load stored last.
 */
#include "stock/kcbj_modi.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/stock/stockqueries.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Kcbj_Modi* F_Kcbj_Modi = nullptr;

TF_Kcbj_Modi::TF_Kcbj_Modi(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kcbj_Modi"));
    setWindowTitle(QStringLiteral("修改商品库存下限"));
    resize(420, 380);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Only the first entry names std::pair; that fixes the list's element type and lets the others
    // be plain braces.
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&ggname, "规格型号："},
                                  {&dwname, "单        位："}, {&colorname, "批准文号："}, {&gkc, "当前库存："},
                                  {&gbz, "备        注："}, {&gzdkc, "库存下限："}}) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), 0, 999999999);
    form->addRow(QStringLiteral("新库存下限："), tsl);
    v->addLayout(form);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcbj_Modi::btnOKClick);
}

bool TF_Kcbj_Modi::load(const QString& goods) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select g_sn, g_name, gg_name, dw_name, color_name, g_kc, g_bz, g_zdkc from jxc_goods "
                       "where g_sn=? order by id limit 1"),
        {goods});
    // An unknown item leaves the labels and m_goods as they were.
    if (rs.rows.isEmpty()) return false;
    const db::Row& r = rs.rows.first();
    m_goods = goods;
    QLabel* labels[] = {gsn, gname, ggname, dwname, colorname, gkc, gbz, gzdkc};
    // Labels and selected columns are matched by position: column 5, g_kc, goes to gkc.
    for (int i = 0; i < 8; ++i) labels[i]->setText(db::valueText(r.value(i)));
    tsl->setValue(1);  // the new minimum starts at 1
    return true;
}

bool TF_Kcbj_Modi::Edit(QWidget* parent, const QString& goods) {
    Q_UNUSED(parent);
    TF_Kcbj_Modi* d = ui::ensureForm(F_Kcbj_Modi);
    if (!d->load(goods)) return false;
    // False means either cancelled or not found.
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Kcbj_Modi::btnOKClick() {
    if (!ui::ReadNumberEdits({tsl})) return;
    const QString refusal = stock::SetMinimumStock(m_goods, tsl->value());
    // A refusal keeps the dialog open for another try.
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_kcbj_modi.cpp"
