/*
 * Lists the roles and starts adding, modifying and deleting them. Add and modify both open
 * F_Role_Add, in different modes, while delete works directly on the list's query after its own
 * checks. The open right is tied to the current operator's role code.
 */
#include "shell/admin/role.h"

#include "services/core/context.h"
#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "forms/formregistry.h"
#include "shell/admin/role_add.h"
#include "shell/rolecatalogue.h"

TF_Role* F_Role = nullptr;
REGISTER_FORM(TF_Role, F_Role);

TF_Role::TF_Role(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_Role"), QStringLiteral("角色管理"), {560, 420}) {
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                stretch(),
                exitTool(&btn_Exit)});
    cxGrid = addGrid({{QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120},
                      {QStringLiteral("r_name"), QStringLiteral("角色名称"), 300}},
                     QStringLiteral("r_sn"));
    setListSource(QStringLiteral("select * from jxc_role order by id"));
    setListTable(QStringLiteral("jxc_role"));
    // Roles are kept by the administrator role only.
    setOpenRight([] { return CurrentRoleCode == shell::kBuiltinRoleCode; }, QStringLiteral("角色管理！"));
    setF2Action([this] { btn_AddClick(); });
    // The double click ends in btn_ModiClick, so it meets the same check for the built-in role as
    // the button.
    setRowAction([this] { cxGridViewCellDblClick(); });
}

void TF_Role::btn_AddClick() {
    if (!denied()) openEditor(F_Role_Add, EditFormBase::Mode::Add);
}

void TF_Role::btn_ModiClick() {
    if (!listHasRows()) return;
    if (currentValue(QStringLiteral("r_sn")) == shell::kBuiltinRoleCode) {
        ui::Info(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    openEditor(F_Role_Add, EditFormBase::Mode::Modify);
}

void TF_Role::btn_DeleClick() {
    if (!listHasRows()) return;
    const QString code = currentValue(QStringLiteral("r_sn"));
    // Operators refer to a role by its code, so a deletion would leave them with a role that no
    // longer exists. This count comes first, so a built-in role in use gets the "in use" message.
    if (ExecScalar(QStringLiteral("select count(*) from jxc_admin where r_sn=?"), {code}).toInt() > 0) {
        ui::Info(QStringLiteral("该角色已在使用，不能删除！"));
        return;
    }
    if (code == shell::kBuiltinRoleCode) {
        ui::Info(QStringLiteral("系统管理员不能删除！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除选中的角色吗？"))) return;
    // Removes the current row of the list, the one whose code was read and checked above.
    listQuery()->remove();
}

#include "moc_role.cpp"
