/*
 * Enters cash and bank vouchers and changes pending receipts and payments. VoucherDialog serves
 * both receipts and payments, and the kind given to its constructor selects the captions and goes
 * with each service call; a transfer has two accounts and therefore a dialog of its own.
 * FormActivate refills the combos and then resets or loads the fields. btnOKClick turns the fields
 * into one journal service call and closes the dialog only if that succeeds, leaving the result
 * for the opener. The preview reads the same fields and saves nothing.
 */
#include "finance/xjyh_jk.h"

#include "finance/voucherpreview.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Xjyh_Jk* F_Xjyh_Jk = nullptr;
TF_Xjyh_Ck* F_Xjyh_Ck = nullptr;
TF_Xjyh_Zz* F_Xjyh_Zz = nullptr;
REGISTER_FORM(TF_Xjyh_Jk, F_Xjyh_Jk);
REGISTER_FORM(TF_Xjyh_Ck, F_Xjyh_Ck);
REGISTER_FORM(TF_Xjyh_Zz, F_Xjyh_Zz);

namespace {

ui::NumberEdit* voucherAmount(QWidget* parent) { return forms::MakeAmountEdit(parent, QStringLiteral("tje")); }

void fillVoucherAccounts(QComboBox* c) {
    FillCodedCombo(c, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
}

void fillVoucherHandlers(QComboBox* c) {
    // Only users whose u_jy is 0 get through the first condition, so a stored handler can be
    // absent from this list; FormActivate then finds no entry for the name.
    FillCodedComboWhere(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"),
                        {{QStringLiteral("u_jy"), QStringLiteral("="), 0}, {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
}

QDateEdit* voucherDate(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("tdate"));
    ui::SetupDocumentDateEdit(d);
    return d;
}

QLineEdit* voucherNote(QWidget* parent) {
    QLineEdit* e = forms::MakeLineEdit(parent, QStringLiteral("tnote"), 100);
    forms::RefuseSearchKeyChars(e);
    return e;
}

// An index of -1 gives an empty name, so text that belongs to no entry of the list is not passed
// on to the service or the preview.
QString voucherComboText(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

}  // namespace

// ------------------------------------------------------------ receipts and payments

VoucherDialog::VoucherDialog(QWidget* parent, finance::VoucherKind kind)
    : finance_forms::EntryDialog(parent,
                                 kind == finance::VoucherKind::Receipt ? QStringLiteral("F_Xjyh_Jk") : QStringLiteral("F_Xjyh_Ck"),
                                 kind == finance::VoucherKind::Receipt ? QStringLiteral("进款") : QStringLiteral("出款"),
                                 QStringLiteral("add")),
      m_kind(kind) {
    const bool in = kind == finance::VoucherKind::Receipt;
    comYhzh = makeCombo(QStringLiteral("comYhzh"));
    tje = voucherAmount(this);
    comUser = makeCombo(QStringLiteral("comUser"));
    tnote = voucherNote(this);
    tdate = voucherDate(this);
    addField(0, 0, in ? QStringLiteral("进款账户：") : QStringLiteral("出款账户："), comYhzh);
    addField(1, 0, in ? QStringLiteral("进款金额：") : QStringLiteral("出款金额："), tje);
    addField(2, 0, QStringLiteral("经  办  人："), comUser);
    addField(3, 0, QStringLiteral("备        注："), tnote);
    addField(4, 0, QStringLiteral("发生日期："), tdate);
    rootLayout()->addWidget(forms::MakeNote(this, in ? QStringLiteral("(进款：如还款，转款等款项收入的项目。)")
                                                     : QStringLiteral("(出款：如借款，转款等款项支出的项目。)")));
    // FormActivate and btnPrinClick use btnPrin without a null test, so it has to exist when this
    // constructor ends. The transfer dialog passes false here and does not touch btnPrin.
    addButtons(QStringLiteral("确定(F5)"), true);
    resize(420, 280);
}

void VoucherDialog::FormActivate() {
    // No print before the save when the settings say so.
    btnPrin->setVisible(!IsTrue(cs_bcqdy));
    // The combos are filled before anything is selected, because findText below can match only
    // names that are already listed.
    fillVoucherAccounts(comYhzh);
    fillVoucherHandlers(comUser);
    ApplyPriceFormatToEdit(tje);
    finance::VoucherEntry e;
    if (mode() == QLatin1String("modi") && finance::StoredVoucher(key(), m_kind, &e)) {
        // findText returns -1 for an account or handler that is no longer listed. The combo then
        // shows no selection, and entry() sends an empty name unless the user picks another.
        comYhzh->setCurrentIndex(comYhzh->findText(e.account));
        comUser->setCurrentIndex(comUser->findText(e.handler));
        tnote->setText(e.note);
        tje->setValue(e.amount);
        tdate->setDate(QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd")));
    } else if (mode() != QLatin1String("modi")) {
        comYhzh->setCurrentIndex(comYhzh->count() ? 0 : -1);
        comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        tnote->clear();
        tje->setValue(0);
        tdate->setDate(os::Clock::today());
    }
    tje->setFocus();
    tje->selectAll();
}

// The values are matched by position: account, handler, note, date, amount. A change in the order
// of VoucherEntry's members has to be repeated here.
finance::VoucherEntry VoucherDialog::entry() const {
    return {voucherComboText(comYhzh), voucherComboText(comUser), tnote->text(), os::dateText(tdate->date()), tje->value()};
}

// Typed text that ReadNumberEdits cannot accept stops the save before any service call. A failed
// change or a refused save also returns without accept(), so the input stays on the screen and can
// be corrected.
void VoucherDialog::btnOKClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    if (mode() == QLatin1String("modi")) {
        const Outcome o = finance::ModifyVoucher(key(), m_kind, entry());
        if (!o.ok()) {
            ShowOutcome(o);
            return;
        }
        setResult(QString());
        accept();
        return;
    }
    const finance::VoucherSave s = finance::AddVoucher(m_kind, entry());
    if (!tellSave(s)) return;
    // The number comes from the service and not from a field of the dialog; the opener learns it
    // only through this result.
    setResult(s.number);
    accept();
}

void VoucherDialog::btnPrinClick() {
    // isHidden() reports the explicit hiding done in FormActivate, so a call that does not come
    // from a click on the button is refused as well. The amount is read first because the preview
    // takes it from the field.
    if (btnPrin->isHidden() || !ui::ReadNumberEdits({tje})) return;
    const bool in = m_kind == finance::VoucherKind::Receipt;
    finance::VoucherPrint v;
    v.title = finance::VoucherTitle(in);
    v.operatorName = CurrentOperatorName;
    v.handler = voucherComboText(comUser);
    v.account = voucherComboText(comYhzh);
    // The item is the account name followed by the direction: account "现金" in a receipt prints as
    // "现金(进款)", in a payment as "现金(出款)".
    v.item = v.account + (in ? QStringLiteral("(进款)") : QStringLiteral("(出款)"));
    v.note = tnote->text().trimmed();
    v.date = os::dateText(tdate->date());
    v.amount = tje->value();
    finance::PreviewVoucher(QStringLiteral("xjyhd.fr3"), v, this);
}

TF_Xjyh_Jk::TF_Xjyh_Jk(QWidget* parent) : VoucherDialog(parent, finance::VoucherKind::Receipt) {}
TF_Xjyh_Ck::TF_Xjyh_Ck(QWidget* parent) : VoucherDialog(parent, finance::VoucherKind::Payment) {}

// ------------------------------------------------------------------ transfers

TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent)
    : finance_forms::EntryDialog(parent, QStringLiteral("F_Xjyh_Zz"), QStringLiteral("转账"), QStringLiteral("add")) {
    comOut = makeCombo(QStringLiteral("comOut"));
    comIn = makeCombo(QStringLiteral("comIn"));
    tje = voucherAmount(this);
    comUser = makeCombo(QStringLiteral("comUser"));
    tnote = voucherNote(this);
    tdate = voucherDate(this);
    addField(0, 0, QStringLiteral("转出账户："), comOut);
    addField(1, 0, QStringLiteral("转入账户："), comIn);
    addField(2, 0, QStringLiteral("出款金额："), tje);
    addField(3, 0, QStringLiteral("经  办  人："), comUser);
    addField(4, 0, QStringLiteral("备        注："), tnote);
    addField(5, 0, QStringLiteral("发生日期："), tdate);
    rootLayout()->addWidget(forms::MakeNote(this, QStringLiteral("(出款：如借款，转款等款项支出的项目。)")));
    addButtons(QStringLiteral("确定(F5)"), false);
    resize(420, 300);
}

// Each activation starts a new transfer, since there is no mode for changing one. Both account
// combos get the same list and start on its first entry: with accounts A and B both show A until
// the user changes one of them.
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

void TF_Xjyh_Zz::btnOKClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    // Matched by position: source account, target account, handler, note, date, amount. Swapping
    // the first two would still compile and would reverse the direction of the transfer.
    const finance::VoucherSave s = finance::AddTransfer({voucherComboText(comOut), voucherComboText(comIn),
                                                         voucherComboText(comUser), tnote->text(),
                                                         os::dateText(tdate->date()), tje->value()});
    if (!tellSave(s)) return;
    setResult(s.number);
    accept();
}

#include "moc_xjyh_jk.cpp"
