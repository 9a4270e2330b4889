/*
 * Sets up the operator list on top of ListFormBase. The constructor hands the base the toolbar,
 * grid columns, select, search fields, required right and row action; the handlers below add what
 * is particular to operators, namely the delete checks and the copy buffer. Adding and modifying
 * share the editor F_Admin_Add and differ in the mode passed to it. Delete and paste end in
 * openList, so the grid shows the change.
 */
#include "shell/admin/admin.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/rowstore.h"
#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "shell/admin/admin_add.h"
#include "forms/formregistry.h"
#include "shell/rolecatalogue.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_Admin* F_Admin = nullptr;
REGISTER_FORM(TF_Admin, F_Admin);

namespace {
// The operator code that btn_DeleClick refuses to delete.
const QString kBuiltinOperator = QStringLiteral("100001");
}  // namespace

TF_Admin::TF_Admin(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Admin"), QStringLiteral("操作员设置"), {980, 560}) {
    // Each entry names the button, its caption, the member that receives the pointer and the
    // action on a click.
    QHBoxLayout* bar = addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                                   {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                                   {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                                   {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                                   spacing(24)});
    // Made apart from the toolbar list, because it is placed after the search box at the end of
    // the bar.
    btn_Exit = makeTool(exitTool(nullptr));
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearch2Click(); });
    btnSearch2 = makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch2Click(); }});
    bar->addLayout(makeSearchBox(QStringLiteral("请输入操作员的相关信息进行查询："), tkey, btnSearch2), 1);
    bar->addSpacing(24);
    bar->addWidget(btn_Exit, 0, Qt::AlignBottom);

    cxGrid = addGrid({{QStringLiteral("a_sn"), QStringLiteral("编号"), 80},
                      {QStringLiteral("a_name"), QStringLiteral("用户名称"), 110},
                      {QStringLiteral("r_name"), QStringLiteral("所属角色"), 110},
                      {QStringLiteral("a_flag"), QStringLiteral("医生"), 50, {}, true},
                      {QStringLiteral("a_tele"), QStringLiteral("联系方式"), 110},
                      {QStringLiteral("a_sex"), QStringLiteral("性别"), 50},
                      {QStringLiteral("a_duty"), QStringLiteral("职务"), 90},
                      {QStringLiteral("de_name"), QStringLiteral("科室"), 90},
                      {QStringLiteral("a_ghf"), QStringLiteral("挂号费"), 70, QStringLiteral("0.00")},
                      {QStringLiteral("a_zreoje"), QStringLiteral("POS抹零金额"), 90, QStringLiteral("￥,0.00;￥-,0.00")},
                      {QStringLiteral("a_pos"), QStringLiteral("POS柜长"), 60, {}, true},
                      {QStringLiteral("a_jy"), QStringLiteral("停用"), 50, {}, true}},
                     QStringLiteral("a_sn"));
    // Comes after addGrid, as the columns must exist before they can be made read-only.
    setColumnsReadOnly();

    PopupMenu1 = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&V)"), &btnRAdd, [this] { btnRAddClick(); }},
                               {"btnRModi", QStringLiteral("修改(&W)"), &btnRModi, [this] { btnRModiClick(); }},
                               {"btnRDel", QStringLiteral("删除(&X)"), &btnRDel, [this] { btnRDelClick(); }},
                               separator(),
                               {"btnRCopy", QStringLiteral("复制操作员(&Y)"), &btnRCopy, [this] { btnRCopyClick(); }},
                               {"btnRPaste", QStringLiteral("粘贴操作员(&Z)"), &btnRPaste, [this] { btnRPasteClick(); }}});
    btnRPaste->setEnabled(false);
    // The paste item is set each time the menu is about to open, so it follows m_copyFlag.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TF_Admin::cxGridViewMouseUp);

    // The joins are inner joins: an operator whose de_sn or r_sn has no match in jxc_dept or
    // jxc_role does not appear in the list.
    setListSource(QStringLiteral("select a.*, d.de_name, r.r_name from jxc_admin a"
                                 " inner join jxc_dept d on d.de_sn=a.de_sn"
                                 " inner join jxc_role r on r.r_sn=a.r_sn order by a.id"));
    setListTable(QStringLiteral("jxc_admin"));
    setSearch(tkey, {QStringLiteral("a_name"), QStringLiteral("a_sn")});
    // The right is passed as a function, so it is looked up when the base calls it and not once
    // while the form is built.
    setOpenRight([] { return shell::HasRight(shell::kRightOperators); }, QStringLiteral("操作员设置！"));
    setF2Action([this] { btnSearch2Click(); });
    setRowAction([this] { cxGridViewCellDblClick(); });
}

// Drops an earlier copy, so nothing can be pasted until an operator is copied again.
void TF_Admin::onActivate() {
    m_copyFlag = false;
    btnRPaste->setEnabled(false);
}

void TF_Admin::btnSearch2Click() {
    if (!denied()) openList();
}

void TF_Admin::btn_AddClick() {
    if (!denied()) openEditor(F_Admin_Add, EditFormBase::Mode::Add);
}

void TF_Admin::btn_ModiClick() {
    if (listHasRows()) openEditor(F_Admin_Add, EditFormBase::Mode::Modify);
}

void TF_Admin::btn_DeleClick() {
    if (!listHasRows()) return;
    // Code and name are read before the delete, since both are still needed after the row is gone
    // from the table.
    const QString code = currentValue(QStringLiteral("a_sn"));
    const QString name = currentValue(QStringLiteral("a_name"));
    // Business is looked up by name, not by code. One row in either table is enough to block the
    // deletion; an empty result counts as none found.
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
        // both; the block ends it before the list is reopened.
        db::Transaction t(MainDb());
        ExecSQL(QStringLiteral("delete from jxc_admin where a_sn=?"), {code});
        // Codes are issued again from the highest one: a later operator must
        // not inherit the deleted one's warehouses.
        shell::AssignOperatorWarehouses(code, name, QStringList());
        t.commit();
    }
    openList();
}

// Keeps the values and not the row, so a paste still works after the cursor has moved. The flag
// stays set after a paste, so one copy can be pasted several times.
void TF_Admin::btnRCopyClick() {
    if (!listHasRows()) return;
    m_copyFlag = true;
    m_copyName = QStringLiteral("复制 ") + currentValue(QStringLiteral("a_name"));
    m_copyRole = currentValue(QStringLiteral("r_sn"));
    m_copyPwd = currentValue(QStringLiteral("a_pwd"));
    m_copyZreoje = currentValue(QStringLiteral("a_zreoje"));
    m_copyDept = currentValue(QStringLiteral("de_sn"));
}

void TF_Admin::btnRPasteClick() {
    if (denied() || !m_copyFlag) return;
    // The code also ends the name: "Li" pasted under code 100007 becomes "复制 Li100007", so pastes
    // under different codes get different names. A copied a_zreoje that is not a number is stored
    // as 0.0, and the flags and the fee start at 0 whatever the model had.
    const QString code = NextCode(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The copy takes the department of the operator copied and starts
    // enabled, so it is listed and offered at login like its model.
    const QVariant id = InsertRowValues(
        QStringLiteral("jxc_admin"),
        {{QStringLiteral("a_sn"), code}, {QStringLiteral("a_name"), m_copyName + code}, {QStringLiteral("r_sn"), m_copyRole},
         {QStringLiteral("a_pwd"), m_copyPwd}, {QStringLiteral("a_zreoje"), db::isNumber(m_copyZreoje) ? db::toNumber(m_copyZreoje) : 0.0},
         {QStringLiteral("de_sn"), m_copyDept}, {QStringLiteral("a_jy"), 0}, {QStringLiteral("a_jyt"), 0},
         {QStringLiteral("a_flag"), 0}, {QStringLiteral("a_pos"), 0}, {QStringLiteral("a_ghf"), 0},
         {QStringLiteral("a_sjgz"), QStringLiteral("")}, {QStringLiteral("a_gzsj"), QStringLiteral("")}, {QStringLiteral("a_dbsj"), QStringLiteral("")}});
    // The cursor is placed by the id that the insert returned, not by the operator code.
    openList(id);
}

#include "moc_admin.cpp"
