/*
 * Tops up the stored value on member cards, for one member or for a ticked batch. Both dialogs
 * fill themselves when shown, check the typed amount, hand the write to the member services, and
 * send the notifications only once that write has succeeded. The single dialog needs its member
 * code set before it is shown, and it collects the payment through the cashier form before
 * posting. The batch dialog takes one amount and note for all ticked members and asks for no
 * payment split. A failed write shows its outcome and leaves the dialog open with the input
 * intact.
 */
#include "members/hyxf.h"

#include "services/core/formats.h"

#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "members/hygl_sf.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/members/sms.h"
#include "services/members/topup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TF_Hyxf* F_Hyxf = nullptr;
TF_Hyxf_pl* F_Hyxf_pl = nullptr;
REGISTER_FORM(TF_Hyxf, F_Hyxf);
REGISTER_FORM(TF_Hyxf_pl, F_Hyxf_pl);

// ======================================================================== one member

TF_Hyxf::TF_Hyxf(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hyxf"));
    setWindowTitle(QStringLiteral("储值续费"));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("会员卡信息"), this);
    auto* bl = new QVBoxLayout(box);
    lblInfo = new QLabel(box);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    bl->addWidget(lblInfo);
    v->addWidget(box);
    auto* g = new QGridLayout;
    tje = forms::MakeNumberEdit(this, QStringLiteral("tje"), 2, 99999.99);
    // The negative minimum lets a negative amount be entered here; the save step refuses only
    // zero.
    tje->setMinimum(-99999.99);
    tsjje = forms::MakeNumberEdit(this, QStringLiteral("tsjje"), 2, 99999.99);
    tsjje->setMinimum(-99999.99);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    chkXp = new QCheckBox(QStringLiteral("保存后打印小票(F4)"), this);
    chkXp->setObjectName(QStringLiteral("chkXp"));
    int r = 0;
    // The second addWidget advances r, so a caption and its field share a row. After three pairs r
    // is 3, which is where the tick box goes.
    for (auto [caption, w] : {std::pair{"续费金额：", static_cast<QWidget*>(tje)}, std::pair{"实际续费：", static_cast<QWidget*>(tsjje)},
                              std::pair{"备注信息：", static_cast<QWidget*>(tnote)}}) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        g->addWidget(l, r, 0);
        g->addWidget(w, r++, 1);
    }
    g->addWidget(chkXp, r, 1);
    v->addLayout(g);
    auto* buttons = new QHBoxLayout;
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &TF_Hyxf::btnSaveClick);
    v->addLayout(buttons);
    // The actual amount follows the typed one: with a factor of 1.2, entering 100 fills in 120.
    // Nothing flows back, so a hand-typed actual amount lasts only until the typed amount changes
    // again.
    connect(tje, &ui::NumberEdit::valueChanged, this, [this](double a) { tsjje->setValue(a * m_factor); });
    setMinimumWidth(380);
}

void TF_Hyxf::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reloading on those would wipe what the operator has typed.
    if (!e->spontaneous()) FormActivate();
}

void TF_Hyxf::FormActivate() {
    // Cleared on each load, so a dialog that is cancelled does not hand back the "ok" of an
    // earlier save.
    m_result.clear();
    // The left join keeps a member who has no discount scheme; the scheme columns then come back
    // null and the defaults below stay in force.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_bh, m.hy_name, m.hy_zhje, h.hh_name, h.hh_yh1, h.hh_zl from jxc_hyxx m "
                       "left join jxc_hyyh h on h.hh_sn=m.hh_sn where m.hy_sn=? limit 1"),
        {m_code});
    QStringList lines;
    // Defaults for a member without a usable scheme: the actual amount equals the typed one, and
    // -1 matches no special case.
    m_factor = 1;
    m_kind = -1;
    if (!r.rows.isEmpty()) {
        const auto& row = r.rows[0];
        lines << QStringLiteral("会员卡号：") + row[0].toString() << QStringLiteral("会员姓名：") + row[1].toString()
              << QStringLiteral("卡内余额：") + QString::number(row[2].toDouble(), 'f', 2)
              << QStringLiteral("优惠方式：") + row[3].toString();
        // Null has to be tested first, because toInt() on a null value gives 0, and 0 is the very
        // kind that turns the factor on.
        m_kind = row[5].isNull() ? -1 : row[5].toInt();
        if (m_kind == 0 && !row[4].isNull()) m_factor = row[4].toDouble();
    }
    lblInfo->setText(lines.join(QLatin1Char('\n')));
    tje->setValue(0);
    // Reset on its own, since the operator may have changed this field without touching the typed
    // amount.
    tsjje->setValue(0);
    // Only kind 0 lets the operator adjust the actual amount; saving follows the same test and
    // passes a null pointer for the other kinds.
    tsjje->setEnabled(m_kind == 0);
    tnote->clear();
    tje->setFocus();
    tje->selectAll();
}

// Runs in a fixed order: read the fields, refuse zero, take the payment, post, notify, close,
// print. Each early return comes before anything is posted or after a failed post, so the dialog
// stays open for another try.
void TF_Hyxf::btnSaveClick() {
    if (!ui::ReadNumberEdits({tje, tsjje})) return;
    const double amount = tje->value();
    // Compares in whole cents to avoid testing a double against zero: 0.01 gives 1 and passes, and
    // -50 gives -5000 and passes too.
    if (qRound64(amount * 100) == 0) {
        ui::Info(QStringLiteral("储值金额不能为零！"));
        tje->setFocus();
        tje->selectAll();
        return;
    }
    members::Tenders pay;
    // When the payment form reports false, nothing has been posted yet and the entered amounts
    // stay as they are.
    if (!ui::ensureForm(F_Hygl_Sf)->takeTenders(amount, &pay)) return;
    const double actual = tsjje->value();
    members::TopUpResult r;
    const Outcome o = members::TopUpMember(m_code, amount, m_kind == 0 ? &actual : nullptr, pay, tnote->text(), &r);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    members::NotifyTopUp(r);
    m_result = QStringLiteral("ok");
    // The tick is read before the dialog closes, and printing waits until after accept(). The
    // movement to print comes from the local result, so it does not depend on the dialog's fields.
    const bool print = chkXp->isChecked();
    accept();
    if (print) TF_Hygl_Sf::prinXf(r.movement, 1);
}

void TF_Hyxf::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        // F4 sets the tick and does not toggle it, so a second press leaves printing on.
        chkXp->setChecked(true);
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// ======================================================================== batch

namespace {
// Consumption and balance in the batch list and its footer.
const QString kBatchMoney = QStringLiteral("￥,0.00;-￥,0.00");
}  // namespace

TF_Hyxf_pl::TF_Hyxf_pl(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hyxf_pl"));
    setWindowTitle(QStringLiteral("批量续费"));
    auto* v = new QVBoxLayout(this);
    cxGrid = new QTableWidget(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumnCount(8);
    cxGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                       QStringLiteral("优惠方式"), QStringLiteral("会员等级"), QStringLiteral("会员积分"),
                                       QStringLiteral("累计消费"), QStringLiteral("卡内余额")});
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->verticalHeader()->setVisible(false);
    cxGrid->setColumnWidth(0, 30);
    v->addWidget(cxGrid, 1);
    footer = new forms::TableFooter(cxGrid, this);
    footer->setCount(1, 2, QStringLiteral("记录数："));
    // The summed columns 5 to 7 are the ones FormActivate fills with numbers; moving a grid column
    // means changing both places.
    footer->setSum(5, QStringLiteral("0"));
    footer->setSum(6, kBatchMoney);
    footer->setSum(7, kBatchMoney);
    v->addWidget(footer);
    auto* row = new QHBoxLayout;
    tje = forms::MakeNumberEdit(this, QStringLiteral("tje"), 2, 9999.99);
    tje->setMinimum(-9999.99);  // read as typed, refused below as no top-up
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    chkAll = new QCheckBox(QStringLiteral("全选(F2)"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    auto* amountCaption = new QLabel(QStringLiteral("续费金额："), this);
    amountCaption->setBuddy(tje);
    row->addWidget(amountCaption);
    row->addWidget(tje);
    row->addWidget(new QLabel(QStringLiteral("备注："), this));
    row->addWidget(tnote, 1);
    row->addWidget(chkAll);
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, row, ok, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"), QStringLiteral("退出(ESC)"));
    connect(ok, &QPushButton::clicked, this, &TF_Hyxf_pl::btnOKClick);
    v->addLayout(row);
    // Relies on each row having an item in column 0, which FormActivate creates before any tick
    // can be changed.
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < cxGrid->rowCount(); ++i) cxGrid->item(i, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    ui::fitToScreen(this, QSize(860, 560));
}

void TF_Hyxf_pl::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // As in the single dialog, a restore by the window system must not reload the list, or the
    // ticks would be lost.
    if (!e->spontaneous()) FormActivate();
}

void TF_Hyxf_pl::FormActivate() {
    // The ticks live in this window: another operator's batch never sees them.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_sn, m.hy_bh, m.hy_name, (select hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn limit 1), "
                       "(select hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn limit 1), m.hy_jf, m.hy_zje, m.hy_zhje "
                       "from jxc_hyxx m where coalesce(m.hy_sn,'')<>'100001' order by m.id desc"),
        {});
    // Without the blocker, clearing this box would run the select-all handler over the previous
    // rows, which are about to be replaced.
    QSignalBlocker block(chkAll);
    chkAll->setChecked(false);
    cxGrid->setRowCount(int(r.rows.size()));
    for (int i = 0; i < r.rows.size(); ++i) {
        const auto& row = r.rows[i];
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        // The member code has no column of its own; it travels on the tick item, where
        // tickedMembers() picks it up.
        tick->setData(Qt::UserRole, row[0]);
        cxGrid->setItem(i, 0, tick);
        // Grid column c shows query column c, so the select list and the header labels must keep
        // the same order.
        for (int c = 1; c < 8; ++c) {
            const QVariant val = row[c];
            QString text = val.toString();
            // Points are shown without decimals, so 12.6 reads 13; the two money columns use the
            // batch format.
            if (c >= 5) text = c == 5 ? QString::number(val.toDouble(), 'f', 0) : FormatFloat(kBatchMoney, val.toDouble());
            auto* item = new QTableWidgetItem(text);
            if (c >= 5) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Keeps the plain number next to the formatted text, which carries a currency sign
                // and could not be parsed back simply.
                item->setData(Qt::UserRole, val.toDouble());
            }
            cxGrid->setItem(i, c, item);
        }
    }
    footer->refresh();
    tje->setValue(0);
    tnote->clear();
    tje->setFocus();
}

// Goes through the check box, so its toggled handler updates the rows and the box always shows the
// last choice.
void TF_Hyxf_pl::addPressed() { chkAll->toggle(); }

// Reads the ticks at the moment of the call and returns the codes in list order, or an empty list
// when no row is ticked.
QStringList TF_Hyxf_pl::tickedMembers() const {
    QStringList codes;
    for (int i = 0; i < cxGrid->rowCount(); ++i)
        if (cxGrid->item(i, 0)->checkState() == Qt::Checked) codes << cxGrid->item(i, 0)->data(Qt::UserRole).toString();
    return codes;
}

void TF_Hyxf_pl::btnOKClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    // Stricter than the single dialog: a negative amount is refused here as well as zero.
    if (tje->value() <= 0) {
        ui::Info(QStringLiteral("储值金额不能为零或负数！"));
        tje->setFocus();
        return;
    }
    QVector<members::TopUpResult> done;
    const Outcome o = members::BatchTopUp(tickedMembers(), tje->value(), tnote->text(), &done);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // One number is drawn for the whole batch and shared by all its notifications; none is drawn
    // when no member was topped up.
    const QString smsNumber = done.isEmpty() ? QString() : sms::NewSmsNumber();
    for (const auto& r : done) members::NotifyTopUp(r, smsNumber);
    ui::Info(members::BatchTopUpText(int(done.size())));
    accept();
}

#include "moc_hyxf.cpp"
