/*
 * Collects a payment code and an amount for one document, asks the payment service to charge it
 * and reports the amount charged. setFormArgs has to run before the dialog is shown, because
 * FormActivate fills the fields from it and looks up what is already known about the order.
 * Payments and queries take the same path: ask() runs the request with input blocked, present()
 * records and shows the answer. m_paidFen, m_queryPending and m_busy hold the state, and
 * showState() derives the buttons and read-only fields from them.
 */
#include "sales/wxfk.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/sales/wxpay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Wxfk* F_Wxfk = nullptr;

REGISTER_FORM(TF_Wxfk, F_Wxfk);

TF_Wxfk::TF_Wxfk(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Wxfk"));
    setWindowTitle(QStringLiteral("微信支付宝付款"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 14);
    lay->setSpacing(10);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    tsqm = forms::MakeLineEdit(this, QStringLiteral("tsqm"), 64);
    // The code stays text throughout, so leading zeros survive.
    tsqm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), tsqm));
    tsqm->setMinimumWidth(260);
    g->addWidget(caption(QStringLiteral("授权码：")), 0, 0);
    g->addWidget(tsqm, 0, 1);
    g->addWidget(forms::MakeNote(this, QStringLiteral("手机微信钱包或支付宝付款的二维码")), 0, 2);
    // The order number is the document's: never typed.
    tddh = forms::MakeLineEdit(this, QStringLiteral("tddh"), 32);
    tddh->setReadOnly(true);
    tddh->setFocusPolicy(Qt::NoFocus);
    g->addWidget(caption(QStringLiteral("销售单号：")), 1, 0);
    g->addWidget(tddh, 1, 1);
    tzje = forms::MakeLineEdit(this, QStringLiteral("tzje"), 10);
    auto* amount = new QHBoxLayout;
    amount->addWidget(tzje);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    amount->addStretch();
    g->addWidget(caption(QStringLiteral("付款金额：")), 2, 0);
    g->addLayout(amount, 2, 1);
    rfk = new QPlainTextEdit(this);
    rfk->setObjectName(QStringLiteral("rfk"));
    rfk->setReadOnly(true);
    rfk->setFocusPolicy(Qt::NoFocus);
    rfk->setMinimumHeight(120);
    g->addWidget(caption(QStringLiteral("返回信息：")), 3, 0, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(rfk, 3, 1, 1, 2);
    lay->addLayout(g);
    lblWait = new QLabel(QStringLiteral("正在向支付网关请求付款，请稍候……"), this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setStyleSheet(QStringLiteral("color: blue;"));
    lblWait->hide();
    lay->addWidget(lblWait);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    lblState->hide();
    lay->addWidget(lblState);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnFk = forms::MakeButton(this, QStringLiteral("btnFk"), QStringLiteral("付款(F5)"), 96);
    btnFkcx = forms::MakeButton(this, QStringLiteral("btnFkcx"), QStringLiteral("付款查询(F6)"), 110);
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"), 96);
    row->addWidget(btnFk);
    row->addWidget(btnFkcx);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    connect(btnFk, &QPushButton::clicked, this, &TF_Wxfk::btnFkClick);
    connect(btnFkcx, &QPushButton::clicked, this, &TF_Wxfk::btnFkcxClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Wxfk::btnCancelClick);
    // Hidden until showState finds a payment whose result is uncertain; F6 goes by this same
    // visibility.
    btnFkcx->hide();
}

// QStringList::value gives an empty text for a missing entry, so a key with just the number leaves
// the amount blank.
void TF_Wxfk::setFormArgs(const forms::FormArgs& args) {
    m_tag = args.mode;
    const QStringList key = args.key.toStringList();
    m_number = key.value(0);
    m_amount = key.value(1);
}

// Turns fen into yuan with no padding: 1250 gives "12.5" and 1200 gives "12", while the dialog's
// own field shows two places. Nothing charged gives an invalid QVariant, so callers can tell it
// from an amount.
QVariant TF_Wxfk::formResult() const {
    if (m_paidFen <= 0) return {};
    return QString::number(double(m_paidFen) / 100.0, 'f', QLocale::FloatingPointShortest);
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window. Activating again then would wipe the code already scanned.
void TF_Wxfk::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// The dialog object can be shown again for another document, so everything left from the previous
// showing is reset before the order is looked up.
void TF_Wxfk::FormActivate() {
    rfk->clear();
    lblWait->hide();
    m_paidFen = 0;
    m_queryPending = false;
    m_busy = false;
    tsqm->clear();
    tddh->setText(m_number);
    tzje->setText(m_amount);
    // An order paid or waiting for a query at an earlier showing (or by
    // another program) is never charged again.
    const pay::OrderPayment o = pay::PaymentOfOrder(m_number.trimmed());
    if (o.state == pay::OrderPayment::State::Paid) m_paidFen = o.fen;
    m_queryPending = o.state == pay::OrderPayment::State::Pending;
    // The recorded amount replaces the caller's, because paymentOf sends what this field holds. If
    // the caller passes 13 but 1250 fen are pending, the field shows 12.50 and the query goes out
    // with that.
    if (o.state != pay::OrderPayment::State::None) tzje->setText(QString::number(double(o.fen) / 100.0, 'f', 2));
    showState();
    tsqm->setFocus();
}

// Has to be called after each change of m_paidFen, m_queryPending or m_busy, as nothing else
// updates the controls. Paid wins over pending: with both set, the green text shows and the query
// button stays hidden.
void TF_Wxfk::showState() {
    const bool settled = m_paidFen > 0 || m_queryPending;
    for (QLineEdit* e : {tsqm, tzje}) e->setReadOnly(settled);
    btnFk->setEnabled(!settled && !m_busy);
    btnFkcx->setEnabled(!m_busy);
    btnCancel->setEnabled(!m_busy);
    btnFkcx->setVisible(m_queryPending && m_paidFen <= 0);
    if (m_paidFen > 0) {
        lblState->setStyleSheet(QStringLiteral("color: green;"));
        lblState->setText(QStringLiteral("该单据已经付款成功，付款金额：") +
                          QString::number(double(m_paidFen) / 100.0, 'f', 2) + QStringLiteral("元，不能重复付款。"));
    } else if (m_queryPending) {
        lblState->setStyleSheet(QStringLiteral("color: red;"));
        lblState->setText(QStringLiteral("该单据的付款结果还不确定，可能已经付款成功，请按“付款查询(F6)”查询，不要重新付款。"));
    }
    lblState->setVisible(settled);
}

namespace {

// Takes the texts from the fields as they stand, so it is called before the request starts and the
// copy cannot change while waiting.
pay::Payment paymentOf(const TF_Wxfk* f, const QString& tag) {
    return {f->tsqm->text(), f->tddh->text().trimmed(), f->tzje->text(), tag};
}

}  // namespace

// m_busy is set before events are processed, because timers and other events still run during the
// wait and the handlers rely on it to refuse a second request. The second showState gives the
// buttons back according to the state before the answer; present() then applies the answer.
pay::PayResult TF_Wxfk::ask(const std::function<pay::PayResult(const pay::Waiting&)>& request) {
    m_busy = true;
    showState();
    lblWait->show();
    // Painting and timers go on; keys and clicks wait until the answer.
    const pay::PayResult r = request([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    lblWait->hide();
    m_busy = false;
    showState();
    return r;
}

// The state is stored and shown before the closing message, so the window behind that message
// already matches the result. A refused request keeps the previous reply text, and an answer that
// is not paid leaves an m_paidFen recorded earlier untouched.
void TF_Wxfk::present(const pay::PayResult& r) {
    if (r.kind != pay::PayResult::Kind::Refused) rfk->setPlainText(r.replyText);
    if (!r.error.isEmpty()) ui::MessageBox(r.error, QString(), ui::MB_OK);
    m_queryPending = r.queryPending;
    if (r.paid()) {
        m_paidFen = r.paidFen;
        tzje->setText(QString::number(double(r.paidFen) / 100.0, 'f', 2));
    }
    showState();
    ui::Info(r.message);
}

// Also reached through okPressed, which does not look at whether the button is enabled, hence the
// check here. For a settled order the amount is read-only and skips the number check; the request
// still goes to Micropay, whose answer is shown.
void TF_Wxfk::btnFkClick() {
    if (m_busy) return;
    // The amount as typed (two places), refused naming it before anything is sent.
    double amount = 0;
    // The parsed number serves as a check only; the payment carries the text of the field.
    if (!tzje->isReadOnly() && !ui::ReadNumberField(tzje, QStringLiteral("付款金额"), 2, true, &amount)) return;
    const pay::Payment p = paymentOf(this, m_tag);
    present(ask([&](const pay::Waiting& w) { return pay::Micropay(p, w); }));
}

// isHidden tells whether the button itself was hidden, whereas isVisible would also depend on the
// dialog being on screen.
void TF_Wxfk::btnFkcxClick() {
    if (m_busy || btnFkcx->isHidden()) return;
    const pay::Payment p = paymentOf(this, m_tag);
    present(ask([&](const pay::Waiting& w) { return pay::QueryPayment(p, w); }));
}

void TF_Wxfk::btnCancelClick() {
    if (m_busy) return;  // the answer is awaited first
    reject();
}

// The window's close button arrives here and not through btnCancelClick, so it needs its own
// check. Ignoring the event keeps the dialog open until the request has returned.
void TF_Wxfk::closeEvent(QCloseEvent* e) {
    if (m_busy) {
        e->ignore();
        return;
    }
    ui::BaseDialog::closeEvent(e);
}

// While a request is out keys are dropped, Esc included. F6 is consumed even when there is nothing
// to query, so it does not reach the base dialog.
void TF_Wxfk::keyPressEvent(QKeyEvent* e) {
    if (m_busy) return;
    if (e->key() == Qt::Key_F6) {
        if (!btnFkcx->isHidden()) btnFkcxClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_wxfk.cpp"
