/*
 * Edits one role, its name and its rights, as a row of jxc_role. The constructor binds the name
 * box and one rights string per module, so loading and saving go through the form's binding.
 * onActivate empties the form and rebuilds the tree. onLoaded then sets the starting ticks of a
 * new role. btnOKClick checks the right and the binding before it stores the row in a transaction.
 * A module's position in shell::PermissionModules() is also its group index in the tree, and the
 * binding relies on that.
 */
#include "shell/admin/role_add.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"
#include "data/dbo.h"
#include "shell/rolecatalogue.h"
#include "shell/admin/rolechecktree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Role_Add* F_Role_Add = nullptr;

namespace {
const QString kNameTaken = QStringLiteral("角色名称已经存在，请重新输入！");
}  // namespace

TF_Role_Add::TF_Role_Add(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Role_Add"), QStringLiteral("增加角色"), QStringLiteral("修改角色"),
                   QStringLiteral("jxc_role")) {
    resize(440, 620);
    QVBoxLayout* lay = rootLayout();

    GroupBox1 = new QGroupBox(QStringLiteral("角色信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QHBoxLayout(GroupBox1);
    auto* l1 = new QLabel(QStringLiteral("角色名称："), GroupBox1);
    tname = forms::MakeLineEdit(GroupBox1, QStringLiteral("tname"), 32);
    l1->setBuddy(tname);
    g1->addWidget(l1);
    g1->addWidget(tname, 1);
    lay->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("操作权限"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    chkTree = new shell::CheckTree(GroupBox2);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    g2->addWidget(chkTree, 1);
    chkSele = new QCheckBox(QStringLiteral("全选"), GroupBox2);
    chkSele->setObjectName(QStringLiteral("chkSele"));
    g2->addWidget(chkSele);
    lay->addWidget(GroupBox2, 1);

    addOkCancelRow();
    // A click of the user (not a change made in code) ticks or unticks everything.
    connect(chkSele, &QCheckBox::clicked, this, [this](bool) { chkSeleClick(); });

    // The name, and one rights string per module from its group of the tree.
    forms::Binding& b = binding();
    b.bind(tname, QStringLiteral("r_name"), forms::FieldKind::Name)
        .required(QStringLiteral("角色名称必须填写！"))
        // The built-in role is never rewritten (its strings are longer than the tree).
        .check([this] { return !isModi() || RowText(loadedRow(), QStringLiteral("r_sn")) != shell::kBuiltinRoleCode; },
               QStringLiteral("系统管理员不能修改！"))
        .unique(kNameTaken);
    const auto& modules = shell::PermissionModules();
    // The lambdas take g by value because they run long after this loop has ended. They read and
    // write group g of the tree, which setChkTree fills from the same module list in the same
    // order.
    for (int g = 0; g < modules.size(); ++g)
        b.bind(chkTree, modules[g].key, forms::FieldKind::Custom)
            .access([this, g] { return chkTree->groupBits(g); },
                    [this, g](const QVariant& bits) { chkTree->setGroupBits(g, bits.toString()); });
}

// Clears first, because addGroup appends: a second call without it would double the groups and
// leave new ones at indices no binding refers to.
void TF_Role_Add::setChkTree() {
    chkTree->clearTree();
    for (const auto& m : shell::PermissionModules()) chkTree->addGroup(m.caption, m.items);
}

// The groups have to exist before rights are put into them, since setGroupBits on a group that is
// not there changes nothing.
void TF_Role_Add::onActivate() {
    tname->clear();
    chkSele->setChecked(false);
    setChkTree();
}

void TF_Role_Add::onLoaded() {
    if (!isModi()) {
        // A new role starts with every right.
        chkSele->setChecked(true);
        // setChecked does not emit clicked, so chkSeleClick does not run and the tree has to be
        // ticked here as well.
        chkTree->setAllChecked(true);
    }
    chkTree->expandAll();
    chkTree->scrollToTop();
    tname->setFocus();
}

void TF_Role_Add::chkSeleClick() { chkTree->setAllChecked(chkSele->isChecked()); }

QStringList TF_Role_Add::rightsStrings() const {
    QStringList out;
    for (int g = 0; g < chkTree->groupCount(); ++g) out << chkTree->groupBits(g);
    return out;
}

void TF_Role_Add::btnOKClick() {
    // Roles are kept by the administrator role only.
    if (!requireRight(CurrentRoleCode == shell::kBuiltinRoleCode, QStringLiteral("角色管理！")) || !checkBinding())
        return;
    QVariant id;
    {
        db::Transaction t(MainDb());
        // The new r_sn is drawn inside the transaction that stores the row, so both belong to one
        // commit. finishSave comes after the block, when the row is committed.
        id = storeBinding({{QStringLiteral("r_sn"), NextCode(QStringLiteral("jxc_role"), QStringLiteral("r_sn"))}});
        t.commit();
    }
    finishSave(id);
}

#include "moc_role_add.cpp"
