/*
 * Collects how a refund is paid out and lets the dialog be confirmed only when the tenders pass
 * the service's check. The caller runs prepare, shows the dialog, then asks confirmed and reads
 * tenders and printTicket from the fields, which keep their contents after closing. Each edit of
 * an amount runs setJeChg, which caps the stored value and updates the change; m_guard keeps
 * changes made by code from running it again.
 */
#include "terminal/posxs_thje.h"

#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/core/svcdb.h"
#include "services/posting/stockledger.h"
#include "services/terminal/checkout.h"
#include "terminal/tenderfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Thje* F_Posxs_Thje = nullptr;

TF_Posxs_Thje::TF_Posxs_Thje(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Thje"));
    setWindowTitle(QStringLiteral("退货金额"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    QFont bigBold = big;
    bigBold.setBold(true);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(8);
    posyfje = new QLabel(this);
    posyfje->setObjectName(QStringLiteral("posyfje"));
    posyfje->setFont(bigBold);
    posyfje->setStyleSheet(QStringLiteral("color: red;"));
    zlje = new QLabel(this);
    zlje->setObjectName(QStringLiteral("zlje"));
    zlje->setFont(bigBold);
    zlje->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    // setJeChg reads all six amount fields, so none may be given a text before the last of them
    // exists.
    auto edit = [this, &big](const char* name) {
        QLineEdit* e = MakeTenderEdit(this, name, big, 12, 170, false);
        connect(e, &QLineEdit::textChanged, this, [this] { setJeChg(); });
        return e;
    };
    tfkje = edit("tfkje");
    tczk = edit("tczk");
    tyhk = edit("tyhk");
    tdjq = edit("tdjq");
    twxje = edit("twxje");
    tzfbje = edit("tzfbje");
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 32);
    tnote->setFont(big);
    auto cap = [this](const QString& t) {
        auto* l = new QLabel(t, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    int r = 0;
    g->addWidget(cap(QStringLiteral("商品总额：")), r, 0);
    g->addWidget(posyfje, r++, 1);
    // The six edits are matched to TenderEdits by position: cash, stored, bank, medical, WeChat,
    // Alipay. Swapping two would put a field under the wrong caption.
    r = AddTenderRows(g, r, cap, {tfkje, tczk, tyhk, tdjq, twxje, tzfbje});
    g->addWidget(cap(QStringLiteral("单据备注：")), r, 0);
    g->addWidget(tnote, r++, 1, 1, 3);
    g->addWidget(cap(QStringLiteral("找零金额：")), r, 0);
    g->addWidget(zlje, r++, 1);
    root->addLayout(g);
    chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkXp->setObjectName(QStringLiteral("chkXp"));
    root->addWidget(chkXp);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnOk, QStringLiteral("btnOk"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    root->addLayout(b);
    // Drops whatever connections the button helper made from btnOk to this dialog, so that a click
    // runs btnOkClick and its checks alone.
    QObject::disconnect(btnOk, nullptr, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// Text that is empty or not a number counts as 0, so the change can be worked out while an amount
// is half typed.
double TF_Posxs_Thje::value(const QLineEdit* e) const { return e->text().trimmed().toDouble(); }

void TF_Posxs_Thje::prepare(double refund, bool hasMember) {
    m_confirmed = false;
    m_refund = refund;
    // Without the guard each setText below would compute the change from a mix of old and new
    // amounts; setJeChg runs once at the end instead. The print checkbox is not reset here and
    // keeps its last state.
    m_guard = true;
    posyfje->setText(till::PaymentText(refund));
    tfkje->setText(TenderAmountText(refund));
    for (QLineEdit* e : {tczk, tdjq, tyhk, twxje, tzfbje}) e->setText(TenderAmountText(0));
    tczk->setEnabled(hasMember);
    tnote->clear();
    zlje->setText(till::PaymentText(0));
    for (QLineEdit* e : {tfkje, tczk, tyhk, tdjq, twxje, tzfbje}) ApplyPriceFormatToEdit(e);
    m_guard = false;
    setJeChg();
    tfkje->setFocus();
    tfkje->selectAll();
}

// With a refund of 66, typing 80 as stored value puts 66 back in the field. That setText fires
// textChanged again, and the guard makes the nested call return at once while this one goes on to
// the change. The other tenders are not lowered to match.
void TF_Posxs_Thje::setJeChg() {
    if (m_guard) return;
    // Stored value is never more than the refund.
    if (value(tczk) > m_refund) {
        m_guard = true;
        tczk->setText(TenderAmountText(m_refund));
        m_guard = false;
    }
    const double change = tenders().total() - m_refund;
    zlje->setText(till::PaymentText(change));
}

till::RefundTenders TF_Posxs_Thje::tenders() const {
    till::RefundTenders t;
    t.cash = value(tfkje);
    // A disabled stored value field means the sale had no member, and it counts as 0 whatever it
    // shows.
    t.stored = tczk->isEnabled() ? value(tczk) : 0;
    t.bank = value(tyhk);
    t.medical = value(tdjq);
    t.wechat = value(twxje);
    t.alipay = value(tzfbje);
    t.note = tnote->text().trimmed();
    return t;
}

bool TF_Posxs_Thje::printTicket() const { return chkXp->isChecked(); }

// First the texts are checked one by one, then the amounts together against the refund.
// m_confirmed is set only after both, and it, not the dialog's result, is what the return dialog
// asks for.
void TF_Posxs_Thje::btnOkClick() {
    if (!CheckTenderTexts({tfkje, tczk, tyhk, tdjq, twxje, tzfbje})) return;
    const Outcome o = till::CheckRefundTenders(tenders(), m_refund, tczk->isEnabled());
    if (!o.ok()) {
        ui::Info(o.text());
        return;
    }
    m_confirmed = true;
    accept();
}

void TF_Posxs_Thje::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        chkXp->toggle();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_posxs_thje.cpp"
