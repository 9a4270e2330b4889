/*
 * Takes the money for a card deposit or a top-up in one reusable modal window. Both entry points
 * go through prepare, which resets the fields, and then wait in showModal until btnSaveClick or a
 * cancel ends it. What differs is m_save: takeDeposit sets it, so confirming stores the deposit
 * and may print a ticket, while takeTenders leaves it empty and just hands the amounts back.
 * m_confirmed carries the result from the button handler to the waiting caller.
 */
#include "members/hygl_sf.h"

#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"
#include "services/members/register.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Hygl_Sf* F_Hygl_Sf = nullptr;

REGISTER_FORM(TF_Hygl_Sf, F_Hygl_Sf);

namespace {
// Amount field with two decimals and a ceiling of 9999999.99, drawn at 1.3 times the normal font
// size.
ui::NumberEdit* sfTender(QWidget* parent, const char* name) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, QString::fromLatin1(name), 2, 9999999.99);
    QFont f = e->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    e->setFont(f);
    e->setMinimumWidth(200);
    return e;
}
}  // namespace

TF_Hygl_Sf::TF_Hygl_Sf(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Sf"));
    setWindowTitle(QStringLiteral("收费窗口"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 12);
    root->setSpacing(10);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    yfje = new QLabel(this);
    yfje->setObjectName(QStringLiteral("yfje"));
    yfje->setFont(big);
    yfje->setStyleSheet(QStringLiteral("color:#c00000"));
    zlje = new QLabel(QStringLiteral("0"), this);
    zlje->setObjectName(QStringLiteral("zlje"));
    zlje->setFont(big);
    zlje->setStyleSheet(QStringLiteral("color:#0050a0"));
    tfkje = sfTender(this, "tfkje");
    tyhk = sfTender(this, "tyhk");
    twx = sfTender(this, "twx");
    tzfb = sfTender(this, "tzfb");
    const std::pair<const char*, QWidget*> rows[] = {{"应收金额：", yfje}, {"现金金额：", tfkje}, {"信用卡：", tyhk},
                                                     {"微信：", twx},       {"支付宝：", tzfb},   {"找零金额：", zlje}};
    int r = 0;
    for (const auto& [caption, w] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        g->addWidget(l, r, 0);
        g->addWidget(w, r++, 1);
    }
    root->addLayout(g);
    auto* ticket = new QHBoxLayout;
    chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkXp->setObjectName(QStringLiteral("chkXp"));
    txp = forms::MakeNumberEdit(this, QStringLiteral("txp"), 0, 9);
    txp->setValue(1);
    txp->setCaption(QStringLiteral("打印小票份数"));
    txp->setFixedWidth(40);
    lblFen = new QLabel(QStringLiteral("份"), this);
    ticket->addWidget(chkXp);
    ticket->addWidget(txp);
    ticket->addWidget(lblFen);
    ticket->addStretch(1);
    root->addLayout(ticket);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = forms::MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TF_Hygl_Sf::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // The four amounts share one slot, because the change depends on their sum and not on the
    // field that was edited.
    for (ui::NumberEdit* e : {tfkje, tyhk, twx, tzfb})
        connect(e, &ui::NumberEdit::valueChanged, this, &TF_Hygl_Sf::tyhkPropertiesChange);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

// Cash starts at the full amount, so an exact cash payment needs no typing: with 100 due the
// fields read 100, 0, 0, 0 and the change 0. m_resetting keeps the change from being recomputed
// while the fields are only partly reset.
void TF_Hygl_Sf::prepare(double due, bool ticket) {
    m_due = due;
    m_confirmed = false;
    m_resetting = true;
    yfje->setText(QString::number(due, 'f', 2));
    tfkje->setValue(due);
    tyhk->setValue(0);
    twx->setValue(0);
    tzfb->setValue(0);
    zlje->setText(QStringLiteral("0"));
    m_resetting = false;
    chkXp->setVisible(ticket);
    txp->setVisible(ticket);
    lblFen->setVisible(ticket);
}

bool TF_Hygl_Sf::takeDeposit(double due, const DepositSave& save) {
    prepare(due, true);
    // The callback is held only while the window is open. Clearing it afterwards releases whatever
    // the caller captured and keeps a later top-up from running it.
    m_save = save;
    ui::showModal(this);
    m_save = {};
    return m_confirmed;
}

bool TF_Hygl_Sf::takeTenders(double due, members::Tenders* pay) {
    prepare(due, false);
    // An empty callback makes btnSaveClick skip the saving and printing branch.
    m_save = {};
    ui::showModal(this);
    // The caller's tenders are written only after a confirmation; a cancel leaves them as they
    // were, and a null pointer is accepted.
    if (m_confirmed && pay) *pay = tenders();
    return m_confirmed;
}

members::Tenders TF_Hygl_Sf::tenders() const {
    members::Tenders t;
    t.due = m_due;
    t.cash = tfkje->value();
    t.card = tyhk->value();
    t.wechat = twx->value();
    t.alipay = tzfb->value();
    return t;
}

void TF_Hygl_Sf::tyhkPropertiesChange() {
    // Before the first prepare the due label is blank and there is no amount to compute change
    // against.
    if (m_resetting || yfje->text().isEmpty()) return;
    zlje->setText(QString::number(tenders().change(), 'f', 2));
}

void TF_Hygl_Sf::btnSaveClick() {
    if (!ui::ReadNumberEdits({tfkje, tyhk, twx, tzfb})) return;
    // The copies while a ticket may be printed (a hidden field is not read).
    if (!txp->isHidden() && !ui::ReadNumberEdits({txp})) return;
    const members::Tenders pay = tenders();
    // Too little money keeps the window open with the cash amount selected, so the cashier can
    // type over it.
    if (!pay.covers()) {
        ui::Info(members::kTendersShort);
        tfkje->setFocus();
        tfkje->selectAll();
        return;
    }
    if (m_save) {
        QString movement;
        // The save runs while the window is still open. A refusal closes it through reject with
        // m_confirmed still false, so takeDeposit reports false and the caller must not treat the
        // deposit as stored.
        const Outcome o = m_save(pay, &movement);
        if (!o.ok()) {
            ShowOutcome(o);
            reject();
            return;
        }
        m_confirmed = true;
        // Copies and the print choice are read before accept, and the ticket follows once the
        // window is accepted. By then m_confirmed is set, so a printing problem does not turn a
        // stored deposit into a failed one. Without a movement number there is nothing to print.
        const int copies = qRound(txp->value());
        const bool print = chkXp->isChecked() && !movement.isEmpty();
        accept();
        if (print) prinXf(movement, copies);
        return;
    }
    m_confirmed = true;
    accept();
}

// Needs no open window, only a movement number. An unreadable template ends in a warning and no
// ticket.
void TF_Hygl_Sf::prinXf(const QString& number, int copies) {
    report::Report r;
    try {
        r.loadFromFile(ReportTemplatePath(QStringLiteral("hyxf.fr3")));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“hyxf.fr3”不能读取：") + QString::fromUtf8(e.what()));
        return;
    }
    FitToTerminalPaper(r);  // the receipt printer's paper, as the till's tickets
    SetCompanyPrintVariables(r);
    db::Query q(MainDb(), QStringLiteral("Q_GoodsPrin"));
    const members::MemberStatement s = members::MovementTicketStatement(number);
    q.open(s.sql, s.params);
    r.setDataset(QStringLiteral("frxDBDataset1"), &q);
    // The query stays open over the whole loop because the report draws its rows from it. A count
    // of 0 still prints one ticket, and the first copy that fails ends the loop, so the remaining
    // ones are not tried.
    for (int i = 0; i < qMax(1, copies); ++i)
        if (!documents::PrintReport(r, documents::PrintOutput::Printer)) break;
    q.close();
}

void TF_Hygl_Sf::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Focus is set here and not in prepare, which runs before the window is on screen.
    tfkje->setFocus();
    tfkje->selectAll();
}

// Both accept and reject end here, so the ticket controls that a top-up hid are shown again
// however the window closes.
void TF_Hygl_Sf::done(int r) {
    chkXp->setVisible(true);
    txp->setVisible(true);
    lblFen->setVisible(true);
    ui::BaseDialog::done(r);
}

void TF_Hygl_Sf::keyPressEvent(QKeyEvent* e) {
    // F4 only ticks the box and moves to the copies; pressing it again does not untick. During a
    // top-up the box is hidden and the key goes on to the base class.
    if (e->key() == Qt::Key_F4 && chkXp->isVisible()) {
        chkXp->setChecked(true);
        txp->setFocus();
        txp->selectAll();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_hygl_sf.cpp"
