/*
 * Edits the name and rights of one role and writes them to Q_Role, as a new row or over the
 * current one. Each activation empties the fields and rebuilds the tree from the permission
 * catalogue; modify mode then fills it from the row. OK reads the tree back as one '0'/'1' string
 * per module and stores each in the column named by the module's key. Tree groups and catalogue
 * modules share one index, so groups must be added in catalogue order.
 */
#include "shell/role_add.h"

#include "services/codes.h"
#include "services/context.h"
#include "services/lookups.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "shell/rolecatalogue.h"
#include "shell/rolechecktree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Role_Add* F_Role_Add = nullptr;

namespace {
db::Query* roleQuery() { return F_DataModule->Q_Role(); }
const QString kNameTaken = QStringLiteral("角色名称已经存在，请重新输入！");
}  // namespace

TF_Role_Add::TF_Role_Add(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Role_Add"), QStringLiteral("增加角色"), QStringLiteral("修改角色"),
                   QStringLiteral("modi")) {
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
}

// Clearing comes first because this runs at each opening and would otherwise add the groups a
// second time. Group 0 takes the column of modules[0], "cggl", and so on.
void TF_Role_Add::setChkTree() {
    chkTree->clearTree();
    const auto& modules = shell::PermissionModules();
    for (const auto& m : modules) chkTree->addGroup(m.caption, m.items);
    if (isModi()) {
        db::Query* q = roleQuery();
        tname->setText(q->field(QStringLiteral("r_name")).asString());
        for (int g = 0; g < modules.size(); ++g) chkTree->setGroupBits(g, q->field(modules[g].key).asString());
    }
    chkTree->expandAll();
    chkTree->scrollToTop();
}

// The order matters: setChkTree loads the stored name in modify mode, so tname must be cleared
// before it, and the tree needs its items before they can be ticked.
void TF_Role_Add::onActivate() {
    tname->clear();
    chkSele->setChecked(false);
    setChkTree();
    if (!isModi()) {
        // A new role starts with every right.
        chkSele->setChecked(true);
        // setChecked does not emit clicked, so chkSeleClick does not run and the tree has to be
        // ticked here.
        chkTree->setAllChecked(true);
    }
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
    if (!requireRight(CurrentRoleCode == shell::kBuiltinRoleCode, QStringLiteral("角色管理！")) ||
        !requireText(tname, QStringLiteral("角色名称必须填写！")))
        return;
    const QStringList rights = rightsStrings();
    // Cleaned before the duplicate search, so that the text compared is the text stored.
    const QString name = SanitizeName(tname->text().trimmed());
    const auto& modules = shell::PermissionModules();
    db::Query* q = roleQuery();

    if (!isModi()) {
        if (!requireNone(QStringLiteral("select id from jxc_role where r_name=?"), {name}, tname, kNameTaken)) return;
        // Appending needs an open query, and the role list may not have opened it.
        if (!q->active()) OpenQuery(q, QStringLiteral("select * from jxc_role order by id"));
        const QString code = NextCode(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
        q->append();
        q->setField(QStringLiteral("r_sn"), code);
        q->setField(QStringLiteral("r_name"), name);
        // value(g) gives an empty string for an index past the end, where operator[] would assert.
        for (int g = 0; g < modules.size(); ++g) q->setField(modules[g].key, rights.value(g));
        q->post();
    } else {
        // Without a current row there is nothing to modify. The name search below leaves out the
        // row's own id, so saving a role under its unchanged name is accepted.
        if (!q->active() || q->isEmpty()) return;
        // The built-in role is never rewritten (its strings are longer than the tree).
        if (!check(q->field(QStringLiteral("r_sn")).asString() != shell::kBuiltinRoleCode, nullptr,
                   QStringLiteral("系统管理员不能修改！")) ||
            !requireNone(QStringLiteral("select id from jxc_role where r_name=? and id<>?"),
                         {name, q->field(QStringLiteral("id")).asString()}, tname, kNameTaken))
            return;
        q->edit();
        q->setField(QStringLiteral("r_name"), name);
        for (int g = 0; g < modules.size(); ++g) q->setField(modules[g].key, rights.value(g));
        q->post();
    }
    // Reached only after a post; every refusal above returns early and leaves the dialog open with
    // the entries kept.
    accept();
}
