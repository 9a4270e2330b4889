/*
 * Handles card replacement, the password prompt and the transfer of a balance between two cards.
 * When the program shows a dialog, MemberCardDialog runs its FormActivate, which clears results
 * and entries and reads the member by m_code. The save handler passes the entries to the members
 * services and, on success, sets m_result and calls accept; a refusal leaves the dialog open. The
 * transfer adds a picker: search fills the grid, pick fixes the receiving card, and btnSaveClick
 * refuses to go on without one.
 */
#include "members/hygl_hk.h"

#include "services/core/formats.h"

#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/lookups.h"
#include "services/members/cards.h"
#include "services/members/topup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TF_Hygl_Hk* F_Hygl_Hk = nullptr;
TF_Hygl_Zz* F_Hygl_Zz = nullptr;
TF_Hygl_Zz2* F_Hygl_Zz2 = nullptr;
REGISTER_FORM(TF_Hygl_Hk, F_Hygl_Hk);
REGISTER_FORM(TF_Hygl_Zz, F_Hygl_Zz);
REGISTER_FORM(TF_Hygl_Zz2, F_Hygl_Zz2);

namespace {

// The member's lines as the card groups show them.
QString hkCardInfo(const QString& code, bool full) {
    // The names come from subqueries limited to one row, so a code without a match leaves its name
    // blank instead of losing the member. Card replacement uses the full form; the transfer uses
    // the short one, which ends with the accumulated spending.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_bh, m.hy_name, m.hy_zhje, (select hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn limit 1), "
                       "(select hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn limit 1), m.hy_jf, m.hy_zje "
                       "from jxc_hyxx m where m.hy_sn=? limit 1"),
        {code});
    if (r.rows.isEmpty()) return {};
    const auto& row = r.rows[0];
    // The indexes follow the select list: 2 is the balance, 5 the points and 6 the spending. A
    // balance of 12.5 shows as 12.50, while points show without decimals.
    QStringList lines{QStringLiteral("会员卡号：") + row[0].toString(), QStringLiteral("会员姓名：") + row[1].toString(),
                      QStringLiteral("卡内余额：") + QString::number(row[2].toDouble(), 'f', 2)};
    if (full)
        lines << QStringLiteral("优惠类型：") + row[3].toString() << QStringLiteral("会员等级：") + row[4].toString()
              << QStringLiteral("会员积分：") + QString::number(row[5].toDouble(), 'f', 0);
    else
        lines << QStringLiteral("累计消费：") + QString::number(row[6].toDouble(), 'f', 2);
    return lines.join(QLatin1Char('\n'));
}

QLineEdit* hkSecret(QWidget* parent, const char* name) {
    // Shares the services' length limit with the member dialogs, so a password typed there in full
    // also fits here.
    QLineEdit* e = forms::MakeLineEdit(parent, QString::fromLatin1(name), members::kCardPasswordMaxLength);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLabel* hkGroup(QWidget* parent, QVBoxLayout* into, const QString& caption) {
    // The label inside the box is returned, not the box, because the dialogs replace its text at
    // each activation.
    auto* box = new QGroupBox(caption, parent);
    auto* bl = new QVBoxLayout(box);
    auto* l = new QLabel(box);
    bl->addWidget(l);
    into->addWidget(box);
    return l;
}

void hkButtons(ui::BaseDialog* d, QVBoxLayout* into, const std::function<void()>& ok) {
    auto* row = new QHBoxLayout;
    QPushButton *save = nullptr, *exit = nullptr;
    forms::AddDialogButtons(d, row, save, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"));
    QObject::connect(save, &QPushButton::clicked, d, ok);
    into->addLayout(row);
}

}  // namespace

void MemberCardDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Running FormActivate then would clear what the user has already typed.
    if (!e->spontaneous()) FormActivate();
}

// ======================================================================== card replacement

TF_Hygl_Hk::TF_Hygl_Hk(QWidget* parent) : MemberCardDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Hk"));
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* v = new QVBoxLayout(this);
    lblInfo = hkGroup(this, v, QStringLiteral("会员卡信息"));
    auto* g = new QGridLayout;
    tbh = forms::MakeLineEdit(this, QStringLiteral("tbh"), 32);
    toldpwd = hkSecret(this, "toldpwd");
    tpwd = hkSecret(this, "tpwd");
    tpwd2 = hkSecret(this, "tpwd2");
    int r = 0;
    // The pairs set the order of the rows. r serves the caption first and is advanced with the
    // field, so both land in the same row.
    for (auto [caption, w] : {std::pair{"新的卡号：", tbh}, std::pair{"旧卡密码：", toldpwd}, std::pair{"新卡密码：", tpwd},
                              std::pair{"确认密码：", tpwd2}}) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0, Qt::AlignRight);
        g->addWidget(w, r++, 1);
    }
    v->addLayout(g);
    hkButtons(this, v, [this] { btnSaveClick(); });
    setMinimumWidth(360);
}

void TF_Hygl_Hk::FormActivate() {
    m_result.clear();
    lblInfo->setText(hkCardInfo(m_code, true));
    for (QLineEdit* e : {tbh, toldpwd, tpwd, tpwd2}) e->clear();
    tbh->setFocus();
}

void TF_Hygl_Hk::btnSaveClick() {
    // The entries go to the service as typed, and the two new passwords are not compared here. A
    // refusal keeps them in the fields for correction.
    const Outcome o = members::ReplaceCard(m_code, tbh->text(), toldpwd->text(), tpwd->text(), tpwd2->text());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    m_result = QStringLiteral("ok");
    ui::Info(QStringLiteral("换卡成功！"));
    accept();
}

// ======================================================================== password

TF_Hygl_Zz::TF_Hygl_Zz(QWidget* parent) : MemberCardDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Zz"));
    setWindowTitle(QStringLiteral("输入密码"));
    auto* v = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    v->addWidget(lblInfo);
    auto* row = new QHBoxLayout;
    tpwd = hkSecret(this, "tpwd");
    row->addWidget(new QLabel(QStringLiteral("输入密码："), this));
    row->addWidget(tpwd, 1);
    v->addLayout(row);
    hkButtons(this, v, [this] { btnSaveClick(); });
    setMinimumWidth(320);
}

void TF_Hygl_Zz::FormActivate() {
    m_result.clear();
    const db::ResultSet r =
        MainDb()->select(QStringLiteral("select hy_bh, hy_name from jxc_hyxx where hy_sn=? limit 1"), {m_code});
    lblInfo->setText(r.rows.isEmpty() ? QString()
                                      : QStringLiteral("会员卡号：") + r.rows[0][0].toString() + QLatin1Char('\n') +
                                            QStringLiteral("会员姓名：") + r.rows[0][1].toString());
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Hygl_Zz::btnSaveClick() {
    // A wrong password keeps the prompt open with the text selected, so the next keystroke
    // replaces it.
    if (!members::CheckMemberPassword(m_code, tpwd->text())) {
        ui::Info(QStringLiteral("密码不正确，请重新输入！"));
        tpwd->setFocus();
        tpwd->selectAll();
        return;
    }
    // This dialog answers "1" where the other two answer "ok", so an opener has to compare with
    // the right value.
    m_result = QStringLiteral("1");
    accept();
}

// ======================================================================== transfer

TF_Hygl_Zz2::TF_Hygl_Zz2(QWidget* parent) : MemberCardDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Zz2"));
    setWindowTitle(QStringLiteral("会员转账"));
    auto* v = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    lblGiver = hkGroup(this, left, QStringLiteral("转出卡信息"));
    lblReceiver = hkGroup(this, right, QStringLiteral("转入卡信息"));
    groups->addLayout(left, 1);
    groups->addLayout(right, 1);
    v->addLayout(groups);
    auto* cardRow = new QHBoxLayout;
    tbh = forms::MakeLineEdit(this, QStringLiteral("tbh"), 32);
    forms::RefuseSearchKeyChars(tbh);
    auto* find = forms::MakeButton(this, QStringLiteral("btnFind"), QStringLiteral("查询"), 60);
    cardRow->addWidget(new QLabel(QStringLiteral("转入会员卡号："), this));
    cardRow->addWidget(tbh, 1);
    cardRow->addWidget(find);
    v->addLayout(cardRow);
    auto* amountRow = new QHBoxLayout;
    rAll = new QRadioButton(QStringLiteral("全部金额"), this);
    rAll->setObjectName(QStringLiteral("rAll"));
    rPart = new QRadioButton(QStringLiteral("部分金额"), this);
    rPart->setObjectName(QStringLiteral("rPart"));
    tje = forms::MakeNumberEdit(this, QStringLiteral("tje"), 2, 9999999.99);
    auto* amountCaption = new QLabel(QStringLiteral("转入金额："), this);
    amountCaption->setBuddy(tje);
    amountRow->addWidget(amountCaption);
    amountRow->addWidget(rAll);
    amountRow->addWidget(rPart);
    amountRow->addWidget(tje, 1);
    v->addLayout(amountRow);

    // The picker is a panel inside the dialog: search shows it, while pick and its exit button
    // hide it.
    pnlPicker = new QWidget(this);
    auto* pv = new QVBoxLayout(pnlPicker);
    pv->setContentsMargins(0, 0, 0, 0);
    cxGrid = new QTableWidget(pnlPicker);
    cxGrid->setObjectName(QStringLiteral("cxGridPicker"));
    cxGrid->setColumnCount(5);
    cxGrid->setHorizontalHeaderLabels({QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("优惠方式"),
                                       QStringLiteral("会员等级"), QStringLiteral("卡内余额")});
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid->verticalHeader()->setVisible(false);
    cxGrid->setMinimumHeight(180);
    pv->addWidget(cxGrid);
    pickerFooter = new forms::TableFooter(cxGrid, pnlPicker);
    pickerFooter->setCount(0, 1, QStringLiteral("记录数："));
    pickerFooter->setSum(4, QStringLiteral("￥,0.00;-￥,0.00"));
    pv->addWidget(pickerFooter);
    auto* pickRow = new QHBoxLayout;
    pickRow->addStretch(1);
    auto* pickOk = forms::MakeButton(pnlPicker, QStringLiteral("btnPick"), QStringLiteral("确定"), 60);
    auto* pickExit = forms::MakeButton(pnlPicker, QStringLiteral("btnPickExit"), QStringLiteral("退出"), 60);
    pickRow->addWidget(pickOk);
    pickRow->addWidget(pickExit);
    pv->addLayout(pickRow);
    v->addWidget(pnlPicker, 1);
    hkButtons(this, v, [this] { btnSaveClick(); });
    setMinimumWidth(560);

    connect(find, &QPushButton::clicked, this, &TF_Hygl_Zz2::search);
    // textEdited reports typing and not setText, so pick can write the card number into the field
    // without starting a new search.
    connect(tbh, &QLineEdit::textEdited, this, &TF_Hygl_Zz2::search);
    connect(tbh, &QLineEdit::returnPressed, this, &TF_Hygl_Zz2::pick);
    connect(pickOk, &QPushButton::clicked, this, &TF_Hygl_Zz2::pick);
    connect(pickExit, &QPushButton::clicked, pnlPicker, &QWidget::hide);
    connect(cxGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pick(); });
    // Going back to the full amount restores the whole balance and locks the field. Switching to a
    // part unlocks it with the last value as a start.
    connect(rAll, &QRadioButton::toggled, this, [this](bool on) {
        tje->setReadOnly(on);
        if (on) tje->setValue(m_balance);
    });
}

void TF_Hygl_Zz2::FormActivate() {
    m_result.clear();
    lblGiver->setText(hkCardInfo(m_code, false));
    const db::ResultSet r =
        MainDb()->select(QStringLiteral("select hy_bh, hy_zhje from jxc_hyxx where hy_sn=? limit 1"), {m_code});
    m_giverCard = r.rows.isEmpty() ? QString() : r.rows[0][0].toString();
    // Has to be set before rAll is ticked, because the toggled handler copies it into tje.
    m_balance = r.rows.isEmpty() ? 0 : r.rows[0][1].toDouble();
    rAll->setChecked(true);
    // Needed as well as the handler: if rAll was ticked already, toggled does not fire and the
    // field would keep the last member's balance.
    tje->setValue(m_balance);
    tje->setReadOnly(true);
    tbh->clear();
    lblReceiver->clear();
    // An empty receiver makes btnSaveClick refuse until a card has been picked.
    m_receiverCard.clear();
    cxGrid->setRowCount(0);
    pnlPicker->hide();
    tbh->setFocus();
}

void TF_Hygl_Zz2::search() {
    const QString word = tbh->text().trimmed();
    QString like = word;
    // Escapes the LIKE wildcards so that they match themselves. The backslash goes first; done
    // last, it would double the ones just added. The word 5_0% becomes 5\_0\% and is then wrapped
    // in plain percent signs. An empty word becomes %%, which filters nothing out by text.
    like.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(
        QLatin1Char('_'), QStringLiteral("\\_"));
    like = QLatin1Char('%') + like + QLatin1Char('%');
    // Leaves out one fixed code and the giver, so a card cannot be picked to receive its own
    // balance. coalesce keeps rows with a null code, which a plain comparison would drop. The
    // highest ids come first, at most 500, so a broad word may need narrowing to reach older rows.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_bh, m.hy_name, (select hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn limit 1), "
                       "(select hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn limit 1), m.hy_zhje from jxc_hyxx m "
                       "where coalesce(m.hy_sn,'')<>'100001' and coalesce(m.hy_sn,'')<>? and (m.hy_bh like ? escape '\\' "
                       "or m.hy_name like ? escape '\\' or m.hy_sn like ? escape '\\') order by m.id desc limit 500"),
        {m_code, like, like, like});
    cxGrid->setRowCount(int(r.rows.size()));
    for (int i = 0; i < r.rows.size(); ++i)
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(c == 4 ? FormatFloat(QStringLiteral("￥,0.00;-￥,0.00"), r.rows[i][c].toDouble())
                                                     : r.rows[i][c].toString());
            if (c == 4) {
                // The cell shows formatted text such as ￥1,234.50, so the plain number is kept
                // beside it under UserRole.
                item->setData(Qt::UserRole, r.rows[i][c].toDouble());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            cxGrid->setItem(i, c, item);
        }
    pickerFooter->refresh();
    // Makes the first match the current row, so Enter in the card field can pick it straight away.
    if (cxGrid->rowCount() > 0) cxGrid->selectRow(0);
    pnlPicker->show();
}

void TF_Hygl_Zz2::pick() {
    // Enter with the picker closed searches first and then takes the selected first row. With no
    // match there is no current row, and the check below returns with the earlier receiver
    // unchanged.
    if (!pnlPicker->isVisible()) search();
    const int row = cxGrid->currentRow();
    if (row < 0 || row >= cxGrid->rowCount()) return;
    m_receiverCard = cxGrid->item(row, 0)->text();
    tbh->setText(m_receiverCard);
    // hkCardInfo needs the member code, but the grid holds the card number, so the code is looked
    // up. If a number occurs twice, the row with the lowest id is used.
    const QString code = ExecScalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? order by id limit 1"),
                                    {m_receiverCard});
    lblReceiver->setText(hkCardInfo(code, false));
    pnlPicker->hide();
}

bool TF_Hygl_Zz2::enterMovesFocus(QWidget* focused) const {
    // Enter in the card field has to pick a member instead of moving the focus; elsewhere the base
    // dialog decides.
    return focused != tbh && ui::BaseDialog::enterMovesFocus(focused);
}

void TF_Hygl_Zz2::btnSaveClick() {
    if (m_receiverCard.isEmpty()) {
        ui::Info(QStringLiteral("请选择转入会员！"));
        return;
    }
    // The member credited is the one whose number was typed and checked; a
    // number changed after picking is refused rather than crediting another.
    if (SanitizeInput(tbh->text().trimmed()) != m_receiverCard) {
        ui::Info(QStringLiteral("转入会员卡号与所选会员不一致，请重新选择！"));
        return;
    }
    // With the full amount chosen, tje is a display and its text is not read back.
    if (!rAll->isChecked() && !ui::ReadNumberEdits({tje})) return;
    members::TransferResult r;
    // "全部金额" moves the balance as it is stored, parts of a cent included;
    // the field shows it to the cent.
    const double amount = rAll->isChecked() ? m_balance : tje->value();
    // The giver is named by member code and the receiver by card number. The receiver's code comes
    // back in r, and the notice below needs it.
    const Outcome o = members::TransferBalance(m_code, m_receiverCard, amount, &r);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // Comes after the refusal check, so a transfer that was turned down sends no notice.
    members::NotifyTransfer(m_code, r.receiverCode, amount);
    m_result = QStringLiteral("ok");
    ui::Info(QStringLiteral("转账成功"));
    accept();
}

#include "moc_hygl_hk.cpp"
