/*
 * Composes a text message for chosen members and lists the messages already sent. m_number ties
 * the compose page together: picked members are stored at once as lines under that number, with an
 * empty sms_rq until they are sent, and the grid shows just those lines. startDocument takes a new
 * number and clears the page, both on activation and after a successful send. While it runs,
 * m_filling silences the handlers of the date and the tabs. Closing with unsent lines asks whether
 * to send or discard them.
 */
#include "members/sms.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "members/sms_cs.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"
#include "services/members/smsdocs.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

TF_Sms* F_Sms = nullptr;

REGISTER_FORM(TF_Sms, F_Sms);

namespace {

// Counted in QString units, so a character outside the basic plane, such as most emoji, takes two
// of the 200.
const int kMessageLimit = 200;

// The limit appears here as written text, so a change of kMessageLimit has to be made in this help
// as well.
QString helpText() {
    return QStringList{QStringLiteral("短信帮助："), QStringLiteral("{hyname} 代表会员姓名，"),
                       QStringLiteral("{hybh} 会员卡号，"), QStringLiteral("{hysr} 会员生日，"),
                       QStringLiteral("{czkje} 储值卡余额，"), QStringLiteral("{zjf} 总积分。"),
                       QStringLiteral("内容不能超过200个字。"), QStringLiteral("不能出现“【”和“】”符号，否则发送将失败！")}
        .join(QLatin1Char('\n'));
}

}  // namespace

TF_Sms::TF_Sms(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Sms"), QStringLiteral("发送短信"), QSize(960, 640)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ---------------------------------------------------------- compose
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabSend"));
    auto* v1 = new QVBoxLayout(page1);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("短信单号："), page1));
    lDjh = new QLabel(page1);
    lDjh->setObjectName(QStringLiteral("lDjh"));
    lDjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lDjh->setMinimumWidth(140);
    head->addWidget(lDjh);
    head->addSpacing(20);
    dtpRq = new QDateEdit(page1);
    dtpRq->setObjectName(QStringLiteral("dtpRq"));
    dtpRq->setCalendarPopup(true);
    dtpRq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    head->addLayout(captioned(QStringLiteral("发送日期："), dtpRq));
    head->addStretch();
    addToolbar({{"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnAdd", QStringLiteral("添加会员(F2)"), &btnAdd, [this] { btnAddClick(); }}},
               head, page1);
    v1->addLayout(head);
    lines = addView(v1, page1, QStringLiteral("cxGrid1"),
                    {{"hy_bh", QStringLiteral("会员编号"), 100},
                     {"hy_name", QStringLiteral("会员姓名"), 100},
                     {"hy_mobile", QStringLiteral("会员手机"), 110},
                     {"hy_sr", QStringLiteral("会员生日"), 90},
                     {"hy_address", QStringLiteral("地址"), 260}},
                    QStringLiteral("hy_bh"));
    lines->grid()->setColumnAutoWidth(true);
    // m_number is read inside the callback, not captured as a value, so reopening the view after a
    // new number shows the new document's lines.
    lines->setSource([this] {
        return forms::QuerySource{
            QStringLiteral("select s.id, h.hy_bh, h.hy_name, s.hy_mobile, h.hy_sr, h.hy_address from jxc_smshy s "
                           "left join jxc_hyxx h on h.hy_sn = s.hy_sn where s.gl_djh = ? and ") +
                OwnRows(QStringLiteral("s")) + QStringLiteral(" and coalesce(s.sms_rq, '') = '' order by s.id"),
            QVariantList{m_number} + OwnParams()};
    });
    auto* bottom = new QHBoxLayout;
    auto* memo = new QVBoxLayout;
    memo->addWidget(new QLabel(QStringLiteral("短信内容："), page1));
    tnote = new QPlainTextEdit(page1);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setTabChangesFocus(true);
    tnote->setFixedHeight(160);
    // Cuts text that grows past the limit, by typing or pasting: of 250 pasted characters the
    // first 200 stay. The blocker prevents a nested call from setPlainText, which also puts the
    // cursor at the start, so it is moved back to the end.
    connect(tnote, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = tnote->toPlainText();
        if (t.size() <= kMessageLimit) return;
        QSignalBlocker b(tnote);
        tnote->setPlainText(t.left(kMessageLimit));
        tnote->moveCursor(QTextCursor::End);
    });
    memo->addWidget(tnote);
    bottom->addLayout(memo, 1);
    thelp = new QPlainTextEdit(page1);
    thelp->setObjectName(QStringLiteral("thelp"));
    thelp->setReadOnly(true);
    thelp->setFocusPolicy(Qt::NoFocus);
    thelp->setPlainText(helpText());
    thelp->setFixedSize(260, 180);
    bottom->addWidget(thelp);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    btnSend = makeTool({"btnSend", QStringLiteral("发送(F5)"), &btnSend, [this] { btnSendClick(); }}, page1);
    btnExit = makeTool({"btnExit", QStringLiteral("退出(Esc)"), &btnExit, [this] { reject(); }}, page1);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnExit);
    bottom->addLayout(buttons);
    v1->addLayout(bottom);
    PageControl1->addTab(page1, QStringLiteral("发送短信"));

    // ------------------------------------------------------------- sent
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabSent"));
    auto* v2 = new QVBoxLayout(page2);
    addToolbar({{"btnDel2", QStringLiteral("删除"), &btnDel2, [this] { btnDel2Click(); }},
                {"btnDelAll", QStringLiteral("删除全部"), &btnDelAll, [this] { btnDelAllClick(); }},
                {"btnResend", QStringLiteral("重发短信"), &btnResend, [this] { btnResendClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                {"btnSmsCs", QStringLiteral("短信参数"), &btnSmsCs, [this] { btnSmsCsClick(); }},
                stretch(),
                {"btnExit2", QStringLiteral("退出"), &btnExit2, [this] { reject(); }}},
               v2, page2);
    auto* filter = new QHBoxLayout;
    // A change of period runs the same query as the button and the search field, so the three
    // cannot drift apart.
    period = makePeriod(QStringLiteral("dtpFrom"), QStringLiteral("dtpTo"), [this] { btnCxClick(); }, page2);
    filter->addWidget(new QLabel(QStringLiteral("查询日期："), page2));
    filter->addWidget(period.from);
    filter->addWidget(new QLabel(QStringLiteral("至"), page2));
    filter->addWidget(period.to);
    filter->addWidget(period.presets);
    filter->addSpacing(12);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnCxClick(); }, page2);
    filter->addLayout(captioned(QStringLiteral("会员姓名/编号/简码/手机/单据号/短信内容："), tkey), 1);
    filter->addWidget(makeTool({"btnCx", QStringLiteral("查询(F2)"), &btnCx, [this] { btnCxClick(); }}, page2));
    v2->addLayout(filter);
    // Deleting and resending read a field `id` that is not shown as a column, so the statement for
    // sent messages must select it.
    sent = addView(v2, page2, QStringLiteral("cxGrid2"),
                   {{"gl_djh", QStringLiteral("单据号"), 115},
                    {"sms_rq", QStringLiteral("发信日期"), 150},
                    {"hy_bh", QStringLiteral("会员编号"), 70},
                    {"hy_name", QStringLiteral("会员姓名"), 70},
                    {"hy_mobile", QStringLiteral("手机"), 100},
                    {"hy_sr", QStringLiteral("会员生日"), 95},
                    {"sms_note", QStringLiteral("短信内容"), 250},
                    {"a_name", QStringLiteral("操作员"), 60}},
                   QStringLiteral("gl_djh"));
    sent->setLayoutName(QStringLiteral("sms"));
    sent->grid()->setColumnAutoWidth(true);
    // The filter controls are read when the statement is built, so btnCxClick needs to do no more
    // than open the view.
    sent->setSource([this] {
        const sms::ListStatement s = sms::SentListStatement(period.from->date(), period.to->date(), tkey->text());
        return forms::QuerySource{s.sql, s.params};
    });
    addPopupMenu(sent, {});
    PageControl1->addTab(page2, QStringLiteral("已发短信"));
    rootLayout()->addWidget(PageControl1, 1);

    // ------------------------------------------------------------ picker
    picker = new forms::PickerPanel(this, QStringLiteral("pnlMember"));
    picker->setColumns({{QStringLiteral("hy_bh"), QStringLiteral("会员编号"), 100},
                        {QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 100},
                        {QStringLiteral("hy_mobile"), QStringLiteral("手机"), 110},
                        {QStringLiteral("hy_sr"), QStringLiteral("生日"), 90},
                        {QStringLiteral("hy_address"), QStringLiteral("地址"), 240}});
    // Members without a mobile are left out, as a message could not reach them. A null hy_status
    // counts as 1, so those members are offered; a status of 0 excludes them.
    picker->setStatement(QStringLiteral(
        "select id, hy_sn, hy_bh, hy_name, hy_jm, hy_mobile, hy_sr, hy_address from jxc_hyxx "
        "where coalesce(hy_status, 1) <> 0 and hy_sn <> '100001' and coalesce(hy_mobile, '') <> '' order by hy_sn"));
    // The key is hy_sn, not the member number hy_bh shown in the first column. selectedKeys
    // returns these codes, and AddLines receives them.
    picker->setKeyFields(QStringLiteral("hy_sn"), QStringLiteral("hy_name"));
    picker->setSearchFields({QStringLiteral("hy_name"), QStringLiteral("hy_jm"), QStringLiteral("hy_sn"),
                             QStringLiteral("hy_bh"), QStringLiteral("hy_mobile"), QStringLiteral("hy_address")});
    // A shop's members are many: their searched columns are held once the
    // panel shows, each key is matched there, its count beside the window.
    picker->setSearchIndexKey(QStringLiteral("id"));
    tfind = picker->addSearchBox(QStringLiteral("查找会员(F2)："), QStringLiteral("tfind"), 40);
    tfind->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    picker->addNote(QStringLiteral("按住[Shift]键可以多选"))->setObjectName(QStringLiteral("lblShift"));
    picker->setMultiSelect(true);
    picker->setPanelSize(QSize(760, 380));
    // The signal's own key and name are ignored, because with multiple selection pickerOkClick has
    // to ask the picker for all the chosen rows.
    connect(picker, &forms::PickerPanel::picked, this, [this](const QString&, const QString&) { pickerOkClick(); });

    // startDocument also sets the date. Without the flag that would run ChangeDocumentDate on the
    // previous document's number before the new number is taken.
    connect(dtpRq, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling) dateChanged();
    });
    // The sent list is queried on entering its page, so opening the window costs no query for it.
    // The current view has to follow the page in every case.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        setCurrentView(i == 0 ? lines : sent);
        if (i == 1 && !m_filling) btnCxClick();
    });
    // F2 means adding members on the first page and searching on the second, as the captions of
    // both pages promise.
    setF2Action([this] {
        if (PageControl1->currentIndex() == 0) btnAddClick();
        else btnCxClick();
    });
}

void TF_Sms::onActivate() {
    // Comes before the check of the parameters, so that the page is filled by the time a message
    // or the parameter dialog covers it.
    startDocument();
    // Looks for a row with both the user and the password filled in; the scalar is empty if there
    // is none. The operator is then led to the parameters, but the window stays open even if they
    // are left undefined.
    if (svc::scalar(QStringLiteral("select 1 from jxc_smscs where coalesce(sms_user, '') <> '' and "
                                   "coalesce(sms_pwd, '') <> '' limit 1"))
            .isEmpty()) {
        ui::Info(QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"));
        btnSmsCsClick();
    }
}

void TF_Sms::startDocument() {
    m_filling = true;
    PageControl1->setCurrentIndex(0);
    // Set explicitly, since setCurrentIndex sends no signal when the first page is already
    // showing, as it is on the first activation.
    setCurrentView(lines);
    picker->hidePanel();
    tfind->clear();
    tkey->clear();
    tnote->setPlainText(sms::kOpeningText);
    dtpRq->setDate(os::Clock::today());
    resetPeriod(period);
    // The number is derived from the date in the field, so the date has to be reset to today
    // before this.
    m_number = sms::DocumentNumber(dtpRq->date());
    lDjh->setText(m_number);
    m_filling = false;
    // Replaces the rows of the previous document, which would otherwise stay in the grid under the
    // new number.
    openLines();
}

void TF_Sms::openLines() { lines->open(); }

void TF_Sms::btnAddClick() {
    if (PageControl1->currentIndex() != 0) return;
    picker->popup();
}

// With nothing listed it returns silently; with rows listed but none chosen it says so and leaves
// the panel open for another try.
void TF_Sms::pickerOkClick() {
    if (picker->query()->isEmpty()) return;
    const QStringList codes = picker->selectedKeys();
    if (codes.isEmpty()) {
        ui::Info(QStringLiteral("请选择会员！"));
        return;
    }
    // The lines are written right away and not at sending, which is why reject has to ask what to
    // do with them.
    sms::AddLines(m_number, codes);
    picker->hidePanel();
    openLines();
}

void TF_Sms::btnDelClick() {
    if (!lines->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前选中的会员吗！"))) return;
    // Deletes the stored line by its own id; the member's record is not addressed.
    sms::DeleteLine(lines->value(QStringLiteral("id")).toLongLong());
    openLines();
}

void TF_Sms::dateChanged() {
    // The service receives the old number and returns the one valid for the new date. It must be
    // kept before openLines, because the line query filters by m_number.
    m_number = sms::ChangeDocumentDate(m_number, dtpRq->date());
    lDjh->setText(m_number);
    openLines();
}

// Returns true just when the service accepted the document. A refusal leaves number, lines and
// text as they were, so the operator can correct and send again; reject relies on this answer.
bool TF_Sms::btnSendClick() {
    const sms::BulkResult r = sms::SendDocument(m_number, dtpRq->date(), tnote->toPlainText());
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        return false;
    }
    ui::Info(r.text());
    // Starts the next message under a new number, so members added from here on do not join the
    // document just sent.
    startDocument();
    return true;
}

void TF_Sms::reject() {
    // Without unsent lines the window closes without a question, even if text has been typed.
    if (sms::HasUnsentLines(m_number)) {
        // Yes means sending here, although the question speaks of saving; no deletes the stored
        // lines, and cancel keeps the window open. After a successful send startDocument has
        // already moved on to a new number, and the closing continues.
        const int answer = ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"));
        if (answer == ui::IDCANCEL) return;
        // A refused send keeps the window open with its lines.
        if (answer == ui::IDYES && !btnSendClick()) return;
        if (answer == ui::IDNO) sms::DiscardDocument(m_number);
    }
    picker->hide();
    forms::QueryFormBase::reject();
}

void TF_Sms::btnCxClick() { sent->open(); }

void TF_Sms::btnDel2Click() {
    if (!sent->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    sms::DeleteSentRow(sent->value(QStringLiteral("id")).toLongLong());
    sent->open();
}

void TF_Sms::btnDelAllClick() {
    if (!sent->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您的操作将删除全部短信信息！确认吗？"))) return;
    // The call receives neither the period nor the search text, so it is not limited to the rows
    // in view. An empty list, even one emptied by the filter, ends above without a question.
    sms::DeleteAllMessages();
    sent->open();
}

void TF_Sms::btnResendClick() {
    if (!sent->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您的操作将重新发送会员：‘") + sent->value(QStringLiteral("hy_name")) +
                 QStringLiteral("’短信信息，确认吗？")))
        return;
    // The answer is kept while the list is read again, so the refreshed rows are on screen under
    // the message whether the delivery succeeded or not.
    const bool delivered = sms::Resend(sent->value(QStringLiteral("id")).toLongLong());
    sent->open();
    if (delivered) ui::Info(QStringLiteral("短信发送成功！"));
    else ui::Info(QStringLiteral("短信没有送达短信网关，请检查短信参数和网络！"));
}

void TF_Sms::btnExportClick() { exportView(sent, QStringLiteral("已发短信")); }

// Modal, so when onActivate calls it on missing parameters, the operator returns to the compose
// page after closing the dialog.
void TF_Sms::btnSmsCsClick() { ui::showModal(ui::ensureForm(F_Sms_Cs)); }

#include "moc_sms.cpp"
