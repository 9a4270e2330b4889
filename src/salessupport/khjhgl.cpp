/*
 * Sets up the customer lending window: the generic document form supplies entry and pending pages,
 * steered by the description in BorrowKind, and a third tab holds BorrowQueryPage. A borrow is
 * entered, saved through lending::SaveBorrowDocument, audited at once or later from the pending
 * page, and then found on the query page, which starts returns and conversions to sales in their
 * own windows. The query page's state is the type in comType, the view and the customer code in
 * m_customer; applyTypeAndView must run after a change of type or view so that buttons and columns
 * match.
 */
#include "salessupport/khjhgl.h"

#include "data/dbo.h"
#include "documents/headerchange.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "salessupport/khjhgl_add.h"
#include "salessupport/khjhgl_hh.h"
#include "salessupport/khjhgl_xs.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/stockledger.h"
#include "services/salessupport/lending.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Khjhgl* F_Khjhgl = nullptr;
REGISTER_FORM(TF_Khjhgl, F_Khjhgl);

using namespace documents;

namespace {

// The captions are UTF-8 literals, so they need this conversion; fromLatin1 would garble them.
QString khjhText(const char* s) { return QString::fromUtf8(s); }
using KS = ui::Summary;

// Field names are plain ASCII and captions are Chinese, hence the two conversions. A column gets a
// footer only when one is passed.
Column khjhColumn(const char* field, const char* caption, int width, Format f = Format::Text, KS footer = KS::None) {
    return Column{QString::fromLatin1(field), khjhText(caption), width, f, Shown::Always, {}, footer};
}

// A pending borrow audited by its id: the hook and a short batch asked
// first; "No" audits nothing.
Outcome auditBorrow(qint64 id, const QString& no, bool* declined = nullptr) {
    // Declining is reported as done(), the same as success, so a caller that must tell the two
    // apart passes declined.
    if (!PassChecks(CheckCustomerBorrowAudit(no))) {
        if (declined) *declined = true;
        return Outcome::done();
    }
    return AuditCustomerBorrow(id);
}

// Fills in what the generic form needs to handle a borrow: texts, tables, columns and the
// callbacks for audit, date change and line editing. The callbacks capture nothing, so they hold
// no window and work on the target they are handed.
DocumentKind borrowKind() {
    DocumentKind k;
    k.code = QStringLiteral("JH");
    k.caption = QStringLiteral("客户借货管理");
    k.entryTab = QStringLiteral("客户借货");
    k.pendingTab = QStringLiteral("待审核借货单");
    k.partyCaption = QStringLiteral("客户");
    k.partyTable = QStringLiteral("jxc_khxx");
    k.partyKey = QStringLiteral("kh_sn");
    k.partyName = QStringLiteral("kh_name");
    k.partyAddCaption.clear();
    k.partyModifyCaption.clear();
    k.warehouseCaption = QStringLiteral("出货仓库：");
    k.dateCaption = QStringLiteral("借货日期：");
    k.handlerFlag = QStringLiteral("u_xs");
    k.paidFields = false;
    k.moneyFields = false;
    k.invoiceFields = false;
    k.warehouseFollowsLines = true;
    k.barcodeEntry = false;
    k.settlementKind = QStringLiteral("xs");
    // Appended to the select list already there, hence the leading comma; the dw_name column below
    // reads it.
    k.lineGoods += QStringLiteral(", g.dw_name");
    k.printKind = QStringLiteral("khjh");
    k.printLines = QStringLiteral("khjh");
    k.templateName = [] { return QStringLiteral("khjh.fr3"); };
    // The test answers false for everybody, so this right is granted to no user here.
    k.addNewGoods = Right{{}, 0, [] { return false; }};
    // Quantity and deposit are summed in the footer, but jh_zj is a rate and has none; the rent
    // total, jh_zzj, appears on the query page.
    k.lineColumns = {khjhColumn("g_sn", "商品编号", 80, Format::Text, KS::Count),
                     khjhColumn("g_name", "商品名称", 150),
                     khjhColumn("dw_name", "单位", 44),
                     khjhColumn("gg_name", "规格型号", 80),
                     khjhColumn("color_name", "颜色", 80),
                     khjhColumn("jh_sl", "数量", 60, Format::Qty, KS::Sum),
                     khjhColumn("jh_zj", "租金", 60, Format::Price),
                     khjhColumn("jh_yj", "押金", 70, Format::Price, KS::Sum),
                     khjhColumn("jh_kmmc", "收款账户", 80),
                     khjhColumn("g_sccs", "生产厂商", 110),
                     khjhColumn("t_ph", "批号", 80),
                     khjhColumn("t_yxq", "有效期", 80),
                     khjhColumn("t_scrq", "生产日期", 80)};
    // These fields come from lending::PendingBorrows, so a renamed field must change in both
    // places. pendingLinesCaption also reads gl_djh and kh_name from the same rows.
    k.pendingColumns = {khjhColumn("gl_djh", "单据号", 110, Format::Text, KS::Count),
                        khjhColumn("jh_rq", "借货日期", 80),
                        khjhColumn("kh_name", "客户名称", 150),
                        khjhColumn("ck_name", "仓库", 80),
                        khjhColumn("u_name", "经办人", 70),
                        khjhColumn("a_name", "操作员", 70),
                        khjhColumn("jh_note", "备注", 160)};
    k.pendingLineColumns = {khjhColumn("gl_djh", "单据号", 110, Format::Text, KS::Count),
                            khjhColumn("g_sn", "商品编号", 80),
                            khjhColumn("g_name", "商品名称", 150),
                            khjhColumn("dw_name", "单位", 44),
                            khjhColumn("gg_name", "规格型号", 80),
                            khjhColumn("jh_sl", "数量", 60, Format::Qty, KS::Sum),
                            khjhColumn("jh_zj", "租金", 60, Format::Price),
                            khjhColumn("jh_yj", "押金", 70, Format::Price, KS::Sum),
                            khjhColumn("jh_kmmc", "收款账户", 80),
                            khjhColumn("a_name", "操作员", 70),
                            khjhColumn("g_sccs", "生产厂商", 110),
                            khjhColumn("t_ph", "批号", 80),
                            khjhColumn("t_yxq", "有效期", 80),
                            khjhColumn("t_scrq", "生产日期", 80)};
    k.texts.partyCaption = QStringLiteral("客户名称：");
    k.texts.noteCaption = QStringLiteral("备         注：");
    k.texts.addCaption = QStringLiteral("添加商品(F2)");
    k.texts.noLines = QStringLiteral("还没有添加商品信息，不能保存！");
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“借货查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的借货单，可以在“待审核借货\r\n\r\n单”面板中，进行修改及审核操作！");
    k.texts.pendingKeyCaption = QStringLiteral("请输入客户/单据号/备注/仓库信息进行查询：");
    k.texts.listReportTitle = QStringLiteral("待审核客户借货单");
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("审核单据(&X)")},
                        {ListAction::View, QStringLiteral("查看单据(&Y)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Z)")}};
    // The number is read back by id because the checks work on the number. An empty answer means
    // the row has gone, reported as a change by another operator. Declining the checks counts as
    // done here: the document was saved and simply was not audited.
    k.auditSaved = [](qint64 id) {
        const QString no = ExecScalar(QStringLiteral("select gl_djh from jxc_khjh where id=?"), {id});
        if (no.isEmpty()) return Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！"));
        return auditBorrow(id, no);
    };
    // True only when the audit really ran. "No" to the question gives false, and so does declining
    // a check, where the outcome is ok but declined is set; a failed audit is shown first and then
    // gives false.
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        bool declined = false;
        const Outcome o = auditBorrow(t.headerId, t.number, &declined);
        if (!o.ok()) ShowOutcome(o);
        return o.ok() && !declined;
    };
    // Re-dated under a number of the new date; its lines follow.
    k.changeHeader = [](DocTarget& t) {
        // Only the date is set in the change, and the new number comes back through no.
        return ChangeDocumentDate(t, [](const DocTarget& d, const QString& date, QString* no) {
            HeaderChange c;
            c.date = date;
            return ChangePendingHeader(d.kind, d.headerId, c, no);
        });
    };
    k.pickGoods = [](DocTarget& t) {
        // The goods window works from this target, so the warehouse has to be known before it
        // opens.
        if (t.warehouse.isEmpty()) {
            ui::Info(QStringLiteral("请添加仓库信息！"));
            return false;
        }
        return ui::ensureForm(F_Khjhgl_Add)->pick(t);
    };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Khjhgl_Sele)->edit(t, m, id, g);
    };
    return k;
}

}  // namespace

// Built on first use rather than at program start, and then shared by the window and the query
// page, which both keep to the same object.
const DocumentKind& BorrowKind() {
    static const DocumentKind k = borrowKind();
    return k;
}

// ---------------------------------------------------------------- the window

TF_Khjhgl::TF_Khjhgl(QWidget* parent) : DocumentForm(parent, BorrowKind(), QStringLiteral("TF_Khjhgl")) {
    tnote->setMaxLength(100);
    // The pending page has its search text only, and prints nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{tGhsName, btnGhs2, btn_Prin, btn_Lxdy, btnRChk, comOrder})
        if (w) w->hide();
    // These labels have no member to reach them by, so they are found by their text. If a caption
    // changes in the base form, it must change here too, or the label stays visible beside a
    // hidden field.
    for (QLabel* l : cxTab2->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("客户名称：") || l->text() == QStringLiteral("日期排列：")) l->hide();
    btn_Date->setText(QStringLiteral("更改日期"));
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    // The page has no window of its own here, so its exit and save go to this window's handlers.
    query = new BorrowQueryPage(tab, [this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(query);
    cxPage->addTab(tab, QStringLiteral("借货查询"));
    // Index 0 is the entry page, 1 the pending list and 2 the query tab added just above. The two
    // lists are reloaded whenever their tab is shown, so a document saved on the entry page
    // appears without a manual search. A tab inserted before them would shift these numbers and
    // the one in addPressed.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) query->FormActivate();
        if (i == 1) btnSearch2Click();
    });
}

// The braces fill the structure by position and its values are nearly all strings, so swapping two
// of them would still compile. AuditsAtSave() asks for the audit; whether it took place is told by
// r.audited.
TF_Khjhgl::SaveResult TF_Khjhgl::saveEntry() {
    const lending::BorrowSave r = lending::SaveBorrowDocument(
        {number(), dateText(), partyCode(), warehouseCode(), handlerCode(), tnote->text()}, AuditsAtSave());
    return {r.outcome, r.number, r.audited, r.notice};
}

bool TF_Khjhgl::checkExtras() {
    // A batch of the warehouse the lines would take below zero: asked when
    // stock may go negative, refused otherwise.
    const QString shortage = CheckBatchStock(number(), warehouseCode(), QStringLiteral("JH"));
    // An empty text means that no batch falls short.
    if (shortage.isEmpty()) return true;
    if (!IsTrue(cs_kc)) {
        ui::Info(shortage);
        return false;
    }
    return ui::Ask(shortage);
}

// Takes the header from the controls, so it prints what is on the screen; just the customer's
// contact, phone and address are read from the database.
QMap<QString, QString> TF_Khjhgl::entryPrintVariables() const {
    QMap<QString, QString> v{{QStringLiteral("djName"), QStringLiteral("借货")},
                             {QStringLiteral("comName"), c_name},
                             {QStringLiteral("comTele"), c_tele},
                             {QStringLiteral("comLxr"), c_lxr},
                             {QStringLiteral("comAddress"), c_address},
                             {QStringLiteral("ckName"), comCk->currentText()},
                             {QStringLiteral("jhDate"), dateText()},
                             {QStringLiteral("Note"), tnote->text().trimmed()},
                             {QStringLiteral("uName"), comUser->currentText()},
                             {QStringLiteral("khName"), tghs->text().trimmed()}};
    // Should a code occur twice, the row with the lowest id is used, which keeps the print the
    // same each time.
    const db::ResultSet k = MainDb()->select(
        QStringLiteral("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1"), {partyCode()});
    // With no matching customer this is an empty row, and the three variables are still set, so
    // the template finds them.
    const db::Row row = k.rows.value(0);
    v[QStringLiteral("khLxr")] = db::valueText(row.value(0));
    v[QStringLiteral("khTele")] = db::valueText(row.value(1));
    v[QStringLiteral("khAddress")] = db::valueText(row.value(2));
    return v;
}

// The constructor hides the customer and order controls of this page, so their values are ignored
// and the search text alone narrows the list.
void TF_Khjhgl::openPendingList(const QString& party, const QString& key, bool descending) {
    Q_UNUSED(party)
    Q_UNUSED(descending)
    const salessupport::Statement s = lending::PendingBorrows(key);
    db::Query* q = pendingList();
    q->setConnection(MainDb());
    q->open(s.sql, s.params);
}

// Read from the current row of the pending list, so the heading names the document whose lines are
// shown.
QString TF_Khjhgl::pendingLinesCaption() const {
    const db::Query* q = pendingList();
    return QStringLiteral("客户借货明细：") + q->field(QStringLiteral("kh_name")).asString() + QStringLiteral(" ") +
           q->field(QStringLiteral("gl_djh")).asString();
}

// The query tab has nothing to add to, so the same action runs its search there; the other tabs
// keep the usual behaviour.
void TF_Khjhgl::addPressed() {
    if (cxPage->currentIndex() == 2) query->btnSearchClick();
    else DocumentForm::addPressed();
}

// ---------------------------------------------------------------- the query page

BorrowQueryPage::Views BorrowQueryPage::makeViews() {
    using C = forms::QueryFormBase::Column;
    using K = forms::QueryFormBase::Kind;
    auto t = khjhText;
    Views v;
    v.documents = {C{t("gl_djh"), t("单据号"), 110},  C{t("jh_rq"), t("日期"), 80},        C{t("kh_name"), t("客户名称"), 150},
                   C{t("ck_name"), t("仓库名称"), 80}, C{t("u_name"), t("经办人"), 70},      C{t("a_name"), t("操作员"), 70},
                   C{t("jh_checker"), t("审核人"), 70}, C{t("jh_chkrq"), t("审核日期"), 80}, C{t("jh_note"), t("备注"), 160}};
    // The returned and sold quantities stand beside the lent one, so what is still open can be
    // read from a line.
    v.documentLines = {C{t("gl_djh"), t("单据号"), 110},       C{t("g_sn"), t("商品编号"), 80},
                       C{t("g_name"), t("商品名称"), 140},     C{t("jh_sl"), t("数量"), 60, K::Qty, true},
                       C{t("jh_hhsl"), t("还货数量"), 60, K::Qty, true}, C{t("jh_xssl"), t("销售数量"), 60, K::Qty, true},
                       C{t("jh_zj"), t("租金"), 60, K::Price}, C{t("jh_ts"), t("天数"), 50, K::Qty, true},
                       C{t("jh_zzj"), t("租金合计"), 70, K::Amount, true}, C{t("jh_yj"), t("押金"), 70, K::Amount, true},
                       C{t("jh_thyj"), t("退回押金"), 70, K::Amount, true}, C{t("jh_kmmc"), t("收款账户"), 80},
                       C{t("jh_flag"), t("单据类型"), 60},     C{t("t_ph"), t("批号"), 80},
                       C{t("t_yxq"), t("有效期"), 80},         C{t("t_scrq"), t("生产日期"), 80},
                       C{t("a_name"), t("操作员"), 70}};
    // Besides these columns, the return and sale buttons read the line's id from the detail rows.
    // It has no column, so lending::QueryLines has to keep supplying it.
    v.detail = {C{t("gl_djh"), t("单据号"), 110},       C{t("jh_rq"), t("日期"), 80},
                C{t("g_sn"), t("商品编号"), 80},        C{t("g_name"), t("商品名称"), 140},
                C{t("dw_name"), t("单位"), 44},         C{t("gg_name"), t("规格型号"), 80},
                C{t("jh_flag"), t("单据类型"), 60},     C{t("jh_sl"), t("数量"), 60, K::Qty, true},
                C{t("jh_hhsl"), t("还货数量"), 60, K::Qty, true}, C{t("jh_xssl"), t("销售数量"), 60, K::Qty, true},
                C{t("jh_zj"), t("租金"), 60, K::Price}, C{t("jh_ts"), t("天数"), 50, K::Qty, true},
                C{t("jh_zzj"), t("租金合计"), 70, K::Amount, true}, C{t("jh_yj"), t("押金"), 70, K::Amount, true},
                C{t("jh_thyj"), t("退回押金"), 70, K::Amount, true}, C{t("jh_kmmc"), t("收款账户"), 80},
                C{t("t_ph"), t("批号"), 80},            C{t("t_yxq"), t("有效期"), 80},
                C{t("t_scrq"), t("生产日期"), 80},      C{t("kh_name"), t("客户名称"), 140},
                C{t("ck_name"), t("仓库名称"), 80},     C{t("jh_checker"), t("审核人"), 70},
                C{t("jh_chkrq"), t("审核日期"), 80},    C{t("u_name"), t("经办人"), 70},
                C{t("a_name"), t("操作员"), 70},        C{t("jh_note"), t("备注"), 140}};
    v.numberField = t("gl_djh");
    v.partyField = t("kh_name");
    v.periodCaption = t("查询时间：");
    v.keyCaption = t("单据编号或备注：");
    v.keyCaptionGoods = t("商品名称或编号：");
    v.linesHeading = t("商品借明细：");
    // With the summary switched off, the two summary statements further down are mere
    // placeholders.
    v.withSummary = false;
    v.withUnauditAll = false;
    v.withContinuousPrint = false;
    v.withOrderChoice = false;
    v.unauditOnDocumentsOnly = t("取消审核操作只能在“单据表”进行。");
    v.documentsTemplate = t("khjhdjb.fr3");
    v.documentsDataset = t("frxDBDataset1");
    v.detailTemplate = t("khjhmxb.fr3");
    v.detailDataset = t("frxDBDataset1");
    v.documentsExport = QString();
    return v;
}

BorrowQueryPage::BorrowQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save)
    : documents::DocumentQueryForm(parent, khjhText("TF_Khjhgl_Query"), khjhText("借货查询"), makeViews()) {
    embed(std::move(exit), std::move(save));
    QHBoxLayout* row = kindRow();
    comType = new QComboBox(this);
    comType->setObjectName(khjhText("comType"));
    comType->addItems({khjhText("借货查询"), khjhText("还货查询")});
    row->addLayout(captioned(khjhText("查询类型："), comType));
    tKh = makeSearchField(khjhText("tKh"), 64, [this] { btnSearchClick(); });
    tKh->setMinimumWidth(140);
    row->addLayout(captioned(khjhText("客户名称："), tKh));
    btnKh = forms::MakeButton(this, khjhText("btnKh"), khjhText("…"), 28);
    btnKh->setFixedWidth(30);
    row->addWidget(btnKh);
    row->addStretch(1);
    btnHh = forms::MakeButton(this, khjhText("btnHh"), khjhText("整单还货"));
    btnXs = forms::MakeButton(this, khjhText("btnXs"), khjhText("借转销售"));
    // Puts the two buttons on either side of btn_UnChk. If that stands at 4, btnHh takes 4 and
    // pushes it to 5, so btnXs goes in at 4 + 2 = 6, directly behind it.
    const int after = toolbarRow()->indexOf(btn_UnChk);
    toolbarRow()->insertWidget(after, btnHh);
    toolbarRow()->insertWidget(after + 2, btnXs);

    // Created after tKh because the picker is attached to that field.
    pnlKh = new masterdata::PartyPicker(this, PartyKind::Customer, tKh, khjhText("pnlKh"), false);
    chkAllKh = pnlKh->addCheck(khjhText("chkAllKh"), khjhText("查询全部客户"), [this] {
        pnlKh->hidePanel();
        // The code is cleared before the search, since an empty m_customer is what stands for all
        // customers; the text in the field is only for the user to see.
        m_customer.clear();
        tKh->setText(khjhText("全部客户"));
        btnSearchClick();
    });
    connect(btnKh, &QPushButton::clicked, this, [this] {
        chkAllKh->setChecked(false);
        pnlKh->popup();
    });
    // textEdited comes from the user's typing and not from setText, so writing "全部客户" above does
    // not untick the box again.
    connect(tKh, &QLineEdit::textEdited, this, [this] { chkAllKh->setChecked(false); });
    // The queries filter on the code kept here, not on the name displayed, so it must be stored
    // before the search.
    connect(pnlKh, &forms::PickerPanel::picked, this, [this](const QString& code) {
        m_customer = code;
        btnSearchClick();
    });
    // A change of type starts over in the document view with an empty search text. The blocker
    // holds back signals of the page itself until the search is over; those of the radio buttons
    // still arrive. applyTypeAndView is called directly because setView toggles no button when the
    // document view is already showing.
    connect(comType, &QComboBox::currentIndexChanged, this, [this] {
        tkey->clear();
        const QSignalBlocker quiet(this);
        setView(View::Documents);
        applyTypeAndView();
        btnSearchClick();
    });
    // One switch of view toggles both buttons, so this runs twice; it only derives settings from
    // the current state, and the second run settles them.
    for (QRadioButton* r : {rDjb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this] { applyTypeAndView(); });
    connect(btnHh, &QPushButton::clicked, this, [this] { btnHhClick(); });
    connect(btnXs, &QPushButton::clicked, this, [this] { btnXsClick(); });
    // Otherwise Enter in a search field of a dialog could press one of them and start a return or
    // a sale.
    for (QPushButton* b : {btnHh, btnXs}) b->setAutoDefault(false);
}

// Depends on the order of the items in comType: 0 is borrows, 1 is returns.
bool BorrowQueryPage::returns() const { return comType->currentIndex() == 1; }

// Brings captions, buttons and columns into line with the chosen type and view, and may be called
// any number of times. A return can be neither returned nor sold, so both buttons are disabled for
// it. In the detail view btnHh handles one line, otherwise the whole document, and its text says
// which.
void BorrowQueryPage::applyTypeAndView() {
    const bool back = returns();
    const bool lines = view() == View::Detail;
    setWindowTitle(comType->currentText());
    btnHh->setText(lines ? khjhText("客户还货") : khjhText("整单还货"));
    btnHh->setEnabled(!back);
    btnXs->setEnabled(!back);
    views().linesHeading = back ? khjhText("商品还货明细：") : khjhText("商品借明细：");
    // A return's rent, days and refund; a borrow's line shows what was lent.
    for (forms::QueryView* v : {documentLines, detail}) showColumns(v, {khjhText("jh_ts"), khjhText("jh_zzj"), khjhText("jh_thyj")}, back);
    if (ui::GridColumn* c = detail->grid()->column(khjhText("jh_sl")))
        c->setCaption(back ? khjhText("借货数量") : khjhText("数量"));
}

void BorrowQueryPage::onActivate() {
    {
        // Unblocked, going from returns back to borrows would run the handler of comType and
        // search with the previous customer still set.
        const QSignalBlocker quiet(comType);
        comType->setCurrentIndex(0);
    }
    m_customer.clear();
    tKh->clear();
    tkey->clear();
    pnlKh->hidePanel();
    applyTypeAndView();
    documents::DocumentQueryForm::onActivate();
    // Repeated because the base class has run in between, so that the texts and columns fit the
    // view it leaves showing.
    applyTypeAndView();
}

namespace {
// Turns the page's choices into the criteria of the lending service, for documents and lines
// alike, so both views select by the same period, customer and search text.
lending::QueryCriteria khjhCriteria(bool returns, const documents::DocumentQueryForm::Criteria& c, const QString& customer) {
    lending::QueryCriteria q;
    q.type = returns ? QStringLiteral("hh") : QStringLiteral("jh");
    q.from = c.from;
    q.to = c.to;
    q.customer = customer;
    q.key = c.search;
    return q;
}
}  // namespace

forms::QuerySource BorrowQueryPage::documentsStatement(const Criteria& c) const {
    const salessupport::Statement s = lending::QueryDocuments(khjhCriteria(returns(), c, m_customer));
    return {s.sql, s.params};
}

forms::QuerySource BorrowQueryPage::documentLinesStatement(const QString& docNo) const {
    // The number alone is enough, so borrows and returns take the same path.
    const salessupport::Statement s = lending::DocumentLines(docNo);
    return {s.sql, s.params};
}

// The base class wants a statement even though this page shows no summary; this one is valid SQL
// that yields no rows.
forms::QuerySource BorrowQueryPage::summaryStatement(const Criteria&) const {
    return {QStringLiteral("select 1 where 1=0"), {}};
}

forms::QuerySource BorrowQueryPage::summaryLinesStatement(const QString&, const Criteria&) const {
    return {QStringLiteral("select 1 where 1=0"), {}};
}

forms::QuerySource BorrowQueryPage::detailStatement(const Criteria& c) const {
    const salessupport::Statement s = lending::QueryLines(khjhCriteria(returns(), c, m_customer));
    return {s.sql, s.params};
}

// The number is ignored: borrows and returns are both handled with the one borrow description.
const documents::DocumentKind* BorrowQueryPage::kindOf(const QString&) const { return &BorrowKind(); }

void BorrowQueryPage::listPrintVariables(report::Report& r) const {
    // Both types print on the same templates, and this word is what tells them apart on paper.
    r.setVariable(QStringLiteral("bbName"), returns() ? QStringLiteral("还货") : QStringLiteral("借货"));
}

// Opens the return window for one line or for a whole document, depending on the view. The enabled
// state is tested again for calls that do not come from a click.
void BorrowQueryPage::btnHhClick() {
    if (!btnHh->isEnabled() || returns()) return;
    lending::ReturnSource source;
    if (view() == View::Detail) {
        if (!detail->hasRows()) return;
        // Nothing is open when returned plus sold reaches the quantity lent: 10 lent, 6 returned
        // and 4 sold stops here, while 6 and 3 leaves 1 to return. The small margin absorbs
        // rounding: 0.1 + 0.7 comes out just under 0.8 in floating point and would otherwise look
        // like an open remainder.
        if (detail->value(QStringLiteral("jh_sl")).toDouble() <=
            detail->value(QStringLiteral("jh_hhsl")).toDouble() + detail->value(QStringLiteral("jh_xssl")).toDouble() + 1e-9) {
            ui::Info(QStringLiteral("该商品已经还货结束，无需还货！"));
            return;
        }
        source = {detail->value(QStringLiteral("gl_djh")), detail->value(QStringLiteral("id")).toLongLong()};
    } else {
        if (!documents->hasRows()) return;
        // Line id 0 stands for the whole document.
        source = {documents->value(QStringLiteral("gl_djh")), 0};
    }
    ui::ensureForm(F_Khjhgl_Hh)->returnFrom(source);
    // Searches again whatever the window did, so the returned quantities on the page are current.
    btnSearchClick();
}

void BorrowQueryPage::btnXsClick() {
    if (!btnXs->isEnabled() || returns()) return;
    // A sale is made from a single borrowed line, so unlike a return it cannot start from the
    // document view.
    if (view() != View::Detail) {
        ui::Info(QStringLiteral("商品还货操作只能在“明细表”进行。"));
        return;
    }
    if (!detail->hasRows()) return;
    const QString no = detail->value(QStringLiteral("gl_djh"));
    // Only numbers with the borrow code JH go on, in upper or lower case; others are passed over
    // without a message.
    if (!no.startsWith(QLatin1String("JH"), Qt::CaseInsensitive)) return;
    // The same test as for a return, with its own message: 5 lent, 2 returned and 3 sold leaves
    // nothing to sell.
    if (detail->value(QStringLiteral("jh_sl")).toDouble() <=
        detail->value(QStringLiteral("jh_hhsl")).toDouble() + detail->value(QStringLiteral("jh_xssl")).toDouble() + 1e-9) {
        ui::Info(QStringLiteral("该商品已经还货结束，不能销售！"));
        return;
    }
    // Only the line's id is handed over, so the sale window has to find the goods, customer and
    // open quantity from it.
    ui::ensureForm(F_Khjhgl_Xs)->sell(detail->value(QStringLiteral("id")).toLongLong());
    btnSearchClick();
}

#include "moc_khjhgl.cpp"
