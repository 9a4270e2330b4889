/*
 * Lists the employees of table jxc_yghmc and edits them one at a time in a dialog. The list form
 * builds its query from the search text, and its add and modify actions open the shared dialog
 * F_Yghmc_Sele in the matching mode. The dialog ties each input to a column through binding(), so
 * loading and saving need no code per field. Saving hands the bound values to the roster service
 * and finishes with the id it returns. Deleting also goes through the service, while printing and
 * exporting work on the list as it was last queried.
 */
#include "gsp/yghmc.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/gsp/roster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Yghmc* F_Yghmc = nullptr;
TF_Yghmc_Sele* F_Yghmc_Sele = nullptr;
// Only the list is registered. The dialog is reached from the list, which passes F_Yghmc_Sele to
// openEditor.
REGISTER_FORM(TF_Yghmc, F_Yghmc);

// ===================================================================== list

TF_Yghmc::TF_Yghmc(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("TF_Yghmc"), QStringLiteral("员工花名册"), {1000, 600}) {
    // The field, the button and F2 all end in reopen(), so there is one way to run the search.
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { reopen(); });
    btnSearch2 = makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { reopen(); }});
    auto* top = new QHBoxLayout;
    top->addLayout(makeSearchBox(QStringLiteral("请输入员工的相关信息进行查询："), tkey, btnSearch2), 1);
    top->addStretch(1);
    rootLayout()->addLayout(top);
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                stretch(),
                exitTool(&btn_Exit)});
    ui::DataGrid* g = addGrid({{QStringLiteral("u_name"), QStringLiteral("员工姓名"), 80},
                               {QStringLiteral("u_duty"), QStringLiteral("所任职务"), 80},
                               {QStringLiteral("u_sex"), QStringLiteral("性别"), 40},
                               {QStringLiteral("u_mz"), QStringLiteral("民族"), 50},
                               {QStringLiteral("u_jg"), QStringLiteral("籍贯"), 50},
                               {QStringLiteral("u_csrq"), QStringLiteral("出生日期"), 84},
                               {QStringLiteral("u_xl"), QStringLiteral("学历"), 50},
                               {QStringLiteral("u_zy"), QStringLiteral("所学专业"), 90},
                               {QStringLiteral("u_bysj"), QStringLiteral("毕业时间"), 84},
                               {QStringLiteral("u_gw"), QStringLiteral("岗位"), 70},
                               {QStringLiteral("u_jszc"), QStringLiteral("技术职称"), 70},
                               {QStringLiteral("u_zyzg"), QStringLiteral("职业资格"), 90},
                               {QStringLiteral("u_pddw"), QStringLiteral("职业资格评定单位"), 120},
                               {QStringLiteral("u_gsny"), QStringLiteral("进本公司时间"), 90},
                               {QStringLiteral("u_dabh"), QStringLiteral("人事档案编号"), 90},
                               {QStringLiteral("u_islz"), QStringLiteral("是否离职"), 60, {}, true},
                               {QStringLiteral("u_isys"), QStringLiteral("执业药师"), 60, {}, true},
                               {QStringLiteral("de_name"), QStringLiteral("所在部门"), 90}},
                              QStringLiteral("u_name"), QStringLiteral("cxGrid"), false);
    // The grid is for reading only; a change goes through the dialog, which the row action at the
    // end of this constructor opens.
    setColumnsReadOnly();
    g->setEditable(false);
    // The same table name is given to the dialog's base class, so the list and the editor must be
    // changed together if it moves.
    setListTable(QStringLiteral("jxc_yghmc"));
    setF2Action([this] { reopen(); });
    setRowAction([this] { btn_ModiClick(); });
}

// Empties the search text, so a showing does not begin narrowed by the key of the last one.
void TF_Yghmc::onActivate() { tkey->clear(); }

// The statement carries its SQL and its parameters apart, and both must reach OpenQuery.
void TF_Yghmc::reopenList() {
    const gsp::Statement s = gsp::RosterListStatement(searchText(tkey));
    OpenQuery(listQuery(), s.sql, s.params);
}

void TF_Yghmc::btn_AddClick() { openEditor(F_Yghmc_Sele, EditFormBase::Mode::Add); }

// Without a row there is no employee to load, so the dialog is not opened on an empty list.
void TF_Yghmc::btn_ModiClick() {
    if (!listHasRows()) return;
    openEditor(F_Yghmc_Sele, EditFormBase::Mode::Modify);
}

// Asks with No as the default answer, so a stray Enter deletes nothing. The employee is identified
// by the id of the current row, not by the name, which two people may share.
void TF_Yghmc::btn_DeleClick() {
    if (!listHasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前员工吗！"))) return;
    ShowOutcome(gsp::DeleteRosterEmployee(currentValue(QStringLiteral("id")).toLongLong()));
    // Runs whether or not the deletion succeeded, so the list again shows what the table holds.
    reopen();
}

// Prints the rows of the list's own query, so a search narrows the printout as well. The dataset
// name must match the one used in the template, and both it and the variable are set before the
// preview is shown.
void TF_Yghmc::btn_PrinClick() {
    if (!listHasRows()) return;
    report::Report r;
    // Loading the template can throw, for example when it cannot be read. The message is shown and
    // the printing ends there, before a report without a layout is previewed.
    try {
        r.loadFromFile(os::programPath(QStringLiteral("report/gspyghmc.fr3")));
    } catch (const std::exception& e) {
        ui::Info(QString::fromUtf8(e.what()));
        return;
    }
    r.setDataset(QStringLiteral("gspyghmc"), listQuery());
    r.setVariable(QStringLiteral("comName"), c_name);
    r.showPreview(this);
}

void TF_Yghmc::btn_ExportClick() { exportList(windowTitle()); }

// =================================================================== dialog

TF_Yghmc_Sele::TF_Yghmc_Sele(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("TF_Yghmc_Sele"), QStringLiteral("员工设置"), QStringLiteral("员工设置"),
                   QStringLiteral("jxc_yghmc"), QMargins(18, 16, 18, 12)) {
    using forms::FieldKind;
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    // Makes a text input and binds it in one step. For example text("tname", "u_name", 16) gives
    // an input named tname, limited to 16, whose value belongs to column u_name.
    auto text = [this](const char* name, const char* column, int length) {
        QLineEdit* e = forms::MakeLineEdit(this, QLatin1String(name), length);
        binding().bind(e, QLatin1String(column), FieldKind::Name);
        return e;
    };
    // Uses the optional kind of date input, because a new employee's dates may stay empty.
    auto date = [this](const char* name, const char* column) {
        QDateEdit* d = forms::MakeOptionalDateEdit(this, QLatin1String(name));
        binding().bind(d, QLatin1String(column), FieldKind::Date);
        return d;
    };
    // Leaves the binding to the caller, since the combos differ: the sex is stored as the text
    // shown, the department and the branch as codes.
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    tname = text("tname", "u_name", 16);
    comSex = combo("comSex");
    comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    binding().bind(comSex, QStringLiteral("u_sex"), FieldKind::ComboText);
    tduty = text("tduty", "u_duty", 16);
    dateCsrq = date("dateCsrq", "u_csrq");
    tmz = text("tmz", "u_mz", 8);
    tjg = text("tjg", "u_jg", 4);
    txl = text("txl", "u_xl", 4);
    tzy = text("tzy", "u_zy", 16);
    dateBysj = date("dateBysj", "u_bysj");
    tjszc = text("tjszc", "u_jszc", 8);
    tzyzg = text("tzyzg", "u_zyzg", 16);
    tpddw = text("tpddw", "u_pddw", 64);
    tgw = text("tgw", "u_gw", 8);
    dateGsny = date("dateGsny", "u_gsny");
    tdabh = text("tdabh", "u_dabh", 32);
    comDept = combo("comDept");
    // Bound while still without items; onActivate fills it and the branch combo.
    binding().bind(comDept, QStringLiteral("de_sn"), FieldKind::Code);
    comFd = combo("comFd");
    binding().bind(comFd, QStringLiteral("fd_sn"), FieldKind::Code);
    chkLz = new QCheckBox(QStringLiteral("已离职"), this);
    chkLz->setObjectName(QStringLiteral("chkLz"));
    binding().bind(chkLz, QStringLiteral("u_islz"), FieldKind::Bit);
    chkYs = new QCheckBox(QStringLiteral("执业药师"), this);
    chkYs->setObjectName(QStringLiteral("chkYs"));
    binding().bind(chkYs, QStringLiteral("u_isys"), FieldKind::Bit);

    // Each grid row holds two fields: captions in columns 0 and 2, inputs in columns 1 and 3.
    addField(g, 0, 0, QStringLiteral("员工姓名："), tname);
    addField(g, 0, 2, QStringLiteral("性        别："), comSex);
    addField(g, 1, 0, QStringLiteral("所任职务："), tduty);
    addField(g, 1, 2, QStringLiteral("出生日期："), dateCsrq);
    addField(g, 2, 0, QStringLiteral("民族："), tmz);
    addField(g, 2, 2, QStringLiteral("籍贯："), tjg);
    addField(g, 3, 0, QStringLiteral("学历："), txl);
    addField(g, 3, 2, QStringLiteral("所学专业："), tzy);
    addField(g, 4, 0, QStringLiteral("毕业时间："), dateBysj);
    addField(g, 4, 2, QStringLiteral("技术职称："), tjszc);
    addField(g, 5, 0, QStringLiteral("职业资格："), tzyzg);
    addField(g, 5, 2, QStringLiteral("岗位："), tgw);
    // The last argument lets this long input span three columns, from 1 to 3, so the row has no
    // second field.
    addField(g, 6, 0, QStringLiteral("职业资格评定单位："), tpddw, nullptr, 3);
    addField(g, 7, 0, QStringLiteral("进本公司日期："), dateGsny);
    addField(g, 7, 2, QStringLiteral("人事档案编号："), tdabh);
    addField(g, 8, 0, QStringLiteral("所属部门："), comDept);
    addField(g, 8, 2, QStringLiteral("所属分店："), comFd);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkLz);
    flags->addSpacing(16);
    flags->addWidget(chkYs);
    flags->addStretch();
    // Row 9, from column 1, one row high and three columns wide: the check boxes line up with the
    // inputs, not with the captions.
    g->addLayout(flags, 9, 1, 1, 3);
    // Only the two input columns share the extra width when the dialog grows; the captions keep
    // theirs.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    addOkCancelRow();
}

// Reads both lists anew, so branches and departments added in the meantime can be chosen. They
// must be filled before onLoaded, which selects the first entry of each.
void TF_Yghmc_Sele::onActivate() {
    FillCodedCombo(comFd, QStringLiteral("jxc_fd"), QStringLiteral("fd_name"), QStringLiteral("fd_sn"), QStringLiteral("id"));
    FillCodedCombo(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                   QStringLiteral("id"));
}

// Sets defaults when adding only; when modifying, the values of the loaded employee must not be
// overwritten.
void TF_Yghmc_Sele::onLoaded() {
    if (!isModi()) {
        // Sex "男", the first branch and department; the dates stay empty.
        comSex->setCurrentIndex(0);
        // An empty table gives -1, meaning no selection; otherwise the first entry is taken.
        comFd->setCurrentIndex(comFd->count() > 0 ? 0 : -1);
        comDept->setCurrentIndex(comDept->count() > 0 ? 0 : -1);
    }
    tname->setFocus();
}

// An id of 0 tells the service to add, any other to change that employee. The service writes the
// resulting id through the pointer, and finishSave receives that one in both modes. On failure the
// dialog stays open with its input, and the name gets the focus.
void TF_Yghmc_Sele::btnOKClick() {
    qint64 id = 0;
    const Outcome o = gsp::SaveRosterEmployee(isModi() ? key().toLongLong() : 0, binding().values(), &id);
    if (!o.ok()) {
        ShowOutcome(o);
        tname->setFocus();
        return;
    }
    finishSave(id);
}

#include "moc_yghmc.cpp"
