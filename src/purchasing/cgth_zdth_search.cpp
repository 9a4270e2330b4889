#include "purchasing/cgth_zdth_search.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/queryform.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search = nullptr;
TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele = nullptr;
REGISTER_FORM(TF_Cgth_Zdth_Search, F_Cgth_Zdth_Search);
REGISTER_FORM(TF_Cgth_Zdth_Search_GhsSele, F_Cgth_Zdth_Search_GhsSele);

namespace {
masterdata::SupplierPickerStyle listStyle() {
    masterdata::SupplierPickerStyle s;
    s.searchCaption = QStringLiteral("查找供货商(F2)：");
    s.contacts = true;
    s.newestFirst = true;
    s.partnerScope = true;
    s.modify = true;
    return s;
}
}  // namespace

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(QWidget* parent)
    : masterdata::SupplierPicker(parent, QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), QStringLiteral("选择供货商"),
                                 listStyle()) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(640, 360);
}

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Cgth_Zdth_Search"));
    setWindowTitle(QStringLiteral("高级查询"));
    resize(440, 220);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int r = 0;
    auto caption = [&](const QString& text) { g->addWidget(new QLabel(text, this), r, 0, Qt::AlignRight); };

    caption(QStringLiteral("供  货  商："));
    tghs = forms::MakeLineEdit(this, QStringLiteral("tghs"), 64);
    forms::RefuseSearchKeyChars(tghs);
    btnGhs = forms::MakeButton(this, QStringLiteral("btnGhs"), QStringLiteral("…"), 32);
    btnGhs->setFixedWidth(32);
    auto* ghs = new QHBoxLayout;
    ghs->addWidget(tghs, 1);
    ghs->addWidget(btnGhs);
    g->addLayout(ghs, r++, 1, 1, 3);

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
    connect(btnGhs, &QPushButton::clicked, this, [this] { btnGhsClick(); });
}

void TF_Cgth_Zdth_Search::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Cgth_Zdth_Search::FormActivate() {
    const QDate today = os::Clock::today();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    tdate1->setDate(first);
    tdate2->setDate(today);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillOperatorCombo(comAdmin, QStringLiteral("所有操作员"));
    comAdmin->setCurrentIndex(0);
    tsplb->reset();
    tghs->clear();
    tghs->setFocus();
}

void TF_Cgth_Zdth_Search::btnGhsClick() {
    auto* picker = ui::ensureForm(F_Cgth_Zdth_Search_GhsSele);
    // Just under the supplier box.
    picker->move(mapToGlobal(QPoint(80, 45)));
    if (const auto s = picker->pick()) tghs->setText(s->name);
}

TF_Cgth_Zdth_Search::Criteria TF_Cgth_Zdth_Search::criteria() const {
    Criteria c;
    c.from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.to = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.supplier = tghs->text().trimmed();
    c.warehouse = CurrentComboCode(comCk);
    if (c.warehouse == QLatin1String("-1")) c.warehouse.clear();
    if (comAdmin->currentIndex() > 0) c.operatorName = comAdmin->currentText();
    c.classCode = tsplb->code();
    return c;
}

std::optional<TF_Cgth_Zdth_Search::Criteria> TF_Cgth_Zdth_Search::Ask() {
    TF_Cgth_Zdth_Search* d = ui::ensureForm(F_Cgth_Zdth_Search);
    if (ui::showModal(d) != QDialog::Accepted) return std::nullopt;
    return d->criteria();
}
