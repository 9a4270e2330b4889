/*
 * Collects filter values for a document query and returns them as a plain struct. Each time the
 * dialog is shown, showEvent calls FormActivate to restore the start values; after acceptance the
 * opener calls partyCriteria, which reads the controls and turns the "all" choices into empty
 * strings. Subclasses supply the party list through pickParty, whose result reaches the query only
 * as text in the party box.
 */
#include "documents/partycriteria.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/queryform.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/os/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace documents {

PartyCriteriaDialog::PartyCriteriaDialog(QWidget* parent, const QString& name, const QString& partyCaption,
                                         const QString& boxName)
    : ui::BaseDialog(parent) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("高级查询"));
    resize(440, 220);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int r = 0;
    // Captures r by reference, so a label lands in the row being built. The last control of each
    // row advances r with r++, and a new row has to keep to that.
    auto caption = [&](const QString& text) { g->addWidget(new QLabel(text, this), r, 0, Qt::AlignRight); };

    caption(partyCaption);
    party_ = forms::MakeLineEdit(this, boxName, 64);
    forms::RefuseSearchKeyChars(party_);
    btnGhs = forms::MakeButton(this, QStringLiteral("btnGhs"), QStringLiteral("…"), 32);
    btnGhs->setFixedWidth(32);
    auto* row = new QHBoxLayout;
    row->addWidget(party_, 1);
    row->addWidget(btnGhs);
    g->addLayout(row, r++, 1, 1, 3);

    caption(QStringLiteral("开单日期："));
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate2 = new QDateEdit(this);
    tdate2->setObjectName(QStringLiteral("tdate2"));
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    g->addWidget(tdate1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("至："), this), r, 2);
    g->addWidget(tdate2, r++, 3);

    caption(QStringLiteral("仓库名称："));
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    g->addWidget(comCk, r++, 1, 1, 3);

    caption(QStringLiteral("操  作  员："));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    g->addWidget(comAdmin, r++, 1, 1, 3);

    caption(QStringLiteral("商品类别："));
    tsplb = new masterdata::GoodsClassBox(this);
    g->addWidget(tsplb, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addStretch(1);
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("查询(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // The pure virtual pickParty is reached only on a click, when the subclass is fully
    // constructed.
    connect(btnGhs, &QPushButton::clicked, this, [this] { pickIntoBox(); });
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. They are skipped so that criteria already entered survive.
void PartyCriteriaDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void PartyCriteriaDialog::FormActivate() {
    const QDate today = os::Clock::today();
    // The period starts on the first day of the previous month: on 2024-03-15 it runs from
    // 2024-02-01 to 2024-03-15. In January, addMonths steps back into December of the year before.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);
    // Operators bound to warehouses see theirs only, without "所有仓库".
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillOperatorCombo(comAdmin, QStringLiteral("所有操作员"));
    comAdmin->setCurrentIndex(0);
    tsplb->reset();
    party_->clear();
    party_->setFocus();
}

void PartyCriteriaDialog::pickIntoBox() {
    // When no party is chosen, the text already in the box stays.
    if (const auto name = pickParty()) party_->setText(*name);
}

// Reads the controls as they stand, so it has to be called before the dialog is shown again, which
// resets them.
PartyCriteria PartyCriteriaDialog::partyCriteria() const {
    PartyCriteria c;
    c.from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.to = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.party = party_->text().trimmed();
    c.warehouse = CurrentComboCode(comCk);
    if (c.warehouse == QLatin1String("-1")) c.warehouse.clear();
    // Entry 0 is "所有操作员", and an empty box has index -1; both leave operatorName empty, meaning no
    // operator filter.
    if (comAdmin->currentIndex() > 0) c.operatorName = comAdmin->currentText();
    c.classCode = tsplb->code();
    return c;
}

}  // namespace documents

#include "moc_partycriteria.cpp"
