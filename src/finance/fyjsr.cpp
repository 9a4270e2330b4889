/*
 * Builds a two-tab window whose lists come from statements of the expense service, made with what
 * the filters hold when a source runs. The constructor creates the widgets and gives each view a
 * lambda as its source; onActivate later resets the filters, sets the audit permissions and runs
 * the statistics search. Deleting, auditing and un-auditing share one path: check the current row,
 * ask the user, call the finance service by id, show a failed outcome and search again. Adding and
 * changing go through openEditor, which opens a separate form and acts on the result map it
 * leaves.
 */
#include "finance/fyjsr.h"

#include "finance/voucherpreview.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/finance/expenses.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

TF_Fyjsr* F_Fyjsr = nullptr;
REGISTER_FORM(TF_Fyjsr, F_Fyjsr);

namespace {

using EK = forms::QueryFormBase::Kind;

// Statements and print templates get their dates as text in this form, so 5 March 2024 goes out as
// 2024-03-05, where text order equals date order.
QString fyDate(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

forms::QuerySource fySource(const finance::ExpenseStatement& s) { return {s.sql, s.params}; }

// The type filter's name ("" for "全部项目") and the department's code.
QString fyTypeOf(const QComboBox* c) {
    // fillFilters stores a type's name as its code too, so a chosen type comes back as its name,
    // while -1, the code of the 全部项目 entry, turns into an empty QString. Department codes bypass
    // this function and are passed on just as CurrentComboCode returns them.
    const QString code = CurrentComboCode(c);
    return code == QLatin1String("-1") ? QString() : code;
}

}  // namespace

// Leaves the type and department lists empty; onActivate fills them and sets the permissions. The
// order in which the tabs are added matters, because onActivate and btn_UnChkClick address the
// statistics page as index 1.
TF_Fyjsr::TF_Fyjsr(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Fyjsr"), QStringLiteral("费用及收入"), QSize(1000, 640)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // A page's filters: the period, the type and department lists.
    auto filters = [this](QWidget* page, Period& period, QComboBox*& types, QComboBox*& departments, const char* suffix,
                          std::function<void()> run) {
        // The suffix keeps the object names of the two pages apart: "1" gives tdate11, tdate21,
        // comType1 and comDept1, and "2" gives tdate12, tdate22, comType2 and comDept2.
        const QString n = QString::fromLatin1(suffix);
        // period, types and departments are references to the window's members, so the assignments
        // in this lambda set the very fields that the source lambdas read later.
        period = makePeriod(QStringLiteral("tdate1") + n, QStringLiteral("tdate2") + n, run, page);
        QHBoxLayout* f = periodRow(QStringLiteral("查询日期："), period);
        types = new QComboBox(page);
        types->setObjectName(QStringLiteral("comType") + n);
        types->setMinimumWidth(96);
        f->addLayout(captioned(QStringLiteral("项目类型："), types));
        departments = new QComboBox(page);
        departments->setObjectName(QStringLiteral("comDept") + n);
        departments->setMinimumWidth(96);
        f->addLayout(captioned(QStringLiteral("部门名称："), departments));
        return f;
    };
    // Both document lists start from this set, and the detail list below changes entries 3, 6 and
    // 7 by position, so inserting or moving a column here means adjusting those indexes. The
    // handlers also read id and fy_flag, which have no column, so the statements have to return
    // them as well.
    const QVector<Column> documentColumns{{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                          {QStringLiteral("fy_rq"), QStringLiteral("日期"), 90},
                                          {QStringLiteral("fy_je"), QStringLiteral("金额"), 90, EK::Amount, true},
                                          {QStringLiteral("de_name"), QStringLiteral("部门"), 90},
                                          {QStringLiteral("fy_kmmc"), QStringLiteral("账户名称"), 100},
                                          {QStringLiteral("fy_lx"), QStringLiteral("费用类型"), 90},
                                          {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                                          {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                                          {QStringLiteral("fy_note"), QStringLiteral("备注"), 160}};

    // ------------------------------------------------------------ pending
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabFyjsr"));
    auto* v1 = new QVBoxLayout(page1);
    addToolbar({{"btn_Zjsr", QStringLiteral("增加收入"), &btn_Zjsr, [this] { btn_ZjsrClick(); }},
                {"btn_Zjfy", QStringLiteral("增加费用"), &btn_Zjfy, [this] { btn_ZjfyClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Check", QStringLiteral("审核全部"), &btn_Check, [this] { btn_CheckClick(); }},
                {"btn_ChaKan", QStringLiteral("查看单据"), &btn_ChaKan, [this] { btn_ChaKanClick(); }},
                {"btn_Export0", QStringLiteral("导出"), &btn_Export0, [this] { btn_Export0Click(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }}},
               v1, page1);
    QHBoxLayout* f1 = filters(page1, period1, comType1, comDept1, "1", [this] { btnSearch1Click(); });
    f1->addStretch();
    f1->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}, page1));
    v1->addLayout(f1);
    pending = addView(v1, page1, QStringLiteral("cxGrid2"), documentColumns, QStringLiteral("gl_djh"));
    // The filters are read inside the lambda, when the source runs, because the combos are still
    // empty at this point. The last field, which the statistics page fills from tkey, stays empty
    // since this page has no search field.
    pending->setSource([this] {
        return fySource(finance::PendingExpensesStatement(
            {fyDate(period1.from), fyDate(period1.to), fyTypeOf(comType1), CurrentComboCode(comDept1), {}}));
    });
    // The action is fetched by its object name and kept, so that onActivate can enable or disable
    // it and btnRChkClick can test it. The name searched for must stay equal to the one in the
    // menu entry, otherwise findChild returns null.
    btnRChk = addPopupMenu(pending, {{"btnRChk", QStringLiteral("审核(&Z)"), [this] { btnRChkClick(); }}})
                  ->findChild<QAction*>(QStringLiteral("btnRChk"));
    connect(pending->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ModiClick(); });
    PageControl1->addTab(page1, QStringLiteral("费用及收入"));

    // ------------------------------------------------------------ statistics
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabFyjsrtj"));
    auto* v2 = new QVBoxLayout(page2);
    addToolbar({{"btn_ChaKan2", QStringLiteral("查看单据"), &btn_ChaKan2, [this] { btn_ChaKan2Click(); }},
                {"btn_UnChk", QStringLiteral("取消审核"), &btn_UnChk, [this] { btn_UnChkClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                {"btn_Prin2", QStringLiteral("打印"), &btn_Prin2, [this] { cxButton2Click(); }},
                stretch(),
                {"btn_Exit2", QStringLiteral("退出"), &btn_Exit2, [this] { reject(); }}},
               v2, page2);
    v2->addLayout(filters(page2, period2, comType2, comDept2, "2", [this] { btnSearch2Click(); }));
    auto* f2 = new QHBoxLayout;
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearch2Click(); }, page2);
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    f2->addLayout(captioned(QStringLiteral("单据号/账户/备注："), tkey), 1);
    // Holds the place for the detail and summary choice between the search field and the note. It
    // is filled further down by addViewChoice, which needs both views to exist first.
    auto* choice = new QHBoxLayout;
    f2->addLayout(choice);
    f2->addWidget(forms::MakeNote(page2, QStringLiteral("明细表可以查询经办人")));
    f2->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), &btnSearch2, [this] { btnSearch2Click(); }}, page2));
    v2->addLayout(f2);
    // A copy, so the caption change and the swap below leave the pending list's columns as they
    // are.
    QVector<Column> detailColumns = documentColumns;
    detailColumns[3].caption = QStringLiteral("部门名称");
    std::swap(detailColumns[6], detailColumns[7]);  // 操作员 before 经办人
    // Neither statistics view is given a layout here; v2 goes to addViewChoice together with both
    // of them.
    forms::QueryView* detail = addView(nullptr, page2, QStringLiteral("cxGrid3"), detailColumns, QStringLiteral("gl_djh"));
    detail->setSource([this] {
        return fySource(finance::ExpenseDetailStatement({fyDate(period2.from), fyDate(period2.to), fyTypeOf(comType2),
                                                         CurrentComboCode(comDept2), searchText(tkey)}));
    });
    // Rows here are totals, not documents: the amount field is fyje rather than fy_je and there is
    // no document number. That is why viewing and un-auditing first test that the detail list is
    // chosen.
    forms::QueryView* summary = addView(nullptr, page2, QStringLiteral("cxGrid1"),
                                        {{QStringLiteral("de_name"), QStringLiteral("部门名称"), 120},
                                         {QStringLiteral("fy_lx"), QStringLiteral("项目名称"), 120},
                                         {QStringLiteral("fyje"), QStringLiteral("总金额"), 110, EK::Amount, true},
                                         {QStringLiteral("fy_note"), QStringLiteral("附加说明"), 200}},
                                        QStringLiteral("de_name"));
    summary->setReadWhole();
    summary->setSource([this] {
        return fySource(finance::ExpenseSummaryStatement({fyDate(period2.from), fyDate(period2.to), fyTypeOf(comType2),
                                                          CurrentComboCode(comDept2), searchText(tkey)}));
    });
    stats = addViewChoice(v2, choice, page2, detail, summary, QStringLiteral("rMxb"), QStringLiteral("rHzb"),
                          [this] { btnSearch2Click(); }, true);
    // The menu entry runs the same method as the toolbar button. On the first page the two differ:
    // the menu audits the current row, the button the whole list.
    btnRUnChk = addPopupMenu(detail, {{"btnRUnChk", QStringLiteral("取消审核(&Z)"), [this] { btn_UnChkClick(); }}})
                    ->findChild<QAction*>(QStringLiteral("btnRUnChk"));
    PageControl1->addTab(page2, QStringLiteral("费用及收入统计"));
    rootLayout()->addWidget(PageControl1, 1);

    // One pair of view and search per tab, in tab order. The views are given as functions because
    // the statistics page's view depends on the choice at the time of the call.
    setPages(PageControl1, {{[this] { return pending; }, [this] { btnSearch1Click(); }},
                            {[this] { return stats.shown(); }, [this] { btnSearch2Click(); }}});
}

// Runs at each activation, so the type list is cleared first; otherwise its entries would pile up.
// Types of both expenses and income are listed, unlike in the editors, which restrict them by
// fy_fx.
void TF_Fyjsr::fillFilters(QComboBox* types, QComboBox* departments) {
    types->clear();
    AddComboItem(types, QStringLiteral("全部项目"), QStringLiteral("-1"));
    for (const db::Row& r : MainDb()->select(QStringLiteral("select fy_lx from jxc_fylx order by id"), {}).rows)
        AddComboItem(types, r.value(0).toString(), r.value(0).toString());
    types->setCurrentIndex(0);
    FillCodedCombo(departments, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                   QStringLiteral("id"), QStringLiteral("所有部门"));
    departments->setCurrentIndex(0);
}

// The search stands last because its statement reads the period, combos, key and view choice that
// are reset above it. Whatever was typed into the filters before is lost on activation.
void TF_Fyjsr::onActivate() {
    resetPeriod(period1);
    resetPeriod(period2);
    tkey->clear();
    fillFilters(comType1, comDept1);
    fillFilters(comType2, comDept2);
    stats.choose(true);
    showPage(PageControl1, 1);
    // The permission is asked for anew at each activation and applied to the buttons and menu
    // actions alike. The audit handlers test the enabled state again, since disabling a widget
    // does not stop a direct call of its method.
    const bool mayAudit = finance::MayAuditExpenses();
    btn_Check->setEnabled(mayAudit);
    btn_UnChk->setEnabled(mayAudit);
    btnRChk->setEnabled(mayAudit);
    btnRUnChk->setEnabled(mayAudit);
    btnSearch2Click();
}

// The common refresh of the first page: the search button uses it, and so do the handlers after a
// deletion, an audit or a closed editor.
void TF_Fyjsr::btnSearch1Click() { pending->reopenKeeping(QStringLiteral("id")); }

// Queries just the view being shown, so the hidden one of detail and summary costs nothing. The
// same method is the callback given to addViewChoice.
void TF_Fyjsr::btnSearch2Click() { stats.shown()->reopenKeeping(QStringLiteral("id")); }

void TF_Fyjsr::previewVoucher(qint64 id) {
    finance::VoucherPrint v;
    // When ExpenseVoucher returns false, no preview opens and this method gives no message.
    if (finance::ExpenseVoucher(id, &v)) finance::PreviewVoucher(QStringLiteral("fyd.fr3"), v, this);
}

// The editor's outcome comes back through result, a map with id and print that ExpenseEditor::save
// sets. If the form sets no result, the map is empty, print reads as false and no preview follows.
void TF_Fyjsr::openEditor(const QString& formKey, const forms::FormArgs& args) {
    QVariant result;
    forms::OpenForm(formKey, {}, {}, args, &result);
    const QVariantMap saved = result.toMap();
    // Done even when the editor was cancelled, and before the preview, so the list already shows
    // the saved data when the voucher opens.
    btnSearch1Click();
    if (saved.value(QStringLiteral("print")).toBool()) previewVoucher(saved.value(QStringLiteral("id")).toLongLong());
}

void TF_Fyjsr::btn_ZjfyClick() { openEditor(QStringLiteral("TF_Fyjsr_Add"), {QStringLiteral("fy_add")}); }
void TF_Fyjsr::btn_ZjsrClick() { openEditor(QStringLiteral("TF_Fyjsr_Add1"), {QStringLiteral("fy_add")}); }

// Arguments for the editor are the mode and then the row's id, which it reads back as mode() and
// key().
void TF_Fyjsr::btn_ModiClick() {
    if (!pending->hasRows()) return;
    const qint64 id = pending->value(QStringLiteral("id")).toLongLong();
    finance::ExpenseKind kind;
    // Besides refusing rows that other documents generated, this yields the kind. The kind has to
    // pick the matching form, because each editor passes its own fixed kind to ModifyExpense.
    if (!finance::OwnExpenseKind(id, &kind)) {
        ui::Info(QStringLiteral("该信息由其他单据生成，不能在此修改、删除或取消审核！"));
        return;
    }
    openEditor(kind == finance::ExpenseKind::Expense ? QStringLiteral("TF_Fyjsr_Add") : QStringLiteral("TF_Fyjsr_Add1"),
               {QStringLiteral("fy_modi"), id});
}

void TF_Fyjsr::btn_DeleClick() {
    // A row whose fy_flag reads as empty is passed over silently, before the question is asked.
    if (!pending->hasRows() || pending->value(QStringLiteral("fy_flag")).isEmpty()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该信息吗！"))) return;
    const Outcome o = finance::DeleteExpense(pending->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    // Runs after a failure too, so the list shows the stored state either way.
    btnSearch1Click();
}

void TF_Fyjsr::btnRChkClick() {
    if (!pending->hasRows() || !btnRChk->isEnabled()) return;
    if (!ui::Ask(QStringLiteral("您确定要审核当前信息吗！"))) return;
    // A list of one id, sent through the same service call that btn_CheckClick uses for the whole
    // list.
    const Outcome o = finance::AuditExpenses({pending->value(QStringLiteral("id")).toLongLong()});
    if (!o.ok()) ShowOutcome(o);
    btnSearch1Click();
}

void TF_Fyjsr::btn_CheckClick() {
    if (!pending->hasRows() || !btn_Check->isEnabled()) return;
    if (!ui::Ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
        return;
    // Every row the list shows, in its order.
    db::Query* q = pending->query();
    // The ids come from the query behind the list, not from a new reading of the filters, so a
    // combo changed since the last search does not alter what is audited. They go to the service
    // in a single call, which gives one outcome for the whole batch.
    QVector<qint64> ids;
    for (int i = 0, n = q->recordCount(); i < n; ++i) ids << q->value(i, QStringLiteral("id")).toLongLong();
    const Outcome o = finance::AuditExpenses(ids);
    if (!o.ok()) ShowOutcome(o);
    btnSearch1Click();
}

void TF_Fyjsr::btn_UnChkClick() {
    // Button and menu entry both end here, and testing btn_UnChk covers both because onActivate
    // gives them the same state. The page and view tests ensure that the id read below belongs to
    // a document.
    if (PageControl1->currentIndex() != 1 || !stats.detailChosen() || !stats.detail->hasRows() || !btn_UnChk->isEnabled())
        return;
    const QString flag = stats.detail->value(QStringLiteral("fy_flag"));
    // Only these two flags go on to the question; another value, or an empty one, ends the method
    // without a message.
    if (flag != QLatin1String("1") && flag != QLatin1String("2")) return;
    if (!ui::Ask(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    const Outcome o = finance::UnauditExpense(stats.detail->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
}

void TF_Fyjsr::btn_ChaKanClick() {
    if (pending->hasRows()) previewVoucher(pending->value(QStringLiteral("id")).toLongLong());
}

void TF_Fyjsr::btn_ChaKan2Click() {
    // A summary row stands for a total and has no voucher, so the command does nothing while the
    // summary is chosen.
    if (stats.detailChosen() && stats.detail->hasRows()) previewVoucher(stats.detail->value(QStringLiteral("id")).toLongLong());
}

// date1 and date2 are read from the period fields at the time of printing, not taken from the last
// search.
void TF_Fyjsr::btn_PrinClick() {
    printTemplate(pending, QStringLiteral("fyjsrdsh.fr3"), QStringLiteral("fyjsrdsh"),
                  {{QStringLiteral("date1"), fyDate(period1.from)}, {QStringLiteral("date2"), fyDate(period1.to)}});
}

// Handler of btn_Prin2, despite its name. The choice is read once, so that template and report
// name belong to the same view: fyjsrmxb for the detail, fyjsrhzb for the summary.
void TF_Fyjsr::cxButton2Click() {
    const bool detail = stats.detailChosen();
    printTemplate(stats.shown(), detail ? QStringLiteral("fyjsrmxb.fr3") : QStringLiteral("fyjsrhzb.fr3"),
                  detail ? QStringLiteral("fyjsrmxb") : QStringLiteral("fyjsrhzb"),
                  {{QStringLiteral("date1"), fyDate(period2.from)}, {QStringLiteral("date2"), fyDate(period2.to)}});
}

void TF_Fyjsr::btn_Export0Click() { exportView(pending, QStringLiteral("待审核费用及收入")); }

void TF_Fyjsr::btn_ExportClick() {
    exportView(stats.shown(), stats.detailChosen() ? QStringLiteral("费用及收入明细表") : QStringLiteral("费用及收入汇总表"));
}

#include "moc_fyjsr.cpp"
