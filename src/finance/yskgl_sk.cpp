/*
 * Runs the dialog that settles one document; the side given to the constructor picks the captions
 * and goes along to the services. The document number has to arrive through setFormArgs before the
 * dialog is shown, because showEvent runs FormActivate, which reads that document and fills the
 * fields. showFigures keeps the open amount in m_proposed, and btnSaveClick sends it with the
 * typed amount so that a debt changed in between is noticed. After a save, formResult hands the
 * amount to the caller.
 */
#include "finance/yskgl_sk.h"

#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/posting/posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using finance::ArApSide;

TF_Yskgl_Sk* F_Yskgl_Sk = nullptr;
TF_Yfkgl_Fk* F_Yfkgl_Fk = nullptr;
REGISTER_FORM(TF_Yskgl_Sk, F_Yskgl_Sk);
REGISTER_FORM(TF_Yfkgl_Fk, F_Yfkgl_Fk);

namespace {
// Fixed at two decimals whatever PriceDecimals says: 1234.5 becomes "1234.50".
QString skMoney(double v) { return QString::number(v, 'f', 2); }
}  // namespace

ArApSettleDialog::ArApSettleDialog(QWidget* parent, ArApSide side) : ui::BaseDialog(parent), m_side(side) {
    const bool rec = side == ArApSide::Receivable;
    // The one character that differs between the sides in several captions: "应" + way + "金额："
    // reads 应收金额 for a receivable and 应付金额 for a payable.
    const QString way = rec ? QStringLiteral("收") : QStringLiteral("付");
    setWindowTitle(rec ? QStringLiteral("单据收款") : QStringLiteral("单据付款"));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(rec ? QStringLiteral("客户信息") : QStringLiteral("供货商信息"), this);
    auto* g = new QGridLayout(box);
    const auto label = [box](const char* name) {
        auto* l = new QLabel(box);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lname = label("lname");
    lbalance = label("lbalance");
    ldjh = label("ldjh");
    tdate = new QDateEdit(box);
    tdate->setObjectName(QStringLiteral("tdate"));
    ui::SetupDocumentDateEdit(tdate);
    g->addWidget(new QLabel(rec ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), box), 0, 0);
    g->addWidget(lname, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("应") + way + QStringLiteral("金额："), box), 1, 0);
    g->addWidget(lbalance, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("单据编号："), box), 2, 0);
    g->addWidget(ldjh, 2, 1);
    g->addWidget(new QLabel(way + QStringLiteral("款日期："), box), 2, 2);
    g->addWidget(tdate, 2, 3);
    v->addWidget(box);

    auto* f = new QGridLayout;
    lyfje = new QLabel(this);
    lyfje->setObjectName(QStringLiteral("lyfje"));
    lsfje = new QLabel(this);
    lsfje->setObjectName(QStringLiteral("lsfje"));
    lhkje = new QLabel(this);
    lhkje->setObjectName(QStringLiteral("lhkje"));
    f->addWidget(new QLabel(QStringLiteral("应") + way + QStringLiteral("金额："), this), 0, 0);
    f->addWidget(lyfje, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("实") + way + QStringLiteral("金额："), this), 0, 2);
    f->addWidget(lsfje, 0, 3);
    f->addWidget(new QLabel(rec ? QStringLiteral("回款金额：") : QStringLiteral("已付金额："), this), 0, 4);
    f->addWidget(lhkje, 0, 5);
    tje = forms::MakeNumberEdit(this, QStringLiteral("tje"), 2, 999999.99);
    // A spin box clamps setValue to its range, so a negative open amount can be proposed or typed
    // only with a negative minimum.
    tje->setMinimum(-999999.99);
    ApplyPriceFormatToEdit(tje);
    // Has to follow ApplyPriceFormatToEdit, which sets PriceDecimals on the spin box; swapped, the
    // price setting would win over the two decimals used for money here.
    tje->setDecimals(2);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comZh = new QComboBox(this);
    comZh->setObjectName(QStringLiteral("comZh"));
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    auto* amountCaption = new QLabel(way + QStringLiteral("款金额："), this);
    amountCaption->setBuddy(tje);
    f->addWidget(amountCaption, 1, 0);
    f->addWidget(tje, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("经办人："), this), 1, 2);
    f->addWidget(comUser, 1, 3);
    f->addWidget(new QLabel(way + QStringLiteral("款账户："), this), 1, 4);
    f->addWidget(comZh, 1, 5);
    f->addWidget(new QLabel(QStringLiteral("备注："), this), 2, 0);
    f->addWidget(tnote, 2, 1, 1, 5);
    v->addLayout(f);
    chkClear = new QCheckBox(rec ? QStringLiteral("该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)")
                                 : QStringLiteral("该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)"),
                             this);
    chkClear->setObjectName(QStringLiteral("chkClear"));
    v->addWidget(chkClear);
    auto* hint = forms::MakeNote(this, rec ? QStringLiteral("注：超出本单据应收金额部分，将计入该客户的应收账款，\r该客户的应收款将减少。")
                                           : QStringLiteral("注：超出本单据应付金额部分，将计入该供货商的应付账款，\r该供货商的应付款将减少。"));
    hint->setObjectName(QStringLiteral("lhint"));
    v->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &ArApSettleDialog::btnSaveClick);
    v->addLayout(buttons);
    // Ticking or unticking proposes the open amount again.
    connect(chkClear, &QCheckBox::toggled, this, [this] { tje->setValue(m_proposed); });
    setMinimumWidth(620);
}

void ArApSettleDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // reloading then would throw away what the operator has typed.
    if (!e->spontaneous()) FormActivate();
}

// Resets every input for m_no each time the program shows the dialog, so one dialog object can
// serve several documents in turn. Clearing m_result first means a cancelled run returns an empty
// result and not the amount saved before.
void ArApSettleDialog::FormActivate() {
    m_result.clear();
    // Both combos must be filled before the findText calls below, which look up the document's
    // handler and account in them.
    FillEmployeeCombo(comUser);
    FillCodedCombo(comZh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    const finance::SettleDocumentInfo d = finance::ReadSettleDocument(m_side, m_no);
    ldjh->setText(m_no);
    {
        // The toggled handler copies m_proposed into the amount, and until showFigures runs below
        // m_proposed still belongs to the previous showing.
        QSignalBlocker b(chkClear);
        chkClear->setChecked(false);
    }
    tnote->clear();
    tdate->setDate(os::Clock::today());
    lname->setText(d.partyName);
    const int handler = comUser->findText(d.handlerName);
    // A handler who is not in the list gives way to the first employee; an empty list leaves no
    // selection.
    comUser->setCurrentIndex(handler >= 0 ? handler : (comUser->count() ? 0 : -1));
    // The document's account, none when no account has that name.
    comZh->setCurrentIndex(comZh->findText(d.account));
    showFigures(d);
    // Without right 11 of "wlzk" the date cannot be edited, so today's date, set above, is the one
    // saved.
    tdate->setEnabled(HasPermission(QStringLiteral("wlzk"), 11));
    tje->setFocus();
    tje->selectAll();
}

void ArApSettleDialog::showFigures(const finance::SettleDocumentInfo& d) {
    lyfje->setText(skMoney(d.due));
    lsfje->setText(skMoney(d.paid));
    lhkje->setText(skMoney(d.back));
    // Stored apart from the editor, since typing changes tje but must not change what was read as
    // owed. The chkClear handler restores this value, and saving passes it as owedSeen.
    m_proposed = d.proposed();
    tje->setValue(m_proposed);
    lbalance->setText(GetArApBalance(d.party, QString::fromLatin1(finance::SideInfo(m_side).type)));
}

// Closes the dialog with accept only after SettleDocument reports success. Nothing is sent when
// ReadNumberEdits returns false.
void ArApSettleDialog::btnSaveClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    finance::SettleInput in;
    in.docNo = m_no;
    in.amount = tje->value();
    // The handler goes out as the code behind the entry, but the account below as its displayed
    // name, the same text FormActivate searches for. With nothing selected both are empty strings.
    in.handler = comUser->currentIndex() >= 0 ? CurrentComboCode(comUser, QString()) : QString();
    in.account = comZh->currentIndex() >= 0 ? comZh->currentText() : QString();
    in.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.note = tnote->text();
    in.clearOnly = chkClear->isChecked();
    // The amount read, not the amount typed: with 500.00 proposed and 200.00 typed, in.amount is
    // 200 and owedSeen is 500.
    in.owedSeen = m_proposed;
    const finance::SettleResult r = finance::SettleDocument(m_side, in);
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        // Settled meanwhile by another operator: the dialog shows what is
        // owed now and the operator decides again.
        if (r.owedChanged) {
            showFigures(finance::ReadSettleDocument(m_side, m_no));
            tje->setFocus();
            tje->selectAll();
        } else if (r.outcome.kind() == Outcome::Kind::Changed) {
            // A Changed outcome without owedChanged leaves no new figures to decide on, so the
            // dialog closes unsaved with m_result still empty. Other refusals keep it open with
            // the input untouched.
            reject();
        }
        return;
    }
    // Set before accept, so the caller finds it once the dialog has closed. It is text with two
    // decimals: 200 is returned as "200.00".
    m_result = QString::number(tje->value(), 'f', 2);
    if (!r.notice.isEmpty()) ui::Info(r.notice);
    accept();
}

// The two concrete forms add nothing but their side and object name.
TF_Yskgl_Sk::TF_Yskgl_Sk(QWidget* p) : ArApSettleDialog(p, ArApSide::Receivable) { setObjectName(QStringLiteral("F_Yskgl_Sk")); }
TF_Yfkgl_Fk::TF_Yfkgl_Fk(QWidget* p) : ArApSettleDialog(p, ArApSide::Payable) { setObjectName(QStringLiteral("F_Yfkgl_Fk")); }

#include "moc_yskgl_sk.cpp"
