#include "sales/wxfk.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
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
    tsqm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), tsqm));
    tsqm->setMinimumWidth(260);
    g->addWidget(caption(QStringLiteral("授权码：")), 0, 0);
    g->addWidget(tsqm, 0, 1);
    g->addWidget(forms::MakeNote(this, QStringLiteral("手机微信钱包或支付宝付款的二维码")), 0, 2);
    tddh = forms::MakeLineEdit(this, QStringLiteral("tddh"), 32);
    tddh->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), tddh));
    g->addWidget(caption(QStringLiteral("销售单号：")), 1, 0);
    g->addWidget(tddh, 1, 1);
    tzje = forms::MakeLineEdit(this, QStringLiteral("tzje"), 10);
    tzje->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}(\\.[0-9]{0,2})?")), tzje));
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
    btnFkcx->hide();
}

void TF_Wxfk::setFormArgs(const forms::FormArgs& args) {
    m_tag = args.mode;
    const QStringList key = args.key.toStringList();
    m_number = key.value(0);
    m_amount = key.value(1);
}

QVariant TF_Wxfk::formResult() const {
    if (!m_paid) return {};
    return QString::number(tzje->text().toDouble(), 'f', QLocale::FloatingPointShortest);
}

void TF_Wxfk::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Wxfk::FormActivate() {
    rfk->clear();
    btnFkcx->hide();
    m_paid = false;
    m_queryPending = false;
    tsqm->clear();
    tddh->setText(m_number);
    tzje->setText(m_amount);
    tsqm->setFocus();
}

namespace {

pay::Payment paymentOf(const TF_Wxfk* f, const QString& tag) {
    return {f->tsqm->text(), f->tddh->text().trimmed(), f->tzje->text(), tag};
}

}  // namespace

void TF_Wxfk::present(const pay::PayResult& r) {
    if (r.kind != pay::PayResult::Kind::Refused) rfk->setPlainText(r.replyText);
    if (!r.error.isEmpty()) ui::MessageBox(r.error, QString(), ui::MB_OK);
    if (r.kind == pay::PayResult::Kind::NeedsQuery) btnFkcx->show();
    m_queryPending = r.queryPending;
    if (r.paid()) m_paid = true;
    ui::Info(r.message);
}

void TF_Wxfk::btnFkClick() {
    if (m_paid) return;  // received already: a second payment would charge twice
    present(pay::Micropay(paymentOf(this, m_tag)));
}

void TF_Wxfk::btnFkcxClick() {
    if (btnFkcx->isHidden() || m_paid) return;
    present(pay::QueryPayment(paymentOf(this, m_tag)));
}

void TF_Wxfk::btnCancelClick() { reject(); }

void TF_Wxfk::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) {
        if (!btnFkcx->isHidden()) btnFkcxClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_wxfk.cpp"
