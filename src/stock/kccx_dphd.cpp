/*
 * Lets the user correct a single batch row of the stock. Edit loads the row into a reused dialog
 * and shows it only if the row exists. load() remembers the id in m_id, and btnOKClick sends that
 * id with the edited quantity, batch number, expiry and production date to stock::CorrectBatch.
 * The dialog closes as accepted only when that call returns no refusal text.
 */
#include "stock/kccx_dphd.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/stock/stockcheck.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Kccx_Dphd* F_Kccx_Dphd = nullptr;

TF_Kccx_Dphd::TF_Kccx_Dphd(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kccx_Dphd"));
    setWindowTitle(QStringLiteral("库存核对-单品核对"));
    resize(460, 420);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each pair holds the address of a label member, so the loop both creates the label and stores
    // it in its field. A further line needs just one more pair.
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&dwname, "单        位："},
                                  {&ggname, "规格型号："}, {&colorname, "批准文号："}, {&gsccs, "生产厂商："}}) {
        *label = new QLabel(this);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), QtyDecimals, 999999999);
    // The range reaches below zero so that a batch with negative stock can be shown and edited as
    // it is.
    tsl->setMinimum(-999999999);
    form->addRow(QStringLiteral("本批次库存："), tsl);
    batch.addTo(form, this, 64);
    v->addLayout(form);
    auto* note = new QLabel(QStringLiteral("本批次库存变化将使当前库存发生变化"), this);
    note->setStyleSheet(QStringLiteral("color: #c00;"));
    v->addWidget(note);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Dphd::btnOKClick);
}

bool TF_Kccx_Dphd::load(qint64 batchId) {
    // The subselect joins only the goods row with the lowest id for the number. If ids 5 and 9
    // share one g_sn, row 5 supplies the texts and the batch still yields one result row. The left
    // join keeps a batch whose goods item is gone, with empty goods texts.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select t.t_sl, t.t_ph, t.t_yxq, t.t_scrq, t.g_sn, g.g_name, g.dw_name, g.gg_name, "
                       "g.color_name, g.g_sccs from jxc_tkc t left join jxc_goods g on g.id=(select min(y.id) from "
                       "jxc_goods y where y.g_sn=t.g_sn) where t.id=?"),
        {batchId});
    // Leaves before m_id or any field is changed; Edit then returns false without showing the
    // dialog.
    if (rs.rows.isEmpty()) return false;
    const db::Row& r = rs.rows.first();
    auto text = [&](const char* f) { return db::valueText(r.value(rs.fieldIndex(QString::fromLatin1(f)))); };
    m_id = batchId;
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    dwname->setText(text("dw_name"));
    ggname->setText(text("gg_name"));
    colorname->setText(text("color_name"));
    gsccs->setText(text("g_sccs"));
    ApplyQtyFormatToEdit(tsl);
    tsl->setValue(text("t_sl").toDouble());
    batch.tph->setText(text("t_ph"));
    batch.showStoredProduction(text("t_scrq"));
    // The expiry shows days when the stored value has them, else as the
    // settings say.
    const QString old = text("t_yxq").trimmed();
    // An expiry stored as "0000-00" counts as none, just like an empty one.
    const bool none = old.isEmpty() || old == QLatin1String("0000-00");
    // The length tells the two stored forms apart: "2025-03-31" has 10 characters and shows days,
    // "2025-03" has 7 and shows the month only.
    batch.setExpiryFormat(none ? forms::BatchFields::settingWithDay() : old.size() == 10);
    batch.showStoredExpiry(old);
    return true;
}

QString TF_Kccx_Dphd::expiryText() const { return batch.expiryText(); }

bool TF_Kccx_Dphd::Edit(QWidget* parent, qint64 batchId) {
    Q_UNUSED(parent);
    TF_Kccx_Dphd* d = ui::ensureForm(F_Kccx_Dphd);
    if (!d->load(batchId)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Kccx_Dphd::btnOKClick() {
    // The typed number has to be read before value() is used; if that fails, nothing is sent and
    // the dialog stays open.
    if (!ui::ReadNumberEdits({tsl})) return;
    stock::BatchCorrection c;
    c.batchId = m_id;
    c.qty = tsl->value();
    c.batchNo = batch.tph->text();
    c.expiry = expiryText();
    c.prodDate = batch.productionText();
    const QString refusal = stock::CorrectBatch(c);
    // A non-empty text is the reason for the refusal. Returning without accept() keeps the
    // entries, so the user can change them and try again.
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_kccx_dphd.cpp"
