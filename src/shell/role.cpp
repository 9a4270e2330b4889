/*
 * Shows the rows of jxc_role in a grid and starts adding, changing and deleting them. Grid,
 * buttons and role editor share one query, Q_Role of the data module, so its current row decides
 * which role is meant. Showing the window checks the operator's role and opens the query;
 * finishing the dialog closes it. The editor learns its mode from the global CallerTag, set just
 * before it is shown.
 */
#include "shell/role.h"

#include "common/context.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/adminutil.h"
#include "shell/formregistry.h"
#include "shell/role_add.h"
#include "shell/rolecatalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Role* F_Role = nullptr;
SHELL_REGISTER_FORM(TF_Role, F_Role);

namespace {
db::Query* roleQuery() { return F_DataModule->Q_Role(); }
}  // namespace

TF_Role::TF_Role(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Role"));
    setWindowTitle(QStringLiteral("角色管理"));
    resize(560, 420);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    btn_Add = shell::MakeButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = shell::MakeButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = shell::MakeButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Exit = shell::MakeButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    bar->addWidget(btn_Add);
    bar->addWidget(btn_Modi);
    bar->addWidget(btn_Dele);
    bar->addStretch();
    bar->addWidget(btn_Exit);
    lay->addLayout(bar);

    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->addColumn(QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120);
    cxGrid->addColumn(QStringLiteral("r_name"), QStringLiteral("角色名称"), 300);
    cxGrid->column(QStringLiteral("r_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGrid->setFooterVisible(true);
    cxGrid->setColumnAutoWidth(true);
    lay->addWidget(cxGrid, 1);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Role::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Role::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Role::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Role::btn_ExitClick);
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { cxGridViewCellDblClick(); });
}

// Spontaneous show events come from the window system, such as a restore from minimised; they must
// not repeat the check and the select.
void TF_Role::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// In a QDialog accept() and reject() both end in done(), so the query is closed whichever way the
// dialog is left.
void TF_Role::done(int r) {
    FormClose();
    ui::BaseDialog::done(r);
}

// The right is checked anew at each showing, since another operator may have logged in by then.
void TF_Role::FormActivate() {
    // Roles are kept by the administrator role only.
    m_denied = CurrentRoleCode != shell::kBuiltinRoleCode;
    if (m_denied) {
        shell::ShowNoRight(QStringLiteral("角色管理！"));
        // Queued because this runs inside showEvent: the dialog finishes showing and is rejected
        // from the event loop. Until then m_denied keeps the handlers idle.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    cxGrid->setQuery(roleQuery());
    OpenQuery(roleQuery(), QStringLiteral("select * from jxc_role order by id"));
}

void TF_Role::FormClose() {
    // Also reached when access was denied and nothing was opened, hence the tests before
    // roleQuery() is used.
    if (F_DataModule && F_DataModule->isKnownQuery(QStringLiteral("Q_Role"))) roleQuery()->close();
}

QString TF_Role::footerText() const { return cxGrid->footerText(QStringLiteral("r_sn")); }

void TF_Role::btn_AddClick() {
    if (m_denied) return;
    CallerTag = QStringLiteral("add");
    ui::showModal(ui::ensureForm(F_Role_Add));
    // showModal returns when the editor is closed; clearing the tag keeps "add" from reaching a
    // form opened later.
    CallerTag.clear();
}

void TF_Role::btn_ModiClick() {
    if (m_denied) return;
    db::Query* q = roleQuery();
    if (!q->active() || q->isEmpty()) return;
    // Refused before the editor opens; the editor tests the same code again on OK.
    if (q->field(QStringLiteral("r_sn")).asString() == shell::kBuiltinRoleCode) {
        ui::Info(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    CallerTag = QStringLiteral("modi");
    ui::showModal(ui::ensureForm(F_Role_Add));
    CallerTag.clear();
}

void TF_Role::btn_DeleClick() {
    if (m_denied) return;
    db::Query* q = roleQuery();
    if (!q->active() || q->isEmpty()) return;
    const QString code = q->field(QStringLiteral("r_sn")).asString();
    // This test comes before the built-in one: if an operator holds "100001", the count is 1 and
    // the "in use" message appears, not the administrator one.
    if (ExecScalar(QStringLiteral("select count(*) from jxc_admin where r_sn=?"), {code}).toInt() > 0) {
        ui::Info(QStringLiteral("该角色已在使用，不能删除！"));
        return;
    }
    if (code == shell::kBuiltinRoleCode) {
        ui::Info(QStringLiteral("系统管理员不能删除！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除选中的角色吗？"))) return;
    q->remove();
}

void TF_Role::btn_ExitClick() { reject(); }

void TF_Role::cxGridViewCellDblClick() { btn_ModiClick(); }
