#include "finance/xjyh_jk.h"

#include "finance/voucherpreview.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TF_Xjyh_Jk* F_Xjyh_Jk = nullptr;
TF_Xjyh_Ck* F_Xjyh_Ck = nullptr;
TF_Xjyh_Zz* F_Xjyh_Zz = nullptr;
REGISTER_FORM(TF_Xjyh_Jk, F_Xjyh_Jk);
REGISTER_FORM(TF_Xjyh_Ck, F_Xjyh_Ck);
REGISTER_FORM(TF_Xjyh_Zz, F_Xjyh_Zz);

namespace {

QComboBox* voucherCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QDoubleSpinBox* voucherAmount(QWidget* parent) { return forms::MakeAmountEdit(parent, QStringLiteral("tje")); }

void fillVoucherAccounts(QComboBox* c) {
    FillCodedCombo(c, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
}

void fillVoucherHandlers(QComboBox* c) {
    FillCodedComboWhere(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"),
                        {{QStringLiteral("u_jy"), QStringLiteral("="), 0}, {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
}

void voucherRow(QGridLayout* g, int row, const QString& caption, QWidget* field) {
    auto* l = new QLabel(caption, field->parentWidget());
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, 0);
    g->addWidget(field, row, 1);
}

QDateEdit* voucherDate(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("tdate"));
    ui::SetupDateEdit(d);
    return d;
}

QLineEdit* voucherNote(QWidget* parent) {
    QLineEdit* e = forms::MakeLineEdit(parent, QStringLiteral("tnote"), 100);
    forms::RefuseSearchKeyChars(e);
    return e;
}

QString voucherComboText(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// Tells the outcome of a save; true when it saved.
bool voucherSaved(const finance::VoucherSave& s) {
    if (!s.outcome.ok()) {
        ShowOutcome(s.outcome);
        return false;
    }
    if (!s.notice.isEmpty()) ui::Info(s.notice);
    return true;
}

}  // namespace

// ------------------------------------------------------------ receipts and payments

VoucherDialog::VoucherDialog(QWidget* parent, finance::VoucherKind kind) : ui::BaseDialog(parent), m_kind(kind) {
    const bool in = kind == finance::VoucherKind::Receipt;
    setObjectName(in ? QStringLiteral("F_Xjyh_Jk") : QStringLiteral("F_Xjyh_Ck"));
    setWindowTitle(in ? QStringLiteral("进款") : QStringLiteral("出款"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    comYhzh = voucherCombo(this, QStringLiteral("comYhzh"));
    tje = voucherAmount(this);
    comUser = voucherCombo(this, QStringLiteral("comUser"));
    tnote = voucherNote(this);
    tdate = voucherDate(this);
    voucherRow(g, 0, in ? QStringLiteral("进款账户：") : QStringLiteral("出款账户："), comYhzh);
    voucherRow(g, 1, in ? QStringLiteral("进款金额：") : QStringLiteral("出款金额："), tje);
    voucherRow(g, 2, QStringLiteral("经  办  人："), comUser);
    voucherRow(g, 3, QStringLiteral("备        注："), tnote);
    voucherRow(g, 4, QStringLiteral("发生日期："), tdate);
    root->addLayout(g);
    root->addWidget(forms::MakeNote(this, in ? QStringLiteral("(进款：如还款，转款等款项收入的项目。)")
                                              : QStringLiteral("(出款：如借款，转款等款项支出的项目。)")));
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 90);
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印(F4)"), 90);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 90);
    row->addWidget(btnOK);
    row->addWidget(btnPrin);
    row->addWidget(btnExit);
    root->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    resize(420, 280);
}

void VoucherDialog::setFormArgs(const forms::FormArgs& args) {
    m_mode = args.mode.isEmpty() ? QStringLiteral("add") : args.mode;
    m_rowId = args.key.toLongLong();
    m_result = {};
}

void VoucherDialog::FormActivate() {
    // No print before the save when the settings say so.
    btnPrin->setVisible(!IsTrue(cs_bcqdy));
    fillVoucherAccounts(comYhzh);
    fillVoucherHandlers(comUser);
    ApplyPriceFormatToEdit(tje);
    if (m_mode == QLatin1String("modi")) {
        finance::VoucherEntry e;
        if (finance::StoredVoucher(m_rowId, m_kind, &e)) {
            comYhzh->setCurrentIndex(comYhzh->findText(e.account));
            comUser->setCurrentIndex(comUser->findText(e.handler));
            tnote->setText(e.note);
            tje->setValue(e.amount);
            tdate->setDate(QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd")));
        }
    } else {
        comYhzh->setCurrentIndex(comYhzh->count() ? 0 : -1);
        comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        tnote->clear();
        tje->setValue(0);
        tdate->setDate(os::Clock::today());
    }
    tje->setFocus();
    tje->selectAll();
}

void VoucherDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void VoucherDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        btnPrinClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

finance::VoucherEntry VoucherDialog::entry() const {
    return {voucherComboText(comYhzh), voucherComboText(comUser), tnote->text(), os::dateText(tdate->date()), tje->value()};
}

void VoucherDialog::btnOKClick() {
    if (m_mode == QLatin1String("modi")) {
        const Outcome o = finance::ModifyVoucher(m_rowId, m_kind, entry());
        if (!o.ok()) {
            ShowOutcome(o);
            return;
        }
        m_result = QString();
        accept();
        return;
    }
    const finance::VoucherSave s = finance::AddVoucher(m_kind, entry());
    if (!voucherSaved(s)) return;
    m_result = s.number;
    accept();
}

void VoucherDialog::btnPrinClick() {
    if (btnPrin->isHidden()) return;
    const bool in = m_kind == finance::VoucherKind::Receipt;
    finance::VoucherPrint v;
    v.title = finance::VoucherTitle(in);
    v.operatorName = CurrentOperatorName;
    v.handler = voucherComboText(comUser);
    v.account = voucherComboText(comYhzh);
    v.item = v.account + (in ? QStringLiteral("(进款)") : QStringLiteral("(出款)"));
    v.note = tnote->text().trimmed();
    v.date = os::dateText(tdate->date());
    v.amount = tje->value();
    finance::PreviewVoucher(QStringLiteral("xjyhd.fr3"), v, this);
}

TF_Xjyh_Jk::TF_Xjyh_Jk(QWidget* parent) : VoucherDialog(parent, finance::VoucherKind::Receipt) {}
TF_Xjyh_Ck::TF_Xjyh_Ck(QWidget* parent) : VoucherDialog(parent, finance::VoucherKind::Payment) {}

// ------------------------------------------------------------------ transfers

TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Xjyh_Zz"));
    setWindowTitle(QStringLiteral("转账"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    comOut = voucherCombo(this, QStringLiteral("comOut"));
    comIn = voucherCombo(this, QStringLiteral("comIn"));
    tje = voucherAmount(this);
    comUser = voucherCombo(this, QStringLiteral("comUser"));
    tnote = voucherNote(this);
    tdate = voucherDate(this);
    voucherRow(g, 0, QStringLiteral("转出账户："), comOut);
    voucherRow(g, 1, QStringLiteral("转入账户："), comIn);
    voucherRow(g, 2, QStringLiteral("出款金额："), tje);
    voucherRow(g, 3, QStringLiteral("经  办  人："), comUser);
    voucherRow(g, 4, QStringLiteral("备        注："), tnote);
    voucherRow(g, 5, QStringLiteral("发生日期："), tdate);
    root->addLayout(g);
    root->addWidget(forms::MakeNote(this, QStringLiteral("(出款：如借款，转款等款项支出的项目。)")));
    auto* row = new QHBoxLayout;
    forms::AddDialogButtons(this, row, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    root->addLayout(row);
    resize(420, 300);
}

void TF_Xjyh_Zz::FormActivate() {
    fillVoucherAccounts(comOut);
    fillVoucherAccounts(comIn);
    fillVoucherHandlers(comUser);
    for (QComboBox* c : {comOut, comIn, comUser}) c->setCurrentIndex(c->count() ? 0 : -1);
    tnote->clear();
    tje->setValue(0);
    tdate->setDate(os::Clock::today());
    ApplyPriceFormatToEdit(tje);
    tje->setFocus();
    tje->selectAll();
}

void TF_Xjyh_Zz::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Xjyh_Zz::btnOKClick() {
    const finance::VoucherSave s = finance::AddTransfer({voucherComboText(comOut), voucherComboText(comIn),
                                                         voucherComboText(comUser), tnote->text(),
                                                         os::dateText(tdate->date()), tje->value()});
    if (!voucherSaved(s)) return;
    m_result = s.number;
    accept();
}

#include "moc_xjyh_jk.cpp"
