/*
 * Enters, changes, deletes, audits and prints receivable and payable entries and the receipts and
 * payments against them, all kept in jxc_ysyfk_dj. One list class and one dialog class do the
 * work, steered by a side and a kind; the classes derived from them only fix that pair and their
 * names. The list builds its statement from the search fields, opens the matching dialog, then
 * reads back the saved result to reload and print. k_check decides what a row allows: once it is
 * not 0, the row can be neither changed nor deleted here until it is un-audited.
 */
#include "finance/yskdj.h"

#include "finance/partybox.h"
#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/codes.h"
#include "services/documents/printvars.h"
#include "services/posting/posting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using finance::ArApDocKind;
using finance::ArApSide;

TF_Yskdj* F_Yskdj = nullptr;
TF_Yfkdj* F_Yfkdj = nullptr;
TF_Ysksk* F_Ysksk = nullptr;
TF_Yfkfk* F_Yfkfk = nullptr;
TF_Yskdj_Sele* F_Yskdj_Sele = nullptr;
TF_Yfkdj_Sele* F_Yfkdj_Sele = nullptr;
TF_Ysksk_Sele* F_Ysksk_Sele = nullptr;
TF_Yfkfk_Sele* F_Yfkfk_Sele = nullptr;
REGISTER_FORM(TF_Yskdj, F_Yskdj);
REGISTER_FORM(TF_Yfkdj, F_Yfkdj);
REGISTER_FORM(TF_Ysksk, F_Ysksk);
REGISTER_FORM(TF_Yfkfk, F_Yfkfk);
REGISTER_FORM(TF_Yskdj_Sele, F_Yskdj_Sele);
REGISTER_FORM(TF_Yfkdj_Sele, F_Yfkdj_Sele);
REGISTER_FORM(TF_Ysksk_Sele, F_Ysksk_Sele);
REGISTER_FORM(TF_Yfkfk_Sele, F_Yfkfk_Sele);

namespace {

// What the four windows and dialogs say, by side and kind.
struct DocWords {
    const char* listCaption;
    const char* addCaption;
    const char* modiCaption;
    const char* amountCaption;   // the dialog's amount and the list's column (without the colon)
    const char* auditQuestion;
    const char* unauditQuestion;
    const char* deleteQuestion;
    const char* voucher;         // the voucher template
    const char* listTemplate;    // receipts and payments: the list's template; entries: "" (the list's own)
    const char* listTitle;       // entries: the printed list's title
    // The number of the right within "wlzk" that opening the list requires: 1 and 4 for the
    // entries, 2 and 5 for receipts and payments.
    int openRight;
};
// Returns one of four fixed sets. For Payable and Money, rec is false and the kind is not Entry,
// so the result is fk. The sets are static, so callers may keep the reference. Their values are
// matched to the members by position, so a new member has to be added at the same place in all
// four.
const DocWords& wordsOf(ArApSide side, ArApDocKind kind) {
    static const DocWords ys{"应收款登记", "增加应收款", "修改应收款", "应收金额", "您确定要审核该应收款信息吗！",
                             "您确定要取消审核该应收款信息吗！", "您确定要删除该应收款信息吗！", "ysyfysk.fr3", "",
                             "应收款登记表", 1};
    static const DocWords yf{"应付款登记", "增加应付款", "修改应付款", "应付金额", "您确定要审核该应付款信息吗！",
                             "您确定要取消审核该应付款信息吗！", "您确定要删除该应付款信息吗！", "ysyfyfk.fr3", "",
                             "应付款登记表", 4};
    static const DocWords sk{"收款登记", "增加收款", "修改收款", "收款金额", "您确定要审核该收款信息吗！",
                             "您确定要取消审核该收款信息吗！", "您确定要删除该收款信息吗！", "ysyfskd.fr3", "ysksk.fr3",
                             "", 2};
    static const DocWords fk{"付款登记", "增加付款", "修改付款", "付款金额", "您确定要审核该付款信息吗！",
                             "您确定要取消审核该付款信息吗！", "您确定要删除该付款信息吗！", "ysyffkd.fr3", "yfkfk.fr3",
                             "", 5};
    const bool rec = side == ArApSide::Receivable;
    if (kind == ArApDocKind::Entry) return rec ? ys : yf;
    return rec ? sk : fk;
}

// The texts in DocWords are plain char strings and must reach this point as UTF-8, otherwise the
// Chinese captions come out garbled.
QString W(const char* s) { return QString::fromUtf8(s); }
QString partyWord(ArApSide side) { return side == ArApSide::Receivable ? QStringLiteral("客户") : QStringLiteral("供货商"); }
QString balanceCaption(ArApSide side) { return side == ArApSide::Receivable ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："); }
QString yskdjDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ======================================================================== dialog

ArApDocDialog::ArApDocDialog(QWidget* parent, ArApSide side, ArApDocKind kind)
    : ui::BaseDialog(parent), m_side(side), m_kind(kind) {
    const DocWords& w = wordsOf(side, kind);
    const bool money = kind == ArApDocKind::Money;
    setWindowTitle(W(w.addCaption));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(partyWord(side) + QStringLiteral("信息"), this);
    auto* g = new QGridLayout(box);
    lname = new QLabel(box);
    lname->setObjectName(QStringLiteral("lname"));
    lbalance = new QLabel(box);
    lbalance->setObjectName(QStringLiteral("lbalance"));
    ldjh = new QLabel(box);
    ldjh->setObjectName(QStringLiteral("ldjh"));
    tdate = new QDateEdit(box);
    tdate->setObjectName(QStringLiteral("tdate"));
    ui::SetupDocumentDateEdit(tdate);
    g->addWidget(new QLabel(partyWord(side) + QStringLiteral("名称："), box), 0, 0);
    g->addWidget(lname, 0, 1, 1, 3);
    g->addWidget(new QLabel(balanceCaption(side), box), 1, 0);
    g->addWidget(lbalance, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("单据编号："), box), 2, 0);
    g->addWidget(ldjh, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("开单日期："), box), 2, 2);
    g->addWidget(tdate, 2, 3);
    v->addWidget(box);

    auto* f = new QGridLayout;
    int r = 0;
    // r is captured by reference and raised only after the field is placed, so caption and field
    // share a row. Money documents get amount 0, round-off 1, account 2, handler 3, note 4;
    // entries get amount 0, handler 1, note 2.
    const auto row = [&](const QString& caption, QWidget* field) {
        auto* l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        f->addWidget(l, r, 0);
        f->addWidget(field, r++, 1);
    };
    tje = forms::MakeNumberEdit(this, QStringLiteral("tje"), 2, 999999.99);
    // The lower limit mirrors the upper one, so negative amounts can be entered as well.
    tje->setMinimum(-999999.99);
    ApplyPriceFormatToEdit(tje);
    // Set after ApplyPriceFormatToEdit so that two decimals hold whatever the price format says.
    // These are amounts of money, and the voucher prints them with two decimals too.
    tje->setDecimals(2);
    row(W(w.amountCaption) + QStringLiteral("："), tje);
    // Only receipts and payments have a round-off amount and an account. For entries tml and comZh
    // are expected to be null, and the later methods test the pointer or the kind before using
    // them.
    if (money) {
        tml = forms::MakeNumberEdit(this, QStringLiteral("tml"), 2, 999999.99);
        tml->setMinimum(-999999.99);
        ApplyPriceFormatToEdit(tml);
        tml->setDecimals(2);
        row(QStringLiteral("抹零金额："), tml);
        comZh = new QComboBox(this);
        comZh->setObjectName(QStringLiteral("comZh"));
        row(side == ArApSide::Receivable ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), comZh);
    }
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    row(QStringLiteral("经办人："), comUser);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    row(QStringLiteral("备注："), tnote);
    v->addLayout(f);
    auto* buttons = new QHBoxLayout;
    chkPrint = new QCheckBox(QStringLiteral("保存后打印"), this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    buttons->addWidget(chkPrint);
    buttons->addStretch();
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &ArApDocDialog::btnOKClick);
    v->addLayout(buttons);
    // The number shown follows the date (a changed document keeps its own).
    connect(tdate, &QDateEdit::dateChanged, this, [this] { showNumber(); });
    setMinimumWidth(440);
}

bool ArApDocDialog::printAfterSave() const { return chkPrint->isChecked(); }

// Shows the next number for the chosen date and the prefix of this side and kind. It is for
// display only: btnOKClick does not pass it on, and SaveArApDocument gets just the date.
void ArApDocDialog::showNumber() {
    ldjh->setText(NextDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"),
                                   finance::ArApPrefix(m_side, m_kind), yskdjDay(tdate->date())));
}

// Puts the reused dialog back into the state for a new document. m_id 0 marks it as new, and
// clearing m_saved keeps the result of an earlier save from being read again. prepareModify also
// starts here and then writes the stored values over these defaults, so a field added to the
// dialog needs its reset in this method.
void ArApDocDialog::prepareAdd(const QString& party) {
    m_id = 0;
    m_party = party;
    m_saved = {};
    setWindowTitle(W(wordsOf(m_side, m_kind).addCaption));
    FillEmployeeCombo(comUser);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    if (comZh) {
        FillCodedCombo(comZh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
        comZh->setCurrentIndex(comZh->count() > 0 ? 0 : -1);
        tml->setValue(0);
    }
    const finance::ArApSideInfo& s = finance::SideInfo(m_side);
    // The name of the partner the document is saved under.
    lname->setText(finance::ArApPartyName(m_side, party));
    lbalance->setText(GetArApBalance(party, QString::fromLatin1(s.type)));
    tnote->clear();
    tje->setValue(0);
    chkPrint->setChecked(false);
    {
        // Without the blocker setDate could emit dateChanged and run showNumber a first time, in
        // addition to the call below.
        QSignalBlocker b(tdate);
        tdate->setDate(os::Clock::today());
    }
    // A receipt's or payment's date is changed only with the right to do so.
    tdate->setEnabled(m_kind != ArApDocKind::Money || HasPermission(QStringLiteral("wlzk"), 11));
    // An explicit call is needed: the signal was blocked above, and Qt would not emit it anyway
    // when the field already holds today's date.
    showNumber();
    tje->setFocus();
    tje->selectAll();
}

void ArApDocDialog::prepareModify(qint64 id) {
    // Fills the combos and sets the defaults first. It also sets m_id to 0, so the id has to be
    // assigned after this call.
    prepareAdd(QString());
    // Assigned before the row is read: even if the row is gone by now, a save still names this
    // document and does not pass as a new one.
    m_id = id;
    setWindowTitle(W(wordsOf(m_side, m_kind).modiCaption));
    // The columns are read by position below, so a new one belongs at the end: 0 partner, 1
    // number, 2 date, 3 entry amount, 4 money amount, 5 round-off, 6 account, 7 note, 8 handler's
    // name. The subselect has a limit of 1 so that a code held by two users still gives a single
    // value.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select d.k_ghskh, d.gl_djh, d.k_rq, d.k_yfje, d.k_sfje, d.k_mlje, d.k_fkfs, d.k_note, "
                       "(select u_name from jxc_user where u_sn=d.u_sn limit 1) from jxc_ysyfk_dj d where d.id=?"),
        {id});
    if (r.rows.isEmpty()) return;
    const db::Row& row = r.rows[0];
    m_party = row[0].toString();
    const finance::ArApSideInfo& s = finance::SideInfo(m_side);
    lname->setText(finance::ArApPartyName(m_side, m_party));
    lbalance->setText(GetArApBalance(m_party, QString::fromLatin1(s.type)));
    {
        QSignalBlocker b(tdate);
        // Only the first ten characters are parsed, so a stored value such as "yyyy-MM-dd
        // hh:mm:ss" works as well as a plain date.
        tdate->setDate(QDate::fromString(row[2].toString().left(10), QStringLiteral("yyyy-MM-dd")));
    }
    showNumber();
    // Has to follow showNumber(), which writes to the same label; the other way round the stored
    // number would be replaced by a computed one.
    ldjh->setText(row[1].toString());
    const bool money = m_kind == ArApDocKind::Money;
    // Each kind has its own amount column: a payment shows k_sfje, an entry shows k_yfje.
    tje->setValue(money ? row[4].toDouble() : row[3].toDouble());
    if (money) {
        tml->setValue(row[5].toDouble());
        comZh->setCurrentIndex(comZh->findText(row[6].toString()));  // none when the account is gone
    }
    // A handler who is no longer listed gives -1, which leaves the combo empty, and btnOKClick
    // then sends an empty handler.
    comUser->setCurrentIndex(comUser->findText(row[8].toString()));
    tnote->setText(row[7].toString());
}

// True means that btnOKClick saved the document, so only then is savedResult() worth reading.
// Cancelling leaves m_saved as prepareAdd cleared it, unless a failed attempt has put its outcome
// there.
bool ArApDocDialog::addFor(const QString& party) {
    prepareAdd(party);
    return ui::showModal(this) == QDialog::Accepted;
}

bool ArApDocDialog::modify(qint64 id) {
    prepareModify(id);
    return ui::showModal(this) == QDialog::Accepted;
}

void ArApDocDialog::btnOKClick() {
    // For entries tml is null, so this call relies on ReadNumberEdits passing over null pointers.
    if (!ui::ReadNumberEdits({tje, tml})) return;
    finance::ArApDocInput in;
    in.id = m_id;
    in.party = m_party;
    in.date = yskdjDay(tdate->date());
    in.amount = tje->value();
    in.roundOff = tml ? tml->value() : 0;
    // The handler is sent as a code but the account as its name. The name is also what k_fkfs
    // holds, since prepareModify looks the account up by its text.
    in.handler = comUser->currentIndex() >= 0 ? CurrentComboCode(comUser, QString()) : QString();
    in.account = comZh && comZh->currentIndex() >= 0 ? comZh->currentText() : QString();
    in.note = tnote->text();
    m_saved = finance::SaveArApDocument(m_side, m_kind, in);
    if (!m_saved.outcome.ok()) {
        ShowOutcome(m_saved.outcome);
        // After a Changed outcome the dialog closes as not accepted, so its fields cannot be
        // submitted again. Other failures leave it open with the input in place for another try.
        if (m_saved.outcome.kind() == Outcome::Kind::Changed) reject();
        return;
    }
    accept();
}

TF_Yskdj_Sele::TF_Yskdj_Sele(QWidget* p) : ArApDocDialog(p, ArApSide::Receivable, ArApDocKind::Entry) {
    setObjectName(QStringLiteral("F_Yskdj_Sele"));
}
TF_Yfkdj_Sele::TF_Yfkdj_Sele(QWidget* p) : ArApDocDialog(p, ArApSide::Payable, ArApDocKind::Entry) {
    setObjectName(QStringLiteral("F_Yfkdj_Sele"));
}
TF_Ysksk_Sele::TF_Ysksk_Sele(QWidget* p) : ArApDocDialog(p, ArApSide::Receivable, ArApDocKind::Money) {
    setObjectName(QStringLiteral("F_Ysksk_Sele"));
}
TF_Yfkfk_Sele::TF_Yfkfk_Sele(QWidget* p) : ArApDocDialog(p, ArApSide::Payable, ArApDocKind::Money) {
    setObjectName(QStringLiteral("F_Yfkfk_Sele"));
}

// ======================================================================== list

ArApDocListForm::ArApDocListForm(QWidget* parent, const QString& objectName, ArApSide side, ArApDocKind kind)
    : ListFormBase(parent, objectName, W(wordsOf(side, kind).listCaption), {1000, 620}), m_side(side), m_kind(kind) {
    const DocWords& w = wordsOf(side, kind);
    const bool money = kind == ArApDocKind::Money;
    const bool rec = side == ArApSide::Receivable;
    const Period period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"));
    tdate1 = period.from;
    tdate2 = period.to;
    partyBox = new finance_forms::PartyBox(this, rec ? PartyKind::Customer : PartyKind::Supplier);
    tkh = partyBox->edit();
    picker = partyBox->picker();
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearchClick(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }});
    QGridLayout* top = finance_forms::PeriodPartyRow(this, QStringLiteral("开单日期："), tdate1, tdate2, period.presets,
                                                     partyWord(side) + QStringLiteral("名称："), partyBox,
                                                     QStringLiteral("单据号/备注："), tkey);
    top->addWidget(btnSearch, 1, 7);
    rootLayout()->addLayout(top);
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnCheckAll", QStringLiteral("审核全部"), &btnCheckAll, [this] { btnCheckAllClick(); }},
                {"btnView", QStringLiteral("查看单据"), &btnView, [this] { btnViewClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this, w] { exportList(W(w.listCaption)); }},
                exitTool(&btnExit),
                stretch()});
    // The partner's name comes under a different column name for each side, so the grid takes it
    // from SideInfo to match the statement of the list.
    const QString pname = QString::fromLatin1(finance::SideInfo(side).partyName);
    const QString money2 = QStringLiteral("#,##0.00;-#,##0.00");
    if (money)
        addGrid({{QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 120},
                 {QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90},
                 {pname, partyWord(side) + QStringLiteral("名称"), 180},
                 {QStringLiteral("k_sfje"), W(w.amountCaption), 90, money2},
                 {QStringLiteral("k_mlje"), QStringLiteral("抹零金额"), 80, money2},
                 {QStringLiteral("k_fkfs"), rec ? QStringLiteral("收款方式") : QStringLiteral("付款方式"), 90},
                 {QStringLiteral("k_check"), QStringLiteral("审核"), 50, {}, true},
                 {QStringLiteral("u_name"), QStringLiteral("经办人"), 80},
                 {QStringLiteral("a_name"), QStringLiteral("操作员"), 80},
                 {QStringLiteral("k_note"), QStringLiteral("备注"), 220}},
                QStringLiteral("gl_djh"));
    else
        addGrid({{QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 120},
                 {QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90},
                 {pname, partyWord(side) + QStringLiteral("名称"), 200},
                 {QStringLiteral("k_yfje"), W(w.amountCaption), 100, money2},
                 {QStringLiteral("k_check"), QStringLiteral("审核"), 50, {}, true},
                 {QStringLiteral("u_name"), QStringLiteral("经办人"), 80},
                 {QStringLiteral("a_name"), QStringLiteral("操作员"), 80},
                 {QStringLiteral("k_note"), QStringLiteral("备注"), 240}},
                QStringLiteral("gl_djh"));
    setColumnsReadOnly();
    // A grid holds only the amounts of its kind: k_sfje and k_mlje for money, k_yfje for entries.
    // The null test passes over the others. Cells take the price format, while the totals in the
    // footer take the amount format.
    for (const char* f : {"k_yfje", "k_sfje", "k_mlje"})
        if (ui::GridColumn* c = grid()->column(QString::fromLatin1(f))) {
            ApplyPriceFormatToColumn(c);
            c->setFooterKind(ui::Summary::Sum);
            ApplyAmountFormatToFooter(c);
        }
    setListTable(QStringLiteral("jxc_ysyfk_dj"));
    addPopupMenu({{"miAdd", QStringLiteral("增加(&W)"), &miAdd, [this] { btnAddClick(); }},
                  {"miModi", QStringLiteral("修改(&X)"), &miModi, [this] { btnModiClick(); }},
                  {"miDel", QStringLiteral("删除(&Y)"), &miDel, [this] { btnDelClick(); }},
                  separator(),
                  {"miCheck", QStringLiteral("审核(&Z)"), &miCheck, [this] { checkOrUncheckCurrent(); }},
                  separator(),
                  layoutItem()});
    // The menu is found by its object name. If that name changed, nothing would be connected, and
    // the items would no longer be adjusted to the current row.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("PopupMenu1")))
        connect(menu, &QMenu::aboutToShow, this, [this] { prepareMenu(); });
    setF2Action([this] { btnSearchClick(); });
    setRowAction([this] { btnModiClick(); });

    connect(partyBox, &finance_forms::PartyBox::chosen, this, [this] { reopen(); });
    // The box emptied: the list is no longer narrowed to a partner (the
    // partner picked stays the one an add is for).
    connect(partyBox, &finance_forms::PartyBox::emptied, this, [this] { reopen(); });
    setOpenRight([w] { return HasPermission(QStringLiteral("wlzk"), w.openRight); },
                 W(w.listCaption).left(3) + QStringLiteral("！"));
}

// Starts each activation without a chosen partner. The keyword survives in the receipt list alone;
// both entry lists and the payment list clear it. The audit right is put into the enabled state of
// btnCheckAll, which prepareMenu reads later.
void ArApDocListForm::onActivate() {
    partyBox->reset();
    // The payment list starts without a keyword; the receipt list keeps it.
    if (!(m_kind == ArApDocKind::Money && m_side == ArApSide::Receivable)) tkey->clear();
    btnCheckAll->setEnabled(mayAudit());
}

bool ArApDocListForm::mayAudit() const { return MayAuditArApKind(finance::ArApPrefix(m_side, m_kind)); }

QString ArApDocListForm::chosenParty() const { return partyBox->picked(); }

void ArApDocListForm::chooseParty(const QString& code, const QString& name) {
    partyBox->choose(code, name);
    reopen();
}

// While the partner box refuses what was typed into it, the list stays as it is and is not
// searched with a partner that was not recognised.
void ArApDocListForm::btnSearchClick() {
    if (partyBox->refusesTyped()) return;
    reopenKeepingCurrent();
}

// Builds the statement from the fields as they stand at the moment of the call. btnCheckAllClick
// and btnPrintClick call it too, so a new search condition added here applies to the list, to
// auditing all and to the printed list alike. The values travel as parameters beside the SQL text.
ListFormBase::ListSource ArApDocListForm::listSource() const {
    finance::ArApListCriteria c;
    c.from = yskdjDay(tdate1->date());
    c.to = yskdjDay(tdate2->date());
    c.party = partyBox->searchParty();
    c.keyword = SanitizeInput(tkey->text().trimmed());
    const finance::ArApStatement st = finance::ArApDocumentList(m_side, m_kind, c);
    return {st.sql, st.params};
}

// Picks the dialog for this side and kind from the global form pointers, so each one is reused
// between calls. The cast on one branch is needed because the two branches have different pointer
// types, and the conditional operator finds no common type for two sibling classes by itself.
ArApDocDialog* ArApDocListForm::dialog() {
    const bool rec = m_side == ArApSide::Receivable;
    if (m_kind == ArApDocKind::Entry)
        return rec ? static_cast<ArApDocDialog*>(ui::ensureForm(F_Yskdj_Sele)) : ui::ensureForm(F_Yfkdj_Sele);
    return rec ? static_cast<ArApDocDialog*>(ui::ensureForm(F_Ysksk_Sele)) : ui::ensureForm(F_Yfkfk_Sele);
}

void ArApDocListForm::btnAddClick() {
    if (denied()) return;
    // A new document is always for the partner picked in the box, and the dialog has no field for
    // choosing another, so without one there is nothing to open.
    if (partyBox->picked().isEmpty()) {
        ui::Info(partyBox->pickRefusal());
        return;
    }
    ArApDocDialog* d = dialog();
    if (!d->addFor(partyBox->picked())) return;
    // The result is copied before the list is read again. The list then moves to the new row
    // first, so the notice and the print preview come up over a list that already shows the
    // document.
    const finance::ArApSaveResult r = d->savedResult();
    reopen(r.id);
    if (!r.notice.isEmpty()) ui::Info(r.notice);
    if (d->printAfterSave()) printVoucher(r.id);
}

void ArApDocListForm::btnModiClick() {
    if (!listHasRows()) return;
    // Tests the row as the list last read it. If the document has been audited since, this check
    // cannot see it, and the outcome of the save has to tell.
    if (currentValue(QStringLiteral("k_check")).toInt() != 0) {
        ui::Info(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    ArApDocDialog* d = dialog();
    const bool saved = d->modify(id);
    // The list is read again even when nothing was saved, because the dialog also closes as not
    // accepted after a Changed outcome, and the list should then show the current state.
    reopen(id);
    if (saved && d->printAfterSave()) printVoucher(id);
}

void ArApDocListForm::btnDelClick() {
    if (!listHasRows()) return;
    if (currentValue(QStringLiteral("k_check")).toInt() != 0) {
        ui::Info(QStringLiteral("该单据已审核，不能删除！"));
        return;
    }
    // The question offers No as its default, so a hasty Enter does not delete the document.
    if (!ui::AskDefaultNo(W(wordsOf(m_side, m_kind).deleteQuestion))) return;
    const Outcome o = finance::DeleteArApDocument(currentValue(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    reopen();
}

// One menu item serves both directions. k_check of the current row selects the question and the
// action together: 0 asks about auditing and audits, any other value asks about un-auditing and
// un-audits. The right is tested here too, so the method does not depend on the menu item being
// disabled.
void ArApDocListForm::checkOrUncheckCurrent() {
    if (!listHasRows() || !mayAudit()) return;
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    const DocWords& w = wordsOf(m_side, m_kind);
    const bool audited = currentValue(QStringLiteral("k_check")).toInt() != 0;
    if (!ui::Ask(W(audited ? w.unauditQuestion : w.auditQuestion))) return;
    const Outcome o = audited ? UnauditArApDocument(id) : AuditArApDocument(id);
    if (!o.ok()) ShowOutcome(o);
    reopen(id);
}

void ArApDocListForm::btnCheckAllClick() {
    if (!listHasRows() || !mayAudit()) return;
    if (!ui::Ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！"))) return;
    // The rows come from a fresh run of the list's statement and not from the grid, so k_check is
    // current when the loop begins.
    const ListSource src = listSource();
    const db::ResultSet rows = MainDb()->select(src.sql, src.params);
    const int idCol = rows.fieldIndex(QStringLiteral("id")), checkCol = rows.fieldIndex(QStringLiteral("k_check"));
    int done = 0;
    // Relies on a default Outcome being ok. It keeps the first failure only, and later ones do not
    // replace it.
    Outcome failed;
    // Each document is audited by a call of its own, so one failure does not stop the rest, and
    // those already done are not taken back by this loop.
    for (const db::Row& r : rows.rows) {
        if (r[checkCol].toInt() != 0) continue;
        const Outcome o = AuditArApDocument(r[idCol].toLongLong());
        if (o.ok())
            ++done;
        else if (failed.ok())
            failed = o;
    }
    reopenKeepingCurrent();
    // A Changed failure gets no message of its own; it shows only as a lower success count in the
    // summary below.
    if (!failed.ok() && failed.kind() != Outcome::Kind::Changed) ShowOutcome(failed);
    // The first number counts all rows of the list, including those audited before. With 10 rows,
    // 3 of them audited already and 1 failing, the message reports 10 documents and 6 successes.
    ui::Info(QStringLiteral("审核完成，共 ") + QString::number(rows.rows.size()) + QStringLiteral(" 个单据，") +
             QStringLiteral("\r\n\r\n") + QStringLiteral("审核成功 ") + QString::number(done) + QStringLiteral(" 个单据。"));
}

// Runs each time just before the menu opens, so the items fit the row that is current then. The
// test for rows comes first, so no value is read from an empty list.
void ArApDocListForm::prepareMenu() {
    const bool rows = listHasRows();
    const bool audited = rows && currentValue(QStringLiteral("k_check")).toInt() != 0;
    miModi->setEnabled(rows && !audited);
    miDel->setEnabled(rows && !audited);
    miCheck->setEnabled(rows && btnCheckAll->isEnabled());
    miCheck->setText(audited ? QStringLiteral("取消审核(&Z)") : QStringLiteral("审核(&Z)"));
}

// Prepares report and query for one document and tells whether there is something to print. An
// unreadable template is reported to the user, while a missing row returns false without a
// message. The report is given the address of q, so the caller must keep the query open until
// printing is done.
bool ArApDocListForm::loadVoucher(qint64 id, report::Report& r, db::Query& q) {
    const QString file = W(wordsOf(m_side, m_kind).voucher);
    try {
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    const finance::ArApStatement st = finance::ArApVoucherRow(m_side, id);
    q.open(st.sql, st.params);
    if (q.eof()) return false;
    const double amount = m_kind == ArApDocKind::Money ? q.field(QStringLiteral("k_sfje")).value().toDouble()
                                                      : q.field(QStringLiteral("k_yfje")).value().toDouble();
    // Plain values: whatever a name or note holds is printed as it stands.
    r.setVariable(QStringLiteral("comName"), c_name);
    r.setVariable(QStringLiteral("ysyfje"), finance::ArApVoucherBalance(id));
    // The number is written out with two fixed decimals before conversion. The default formatting
    // keeps six significant digits and would turn 123456.78 into "123457".
    r.setVariable(QStringLiteral("yf"), MoneyToChineseUpper(QString::number(amount, 'f', 2)));
    // The dataset name has to match the one the voucher template uses, and it is the same for all
    // four templates.
    r.setDataset(QStringLiteral("ysyfkd"), &q);
    return true;
}

void ArApDocListForm::printVoucher(qint64 id) {
    report::Report r;
    db::Query q(MainDb(), QStringLiteral("Q_GoodsPrin"));
    // The query is closed only after PrintReport returns, because the report draws its rows from
    // it.
    if (loadVoucher(id, r, q)) documents::PrintReport(r, documents::PrintOutput::Preview);
    q.close();
}

void ArApDocListForm::btnViewClick() {
    if (listHasRows()) printVoucher(currentValue(QStringLiteral("id")).toLongLong());
}

void ArApDocListForm::btnPrintClick() {
    if (!listHasRows()) return;
    const DocWords& w = wordsOf(m_side, m_kind);
    // Entries have no template of their own and print through the general list printing under a
    // title. Receipts and payments load a template and run the list's statement again for it.
    if (m_kind == ArApDocKind::Entry) {
        printList(W(w.listTitle));
        return;
    }
    const QString file = W(w.listTemplate);
    report::Report r;
    try {
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return;
    }
    const ListSource src = listSource();
    db::Query q(MainDb(), QStringLiteral("Q_Yskdj"));
    q.open(src.sql, src.params);
    r.setVariable(QStringLiteral("date1"), yskdjDay(tdate1->date()));
    r.setVariable(QStringLiteral("date2"), yskdjDay(tdate2->date()));
    // The dataset is named after the template without its four-character ending: "ysksk.fr3" gives
    // "ysksk". Renaming a template file therefore also changes the dataset name it must use.
    r.setDataset(file.left(file.size() - 4), &q);
    documents::PrintReport(r, documents::PrintOutput::Preview);
    q.close();
}

TF_Yskdj::TF_Yskdj(QWidget* p) : ArApDocListForm(p, QStringLiteral("F_Yskdj"), ArApSide::Receivable, ArApDocKind::Entry) {
    setLayoutName(QStringLiteral("yskdj"));
}
TF_Yfkdj::TF_Yfkdj(QWidget* p) : ArApDocListForm(p, QStringLiteral("F_Yfkdj"), ArApSide::Payable, ArApDocKind::Entry) {
    setLayoutName(QStringLiteral("yfkdj"));
}
TF_Ysksk::TF_Ysksk(QWidget* p) : ArApDocListForm(p, QStringLiteral("F_Ysksk"), ArApSide::Receivable, ArApDocKind::Money) {
    setLayoutName(QStringLiteral("ysksk"));
}
TF_Yfkfk::TF_Yfkfk(QWidget* p) : ArApDocListForm(p, QStringLiteral("F_Yfkfk"), ArApSide::Payable, ArApDocKind::Money) {
    setLayoutName(QStringLiteral("yfkfk"));
}

#include "moc_yskdj.cpp"
