#include "stock/kccx_dphd.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/msgbox.h"
#include "services/context.h"
#include "services/stocktools/stockcheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Kccx_Dphd* F_Kccx_Dphd = nullptr;

namespace {
const QString kMonth = QStringLiteral("yyyy-MM");
const QString kDay = QStringLiteral("yyyy-MM-dd");
}  // namespace

TF_Kccx_Dphd::TF_Kccx_Dphd(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kccx_Dphd"));
    setWindowTitle(QStringLiteral("库存核对-单品核对"));
    resize(460, 420);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&dwname, "单        位："},
                                  {&ggname, "规格型号："}, {&colorname, "批准文号："}, {&gsccs, "生产厂商："}}) {
        *label = new QLabel(this);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    tsl = new QDoubleSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setRange(-999999999, 999999999);
    form->addRow(QStringLiteral("本批次库存："), tsl);
    tph = forms::MakeLineEdit(this, QStringLiteral("tph"), 64);
    form->addRow(QStringLiteral("产品批号："), tph);
    auto* yxq = new QHBoxLayout;
    tyxq = new QDateEdit(this);
    tyxq->setObjectName(QStringLiteral("tyxq"));
    tyxq->setCalendarPopup(true);
    chkYxq = new QCheckBox(QStringLiteral("空"), this);
    chkYxq->setObjectName(QStringLiteral("chkYxq"));
    yxq->addWidget(tyxq, 1);
    yxq->addWidget(chkYxq);
    form->addRow(QStringLiteral("有效期至："), yxq);
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    ui::SetupDateEdit(tdate1);
    form->addRow(QStringLiteral("生产日期："), tdate1);
    v->addLayout(form);
    auto* note = new QLabel(QStringLiteral("本批次库存变化将使当前库存发生变化"), this);
    note->setStyleSheet(QStringLiteral("color: #c00;"));
    v->addWidget(note);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Dphd::btnOKClick);
    connect(chkYxq, &QCheckBox::toggled, tyxq, &QWidget::setDisabled);
}

bool TF_Kccx_Dphd::load(qint64 batchId) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select t.t_sl, t.t_ph, t.t_yxq, t.t_scrq, t.g_sn, g.g_name, g.dw_name, g.gg_name, "
                       "g.color_name, g.g_sccs from jxc_tkc t left join jxc_goods g on g.id=(select min(y.id) from "
                       "jxc_goods y where y.g_sn=t.g_sn) where t.id=?"),
        {batchId});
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
    tph->setText(text("t_ph"));
    const QDate made = QDate::fromString(text("t_scrq").left(10), kDay);
    tdate1->setDate(made.isValid() ? made : os::Clock::today());
    // The expiry: a day when the setting or the stored value has one.
    const QString old = text("t_yxq").trimmed();
    tyxq->setDisplayFormat(IsTrue(cs_posrq) ? kDay : kMonth);
    tyxq->setDate(os::Clock::today());
    chkYxq->setChecked(old.isEmpty());
    if (!old.isEmpty() && old != QLatin1String("0000-00")) {
        const bool day = old.size() == 10;
        tyxq->setDisplayFormat(day ? kDay : kMonth);
        const QDate d = QDate::fromString(day ? old : old + QStringLiteral("-01"), kDay);
        tyxq->setDate(d.isValid() ? d : os::Clock::today());
    }
    return true;
}

QString TF_Kccx_Dphd::expiryText() const {
    if (chkYxq->isChecked()) return {};
    return tyxq->date().toString(tyxq->displayFormat() == kDay ? kDay : kMonth);
}

bool TF_Kccx_Dphd::Edit(QWidget* parent, qint64 batchId) {
    Q_UNUSED(parent);
    TF_Kccx_Dphd* d = ui::ensureForm(F_Kccx_Dphd);
    if (!d->load(batchId)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Kccx_Dphd::btnOKClick() {
    stock::BatchCorrection c;
    c.batchId = m_id;
    c.qty = tsl->value();
    c.batchNo = tph->text();
    c.expiry = expiryText();
    c.prodDate = tdate1->date().toString(kDay);
    const QString refusal = stock::CorrectBatch(c);
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}
