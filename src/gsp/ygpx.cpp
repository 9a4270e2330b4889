/*
 * Keeps training plans and training records with one set of code for both. A TrainingKind
 * describes each book: its table, its input fields, its report and whether it holds records; the
 * shared list, entry and modify forms branch on that. The entry dialog stages employees in the
 * database, shows them in a second grid and then saves one set of field values for all those
 * staged. The list forms supply the two points that differ, the entry dialog and the modify
 * dialog. After a successful entry or a deletion the list is read again.
 */
#include "gsp/ygpx.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/gsp/training.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

TF_Ygpxjh* F_Ygpxjh = nullptr;
TF_Ygpxjl* F_Ygpxjl = nullptr;
TF_Ygpxjh_Add* F_Ygpxjh_Add = nullptr;
TF_Ygpxjl_Add* F_Ygpxjl_Add = nullptr;
TF_Ygpxjh_Modi* F_Ygpxjh_Modi = nullptr;
TF_Ygpxjl_Modi* F_Ygpxjl_Modi = nullptr;
// Only the two lists are registered; the four dialogs are fetched through ui::ensureForm when a
// list needs them.
REGISTER_FORM(TF_Ygpxjh, F_Ygpxjh);
REGISTER_FORM(TF_Ygpxjl, F_Ygpxjl);

// Every text takes at most what its column holds (the subject and the
// lecturer 32).
const TrainingKind& PlanKind() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. In the fields a length of 0 marks a date and any other is a text limit. Their order
    // is the order on screen, two a row: the 11 fields take six rows, and the last, u_bz, stands
    // alone.
    static const TrainingKind k{false,
                                QStringLiteral("jxc_ygpxjh"),
                                QStringLiteral("u_ydsj"),
                                QStringLiteral("培训信息"),
                                QStringLiteral("report/gspygpxjh.fr3"),
                                QStringLiteral("gspygpxjh"),
                                {{"u_pxzt", "培训主题：", 32, "tpxzt"},
                                 {"u_pxmd", "培训目的：", 64, "tpxmd"},
                                 {"u_pxnr", "培训内容：", 200, "tpxnr"},
                                 {"u_dd", "培训地点：", 32, "tdd"},
                                 {"u_js", "讲师：", 32, "tjs"},
                                 {"u_ydsj", "预定日期：", 0, "dateYdsj"},
                                 {"u_pxdx", "培训对象：", 32, "tpxdx"},
                                 {"u_khfs", "考核方式：", 32, "tkhfs"},
                                 {"u_pxfs", "培训方式：", 32, "tpxfs"},
                                 {"u_rq", "提交日期：", 0, "dateRq"},
                                 {"u_bz", "备注：", 64, "tbz"}}};
    return k;
}

const TrainingKind& RecordKind() {
    // The leading true marks the book of records, which selects the record branch in the shared
    // forms. Its six fields fill three rows.
    static const TrainingKind k{true,
                                QStringLiteral("jxc_ygpxjl"),
                                QStringLiteral("u_pxsj"),
                                QStringLiteral("培训记录"),
                                QStringLiteral("report/gspygpxjl.fr3"),
                                QStringLiteral("gspygpxjl"),
                                {{"u_pxsj", "培训时间：", 0, "datePxsj"},
                                 {"u_pxbx", "培训中表现：", 64, "tpxbx"},
                                 {"u_khjg", "考核结果：", 64, "tkhjg"},
                                 {"u_cj", "成绩：", 16, "tcj"},
                                 {"u_pdr", "评定人：", 16, "tpdr"},
                                 {"u_bz", "备注：", 64, "tbz"}}};
    return k;
}

namespace {

// The kind's fields, two a row, bound to its table.
void trainingFields(QWidget* parent, QGridLayout* g, forms::Binding& b, const TrainingKind& k) {
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Counts the fields placed so far; row and column both follow from it.
    int at = 0;
    for (const TrainingField& f : k.fields) {
        QWidget* w = nullptr;
        // A length of 0 means a date input, so a text field entered with 0 by mistake would become
        // a date.
        if (f.length == 0) {
            auto* d = new QDateEdit(parent);
            // The name is what trainingField later searches for, so it must be unique within the
            // form.
            d->setObjectName(QLatin1String(f.name));
            ui::SetupDateEdit(d);
            b.bind(d, QLatin1String(f.column), forms::FieldKind::Date);
            w = d;
        } else {
            QLineEdit* e = forms::MakeLineEdit(parent, QLatin1String(f.name), f.length);
            b.bind(e, QLatin1String(f.column), forms::FieldKind::Text);
            w = e;
        }
        auto* l = new QLabel(QString::fromUtf8(f.caption), parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        // The row is at / 2, and each field takes two columns, caption then input. The fifth field
        // has at = 4 and goes to row 2, columns 0 and 1; the sixth has at = 5 and goes to row 2,
        // columns 2 and 3.
        g->addWidget(l, at / 2, (at % 2) * 2);
        g->addWidget(w, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// Finds an input by its column: the kind gives the object name, and findChild looks it up among
// all descendants of the form. The result is null for a column the kind does not have.
QWidget* trainingField(const QWidget* form, const TrainingKind& k, const QString& column) {
    for (const TrainingField& f : k.fields)
        if (column == QLatin1String(f.column)) return form->findChild<QWidget*>(QLatin1String(f.name));
    return nullptr;
}

// Both grids of the entry dialog start with these columns, so the chosen employees read like the
// ones offered. The first column also carries the row count in its footer.
void trainingEmployeeColumns(ui::DataGrid* g) {
    g->addColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 80)->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    g->addColumn(QStringLiteral("u_sex"), QStringLiteral("性别"), 40);
    g->addColumn(QStringLiteral("u_duty"), QStringLiteral("职务"), 70);
    g->addColumn(QStringLiteral("u_jszc"), QStringLiteral("技术职称"), 70);
    g->addColumn(QStringLiteral("u_zyzg"), QStringLiteral("职业资格"), 70);
    g->addColumn(QStringLiteral("u_gw"), QStringLiteral("岗位"), 60);
}

}  // namespace

// ==================================================================== lists

TrainingList::TrainingList(QWidget* parent, const QString& objectName, const TrainingKind& book)
    : ListFormBase(parent, objectName, QStringLiteral("员工培训计划"), {1000, 600}), m_book(book) {
    // Passes no callback with the dates; the search is run by the field, the button or F2.
    period = makePeriod(QStringLiteral("tdate11"), QStringLiteral("tdate12"));
    tkey2 = makeSearchField(QStringLiteral("tkey2"), 32, [this] { reopen(); });
    btnSearch1 = makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { reopen(); }});
    QHBoxLayout* top = makePeriodRow(QStringLiteral("培训日期："));
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("员工信息："), this));
    top->addWidget(tkey2, 1);
    top->addWidget(btnSearch1);
    rootLayout()->addLayout(top);
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportList(windowTitle()); }},
                stretch(),
                exitTool(&btn_Exit)});
    // These six columns are common to plans and records; the kind's own follow below.
    ui::DataGrid* g = addGrid({{QStringLiteral("u_name"), QStringLiteral("员工姓名"), 80},
                               {QStringLiteral("u_sex"), QStringLiteral("性别"), 40},
                               {QStringLiteral("u_gw"), QStringLiteral("岗位"), 60},
                               {QStringLiteral("u_duty"), QStringLiteral("职务"), 60},
                               {QStringLiteral("u_jszc"), QStringLiteral("技术职称"), 70},
                               {QStringLiteral("u_pxzt"), QStringLiteral("培训主题"), 140}},
                              QStringLiteral("u_name"), QStringLiteral("cxGrid"), false);
    // Records add 7 columns and plans 11, giving 13 and 17 in all. Both end with the operator.
    const QVector<std::pair<const char*, const char*>> own =
        book.records ? QVector<std::pair<const char*, const char*>>{{"u_pxsj", "培训时间"}, {"u_pxbx", "培训表现"},
                                                                   {"u_khjg", "考核结果"}, {"u_cj", "成绩"},
                                                                   {"u_pdr", "评定人"},    {"u_bz", "备注"},
                                                                   {"a_name", "操作员"}}
                     : QVector<std::pair<const char*, const char*>>{
                           {"u_pxmd", "培训目的"}, {"u_pxnr", "培训内容"}, {"u_dd", "地点"},       {"u_js", "讲师"},
                           {"u_ydsj", "预定时间"}, {"u_pxdx", "培训对象"}, {"u_khfs", "考核方式"}, {"u_pxfs", "培训方式"},
                           {"u_bz", "备注"},       {"u_rq", "提交日期"},   {"a_name", "操作员"}};
    for (const auto& [field, caption] : own) g->addColumn(QLatin1String(field), QString::fromUtf8(caption), 90);
    // Comes after the loop, so the kind's own columns exist by then and are covered too.
    setColumnsReadOnly();
    g->setEditable(false);
    setListTable(book.table);
    setF2Action([this] { reopen(); });
    setRowAction([this] { btn_ModiClick(); });
}

void TrainingList::onActivate() {
    // From the first of the month to the end of the year: plans dated later
    // this year are shown.
    const QDate today = os::Clock::today();
    // On 15 May, for example, the period runs from 1 May to 31 December of the same year.
    period.from->setDate(QDate(today.year(), today.month(), 1));
    period.to->setDate(QDate(today.year(), 12, 31));
    tkey2->clear();
}

// Plans and records have separate statements but take the same three inputs, so the rest of the
// list need not know which book it shows.
void TrainingList::reopenList() {
    const QDate from = period.from->date(), to = period.to->date();
    const gsp::Statement s = m_book.records ? gsp::RecordListStatement(from, to, searchText(tkey2))
                                            : gsp::PlanListStatement(from, to, searchText(tkey2));
    OpenQuery(listQuery(), s.sql, s.params);
}

// enter() is true only when the dialog was accepted; after a cancel the list keeps its rows and
// position.
void TrainingList::btn_AddClick() {
    if (enter()) reopen();
}

void TrainingList::btn_ModiClick() {
    if (!listHasRows()) return;
    openEditor(modifier(), EditFormBase::Mode::Modify);
}

// Asks with No as the default answer. The id is only meaningful within its own book, so the book
// decides which of the two services deletes it.
void TrainingList::btn_DeleClick() {
    if (!listHasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    ShowOutcome(m_book.records ? gsp::DeleteRecord(id) : gsp::DeletePlan(id));
    // Also runs after a failed deletion, so the list shows the table's actual state.
    reopen();
}

void TrainingList::btn_PrinClick() {
    if (!listHasRows()) return;
    report::Report r;
    // A template that fails to load ends the printing with a message, before the dataset and the
    // variables are set.
    try {
        r.loadFromFile(os::programPath(m_book.templateFile));
    } catch (const std::exception& e) {
        ui::Info(QString::fromUtf8(e.what()));
        return;
    }
    // The report takes the list's own query, so it prints the rows of the last search. The dates
    // below are read from the inputs at this moment.
    r.setDataset(m_book.dataset, listQuery());
    r.setVariable(QStringLiteral("comName"), c_name);
    // The report's variables are plain values (never evaluated): the dates
    // go as they print, without the quotes of an expression.
    r.setVariable(QStringLiteral("date1"), period.from->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.setVariable(QStringLiteral("date2"), period.to->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.showPreview(this);
}

TF_Ygpxjh::TF_Ygpxjh(QWidget* parent) : TrainingList(parent, QStringLiteral("TF_Ygpxjh"), PlanKind()) {}
// Shows the dialog modally and reduces its result to whether something was saved.
bool TF_Ygpxjh::enter() { return ui::showModal(ui::ensureForm(F_Ygpxjh_Add)) == QDialog::Accepted; }
EditFormBase* TF_Ygpxjh::modifier() { return ui::ensureForm(F_Ygpxjh_Modi); }

// The same list over the other book; the object name and the two dialogs are all that differ
// besides.
TF_Ygpxjl::TF_Ygpxjl(QWidget* parent) : TrainingList(parent, QStringLiteral("TF_Ygpxjl"), RecordKind()) {}
bool TF_Ygpxjl::enter() { return ui::showModal(ui::ensureForm(F_Ygpxjl_Add)) == QDialog::Accepted; }
EditFormBase* TF_Ygpxjl::modifier() { return ui::ensureForm(F_Ygpxjl_Modi); }

// ============================================================ entry dialogs

TrainingEntry::TrainingEntry(QWidget* parent, const QString& objectName, const TrainingKind& book)
    : ui::BaseDialog(parent), m_book(book), m_fields(book.table), m_choices(nullptr, objectName + QStringLiteral(".choices")),
      m_staged(nullptr, objectName + QStringLiteral(".staged")) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("增加员工(员工培训计划)"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QGroupBox(QStringLiteral("查询员工列表"), split);
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(new QLabel(QStringLiteral("请输入员工编号或名称查询员工："), left));
    tkey = forms::MakeLineEdit(left, QStringLiteral("tkey"), 32);
    // Keeps characters the search does not accept out of the key, which tkeyChange turns into a
    // grid filter.
    forms::RefuseSearchKeyChars(tkey);
    lv->addWidget(tkey);
    cxGrid1 = new ui::DataGrid(left);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    trainingEmployeeColumns(cxGrid1);
    // For records the rows offered are plans, so the subject and the planned date are needed to
    // tell apart two rows of the same employee.
    if (book.records) {
        cxGrid1->addColumn(QStringLiteral("u_pxzt"), QStringLiteral("培训主题"), 100);
        cxGrid1->addColumn(QStringLiteral("u_ydsj"), QStringLiteral("预定时间"), 80);
    }
    cxGrid1->setFooterVisible(true);
    // Several employees can be staged at once; btnSeleClick falls back on the current row if none
    // is selected.
    cxGrid1->setMultiSelect(true);
    // The roster is short: read whole and narrowed as the user types.
    cxGrid1->setPagedReading(false);
    cxGrid1->setQuery(&m_choices);
    lv->addWidget(cxGrid1, 1);
    auto* leftButtons = new QHBoxLayout;
    btnSele = forms::MakeButton(left, QStringLiteral("btnSele"), QStringLiteral("加入所选员工"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的员工加入所选员工!--快捷键 F8"));
    leftButtons->addStretch();
    leftButtons->addWidget(btnSele);
    lv->addLayout(leftButtons);

    auto* right = new QGroupBox(QStringLiteral("所选员工"), split);
    auto* rv = new QVBoxLayout(right);
    cxGrid2 = new ui::DataGrid(right);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    trainingEmployeeColumns(cxGrid2);
    if (book.records) {
        cxGrid2->addColumn(QStringLiteral("u_pxzt"), QStringLiteral("培训主题"), 100);
        cxGrid2->addColumn(QStringLiteral("u_ydsj"), QStringLiteral("预定时间"), 80);
    }
    cxGrid2->setFooterVisible(true);
    cxGrid2->setPagedReading(false);
    cxGrid2->setQuery(&m_staged);
    rv->addWidget(cxGrid2, 1);
    auto* rightButtons = new QHBoxLayout;
    btnDel = forms::MakeButton(right, QStringLiteral("btnDel"), QStringLiteral("删除(Del)"));
    rightButtons->addStretch();
    rightButtons->addWidget(btnDel);
    rv->addLayout(rightButtons);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    auto* fields = new QGroupBox(book.fieldsCaption, this);
    auto* fg = new QGridLayout(fields);
    // The inputs are created with the dialog as parent and move into the group box with its
    // layout. field() still finds them, since it searches all descendants.
    trainingFields(this, fg, m_fields, book);
    root->addWidget(fields);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    root->addLayout(buttons);
    // Removes every connection the button already has, so a click runs cancelPressed alone.
    // Otherwise the dialog might close before the question about staged employees is asked.
    disconnect(btnCancel, nullptr, nullptr, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    connect(btnOK, &QPushButton::clicked, this, &TrainingEntry::btnOKClick);
    connect(btnSele, &QPushButton::clicked, this, &TrainingEntry::btnSeleClick);
    connect(btnDel, &QPushButton::clicked, this, &TrainingEntry::btnDelClick);
    connect(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, &TrainingEntry::btnSeleClick);
    // Connected once the grid exists. Clearing a key that is not empty also emits this signal,
    // which is how FormActivate drops an old filter.
    connect(tkey, &QLineEdit::textChanged, this, &TrainingEntry::tkeyChange);
    resize(900, 640);
}

QWidget* TrainingEntry::field(const QString& column) const { return trainingField(this, m_book, column); }

// A spontaneous event comes from the window system, for instance when a minimized window is
// restored. Running FormActivate then would clear the staged employees and the input in the middle
// of an entry.
void TrainingEntry::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// Starts a fresh entry: input emptied, default dates set, the staging cleared and both grids read.
// The reset must come before the dates, or it would wipe them.
void TrainingEntry::FormActivate() {
    tkey->clear();
    m_fields.reset();
    const QDate today = os::Clock::today();
    if (m_book.records) {
        // The cast relies on the kind listing this column with length 0, as only then is a
        // QDateEdit made for it. If the column were dropped from the kind, field() would return
        // null.
        static_cast<QDateEdit*>(field(QStringLiteral("u_pxsj")))->setDate(today);
    } else {
        // A plan is proposed 30 days ahead and counts as submitted today; both dates can be
        // changed.
        static_cast<QDateEdit*>(field(QStringLiteral("u_ydsj")))->setDate(today.addDays(30));
        static_cast<QDateEdit*>(field(QStringLiteral("u_rq")))->setDate(today);
    }
    // Must run before openStaged below, or employees left from an earlier entry would appear as
    // chosen.
    ShowOutcome(gsp::ClearTrainees());
    // A plan is made for employees, whereas a record is made from rows of existing plans.
    const gsp::Statement s = m_book.records ? gsp::PlanRowsStatement() : gsp::TraineesStatement();
    m_choices.setConnection(MainDb());
    m_choices.open(s.sql, s.params);
    openStaged();
    tkey->setFocus();
}

// Called after each change to the staging, as the right grid shows only what this query last read.
void TrainingEntry::openStaged() {
    const gsp::Statement s = gsp::StagedTraineesStatement(m_book.records);
    m_staged.setConnection(MainDb());
    m_staged.open(s.sql, s.params);
}

void TrainingEntry::tkeyChange() {
    // The key is trimmed and put in capitals, so " zs " is matched as "ZS". Name, u_jm, u_sn and
    // post are the columns given to the filter; no new query is run.
    cxGrid1->setContainsFilter({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn"), QStringLiteral("u_gw")},
                               tkey->text().trimmed().toUpper());
}

// Collects the chosen rows and stages them in one call, then reads the right grid again. It does
// nothing while the query is closed or the filter leaves no rows.
void TrainingEntry::btnSeleClick() {
    if (!m_choices.active() || cxGrid1->rowCount() == 0) return;
    QVector<int> rows = cxGrid1->selectedRows();
    // With nothing selected, the current row is taken, so one employee can be added without
    // marking the row first.
    if (rows.isEmpty() && cxGrid1->currentRow() >= 0) rows << cxGrid1->currentRow();
    QVector<gsp::Trainee> trainees;
    for (int row : rows) {
        // field() reads the row the query stands on, so it has to be moved before each read.
        m_choices.moveTo(row);
        // For records the row's id2 goes along with the employee's u_sn; for plans 0 is passed in
        // its place.
        trainees.push_back({m_choices.field(QStringLiteral("u_sn")).asString(),
                            m_book.records ? m_choices.field(QStringLiteral("id2")).asInteger() : 0});
    }
    // Receives how many of the employees were staged already. One message covers them all, whether
    // it is one or ten, and it is shown only if the staging itself succeeded.
    int twice = 0;
    const Outcome o = gsp::StageTrainees(trainees, &twice);
    if (!o.ok()) ShowOutcome(o);
    else if (twice > 0) ui::Info(QStringLiteral("该员工已加入，不能重复加入！"));
    openStaged();
}

// Removes a single staged row after a question that defaults to No.
void TrainingEntry::btnDelClick() {
    if (!m_staged.active() || m_staged.isEmpty()) return;
    // Brings the query to the row highlighted in the grid; the id read below comes from the query,
    // not from the grid.
    if (cxGrid2->currentRow() >= 0) m_staged.moveTo(cxGrid2->currentRow());
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    ShowOutcome(gsp::UnstageTrainee(m_staged.field(QStringLiteral("id")).asInteger()));
    openStaged();
}

// Takes the values once, so the checks and the saving see the same input. If a check fails nothing
// is written, and the staged employees stay as they are.
bool TrainingEntry::save() {
    const ColumnValues values = m_fields.values();
    if (!PassChecks(m_book.records ? gsp::SaveRecordsChecks(values) : gsp::SavePlansChecks(values))) return false;
    const Outcome o = m_book.records ? gsp::SaveRecords(values) : gsp::SavePlans(values);
    ShowOutcome(o);
    // Read again after success and failure alike, as the saving may have changed the staged rows.
    openStaged();
    return o.ok();
}

// Closes the dialog only after a successful save; otherwise the input and both grids stay for
// correction. The accepted result is what makes the list read itself again.
void TrainingEntry::btnOKClick() {
    if (!save()) return;
    m_choices.close();
    m_staged.close();
    accept();
}

// Asks only if employees are staged; with none, the dialog closes at once, even if fields were
// filled in.
void TrainingEntry::cancelPressed() {
    if (m_staged.active() && !m_staged.isEmpty()) {
        switch (ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case ui::IDYES:
            // btnOKClick closes the dialog itself when the save succeeds, so the closing code
            // below must not run as well. After a failed save the dialog stays open.
            btnOKClick();
            return;
        // Discards the staged employees and goes on to close. Any answer other than yes or no
        // keeps the dialog open with nothing changed.
        case ui::IDNO: ShowOutcome(gsp::ClearTrainees()); break;
        default: return;
        }
    }
    m_choices.close();
    m_staged.close();
    reject();
}

// F8 stages from anywhere in the dialog. Keys not used here go on to the base class, which must
// still see them.
void TrainingEntry::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F8: btnSeleClick(); return;
    case Qt::Key_Delete:
        // Delete removes an employee only while the focus is in the right grid; elsewhere it keeps
        // its usual meaning, such as erasing text in an input.
        if (cxGrid2->isAncestorOf(focusWidget()) || cxGrid2->hasFocus()) {
            btnDelClick();
            return;
        }
        break;
    default: break;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// The two entry dialogs differ only in the kind they pass and in the object name.
TF_Ygpxjh_Add::TF_Ygpxjh_Add(QWidget* parent) : TrainingEntry(parent, QStringLiteral("TF_Ygpxjh_Add"), PlanKind()) {}
TF_Ygpxjl_Add::TF_Ygpxjl_Add(QWidget* parent) : TrainingEntry(parent, QStringLiteral("TF_Ygpxjl_Add"), RecordKind()) {}

// =========================================================== modify dialogs

TrainingModify::TrainingModify(QWidget* parent, const QString& objectName, const TrainingKind& book)
    : EditFormBase(parent, objectName, QStringLiteral("修改培训计划"), QStringLiteral("修改培训计划"), book.table,
                   QMargins(18, 16, 18, 12)),
      m_book(book) {
    auto* g = new QGridLayout;
    // The same fields as in the entry dialog, but tied to the edit form's own binding, so they
    // carry the values of the one row being changed.
    trainingFields(this, g, binding(), book);
    rootLayout()->addLayout(g);
    rootLayout()->addStretch();
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

QWidget* TrainingModify::field(const QString& column) const { return trainingField(this, m_book, column); }

// Changes one existing row, so the key must hold its id; there is no adding here. On failure the
// dialog stays open with its input, and on success finishSave gets the same id back.
void TrainingModify::btnOKClick() {
    const qint64 id = key().toLongLong();
    const Outcome o = m_book.records ? gsp::ChangeRecord(id, binding().values()) : gsp::ChangePlan(id, binding().values());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    finishSave(id);
}

// Each passes the same kind as its list, so key() and the table belong to the same book.
TF_Ygpxjh_Modi::TF_Ygpxjh_Modi(QWidget* parent) : TrainingModify(parent, QStringLiteral("TF_Ygpxjh_Modi"), PlanKind()) {}
TF_Ygpxjl_Modi::TF_Ygpxjl_Modi(QWidget* parent) : TrainingModify(parent, QStringLiteral("TF_Ygpxjl_Modi"), RecordKind()) {}

#include "moc_ygpx.cpp"
