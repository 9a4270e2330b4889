/*
 * Lets the user edit one operator and stores it as a jxc_admin row plus membership entries in the
 * warehouse table jxc_ckxx. Most fields reach the row through the bindings set up in the
 * constructor, while the password and the warehouse ticks are only tracked there and written by
 * saveValue. Membership is held as two comma lists on each warehouse row, which the functions in
 * namespace shell read and rewrite. onActivate has to run before a row is loaded, and onLoaded
 * after it. saveValue then writes the row and the lists inside one transaction.
 */
#include "shell/admin/admin_add.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/rowstore.h"
#include "forms/combos.h"
#include "data/dbo.h"
#include "platform/ui/msgbox.h"
#include "shell/admin/admin.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "shell/rolecatalogue.h"
#include "services/core/password.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TF_Admin_Add* F_Admin_Add = nullptr;

namespace {

// Compared with the loaded a_sn, not with the row id. A match locks the role combo and the
// disabled box, and the bindings then leave those columns out of the write.
const QString kAddBuiltinOperator = QStringLiteral("100001");

// An amount of money, typed as it stands and read at the save.
ui::NumberEdit* currencyEdit(QWidget* parent, const QString& name) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, name, 2, 999.99);  // at most six characters
    e->setPrefix(QStringLiteral("￥"));
    return e;
}

}  // namespace

// ------------------------------------------------------------------ warehouses

namespace shell {

QStringList SplitCommaList(const QString& list) {
    // Only empty elements at the end are dropped: "a,b," gives a and b, while "a,,b," keeps the
    // gap in the middle. Names and codes are paired by position, so dropping an inner gap would
    // shift one list against the other.
    QStringList out = list.split(QLatin1Char(','));
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

QString JoinCommaList(const QStringList& items) {
    // The last element gets its comma too, so a and b become "a,b,", and an empty list becomes an
    // empty string. SplitCommaList removes that tail again.
    QString s;
    for (const QString& i : items) s += i + QLatin1Char(',');
    return s;
}

QStringList OperatorWarehouses(const QString& operatorCode) {
    QStringList codes;
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select ck_sn, ck_asn from jxc_ckxx order by id"), {});
    // The list is split and whole elements are compared, so code 1000 is not found in "10001,". A
    // plain substring search would match it.
    for (const auto& row : rs.rows)
        if (SplitCommaList(row.value(1).toString()).contains(operatorCode)) codes << row.value(0).toString();
    return codes;
}

void AssignOperatorWarehouses(const QString& operatorCode, const QString& operatorName,
                              const QStringList& warehouseCodes) {
    // One assignment can touch several warehouse rows, each with its own update, so they are
    // grouped in a transaction. saveValue calls this while its own transaction is already open.
    db::Transaction t(MainDb());
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select id, ck_sn, ck_aname, ck_asn from jxc_ckxx order by id"), {});
    for (const auto& row : rs.rows) {
        QStringList names = SplitCommaList(row.value(2).toString());
        QStringList codes = SplitCommaList(row.value(3).toString());
        const bool want = warehouseCodes.contains(row.value(1).toString());
        // Membership is decided by the code alone. With codes "7,8," and operator 8, at is 1, and
        // the name at index 1 is the one that belongs to it.
        const int at = int(codes.indexOf(operatorCode));
        if (want && at < 0) {
            // Both lists grow at the end together, so a new member has the same position in each
            // when the lists were of equal length.
            names << operatorName;
            codes << operatorCode;
        } else if (!want && at >= 0) {
            // Names and codes are kept in the same order; fall back to the
            // name when the lists have drifted apart.
            if (at < names.size() && names.at(at) == operatorName)
                names.removeAt(at);
            else
                names.removeOne(operatorName);
            codes.removeAt(at);
        } else {
            // The warehouse is already in the wanted state, so its row is not written. This also
            // means that the name of an existing member is not refreshed here;
            // RenameOperatorInWarehouses does that.
            continue;
        }
        MainDb()->exec(QStringLiteral("update jxc_ckxx set ck_aname=?, ck_asn=? where id=?"),
                       {JoinCommaList(names), JoinCommaList(codes), row.value(0)});
    }
    t.commit();
}

// Replaces names in place, so their positions still agree with ck_asn and that column needs no
// change. The match is by name only, which relies on operator names being unique, as the binding
// of tname demands.
void RenameOperatorInWarehouses(const QString& oldName, const QString& newName) {
    if (oldName == newName) return;
    db::Transaction t(MainDb());
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select id, ck_aname from jxc_ckxx order by id"), {});
    for (const auto& row : rs.rows) {
        QStringList names = SplitCommaList(row.value(1).toString());
        bool changed = false;
        for (QString& n : names)
            if (n == oldName) {
                n = newName;
                changed = true;
            }
        // Warehouses that do not list the old name are left unwritten.
        if (changed)
            MainDb()->exec(QStringLiteral("update jxc_ckxx set ck_aname=? where id=?"),
                           {JoinCommaList(names), row.value(0)});
    }
    t.commit();
}

}  // namespace shell

using shell::AssignOperatorWarehouses;
using shell::OperatorWarehouses;
using shell::RenameOperatorInWarehouses;

// ------------------------------------------------------------------ the form

TF_Admin_Add::TF_Admin_Add(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Admin_Add"), QStringLiteral("增加操作员"), QStringLiteral("修改操作员"),
                   QStringLiteral("jxc_admin"), QMargins(14, 14, 14, 12)) {
    auto* box = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);

    tname = forms::MakeLineEdit(box, QStringLiteral("tname"), 16);
    comRole = new QComboBox(box);
    comRole->setObjectName(QStringLiteral("comRole"));
    tpwd = forms::MakeLineEdit(box, QStringLiteral("tpwd"), passwords::kPasswordMaxLength);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd1 = forms::MakeLineEdit(box, QStringLiteral("tpwd1"), passwords::kPasswordMaxLength);
    tpwd1->setEchoMode(QLineEdit::Password);
    tzreoje = currencyEdit(box, QStringLiteral("tzreoje"));
    comSex = new QComboBox(box);
    comSex->setObjectName(QStringLiteral("comSex"));
    comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    tduty = forms::MakeLineEdit(box, QStringLiteral("tduty"), 32);
    ttele = forms::MakeLineEdit(box, QStringLiteral("ttele"), 32);
    comDept = new QComboBox(box);
    comDept->setObjectName(QStringLiteral("comDept"));
    btnDept = new QPushButton(QStringLiteral("…"), box);
    btnDept->setObjectName(QStringLiteral("btnDept"));
    btnDept->setToolTip(QStringLiteral("科室设置"));
    btnDept->setFixedWidth(32);
    btnDept->setAutoDefault(false);
    tghf = currencyEdit(box, QStringLiteral("tghf"));
    tnote = forms::MakeLineEdit(box, QStringLiteral("tnote"), 100);

    addField(g, 0, 0, QStringLiteral("用户名称："), tname);
    addField(g, 1, 0, QStringLiteral("所属角色："), comRole);
    addField(g, 2, 0, QStringLiteral("用户密码："), tpwd);
    addField(g, 3, 0, QStringLiteral("再次输入密码："), tpwd1);
    addField(g, 4, 0, QStringLiteral("抹零金额："), tzreoje);
    // The field blocks start in columns 0 and 3, so column 2 serves as the gap between them.
    g->setColumnMinimumWidth(2, 18);
    addField(g, 0, 3, QStringLiteral("人员性别："), comSex);
    addField(g, 1, 3, QStringLiteral("所任职务："), tduty);
    addField(g, 2, 3, QStringLiteral("联系电话："), ttele);
    auto* deptRow = new QHBoxLayout;
    deptRow->setSpacing(4);
    deptRow->addWidget(comDept, 1);
    deptRow->addWidget(btnDept);
    addField(g, 3, 3, QStringLiteral("科室名称："), comDept, deptRow);
    addField(g, 4, 3, QStringLiteral("挂号费："), tghf);
    addField(g, 5, 0, QStringLiteral("备        注："), tnote, nullptr, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    rootLayout()->addWidget(box);

    auto* flags = new QHBoxLayout;
    chkFlag = new QCheckBox(QStringLiteral("该操作员是医生"), this);
    chkFlag->setObjectName(QStringLiteral("chkFlag"));
    chkPos = new QCheckBox(QStringLiteral("POS柜长"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    chkJy = new QCheckBox(QStringLiteral("停用"), this);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    flags->addSpacing(6);
    flags->addWidget(chkFlag);
    flags->addSpacing(18);
    flags->addWidget(chkPos);
    flags->addSpacing(18);
    flags->addWidget(chkJy);
    flags->addStretch();
    rootLayout()->addLayout(flags);

    auto* ckBox = new QGroupBox(QStringLiteral("所属仓库"), this);
    auto* ckLay = new QVBoxLayout(ckBox);
    lstCk = new QListWidget(ckBox);
    lstCk->setObjectName(QStringLiteral("lstCk"));
    lstCk->setFlow(QListView::LeftToRight);
    lstCk->setWrapping(true);
    lstCk->setResizeMode(QListView::Adjust);
    lstCk->setSpacing(4);
    lstCk->setFixedHeight(72);
    ckLay->addWidget(lstCk);
    rootLayout()->addWidget(ckBox);

    addOkCancelRow();
    resize(620, sizeHint().height());

    connect(btnDept, &QPushButton::clicked, this, &TF_Admin_Add::btnDeptClick);

    // What the editor keeps, and how.
    using forms::FieldKind;
    // The lambda reads m_code through this when it is called. The bindings are made once, in the
    // constructor, yet the answer follows whichever operator is loaded at that moment.
    auto changeable = [this] { return !isModi() || m_code != kAddBuiltinOperator; };  // the built-in keeps its role
    forms::Binding& b = binding();
    b.bind(tname, QStringLiteral("a_name"), FieldKind::Name)
        .required(QStringLiteral("用户名称必须填写！"))
        .unique(QStringLiteral("用户名称不能重复！"));
    b.bind(comRole, QStringLiteral("r_sn"), FieldKind::Code).writeWhen(changeable);
    // The password is tracked without a column, because the stored form differs from what is
    // typed. saveValue supplies a_pwd itself, and only when there is something to write.
    b.track(tpwd, [this] { return tpwd->text(); })
        .check([this] { return tpwd->text().trimmed() == tpwd1->text().trimmed(); }, QStringLiteral("两次密码输入不一致！"));
    b.bind(tzreoje, QStringLiteral("a_zreoje"), FieldKind::Number);
    b.bind(comSex, QStringLiteral("a_sex"), FieldKind::ComboText);
    b.bind(tduty, QStringLiteral("a_duty"), FieldKind::Name);
    b.bind(ttele, QStringLiteral("a_tele"), FieldKind::Name);
    b.bind(tnote, QStringLiteral("a_note"), FieldKind::Name);
    // Setting a code goes through fillDepartments, which rereads jxc_dept before it selects, so
    // the combo holds current entries. Reading gives an empty code when nothing is selected.
    b.bind(comDept, QStringLiteral("de_sn"), FieldKind::Code).access(
        [this] { return comDept->currentIndex() >= 0 ? GetComboItemCode(comDept, comDept->currentIndex()) : QString(); },
        [this](const QVariant& code) { fillDepartments(code.toString()); });
    b.bind(tghf, QStringLiteral("a_ghf"), FieldKind::Number);
    b.bind(chkFlag, QStringLiteral("a_flag"), FieldKind::Bit);
    b.bind(chkPos, QStringLiteral("a_pos"), FieldKind::Bit);
    // Disabled in both columns; a new operator cannot start disabled.
    auto disabling = [this, changeable] { return isModi() && changeable(); };
    b.bind(chkJy, QStringLiteral("a_jy"), FieldKind::Bit).writeWhen(disabling);
    b.bind(chkJy, QStringLiteral("a_jyt"), FieldKind::Bit).writeWhen(disabling);
    // The ticks belong to jxc_ckxx and not to the operator's row, so they are tracked here without
    // a column and passed to AssignOperatorWarehouses by saveValue.
    b.track(lstCk, [this] { return checkedWarehouses(); });
}

// Refills the combo and selects by code, as an old index may mean another department after the
// refill. An empty or unknown code gives at = -1 and falls back to the first entry; with no
// departments at all the index stays -1.
void TF_Admin_Add::fillDepartments(const QString& keepCode) {
    FillCodedCombo(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                   QStringLiteral("id"));
    const int at = keepCode.isEmpty() ? -1 : FindComboItemByCode(comDept, keepCode);
    comDept->setCurrentIndex(at >= 0 ? at : (comDept->count() ? 0 : -1));
}

void TF_Admin_Add::fillWarehouses() {
    lstCk->clear();
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select ck_sn, ck_name from jxc_ckxx order by id"), {});
    for (const auto& row : rs.rows) {
        auto* it = new QListWidgetItem(row.value(1).toString(), lstCk);
        // The item shows the name, so the code travels in UserRole. setCheckedWarehouses and
        // checkedWarehouses work on these codes.
        it->setData(Qt::UserRole, row.value(0).toString());
        // ItemIsSelectable is left out, so a warehouse can be ticked but not highlighted as a
        // selection.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so it must be set even
        // when unticked.
        it->setCheckState(Qt::Unchecked);
    }
}

void TF_Admin_Add::setCheckedWarehouses(const QStringList& codes) {
    for (int i = 0; i < lstCk->count(); ++i) {
        QListWidgetItem* it = lstCk->item(i);
        it->setCheckState(codes.contains(it->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TF_Admin_Add::checkedWarehouses() const {
    QStringList codes;
    for (int i = 0; i < lstCk->count(); ++i)
        if (lstCk->item(i)->checkState() == Qt::Checked) codes << lstCk->item(i)->data(Qt::UserRole).toString();
    return codes;
}

// Prepares the form for the next operator. The combos and the warehouse list must be filled before
// onLoaded and the bindings select in them, and m_code and m_oldName are emptied so that an add
// does not carry over values from an earlier edit.
void TF_Admin_Add::onActivate() {
    FillCodedCombo(comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"), QStringLiteral("r_sn"),
                   QStringLiteral("id"));
    fillDepartments({});
    fillWarehouses();
    m_code.clear();
    m_oldName.clear();
    tpwd->clear();
    tpwd1->clear();
}

void TF_Admin_Add::onLoaded() {
    if (!isModi()) {
        chkJy->setEnabled(false);  // a new operator cannot start disabled
        // Set explicitly because an earlier edit of the built-in operator leaves the combo
        // disabled.
        comRole->setEnabled(true);
        // A new operator starts in the default warehouse.
        setCheckedWarehouses(
            {ExecScalar(QStringLiteral("select ck_sn from jxc_ckxx where ck_default=1 order by id limit 1"))});
    } else {
        m_code = RowText(loadedRow(), QStringLiteral("a_sn"));
        // Kept because tname may be edited, and the warehouse lists can only be searched by the
        // name they still hold.
        m_oldName = RowText(loadedRow(), QStringLiteral("a_name"));
        // One box stands for two columns, and either of them ticks it: a_jy 0 with a_jyt 1 shows
        // as disabled. Both columns are bound to the box for writing.
        chkJy->setChecked(RowText(loadedRow(), QStringLiteral("a_jy")) == QLatin1String("1") ||
                          RowText(loadedRow(), QStringLiteral("a_jyt")) == QLatin1String("1"));
        // The built-in operator keeps its role and is never disabled.
        const bool builtin = m_code == kAddBuiltinOperator;
        comRole->setEnabled(!builtin);
        chkJy->setEnabled(!builtin);
        setCheckedWarehouses(OperatorWarehouses(m_code));
    }
    tname->setFocus();
}

// Checks the right first, then the binding rules, and writes nothing unless both pass. On false
// the password fields keep their text, so the user can correct the input and try again.
bool TF_Admin_Add::saveValue() {
    if (!requireRight(shell::HasRight(shell::kRightOperators), QStringLiteral("操作员设置！")) || !checkBinding())
        return false;
    // A modify without a key has no row to address, so it stops before the transaction is opened.
    if (isModi() && key().toString().isEmpty()) return false;
    const QString name = SanitizeName(tname->text().trimmed());
    const QString typed = tpwd->text();
    QVariant id;
    QString code = m_code;
    {
        // The inner block ends the transaction's scope before CheckpointMainDb and finishSave run.
        // That is why id and code are declared outside it.
        db::Transaction t(MainDb());
        // The new code is drawn in the same transaction that inserts it. A modify keeps m_code.
        if (!isModi()) code = NextCode(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
        // Values for a new row that the bindings do not deliver. a_jy and a_jyt are bound, but
        // their write condition is false for an add, so their 0 has to come from here.
        const ColumnValues onInsert{{QStringLiteral("a_sn"), code},
                                    {QStringLiteral("a_pwd"), passwords::StoredPasswordForm(typed)},
                                    {QStringLiteral("a_jy"), 0},
                                    {QStringLiteral("a_jyt"), 0},
                                    {QStringLiteral("a_sjgz"), QStringLiteral("")},
                                    {QStringLiteral("a_gzsj"), QStringLiteral("")},
                                    {QStringLiteral("a_dbsj"), QStringLiteral("")}};
        // An empty password field keeps the stored password.
        ColumnValues onUpdate;
        if (!typed.trimmed().isEmpty()) onUpdate.push_back({QStringLiteral("a_pwd"), passwords::StoredPasswordForm(typed)});
        id = storeBinding(onInsert, onUpdate);
        // The rename must come before the assignment. AssignOperatorWarehouses skips warehouses
        // where the operator is already a member, so the old name would stay there, and its
        // removal by position expects to find the new name.
        if (isModi() && name != m_oldName) RenameOperatorInWarehouses(m_oldName, name);
        AssignOperatorWarehouses(code, name, checkedWarehouses());
        t.commit();
    }
    // Runs after the commit and only when a password was written, that is for a new operator or a
    // password field that is not blank. Other edits skip it.
    if (!isModi() || !typed.trimmed().isEmpty()) CheckpointMainDb();
    tpwd->clear();
    tpwd1->clear();
    finishSave(id);
    return true;
}

void TF_Admin_Add::btnCancelClick() {
    // The passwords are emptied on this way out as well as after a save, so the typed text does
    // not stay in the hidden form.
    tpwd->clear();
    tpwd1->clear();
    reject();
}

void TF_Admin_Add::btnDeptClick() {
    // Remembered as a code, because the index loses its meaning once the list is refilled.
    const QString keep = comDept->currentIndex() >= 0 ? GetComboItemCode(comDept, comDept->currentIndex()) : QString();
    comDept->setCurrentIndex(-1);
    QVariant chosen;
    forms::OpenForm(QStringLiteral("TF_Dept"), QStringLiteral("部门管理"), {}, forms::FormArgs{QStringLiteral("admin_add")},
                    &chosen);
    // The department list may have changed while it was open; the
    // department picked there ("确定") is selected by its name, the first
    // of two that share it.
    fillDepartments(keep);
    // When chosen is empty, or its name is not in the list, the selection made by
    // fillDepartments(keep) stands.
    if (!chosen.toString().isEmpty()) {
        const int at = comDept->findText(chosen.toString());
        if (at >= 0) comDept->setCurrentIndex(at);
    }
}

#include "moc_admin_add.cpp"
