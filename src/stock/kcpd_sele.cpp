/*
 * Edits the counted quantity of one batch. Edit() has load() fill the shared dialog from either a
 * picked batch or a stored row, then shows it modally. btnOKClick() writes the count through the
 * stock service, choosing the call by the m_what that load() recorded. Edit() returns true only
 * when that write succeeded and the dialog was accepted.
 */
#include "stock/kcpd_sele.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TF_Kcpd_Sele* F_Kcpd_Sele = nullptr;

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kcpd_Sele"));
    setWindowTitle(QStringLiteral("盘点商品设置"));
    resize(460, 470);
    auto* v = new QVBoxLayout(this);
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(info);
    // Each entry pairs the address of a label member with its caption, so the loop creates the
    // label and stores it in the member. The first entry is spelled std::pair because the element
    // type is deduced from it.
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&ggname, "规格型号："},
                                  {&dwname, "单        位："}, {&colorname, "批准文号："}, {&gsccs, "生产厂商："},
                                  {&tkcsl, "当前库存："}, {&gbz, "备        注："}}) {
        *label = new QLabel(info);
        (*label)->setWordWrap(true);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    v->addWidget(info);
    auto* input = new QFormLayout;
    tsl = new QDoubleSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // A new spin box stops at 99.99 and would clamp a count of 150, hence the wide range. Negative
    // counts can be entered too.
    tsl->setRange(-999999999, 999999999);
    input->addRow(QStringLiteral("盘点数量："), tsl);
    for (auto [label, caption] : {std::pair{&tph, "产品批号："}, {&tyxq, "有效期至："}, {&tscrq, "生产日期："}}) {
        *label = new QLabel(this);
        input->addRow(QString::fromUtf8(caption), *label);
    }
    v->addLayout(input);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcpd_Sele::btnOKClick);
}

bool TF_Kcpd_Sele::load(Target what, const QString& warehouse, const stock::CountedBatch& b, qint64 id) {
    m_what = what;
    m_warehouse = warehouse;
    m_id = id;
    m_batch = b;
    double book = 0, counted = 0;
    // A batch being picked has no row yet, so id is not used. The count starts at the book
    // quantity: with 12 on the books, both the label and the input show 12.
    if (what == Target::NewStaged) {
        book = counted = stock::BatchBookQuantity(warehouse, b);
    } else {
        const bool staged = what == Target::Staged;
        // Both selects return the same six columns in the same order, so the code below reads
        // either one by position.
        const db::ResultSet rs = MainDb()->select(
            staged ? QStringLiteral("select g_sn, ts_dj book, ts_sl counted, t_ph, t_yxq, t_scrq from jxc_tempspxf "
                                    "where id=?")
                   : QStringLiteral("select g_sn, kc_sl book, pd_sl counted, t_ph, t_yxq, t_scrq from jxc_kcpdsp "
                                    "where id=?"),
            {id});
        if (rs.rows.isEmpty()) return false;
        const db::Row& r = rs.rows.first();
        // The stored row replaces the batch passed in; its values fill the struct in member order.
        m_batch = {db::valueText(r.value(0)), db::valueText(r.value(3)), db::valueText(r.value(4)),
                   db::valueText(r.value(5))};
        book = db::toNumber(db::valueText(r.value(1)));
        counted = db::toNumber(db::valueText(r.value(2)));
    }
    // When several goods records share a code, the one with the lowest id is shown.
    const db::ResultSet g = MainDb()->select(
        QStringLiteral("select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz from jxc_goods where g_sn=? "
                       "order by id limit 1"),
        {m_batch.goods});
    if (g.rows.isEmpty()) return false;
    QLabel* labels[] = {gsn, gname, ggname, dwname, colorname, gsccs};
    for (int i = 0; i < 6; ++i) labels[i]->setText(db::valueText(g.rows.first().value(i)));
    gbz->setText(db::valueText(g.rows.first().value(6)));
    tkcsl->setText(QString::number(book, 'f', QtyDecimals));
    tph->setText(m_batch.batch);
    tyxq->setText(m_batch.expiry);
    tscrq->setText(m_batch.production);
    // The format goes on before the value, since a spin box rounds what it is given to the
    // decimals it has at that moment.
    ApplyQtyFormatToEdit(tsl);
    tsl->setValue(counted);
    tsl->selectAll();
    tsl->setFocus();
    return true;
}

bool TF_Kcpd_Sele::Edit(Target what, const QString& warehouse, const stock::CountedBatch& b, qint64 id) {
    TF_Kcpd_Sele* d = ui::ensureForm(F_Kcpd_Sele);
    if (!d->load(what, warehouse, b, id)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Kcpd_Sele::btnOKClick() {
    const double q = tsl->value();
    if (!forms::UnusualQuantityConfirmed(q, QStringLiteral("盘点数量"))) {
        tsl->setFocus();
        return;
    }
    Outcome o;
    // Only a new staged row needs the warehouse and batch; the other cases find their row by m_id.
    // The last argument tells a pending stocktake's line (true) from one being entered (false).
    switch (m_what) {
    case Target::NewStaged: o = stock::StagePickedBatch(m_warehouse, m_batch, q); break;
    case Target::Staged: o = stock::ChangeStagedCount(m_id, q); break;
    case Target::EntryLine: o = stock::ChangeLineCount(m_id, q, false); break;
    case Target::PendingLine: o = stock::ChangeLineCount(m_id, q, true); break;
    }
    // A refusal leaves the dialog open with the count still in it.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

#include "moc_kcpd_sele.cpp"
