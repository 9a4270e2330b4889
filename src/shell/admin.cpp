/*
 * Shows the operators with their role and department in a grid over the query Q_Admin, and lets
 * them be searched, added, modified, deleted, exported and copied. Showing the form runs
 * FormActivate, which checks the right, binds the query to the grid and calls openList; search,
 * delete and paste come back to openList, which builds the select anew from m_key. Adding and
 * modifying share the form F_Admin_Add and differ in the global CallerTag set around the call.
 * After a refused right, m_denied keeps the handlers idle until the queued reject closes the form.
 */
#include "shell/admin.h"

#include "common/codes.h"
#include "common/context.h"
#include "common/lookups.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/admin_add.h"
#include "shell/adminutil.h"
#include "shell/formregistry.h"
#include "shell/rolecatalogue.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Admin* F_Admin = nullptr;
SHELL_REGISTER_FORM(TF_Admin, F_Admin);

namespace {
// The query is reached through the data module and not through the form, so ReopenAdminList can
// refresh it while F_Admin is still null. F_DataModule must exist when this is called.
db::Query* adminQuery() { return F_DataModule->Q_Admin(); }
// The operator code that btn_DeleClick refuses to delete.
const QString kBuiltinOperator = QStringLiteral("100001");
}  // namespace

// With a form present the list is reopened under its last search key and the cursor goes to
// currentCode. Without one, currentCode is not used, and a query that is closed stays closed.
void ReopenAdminList(const QString& currentCode) {
    if (F_Admin) {
        F_Admin->openList(currentCode);
        return;
    }
    // No list form yet: the shared query still follows the change.
    db::Query* q = adminQuery();
    if (q->active()) q->refresh();
}

TF_Admin::TF_Admin(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Admin"));
    setWindowTitle(QStringLiteral("操作员设置"));
    resize(980, 560);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    btn_Add = shell::MakeButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = shell::MakeButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = shell::MakeButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Export = shell::MakeButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Exit = shell::MakeButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    // btn_Exit is left out of this loop because it is added after the search box, at the far end
    // of the bar.
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_Export}) bar->addWidget(b);
    bar->addSpacing(24);

    auto* search = new QVBoxLayout;
    search->setSpacing(2);
    search->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    auto* searchRow = new QHBoxLayout;
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMaxLength(32);
    tkey->setClearButtonEnabled(true);
    shell::RefuseSearchKeyChars(tkey);
    btnSearch2 = shell::MakeButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    searchRow->addWidget(tkey, 1);
    searchRow->addWidget(btnSearch2);
    search->addLayout(searchRow);
    bar->addLayout(search, 1);
    bar->addSpacing(24);
    bar->addWidget(btn_Exit, 0, Qt::AlignBottom);
    lay->addLayout(bar);

    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->addColumn(QStringLiteral("a_sn"), QStringLiteral("编号"), 80);
    cxGrid->addColumn(QStringLiteral("a_name"), QStringLiteral("用户名称"), 110);
    cxGrid->addColumn(QStringLiteral("r_name"), QStringLiteral("所属角色"), 110);
    cxGrid->addColumn(QStringLiteral("a_flag"), QStringLiteral("医生"), 50)->setCheckBox(true);
    cxGrid->addColumn(QStringLiteral("a_tele"), QStringLiteral("联系方式"), 110);
    cxGrid->addColumn(QStringLiteral("a_sex"), QStringLiteral("性别"), 50);
    cxGrid->addColumn(QStringLiteral("a_duty"), QStringLiteral("职务"), 90);
    cxGrid->addColumn(QStringLiteral("de_name"), QStringLiteral("科室"), 90);
    cxGrid->addColumn(QStringLiteral("a_ghf"), QStringLiteral("挂号费"), 70)->setDisplayFormat(QStringLiteral("0.00"));
    cxGrid->addColumn(QStringLiteral("a_zreoje"), QStringLiteral("POS抹零金额"), 90)
        ->setDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    cxGrid->addColumn(QStringLiteral("a_pos"), QStringLiteral("POS柜长"), 60)->setCheckBox(true);
    cxGrid->addColumn(QStringLiteral("a_jy"), QStringLiteral("停用"), 50)->setCheckBox(true);
    // This has to follow the last addColumn, as the loop reaches just the columns that exist by
    // then.
    for (int i = 0; i < cxGrid->columnCount(); ++i) cxGrid->columnAt(i)->setReadOnly(true);
    cxGrid->column(QStringLiteral("a_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGrid->setFooterVisible(true);
    cxGrid->setColumnAutoWidth(true);
    lay->addWidget(cxGrid, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    btnRAdd = PopupMenu1->addAction(QStringLiteral("增加(&V)"));
    btnRAdd->setObjectName(QStringLiteral("btnRAdd"));
    btnRModi = PopupMenu1->addAction(QStringLiteral("修改(&W)"));
    btnRModi->setObjectName(QStringLiteral("btnRModi"));
    btnRDel = PopupMenu1->addAction(QStringLiteral("删除(&X)"));
    btnRDel->setObjectName(QStringLiteral("btnRDel"));
    PopupMenu1->addSeparator();
    btnRCopy = PopupMenu1->addAction(QStringLiteral("复制操作员(&Y)"));
    btnRCopy->setObjectName(QStringLiteral("btnRCopy"));
    btnRPaste = PopupMenu1->addAction(QStringLiteral("粘贴操作员(&Z)"));
    btnRPaste->setObjectName(QStringLiteral("btnRPaste"));
    btnRPaste->setEnabled(false);
    cxGrid->setPopupMenu(PopupMenu1);
    // The paste item is set each time the menu is about to open, so it follows m_copyFlag without
    // the copy handler having to touch it.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TF_Admin::cxGridViewMouseUp);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Admin::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Admin::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Admin::btn_DeleClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Admin::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Admin::btn_ExitClick);
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Admin::btnSearch2Click);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Admin::btnSearch2Click);
    connect(btnRAdd, &QAction::triggered, this, &TF_Admin::btnRAddClick);
    connect(btnRModi, &QAction::triggered, this, &TF_Admin::btnRModiClick);
    connect(btnRDel, &QAction::triggered, this, &TF_Admin::btnRDelClick);
    connect(btnRCopy, &QAction::triggered, this, &TF_Admin::btnRCopyClick);
    connect(btnRPaste, &QAction::triggered, this, &TF_Admin::btnRPasteClick);
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { cxGridViewCellDblClick(); });
}

void TF_Admin::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show, such as restoring the minimised window, skips FormActivate and so keeps
    // the rows, the cursor and the copy buffer.
    if (!e->spontaneous()) FormActivate();
}

// QDialog's accept() and reject() both end in done(), so closing the query here covers the exit
// button as well as the queued reject after a refused right.
void TF_Admin::done(int r) {
    FormClose();
    ui::BaseDialog::done(r);
}

void TF_Admin::keyPressEvent(QKeyEvent* e) {
    // Enter in the search field runs the search and stops here; passed on, a dialog would by
    // default take it as a press of its default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == tkey) {
        btnSearch2Click();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// Prepares the form for a new showing. The copy buffer is dropped, but m_key is not, so the same
// form shown again still filters by the last search.
void TF_Admin::FormActivate() {
    m_denied = !shell::HasRight(shell::kRightOperators);
    if (m_denied) {
        shell::ShowNoRight(QStringLiteral("操作员设置！"));
        // This runs inside showEvent, so the reject is queued: the dialog finishes showing before
        // it is closed. Calling it directly would close the dialog in the middle of its own show.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    m_copyFlag = false;
    btnRPaste->setEnabled(false);
    cxGrid->setQuery(adminQuery());
    openList();
}

void TF_Admin::FormClose() {
    // The data module is tested first because adminQuery() dereferences it.
    if (F_DataModule && F_DataModule->isKnownQuery(QStringLiteral("Q_Admin"))) adminQuery()->close();
}

// Runs the select and, when a code is given, puts the cursor on that operator. The joins are inner
// joins, so an operator whose de_sn or r_sn has no match in jxc_dept or jxc_role does not appear
// in the list.
void TF_Admin::openList(const QString& currentCode) {
    QString sql = QStringLiteral(
        "select a.*, d.de_name, r.r_name from jxc_admin a"
        " inner join jxc_dept d on d.de_sn=a.de_sn"
        " inner join jxc_role r on r.r_sn=a.r_sn");
    QVariantList params;
    // With an empty key no condition is added. With the key "an", both "WANG" and "Stefan" are
    // found by name; coalesce turns a null name or code into empty text, which such a key does not
    // match.
    if (!m_key.isEmpty()) {
        // instr keeps the key literal; lower() makes it case-insensitive.
        sql += QStringLiteral(" where instr(lower(coalesce(a.a_name,'')), lower(?))>0"
                              " or instr(lower(coalesce(a.a_sn,'')), lower(?))>0");
        // Bound twice, once for the name test and once for the code test.
        params << m_key << m_key;
    }
    sql += QStringLiteral(" order by a.id");
    db::Query* q = adminQuery();
    // The select spans three tables, so the query is told which one is its update table.
    q->setUpdateTable(QStringLiteral("jxc_admin"));
    OpenQuery(q, sql, params);
    if (!currentCode.isEmpty()) q->locate(QStringLiteral("a_sn"), currentCode);
}

QString TF_Admin::footerText() const { return cxGrid->footerText(QStringLiteral("a_sn")); }

void TF_Admin::btnSearch2Click() {
    if (m_denied) return;
    // The key is taken over here and not while typing, so a reopening after a delete or paste uses
    // the last key searched for, not text half entered in the field.
    m_key = SanitizeInput(tkey->text().trimmed());
    openList();
}

void TF_Admin::btn_AddClick() {
    if (m_denied) return;
    // The tag must be set before the editor is shown, and it is cleared once showModal returns so
    // that it does not carry over to a later call.
    CallerTag = QStringLiteral("admin_add");
    ui::showModal(ui::ensureForm(F_Admin_Add));
    CallerTag.clear();
}

void TF_Admin::btn_ModiClick() {
    if (m_denied) return;
    db::Query* q = adminQuery();
    // Modifying works on the current row, so a closed or empty list ends here. A double click on a
    // row takes this path too.
    if (!q->active() || q->isEmpty()) return;
    CallerTag = QStringLiteral("admin_modi");
    ui::showModal(ui::ensureForm(F_Admin_Add));
    CallerTag.clear();
}

// Deletes the current operator after three hurdles: no business under the name, not the built-in
// code, and a confirmed question. The checks come first, so the user is not asked about a deletion
// that would be refused.
void TF_Admin::btn_DeleClick() {
    if (m_denied) return;
    db::Query* q = adminQuery();
    if (!q->active() || q->isEmpty()) return;
    // Code and name are read before the delete, since both are still needed after the row is gone
    // from the table.
    const QString code = q->field(QStringLiteral("a_sn")).asString();
    const QString name = q->field(QStringLiteral("a_name")).asString();
    // Business is looked up by name, not by code. One row in either table is enough to block the
    // deletion, hence limit 1; an empty result counts as none found.
    const bool hasBusiness =
        !ExecScalar(QStringLiteral("select id from jxc_jhd where a_name=? limit 1"), {name}).isEmpty() ||
        !ExecScalar(QStringLiteral("select id from jxc_lsxsd where a_name=? limit 1"), {name}).isEmpty();
    if (hasBusiness) {
        ui::Info(QStringLiteral("该操作员已发生过业务，不能删除！"));
        return;
    }
    if (code == kBuiltinOperator) {
        ui::Info(QStringLiteral("内置系统管理员不能删除！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除当前操作员吗！"))) return;
    {
        // The delete and the clearing of the warehouses share one transaction, committed after
        // both. The block ends it before openList reads the table again.
        db::Transaction t(MainDb());
        ExecSQL(QStringLiteral("delete from jxc_admin where a_sn=?"), {code});
        // Codes are issued again from the highest one: a later operator must
        // not inherit the deleted one's warehouses.
        shell::AssignOperatorWarehouses(code, name, QStringList());
        t.commit();
    }
    openList();
}

void TF_Admin::btn_ExportClick() {
    if (m_denied) return;
    db::Query* q = adminQuery();
    if (!q->active() || q->isEmpty()) return;
    const QString path = shell::AskSaveFileName(this, QStringLiteral("导出到Excel"),
                                                QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                QStringLiteral("操作员.xlsx"), QStringLiteral("xlsx"));
    // An empty path means that no file was chosen, so nothing is exported.
    if (path.isEmpty()) return;
    cxGrid->exportToXlsx(path, QStringLiteral("操作员"));
}

void TF_Admin::btn_ExitClick() { reject(); }

void TF_Admin::cxGridViewCellDblClick() { btn_ModiClick(); }

void TF_Admin::cxGridViewMouseUp() { btnRPaste->setEnabled(m_copyFlag); }

// Copies the values and not a reference to the row, so a paste still works after the cursor has
// moved or the list was searched again. The flag stays set after a paste, so one copy can be
// pasted several times.
void TF_Admin::btnRCopyClick() {
    if (m_denied) return;
    db::Query* q = adminQuery();
    if (!q->active() || q->isEmpty()) return;
    m_copyFlag = true;
    m_copyName = QStringLiteral("复制 ") + q->field(QStringLiteral("a_name")).asString();
    m_copyRole = q->field(QStringLiteral("r_sn")).asString();
    m_copyPwd = q->field(QStringLiteral("a_pwd")).asString();
    m_copyZreoje = q->field(QStringLiteral("a_zreoje")).asString();
    m_copyDept = q->field(QStringLiteral("de_sn")).asString();
}

void TF_Admin::btnRPasteClick() {
    if (m_denied || !m_copyFlag) return;
    // The new code is also appended to the name: copying "Li" and pasting under code 100007 gives
    // "复制 Li100007", so pastes under different codes get different names. A copied a_zreoje that
    // is not a number is stored as 0.0, while the doctor and till flags and the fee start at 0
    // whatever the model had.
    const QString code = NextCode(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The copy takes the department of the operator copied and starts
    // enabled, so it is listed and offered at login like its model.
    ExecSQL(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje, de_sn, a_jy, a_jyt, a_flag,"
                           " a_pos, a_ghf, a_sjgz, a_gzsj, a_dbsj) values (?,?,?,?,?,?,0,0,0,0,0,'','','')"),
            {code, m_copyName + code, m_copyRole, m_copyPwd, db::isNumber(m_copyZreoje) ? db::toNumber(m_copyZreoje) : 0.0,
             m_copyDept});
    // The search key still applies: the cursor can reach the new operator only if its name or code
    // contains that key.
    openList(code);
}
