/*
 * Takes the payment for one ticket: it shows the amount due, lets the cashier spread it over the
 * tender fields and passes the result to the checkout service. FormActivate fills the fields with
 * RecalcGuard at "1", then lowers it and works out the change. Typing and focus changes run
 * through tenderEnter, tenderKeyUp and tmljeKeyUp, which move the due between fields and end in
 * setJeChg. btnWxzfClick records in m_walletPaid what the gateway charged, after which those
 * methods leave the WeChat field alone. btnSaveClick gathers the fields through payment(), has
 * them checked, saves, closes the dialog and then prints.
 */
#include "terminal/posxs_fk.h"

#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"
#include "services/terminal/posticket.h"
#include "terminal/posmainform.h"
#include "terminal/posticket.h"
#include "terminal/tenderfields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TF_Posxs_Fk* F_Posxs_Fk = nullptr;
REGISTER_FORM(TF_Posxs_Fk, F_Posxs_Fk);

namespace {

QString fkText(double v, int decimals) { return QString::number(RoundToDecimals(v, decimals), 'f', decimals); }

QLabel* fkCaption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

TF_Posxs_Fk::TF_Posxs_Fk(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Fk"));
    setWindowTitle(QStringLiteral("付款"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    root->setSpacing(10);

    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    QFont bigBold = big;
    bigBold.setBold(true);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    yfje = new QLabel(this);
    yfje->setObjectName(QStringLiteral("yfje"));
    yfje->setFont(bigBold);
    yfje->setStyleSheet(QStringLiteral("color: red;"));
    zhje = new QLabel(this);
    zhje->setObjectName(QStringLiteral("zhje"));
    zhje->setFont(big);
    zlje = new QLabel(this);
    zlje->setObjectName(QStringLiteral("zlje"));
    zlje->setFont(bigBold);
    zlje->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    auto edit = [this, &big](const char* name) { return MakeTenderEdit(this, name, big, 16, 180, true); };
    tfkje = edit("tfkje");
    tczk = edit("tczk");
    tyhk = edit("tyhk");
    tdjq = edit("tdjq");
    twxje = edit("twxje");
    tzfbje = edit("tzfbje");
    tmlje = edit("tmlje");
    tmlje2 = edit("tmlje2");
    tmlje2->hide();
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 32);
    tnote->setFont(big);

    // r is the current grid row. It moves on with the last widget of a row, and AddTenderRows
    // returns the row after the ones it used.
    int r = 0;
    g->addWidget(fkCaption(QStringLiteral("应付金额："), this), r, 0);
    g->addWidget(yfje, r, 1);
    g->addWidget(fkCaption(QStringLiteral("账户余额："), this), r, 2);
    g->addWidget(zhje, r++, 3);
    r = AddTenderRows(g, r, [this](const QString& t) { return fkCaption(t, this); },
                      {tfkje, tczk, tyhk, tdjq, twxje, tzfbje});
    g->addWidget(fkCaption(QStringLiteral("抹零金额："), this), r, 0);
    g->addWidget(tmlje, r, 1);
    g->addWidget(fkCaption(QStringLiteral("找零金额："), this), r, 2);
    g->addWidget(zlje, r++, 3);
    g->addWidget(fkCaption(QStringLiteral("单据备注："), this), r, 0);
    g->addWidget(tnote, r++, 1, 1, 3);
    root->addLayout(g);

    auto* opts = new QHBoxLayout;
    chkLh = new QCheckBox(QStringLiteral("使用联合结账(F8)"), this);
    chkLh->setObjectName(QStringLiteral("chkLh"));
    chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkXp->setObjectName(QStringLiteral("chkXp"));
    txp = forms::MakeLineEdit(this, QStringLiteral("txp"), 1);
    // The pattern admits one digit, so the number of copies runs from 0 to 9. A field left empty
    // reads as 0 in btnSaveClick.
    txp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), txp));
    txp->setFixedWidth(36);
    txp->setAlignment(Qt::AlignCenter);
    btnWxzf = forms::MakeButton(this, QStringLiteral("btnWxzf"), QStringLiteral("微信收款(F6)"), 110);
    opts->addWidget(chkLh);
    opts->addSpacing(16);
    opts->addWidget(chkXp);
    opts->addWidget(txp);
    opts->addWidget(new QLabel(QStringLiteral("份"), this));
    opts->addStretch();
    opts->addWidget(btnWxzf);
    root->addLayout(opts);

    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnSave, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    root->addLayout(b);
    // Drops any connection the helper made from the exit button to this dialog. A click then runs
    // btnExitClick alone, which disarms saving before it rejects.
    QObject::disconnect(btnExit, nullptr, this, nullptr);
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnWxzf, &QPushButton::clicked, this, [this] { btnWxzfClick(); });
    connect(chkLh, &QCheckBox::toggled, this, [this] { setJeChg(); });

    // textEdited is emitted for typing but not for setText, so the amounts that setTender writes
    // do not come back here as further edits.
    for (QLineEdit* e : tenders()) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] { tenderKeyUp(e); });
    }
    connect(tmlje, &QLineEdit::textEdited, this, [this] { tmljeKeyUp(); });
    setTabOrder(tfkje, tczk);
    setTabOrder(tczk, tyhk);
    setTabOrder(tyhk, tdjq);
    setTabOrder(tdjq, twxje);
    setTabOrder(twxje, tzfbje);
    setTabOrder(tzfbje, tmlje);
    setTabOrder(tmlje, tnote);
    adjustSize();
}

// The order matters to tmljeKeyUp, which adjusts the first tender in this list that holds an
// amount. The rounding-off is no tender and stays out.
QVector<QLineEdit*> TF_Posxs_Fk::tenders() const { return {tfkje, tczk, tyhk, tdjq, twxje, tzfbje}; }

// Empty or unreadable text gives 0, and so does a number with thousands separators such as
// "1,234". That is why btnSaveClick checks the texts themselves before it relies on these values.
double TF_Posxs_Fk::value(const QLineEdit* e) const { return e->text().trimmed().toDouble(); }

void TF_Posxs_Fk::setTender(QLineEdit* e, double v) { e->setText(TenderAmountText(v)); }

void TF_Posxs_Fk::setFormArgs(const forms::FormArgs& args) { m_ticket = args.key.toString(); }

QVariant TF_Posxs_Fk::formResult() const { return m_paidNo.isEmpty() ? QVariant() : QVariant(m_paidNo); }

void TF_Posxs_Fk::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// Resets the dialog for a new payment. The guard is up while the fields are filled, so that
// unticking chkLh does not work out the change from values of the previous showing.
void TF_Posxs_Fk::FormActivate() {
    RecalcGuard = QStringLiteral("1");
    m_paidNo.clear();
    m_armed = true;
    m_walletPaid = 0;
    twxje->setReadOnly(false);
    btnSave->setEnabled(true);
    chkLh->setChecked(false);
    btnWxzf->setVisible(IsTrue(cs_wxzf));
    if (m_ticket.isEmpty() && F_PosMainForm) m_ticket = F_PosMainForm->ticketNo();
    // The due: the lines' total (lines of no quantity left out), cut to
    // the checkout's decimals, never rounded up.
    const QString due = till::CheckoutDue(m_ticket);
    yfje->setText(till::PaymentText(due.toDouble()));
    QString balance = F_PosMainForm ? F_PosMainForm->memberBalance : QString();
    if (balance.trimmed().isEmpty()) balance = QStringLiteral("0");
    m_balance = balance.toDouble();
    zhje->setText(till::PaymentText(m_balance));
    for (QLineEdit* e : {tmlje, tczk, tyhk, tdjq, twxje, tzfbje}) setTender(e, 0);
    tnote->clear();
    setTender(tfkje, due.toDouble());
    tczk->setEnabled(true);
    for (QLineEdit* e : tenders()) ApplyPriceFormatToEdit(e);
    ApplyPriceFormatToEdit(tmlje);
    // A balance of zero locks the stored-value field. payment() passes that state on as
    // storedEnabled, and the test below then leaves the due on cash.
    if (m_balance == 0) tczk->setEnabled(false);
    // With a due of 38.50 and a balance of 50, cash becomes 0 and stored value 38.50. With a
    // balance of 20, cash keeps the 38.50 and the cashier may still enter stored value by hand.
    if (balance.toDouble() >= due.toDouble() && tczk->isEnabled()) {
        setTender(tfkje, 0);
        setTender(tczk, due.toDouble());
    }
    tmlje2->setText(QString::number(till::MaxRoundOff(CurrentOperatorName), 'f', 2));
    const till::TicketSettings ts = till::ReadTicketSettings();
    chkXp->setChecked(ts.printAfterSale);
    txp->setText(QString::number(qBound(0, ts.copies, 9)));
    txp->setEnabled(true);
    zlje->setText(till::PaymentText(0));
    // The tender that carries the due takes the focus: stored value when
    // it covers the due (the focus on cash would move the due back to cash).
    QLineEdit* paying = value(tczk) > 0 ? tczk : tfkje;
    paying->setFocus();
    paying->selectAll();
    // The guard has to be lowered first, since setJeChg returns at once while it is "1".
    RecalcGuard = QStringLiteral("0");
    setJeChg();
}

void TF_Posxs_Fk::setJeChg() {
    if (RecalcGuard == QLatin1String("1") || yfje->text().isEmpty()) return;
    zlje->setText(till::PaymentText(payment().change()));
}

// Moves the whole remaining due into the tender just entered, unless combined payment is ticked.
// With a due of 100, a rounding-off of 0.50 and 30 already charged by WeChat, entering the bank
// card clears the other tenders and puts 69.50 there. The charged WeChat amount is neither cleared
// nor entered anew.
void TF_Posxs_Fk::tenderEnter(QLineEdit* field) {
    if (RecalcGuard == QLatin1String("0") && !chkLh->isChecked() && field->isEnabled() &&
        !(walletLocked() && field == twxje)) {
        RecalcGuard = QStringLiteral("1");
        for (QLineEdit* e : tenders())
            if (!(walletLocked() && e == twxje)) setTender(e, 0);
        setTender(field, yfje->text().toDouble() - value(tmlje) - m_walletPaid);
        RecalcGuard = QStringLiteral("0");
        field->selectAll();
    }
    setJeChg();
}

// Reacts to typing in a tender. Stored value is cut to the balance, so 35 typed against a balance
// of 20 becomes 20. Without combined payment a positive amount clears the other tenders, apart
// from a charged WeChat amount; typing 0 clears nothing.
void TF_Posxs_Fk::tenderKeyUp(QLineEdit* field) {
    if (RecalcGuard == QLatin1String("1")) return;
    RecalcGuard = QStringLiteral("1");
    if (field == tczk && value(tczk) > m_balance) setTender(tczk, m_balance);
    if (!chkLh->isChecked() && value(field) > 0)
        for (QLineEdit* e : tenders())
            if (e != field && !(walletLocked() && e == twxje)) setTender(e, 0);
    RecalcGuard = QStringLiteral("0");
    setJeChg();
}

// Caps the rounding-off at the operator's maximum, then takes it out of the first tender that
// holds an amount. With a due of 100 paid as 60 cash and 40 by bank card, a rounding-off of 1
// gives cash 100 - 1 - 40 = 59. A charged WeChat amount is passed over but still counts among the
// others.
void TF_Posxs_Fk::tmljeKeyUp() {
    RecalcGuard = QStringLiteral("1");
    if (value(tmlje) > value(tmlje2)) setTender(tmlje, value(tmlje2));
    const QVector<QLineEdit*> all = tenders();
    for (QLineEdit* e : all) {
        if (value(e) <= 0 || (walletLocked() && e == twxje)) continue;
        double others = 0;
        for (QLineEdit* o : all)
            if (o != e) others += value(o);
        setTender(e, yfje->text().toDouble() - value(tmlje) - others);
        break;
    }
    RecalcGuard = QStringLiteral("0");
    setJeChg();
}

// Copies the fields without checking them, so it also serves setJeChg in the middle of typing.
// Without the main form the member, warehouse, guide and checker keep their defaults.
till::Payment TF_Posxs_Fk::payment() const {
    till::Payment p;
    p.ticket = m_ticket;
    p.due = yfje->text().trimmed().toDouble();
    p.roundOff = value(tmlje);
    p.maxRoundOff = value(tmlje2);
    p.tenders = {value(tfkje), value(tczk), value(tyhk), value(tdjq), value(twxje), value(tzfbje)};
    p.storedEnabled = tczk->isEnabled();
    p.balance = m_balance;
    p.note = SanitizeInput(tnote->text().trimmed());
    if (F_PosMainForm) {
        p.memberNumber = F_PosMainForm->hy_bh->text();
        p.warehouse = F_PosMainForm->warehouseCode();
        p.guide = CurrentComboCode(F_PosMainForm->comUser, QString());
        // The combo's code "-1" stands for no guide and is passed on as empty.
        if (p.guide == QLatin1String("-1")) p.guide.clear();
        p.checker = F_PosMainForm->comShr->currentText().trimmed();
    }
    return p;
}

// The steps go from cheap to final: armed, readable numbers, gateway amount, the service's checks,
// then the save. A failure before the save leaves the dialog armed and the fields as they are.
void TF_Posxs_Fk::btnSaveClick() {
    if (!m_armed || !btnSave->isEnabled()) return;
    double roundOff = 0;
    if (!CheckTenderTexts({tfkje, tczk, tyhk, tdjq, twxje, tzfbje}) ||
        !ui::ReadNumberField(tmlje, QStringLiteral("抹零金额"), PaymentDecimals(), false, &roundOff))
        return;
    const till::Payment p = payment();
    // With the gateway in use, the WeChat tender is what it charged.
    if (IsTrue(cs_wxzf) && std::abs(p.tenders.wechat - m_walletPaid) > 0.005) {
        // With nothing charged m_walletPaid is 0, so even 0.01 in the WeChat field ends here. The
        // tolerance of 0.005 absorbs floating-point error but is smaller than one cent.
        ui::Info(QStringLiteral("微信付款金额必须通过“微信收款(F6)”收取，不能保存！"));
        return;
    }
    if (!PassChecks(till::CheckPayment(p))) return;
    // One save per showing: a second F5 finds the button disabled.
    btnSave->setEnabled(false);
    m_armed = false;
    QString paid;
    const Outcome o = till::Checkout(p, &paid);
    // The number in paid decides how an uncertain save continues: empty means the cashier may try
    // again, while a number lets the code run on as after a normal save.
    if (o.kind() == Outcome::Kind::Uncertain) {
        // The disk failed as the sale was committed; the file was read again
        // and the message says whether it holds the sale.
        ShowOutcome(o);
        if (paid.isEmpty()) {
            m_armed = true;
            btnSave->setEnabled(true);
            return;
        }
    } else if (!o.ok()) {
        ShowOutcome(o);
        // Nothing was written: the cashier may correct and save again.
        m_armed = o.kind() != Outcome::Kind::Changed;
        // After Changed the button stays disabled, and only another FormActivate arms the dialog
        // again. Other failures allow a retry at once.
        btnSave->setEnabled(m_armed);
        return;
    }
    // Set before accept(), so that formResult() already returns the number when the dialog closes.
    m_paidNo = paid;
    const bool print = chkXp->isChecked();
    const int copies = txp->text().trimmed().toInt();
    accept();
    if (print) {
        // Printing runs after the sale is stored, so an exception must not escape: the message is
        // shown and the main form below is still reset for the next ticket.
        try {
            report::Report report;
            PrintPosTicket(report, paid, copies);
        } catch (const std::exception& e) {
            // The sale is saved; the ticket can be printed again later.
            ui::Info(QStringLiteral("小票打印失败：") + QString::fromUtf8(e.what()) +
                     QStringLiteral("\r\n\r\n销售已保存，可在“补打小票”中重新打印。"));
        }
    }
    if (F_PosMainForm) F_PosMainForm->setInitValue(QString());
}

void TF_Posxs_Fk::btnExitClick() {
    m_armed = false;
    reject();
}

// F6 reaches this method even when the gateway is off and its button hidden, hence the test on the
// button.
void TF_Posxs_Fk::btnWxzfClick() {
    if (btnWxzf->isHidden() || value(twxje) <= 0) return;
    // A wallet pays at most what is due: it gives no change.
    if (!walletLocked() && value(twxje) > yfje->text().toDouble() - value(tmlje) + 0.000001) {
        // The margin of 0.000001 keeps an amount equal to the due less the rounding-off from being
        // refused through floating-point error.
        ui::Info(QStringLiteral("微信付款金额不能超过应收金额！"));
        return;
    }
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Wxfk"), QStringLiteral("微信支付"), {},
                    forms::FormArgs{QStringLiteral("pos"), QStringList{m_ticket, twxje->text().trimmed()}}, &result);
    // Only money that came counts, as much as the gateway charged; the
    // tender then stays as it is.
    if (result.isValid()) m_walletPaid = result.toString().toDouble();
    // If the payment window returned nothing, m_walletPaid keeps its earlier value. A first
    // attempt broken off therefore sets the field to 0, and a later one leaves the charged amount
    // in place.
    RecalcGuard = QStringLiteral("1");
    setTender(twxje, m_walletPaid);
    RecalcGuard = QStringLiteral("0");
    twxje->setReadOnly(walletLocked());
    setJeChg();
}

bool TF_Posxs_Fk::eventFilter(QObject* o, QEvent* e) {
    // The cashier entering a tender (not the dialog placing the focus).
    if (e->type() == QEvent::FocusIn) {
        // Tab, Backtab and the mouse count as entering a tender. setFocus() in FormActivate
        // carries another reason, as does a return from another window, so neither moves the
        // amounts.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason)
            for (QLineEdit* t : tenders())
                if (o == t) tenderEnter(t);
    }
    return ui::BaseDialog::eventFilter(o, e);
}

void TF_Posxs_Fk::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F4:
        // Focus goes to the number of copies with its text selected, so that the next digit typed
        // replaces it.
        chkXp->toggle();
        txp->setFocus();
        txp->selectAll();
        return;
    case Qt::Key_F6:
        btnWxzfClick();
        return;
    case Qt::Key_F8:
        chkLh->toggle();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without combined payment Enter leaves the one tender for the note,
        // so it never pulls the due into the next tender.
        if (!chkLh->isChecked() && (tenders().contains(qobject_cast<QLineEdit*>(focusWidget())) ||
                                    focusWidget() == tmlje)) {
            tnote->setFocus();
            return;
        }
        break;
    default: break;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_posxs_fk.cpp"
