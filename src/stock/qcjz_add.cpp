/*
 * Enters or changes one batch of opening stock. AddBatch() and ChangeBatch() prepare the shared
 * dialog and show it modally; both preparations go through showGoods(), which loads the goods item
 * and remembers its code, warehouse and shelf life. saveValue() then builds the record from those
 * members and the inputs, and btnFlag decides whether it is added or replaces batch rid.
 */
#include "stock/qcjz_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/modal.h"
#include "services/stock/openingstock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Qcjz_Add* F_Qcjz_Add = nullptr;

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Qcjz_Add"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    resize(480, 430);
    auto* v = new QVBoxLayout(this);
    auto* goods = new QGroupBox(QStringLiteral("商品情况"), this);
    auto* gf = new QFormLayout(goods);
    // The address of each label member is paired with its caption, so the loop can store the new
    // label in the member.
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&dwname, "单        位："},
                                  {&ckname, "存入仓库："}, {&ggname, "产品规格："}, {&gsccs, "生产厂商："}}) {
        *label = new QLabel(goods);
        gf->addRow(QString::fromUtf8(caption), *label);
    }
    v->addWidget(goods);

    auto* form = new QFormLayout;
    tcbj = forms::MakePriceEdit(this, QStringLiteral("tcbj"));
    auto* cost = new QHBoxLayout;
    cost->addWidget(tcbj, 1);
    cost->addWidget(new QLabel(QStringLiteral("(元)"), this));
    form->addRow(QStringLiteral("成  本  价："), cost);
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), 2, 999999999);
    form->addRow(QStringLiteral("期初数量："), tsl);
    batch.addTo(form, this, 32);
    v->addLayout(form);
    v->addWidget(forms::MakeNote(this, QStringLiteral("说明：成本价格在计算毛利时会用到，建议您正确填写！")));
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Qcjz_Add::saveValue);
    // The shelf life is read through a lambda, not as a number, because the dialog is built once
    // and then serves goods items with different shelf lives.
    batch.expiryFollowsProduction(this, [this] { return m_shelfLife; });
}

bool TF_Qcjz_Add::showGoods(const QString& goods, const QString& warehouse) {
    // The warehouse comes first in the parameters because its placeholder, in the subselect,
    // precedes the one for the goods code. An unknown warehouse gives an empty name but does not
    // stop the load.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select g_sn, g_name, dw_name, gg_name, g_sccs, coalesce(g_bzq,0) g_bzq, coalesce(g_jj,0) g_jj, "
                       "(select ck_name from jxc_ckxx where ck_sn=? limit 1) ck_name from jxc_goods where g_sn=? "
                       "limit 1"),
        {warehouse, goods});
    if (rs.rows.isEmpty()) return false;
    const db::Row& r = rs.rows.first();
    auto text = [&](const char* f) { return db::valueText(r.value(rs.fieldIndex(QString::fromLatin1(f)))); };
    // Set only once the goods item is found, so a failed call leaves the earlier values in place.
    m_goods = goods;
    m_warehouse = warehouse;
    m_shelfLife = text("g_bzq").toDouble();
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    dwname->setText(text("dw_name"));
    ckname->setText(text("ck_name"));
    ggname->setText(text("gg_name"));
    gsccs->setText(text("g_sccs"));
    // Formats are applied before any value is set, as a spin box rounds a new value to its current
    // decimals.
    ApplyPriceFormatToEdit(tcbj);
    ApplyQtyFormatToEdit(tsl);
    batch.setExpiryFormat(forms::BatchFields::settingWithDay());
    // The preset purchase price, or 0 when the goods item has none. prepareChange() overwrites it
    // with the batch's own cost.
    tcbj->setValue(text("g_jj").toDouble());
    return true;
}

// showGoods() has to run first, because setProduction() below needs the shelf life it loads. The
// other inputs are reset since the same dialog may still hold the previous batch.
bool TF_Qcjz_Add::prepareAdd(const QString& goods, const QString& warehouse) {
    if (!showGoods(goods, warehouse)) return false;
    btnFlag = QStringLiteral("1");
    rid = 0;
    tsl->setValue(0);
    batch.tph->clear();
    batch.chkYxq->setChecked(false);
    batch.setProduction(os::Clock::today(), m_shelfLife);
    tsl->setFocus();
    return true;
}

bool TF_Qcjz_Add::prepareChange(qint64 batchId) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select g_sn, ck_sn, t_sl, t_dj, t_ph, t_yxq, t_scrq from jxc_tkc where id=?"), {batchId});
    if (rs.rows.isEmpty()) return false;
    const db::Row& r = rs.rows.first();
    auto text = [&](const char* f) { return db::valueText(r.value(rs.fieldIndex(QString::fromLatin1(f)))); };
    // The goods code and warehouse come from the batch row itself, not from the caller. A batch
    // whose goods item no longer exists cannot be opened.
    if (!showGoods(text("g_sn"), text("ck_sn"))) return false;
    btnFlag = QStringLiteral("2");
    rid = batchId;
    // Has to follow showGoods(), which has just put the preset price in this field.
    tcbj->setValue(text("t_dj").toDouble());
    tsl->setValue(text("t_sl").toDouble());
    batch.tph->setText(text("t_ph"));
    {
        const QSignalBlocker quiet(batch.tdate1);  // the stored expiry stays as it was
        batch.showStoredProduction(text("t_scrq"));
    }
    // Shown after the production date, so the stored expiry is what the dialog ends up with.
    batch.showStoredExpiry(text("t_yxq"));
    tsl->setFocus();
    return true;
}

// False covers both a goods item that was not found, where no dialog appears, and a cancelled
// dialog.
bool TF_Qcjz_Add::AddBatch(const QString& goods, const QString& warehouse) {
    TF_Qcjz_Add* d = ui::ensureForm(F_Qcjz_Add);
    if (!d->prepareAdd(goods, warehouse)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

bool TF_Qcjz_Add::ChangeBatch(qint64 batchId) {
    TF_Qcjz_Add* d = ui::ensureForm(F_Qcjz_Add);
    if (!d->prepareChange(batchId)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Qcjz_Add::saveValue() {
    stock::OpeningBatch b;
    // Goods and warehouse come from the members, not the labels, which show display text such as
    // the warehouse name.
    b.goods = m_goods;
    b.warehouse = m_warehouse;
    b.prodDate = batch.productionText();
    b.batchNo = batch.tph->text();
    b.expiry = batch.expiryText();
    b.qty = tsl->value();
    b.cost = tcbj->value();
    // Asked before anything is written; declining returns to the quantity with all inputs kept.
    if (!forms::UnusualQuantityConfirmed(b.qty, QStringLiteral("期初数量"))) {
        tsl->setFocus();
        return;
    }
    // Any flag other than "2" adds a batch, and rid counts only for a change.
    const Outcome o = btnFlag == QLatin1String("2") ? stock::ChangeOpeningBatch(rid, b) : stock::AddOpeningBatch(b);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

#include "moc_qcjz_add.cpp"
