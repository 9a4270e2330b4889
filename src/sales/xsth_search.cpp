#include "sales/xsth_search.h"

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

TF_Xsth_Search* F_Xsth_Search = nullptr;
TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele = nullptr;
REGISTER_FORM(TF_Xsth_Search, F_Xsth_Search);
REGISTER_FORM(TF_Xsth_Search_KhSele, F_Xsth_Search_KhSele);

namespace {
masterdata::SupplierPickerStyle listStyle() {
    masterdata::SupplierPickerStyle s;
    s.searchCaption = QStringLiteral("查找客户(F2)：");
    s.contacts = true;
    s.partnerScope = true;
    s.modify = true;
    s.customers = true;
    return s;
}
}  // namespace

TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele(QWidget* parent)
    : masterdata::SupplierPicker(parent, QStringLiteral("TF_Xsth_Search_KhSele"), QStringLiteral("选择客户"), listStyle()) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(640, 360);
    tKey->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
}

TF_Xsth_Search::TF_Xsth_Search(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Xsth_Search"));
    setWindowTitle(QStringLiteral("高级查询"));
    resize(440, 220);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int r = 0;
    auto caption = [&](const QString& text) { g->addWidget(new QLabel(text, this), r, 0, Qt::AlignRight); };

    caption(QStringLiteral("客户名称："));
    tkh = forms::MakeLineEdit(this, QStringLiteral("tkh"), 64);
    forms::RefuseSearchKeyChars(tkh);
    btnGhs = forms::MakeButton(this, QStringLiteral("btnGhs"), QStringLiteral("…"), 32);
    btnGhs->setFixedWidth(32);
    auto* kh = new QHBoxLayout;
    kh->addWidget(tkh, 1);
    kh->addWidget(btnGhs);
    g->addLayout(kh, r++, 1, 1, 3);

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
    connect(btnGhs, &QPushButton::clicked, this, [this] { btnKhClick(); });
}

void TF_Xsth_Search::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Xsth_Search::FormActivate() {
    const QDate today = os::Clock::today();
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);
    // Operators bound to warehouses see theirs only, without "所有仓库".
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillOperatorCombo(comAdmin, QStringLiteral("所有操作员"));
    comAdmin->setCurrentIndex(0);
    tsplb->reset();
    tkh->clear();
    tkh->setFocus();
}

void TF_Xsth_Search::btnKhClick() {
    auto* picker = ui::ensureForm(F_Xsth_Search_KhSele);
    picker->move(mapToGlobal(QPoint(-80, 45)));
    if (const auto c = picker->pick()) tkh->setText(c->name);
}

TF_Xsth_Search::Criteria TF_Xsth_Search::criteria() const {
    Criteria c;
    c.from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.to = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.customer = tkh->text().trimmed();
    c.warehouse = CurrentComboCode(comCk);
    if (c.warehouse == QLatin1String("-1")) c.warehouse.clear();
    if (comAdmin->currentIndex() > 0) c.operatorName = comAdmin->currentText();
    c.classCode = tsplb->code();
    return c;
}

std::optional<TF_Xsth_Search::Criteria> TF_Xsth_Search::Ask() {
    TF_Xsth_Search* d = ui::ensureForm(F_Xsth_Search);
    if (ui::showModal(d) != QDialog::Accepted) return std::nullopt;
    return d->criteria();
}
