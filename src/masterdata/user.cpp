/*
 * Keeps the staff register in table jxc_user and offers its employees to document forms. The
 * register list, the handler picker and their searches all read through employees(), which adds
 * the warehouse restriction, so a new condition or query belongs there. Adding and changing from
 * either list opens the same two dialogs, whose fields, checks and saving live in EmployeeEditor.
 * In the register the search box and the search dialog's criteria replace one another. The picker
 * offers only employees who are not disabled, and RefillHandlerCombo loads a document's handler
 * list by the business-area flag that fits the document's tag.
 */
#include "masterdata/user.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partyforms.h"
#include "platform/db/condition.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"
#include "services/masterdata/staff.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// These start as null, so a form may not exist yet when another one needs it. btnFindClick
// therefore goes through ui::ensureForm before it calls the search dialog.
TF_User* F_User = nullptr;
TF_User_Add* F_User_Add = nullptr;
TF_User_Modi* F_User_Modi = nullptr;
TF_User_Search* F_User_Search = nullptr;
TF_User2* F_User2 = nullptr;
REGISTER_FORM(TF_User, F_User);
REGISTER_FORM(TF_User_Add, F_User_Add);
REGISTER_FORM(TF_User_Modi, F_User_Modi);
REGISTER_FORM(TF_User_Search, F_User_Search);
REGISTER_FORM(TF_User2, F_User2);

namespace {

// Shared by the register and the picker, so a change here alters what the search box finds in
// both.
const QStringList kSearchColumns{QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                                 QStringLiteral("u_tele"), QStringLiteral("u_address")};

// Takes both 1 and -1 as set. Anything else, including the empty text of a missing value, counts
// as not set.
bool flagOn(const QString& v) { return v == QLatin1String("1") || v == QLatin1String("-1"); }

// The employees a list shows, warehouse-scoped; `where` adds conditions.
ListFormBase::ListSource employees(const QString& where = {}) {
    // The conditions are joined with "and", so a `where` that contains "or" must bring its own
    // brackets. Only the values of the warehouse restriction are in src.params. A caller whose
    // `where` has placeholders must put its own values in front of them, because its text comes
    // first in the statement.
    ListFormBase::ListSource src;
    QStringList conds;
    if (!where.isEmpty()) conds << where;
    const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), src.params);
    if (!scope.isEmpty()) conds << scope;
    src.sql = QStringLiteral("select * from jxc_user");
    // Without a condition the word "where" must be left out as well. With "coalesce(u_jy,0)=0" and
    // no restriction the statement becomes "select * from jxc_user where coalesce(u_jy,0)=0 order
    // by id".
    if (!conds.isEmpty()) src.sql += QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    src.sql += QStringLiteral(" order by id");
    return src;
}

}  // namespace

// ------------------------------------------------------------------ TF_User

TF_User::TF_User(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_User"), QStringLiteral("员工信息"), {960, 580}) {
    // Confirming the search field, the button beside it and F2 all lead to searchKeys(), so the
    // three cannot drift apart.
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchKeys(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { searchKeys(); }});
    auto* strip = new QHBoxLayout;
    strip->addLayout(makeSearchBox(QStringLiteral("请输入员工的相关信息进行查询："), tkey, btnSearch), 1);
    auto* hint = new QLabel(QStringLiteral("(被“禁用”的员工，做业务时将不再显示)"), this);
    hint->setProperty("role", QStringLiteral("hint"));
    strip->addWidget(hint, 0, Qt::AlignBottom);
    rootLayout()->addLayout(strip);
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnFind", QStringLiteral("查找"), &btnFind, [this] { btnFindClick(); }},
                {"btnAll", QStringLiteral("全部"), &btnAll, [this] { btnAllClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { printList(QStringLiteral("员工信息")); }},
                stretch(),
                exitTool(&btnExit)});
    addGrid({{QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90},
             {QStringLiteral("u_duty"), QStringLiteral("所任职务"), 90},
             {QStringLiteral("u_tc"), QStringLiteral("提成比例"), 70, QStringLiteral("0.00%")},
             {QStringLiteral("u_tctxt"), QStringLiteral("提成方式"), 90},
             {QStringLiteral("u_zdlr"), QStringLiteral("最低提成毛利"), 90, QStringLiteral("0")},
             {QStringLiteral("u_tele"), QStringLiteral("联系电话"), 110},
             {QStringLiteral("u_address"), QStringLiteral("联系地址"), 160},
             {QStringLiteral("u_jy"), QStringLiteral("禁用"), 45, {}, true},
             {QStringLiteral("u_note"), QStringLiteral("备注"), 140},
             {QStringLiteral("ck_name"), QStringLiteral("所属仓库"), 90}});
    grid()->column(QStringLiteral("u_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'合计人数：'0"));
    setColumnsReadOnly();
    // The context menu repeats the toolbar's commands through the same methods. btnForbid gets no
    // action here because it needs the new tick state, which the connection below passes on.
    PopupMenu1 = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&T)"), nullptr, [this] { btnAddClick(); }},
                               {"btnRModi", QStringLiteral("修改(&U)"), nullptr, [this] { btnModiClick(); }},
                               {"btnRDel", QStringLiteral("删除(&V)"), nullptr, [this] { btnDelClick(); }},
                               {"btnForbid", QStringLiteral("禁用(&W)"), &btnForbid, {}},
                               separator(),
                               {"btnRFind", QStringLiteral("查找(&X)"), nullptr, [this] { btnFindClick(); }},
                               {"btnRAll", QStringLiteral("全部(&Y)"), nullptr, [this] { btnAllClick(); }},
                               {"btnRPrint", QStringLiteral("打印(&Z)"), nullptr,
                                [this] { printList(QStringLiteral("员工信息")); }},
                               separator(),
                               layoutItem()});
    btnForbid->setCheckable(true);
    // Uses triggered, which Qt sends for the user's click but not for setChecked(). Setting the
    // tick when the menu opens therefore does not write to the employee; with toggled it would.
    connect(btnForbid, &QAction::triggered, this, [this](bool on) { btnForbidClick(on); });
    // The menu is built once, so the tick and the enabled state have to be taken from the current
    // row each time it opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        btnForbid->setChecked(flagOn(currentValue(QStringLiteral("u_jy"))));
        btnForbid->setEnabled(listHasRows());
    });
    setListTable(QStringLiteral("jxc_user"));
    setSearch(tkey, kSearchColumns);
    setF2Action([this] { searchKeys(); });
    setRowAction([this] { btnModiClick(); });
    setLayoutName(QStringLiteral("F_User"));
}

// Each activation starts unfiltered: neither the dialog's criteria nor the typed text survive from
// the last visit. The warehouse column shows only while cs_shtc is on, which is read again here
// because the form outlives a change of it.
void TF_User::onActivate() {
    m_criteria = {};
    tkey->clear();
    grid()->column(QStringLiteral("ck_name"))->setVisible(IsTrue(cs_shtc));
}

// Builds the statement anew from m_criteria at each call, so the methods that change the filter
// only set that member and reopen the list.
ListFormBase::ListSource TF_User::listSource() const {
    if (m_criteria.empty()) return employees();
    // The search dialog: a row is shown when any filled criterion holds.
    QVariantList p;
    // Cannot stay empty below: the early return has dealt with criteria that are all empty, so at
    // least one add() contributes and the brackets are never left without content.
    QStringList any;
    auto add = [&](const QString& column, const QString& text) {
        if (!text.isEmpty()) any << db::conditionSql(column, {column, QStringLiteral("contains"), text}, p);
    };
    add(QStringLiteral("u_name"), m_criteria.name);
    // The name criterion is tried on the quick code too, so a text typed as a name also finds an
    // employee by u_jm.
    add(QStringLiteral("u_jm"), m_criteria.name);
    add(QStringLiteral("u_duty"), m_criteria.duty);
    add(QStringLiteral("u_tele"), m_criteria.telephone);
    add(QStringLiteral("u_address"), m_criteria.address);
    // The brackets keep the alternatives together. Without them "a or b and scope" would be read
    // as "a or (b and scope)", and rows matching a would escape the warehouse restriction.
    ListSource src = employees(QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    // Values are bound by position. The criteria stand before the warehouse restriction in the
    // statement, so their values have to come first.
    src.params = p + src.params;
    return src;
}

// Drops the dialog's criteria before reopening, otherwise the text in the search box would only
// search within the last dialog result.
void TF_User::searchKeys() {
    if (denied()) return;
    m_criteria = {};
    reopen();
}

// The counterpart of searchKeys(): the search box is emptied so that an old text there does not
// narrow the dialog's result. Criteria that are all empty bring back the full list.
void TF_User::filterData(const EmployeeCriteria& c) {
    tkey->clear();
    m_criteria = c;
    reopen();
}

void TF_User::btnAddClick() {
    if (!denied()) openEditor(F_User_Add, EditFormBase::Mode::Add);
}

void TF_User::btnModiClick() {
    if (listHasRows()) openEditor(F_User_Modi, EditFormBase::Mode::Modify);
}

// The checks run before anything is deleted, and failing them leaves the list untouched. Once the
// deletion has been tried, the list is read again even after an error, so it shows what the table
// really holds.
void TF_User::btnDelClick() {
    if (!listHasRows()) return;
    const QString code = currentValue(QStringLiteral("u_sn"));
    if (!PassChecks(DeleteEmployeeChecks(code))) return;
    const Outcome o = DeleteEmployee(code);
    if (!o.ok()) ShowOutcome(o);
    reopen();
}

// `disabled` is the state the menu item has just taken on. The list is reread after a failure too,
// so the row shows the stored value and not the one asked for, and the current row is kept for
// further work.
void TF_User::btnForbidClick(bool disabled) {
    if (!listHasRows()) return;
    const Outcome o = SetEmployeeDisabled(currentValue(QStringLiteral("u_sn")), disabled);
    if (!o.ok()) ShowOutcome(o);
    reopenKeepingCurrent();
}

// Leaving the dialog gives no criteria, and the list then keeps the filter it had.
void TF_User::btnFindClick() {
    if (denied()) return;
    if (const std::optional<EmployeeCriteria> c = ui::ensureForm(F_User_Search)->ask()) filterData(*c);
}

// Emptying the box first turns the ordinary search into a search for everything; searchKeys() also
// drops the dialog's criteria.
void TF_User::btnAllClick() {
    tkey->clear();
    searchKeys();
}

// ----------------------------------------------------------- the dialogs

EmployeeEditor::EmployeeEditor(QWidget* parent, const QString& objectName, const QString& addTitle,
                               const QString& modiTitle)
    : EditFormBase(parent, objectName, addTitle, modiTitle, QStringLiteral("jxc_user")) {
    // Lays out the fields first and binds them to their columns afterwards, since binding needs
    // the finished controls. A new field needs both parts: one that is only laid out would be
    // neither loaded nor saved.
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 16);
    tduty = forms::MakeLineEdit(this, QStringLiteral("tduty"), 16);
    addField(g, 0, 0, QStringLiteral("员工姓名："), tname);
    addField(g, 0, 2, QStringLiteral("所任职务："), tduty);
    ttc = forms::MakeNumberEdit(this, QStringLiteral("ttc"), 2, 100);
    auto* rate = new QHBoxLayout;
    rate->addWidget(ttc);
    rate->addWidget(new QLabel(QStringLiteral("%"), this));
    rate->addWidget(new QLabel(QStringLiteral("(例如,输入5表示提成5%)"), this));
    addField(g, 1, 0, QStringLiteral("提成比例："), ttc, rate, 3);
    comTcfs = new QComboBox(this);
    comTcfs->setObjectName(QStringLiteral("comTcfs"));
    // The order of the two entries is part of the stored data: u_tcfs keeps the index, 0 for sales
    // amount and 1 for gross profit, and the threshold code compares with 1. Add new entries at
    // the end.
    comTcfs->addItems({QStringLiteral("按销售额提成"), QStringLiteral("按毛利提成")});
    tzdlr = forms::MakeNumberEdit(this, QStringLiteral("tzdlr"), 0, 99999);
    auto* basis = new QHBoxLayout;
    basis->addWidget(comTcfs);
    basis->addSpacing(12);
    auto* threshold = new QLabel(QStringLiteral("单个商品毛利超过："), this);
    threshold->setBuddy(tzdlr);
    basis->addWidget(threshold);
    basis->addWidget(tzdlr);
    basis->addWidget(new QLabel(QStringLiteral("元开始提成"), this));
    basis->addStretch(1);
    addField(g, 2, 0, QStringLiteral("提成方式："), comTcfs, basis, 3);
    // The threshold can be typed only for commission on gross profit. The signal comes only when
    // the index really changes, so onLoaded() sets the same state once more.
    connect(comTcfs, &QComboBox::currentIndexChanged, this, [this](int i) { tzdlr->setEnabled(i == 1); });
    ttele = forms::MakeLineEdit(this, QStringLiteral("ttele"), 32);
    addField(g, 3, 0, QStringLiteral("联系电话："), ttele);
    taddress = forms::MakeLineEdit(this, QStringLiteral("taddress"), 64);
    addField(g, 4, 0, QStringLiteral("联系地址："), taddress, nullptr, 3);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 100);
    addField(g, 5, 0, QStringLiteral("备        注："), tnote, nullptr, 3);
    chkCg = new QCheckBox(QStringLiteral("进货管理"), this);
    chkXs = new QCheckBox(QStringLiteral("销售管理"), this);
    chkKc = new QCheckBox(QStringLiteral("库存管理"), this);
    chkJy = new QCheckBox(QStringLiteral("禁用"), this);
    chkCg->setObjectName(QStringLiteral("chkCg"));
    chkXs->setObjectName(QStringLiteral("chkXs"));
    chkKc->setObjectName(QStringLiteral("chkKc"));
    chkJy->setObjectName(QStringLiteral("chkJy"));
    auto* areas = new QHBoxLayout;
    for (QCheckBox* c : {chkCg, chkXs, chkKc}) areas->addWidget(c);
    areas->addSpacing(24);
    areas->addWidget(chkJy);
    areas->addStretch(1);
    addField(g, 6, 0, QStringLiteral("业务权限："), chkCg, areas, 3);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    Lck = new QLabel(QStringLiteral("绑定仓库："), this);
    Lck->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(Lck, 7, 0);
    g->addWidget(comCk, 7, 1);
    addOkCancelRow();

    // From here each control is tied to its column, and okPressed() then saves whatever
    // binding().values() collects.
    forms::Binding& b = binding();
    b.bind(tname, QStringLiteral("u_name"), forms::FieldKind::Name)
        .required(QStringLiteral("员工姓名必须填写！"))
        .unique(QStringLiteral("员工姓名不能重复！"));
    b.bind(tduty, QStringLiteral("u_duty"), forms::FieldKind::Name);
    b.bind(ttc, QStringLiteral("u_tc"), forms::FieldKind::Number);
    b.bind(comTcfs, QStringLiteral("u_tcfs"), forms::FieldKind::Index);
    // The same list fills a second column with the entry's wording, which the register shows as it
    // is. The setter does nothing because loading u_tcfs already selects the entry.
    b.bind(comTcfs, QStringLiteral("u_tctxt"), forms::FieldKind::Custom)
        .access([this] { return QVariant(comTcfs->currentText()); }, [](const QVariant&) {});
    // The threshold counts only for commission on the gross profit.
    b.bind(tzdlr, QStringLiteral("u_zdlr"), forms::FieldKind::Int)
        .access([this] { return QVariant(comTcfs->currentIndex() == 1 ? qRound(tzdlr->value()) : 0); },
                [this](const QVariant& v) { tzdlr->setValue(qRound(v.toDouble())); });
    // CheckTelephone takes the field that bind() returns and adds its check to it, so it has to
    // wrap the call.
    masterdata::CheckTelephone(b.bind(ttele, QStringLiteral("u_tele"), forms::FieldKind::Name), ttele,
                               QStringLiteral("联系电话"));
    b.bind(taddress, QStringLiteral("u_address"), forms::FieldKind::Name);
    b.bind(tnote, QStringLiteral("u_note"), forms::FieldKind::Name);
    // A new employee starts with all three business areas granted and not disabled.
    b.bind(chkCg, QStringLiteral("u_cg"), forms::FieldKind::Bit).initial(1);
    b.bind(chkXs, QStringLiteral("u_xs"), forms::FieldKind::Bit).initial(1);
    b.bind(chkKc, QStringLiteral("u_kc"), forms::FieldKind::Bit).initial(1);
    b.bind(chkJy, QStringLiteral("u_jy"), forms::FieldKind::Bit).initial(0);
    // The mode is handed over as a function because it is not settled while the constructor runs;
    // one dialog object serves many openings.
    masterdata::BindWarehouse(b, comCk, [this] { return isModi(); });
    resize(580, 360);
}

// Empty when adding, so the save can tell a new employee from an existing one, whose code comes
// from the loaded row.
QString EmployeeEditor::code() const { return isModi() ? RowText(loadedRow(), QStringLiteral("u_sn")) : QString(); }

// The warehouses are filled again at each opening, so ones added since then appear. The list and
// its label are shown or hidden together. Enabling the list undoes the lock that an earlier
// showing of employee 100001 may have left behind.
void EmployeeEditor::onActivate() {
    masterdata::FillBindingWarehouses(comCk);
    const bool shown = masterdata::WarehouseBindingShown();
    comCk->setVisible(shown);
    Lck->setVisible(shown);
    comCk->setEnabled(true);
}

// Sets the threshold's state directly, since two records in a row with the same commission basis
// cause no index change and so no signal. When adding, code() is empty and the warehouse list
// stays open to choice.
void EmployeeEditor::onLoaded() {
    tzdlr->setEnabled(comTcfs->currentIndex() == 1);
    // The built-in employee stays bound to its warehouse.
    comCk->setEnabled(code() != QLatin1String("100001"));
    tname->setFocus();
}

// Saves in three steps, each of which can stop with the dialog still open and the input kept: the
// field checks, SaveEmployee, and only then finishSave().
void EmployeeEditor::okPressed() {
    if (!checkBinding()) return;
    QString saved;
    const Outcome o = SaveEmployee({code(), binding().values()}, &saved);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // SaveEmployee gives back the employee's code, while finishSave() takes the row's id, so the
    // id is looked up by that code. This also covers a new employee, whose id is not known
    // beforehand.
    finishSave(ExecScalar(QStringLiteral("select id from jxc_user where u_sn=? order by id limit 1"), {saved}).toLongLong());
}

// The two dialogs differ only in their object name. Both pass both titles because the base class
// takes one for adding and one for changing.
TF_User_Add::TF_User_Add(QWidget* parent)
    : EmployeeEditor(parent, QStringLiteral("F_User_Add"), QStringLiteral("增加员工"), QStringLiteral("修改员工")) {}

TF_User_Modi::TF_User_Modi(QWidget* parent)
    : EmployeeEditor(parent, QStringLiteral("F_User_Modi"), QStringLiteral("增加员工"), QStringLiteral("修改员工")) {}

// ------------------------------------------------------- TF_User_Search

TF_User_Search::TF_User_Search(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("F_User_Search"), QStringLiteral("员工查询")) {
    tname = addText(QStringLiteral("员工姓名："), QStringLiteral("tname"), 64);
    tduty = addText(QStringLiteral("所任职务："), QStringLiteral("tduty"), 16);
    ttele = addText(QStringLiteral("联系电话："), QStringLiteral("ttele"), 32);
    taddress = addText(QStringLiteral("联系地址："), QStringLiteral("taddress"), 64);
}

// The dialog object is used again, so old texts are cleared before it is shown. Confirming with
// empty boxes still returns criteria, which filterData() treats as "show everything"; only leaving
// the dialog returns nothing.
std::optional<EmployeeCriteria> TF_User_Search::ask() {
    for (QLineEdit* e : {tname, tduty, ttele, taddress}) e->clear();
    tname->setFocus();
    if (!run()) return std::nullopt;
    return EmployeeCriteria{tname->text().trimmed(), tduty->text().trimmed(), ttele->text().trimmed(),
                            taddress->text().trimmed()};
}

// -------------------------------------------------------------- TF_User2

TF_User2::TF_User2(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_User2"), QStringLiteral("选择经办人"), {720, 460}) {
    // No search action is given because the list already follows the typing through the textEdited
    // connection below.
    tkey = makeSearchField(QStringLiteral("tkey"), 32, {});
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("请输入员工信息查询："), this));
    strip->addWidget(tkey, 1);
    rootLayout()->addLayout(strip);
    addGrid({{QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90},
             {QStringLiteral("u_duty"), QStringLiteral("所任职务"), 90},
             {QStringLiteral("u_tc"), QStringLiteral("提成比例"), 70, QStringLiteral("0.00%")},
             {QStringLiteral("u_tele"), QStringLiteral("联系电话"), 110},
             {QStringLiteral("u_address"), QStringLiteral("联系地址"), 160},
             {QStringLiteral("u_note"), QStringLiteral("备注"), 140}});
    grid()->column(QStringLiteral("u_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'合计人数：'0"));
    setColumnsReadOnly();
    addToolbar({{"btnAdd", QStringLiteral("添加(F8)"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改(F9)"), &btnModi, [this] { btnModiClick(); }},
                stretch(),
                {"btnOK", QStringLiteral("确定(F5)"), &btnOK, [this] { btnOKClick(); }},
                {"btnCancel", QStringLiteral("取消(Esc)"), &btnCancel, [this] { reject(); }}});
    setListTable(QStringLiteral("jxc_user"));
    setSearch(tkey, kSearchColumns);
    // textEdited reports only the user's typing, so the clear() in onActivate() does not reopen
    // the list before its source has been set.
    connect(tkey, &QLineEdit::textEdited, this, [this] { reopen(); });
    setRowAction([this] { btnOKClick(); });
}

// Blocks until the window closes. The result is left in m_choice by btnOKClick(), and choice()
// still gives it afterwards.
std::optional<TF_User2::Choice> TF_User2::pick(const QString& tag) {
    m_tag = tag;
    ui::showModal(this);
    return m_choice;
}

// Forgetting the last choice first makes a cancelled picker return nothing instead of the employee
// chosen last time.
void TF_User2::onActivate() {
    m_choice.reset();
    tkey->clear();
    // Set at each activation so that the current warehouse restriction applies. The coalesce lets
    // employees with a null u_jy count as not disabled; a bare u_jy=0 would drop them.
    setListSource(employees(QStringLiteral("coalesce(u_jy,0)=0")).sql, employees(QStringLiteral("coalesce(u_jy,0)=0")).params);
    btnAdd->setVisible(mayEditStaff());
    btnModi->setVisible(mayEditStaff());
}

// Decides both whether the two edit buttons show and whether their methods act. The second check
// is needed because F8 and F9 reach those methods even while the buttons are hidden.
bool TF_User2::mayEditStaff() const { return HasPermission(QStringLiteral("qtcz"), 4); }

void TF_User2::btnAddClick() {
    if (mayEditStaff()) openEditor(F_User_Add, EditFormBase::Mode::Add);
}

void TF_User2::btnModiClick() {
    if (mayEditStaff() && listHasRows()) openEditor(F_User_Modi, EditFormBase::Mode::Modify);
}

// With an empty list the window still closes, but m_choice stays empty, so the caller gets
// nothing, just as after cancelling.
void TF_User2::btnOKClick() {
    if (listHasRows()) m_choice = Choice{currentValue(QStringLiteral("u_sn")), currentValue(QStringLiteral("u_name"))};
    accept();
}

void TF_User2::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F8) return btnAddClick();
    if (e->key() == Qt::Key_F9) return btnModiClick();
    ListFormBase::keyPressEvent(e);
}

// The tag first picks the flag column. An unknown tag returns before the list is touched, so the
// caller's entries and selection survive.
bool RefillHandlerCombo(QComboBox* combo, const QString& tag, const QString& chosenName, const QString& customerCode) {
    QString flag;
    if (tag == QLatin1String("jh") || tag == QLatin1String("th") || tag == QLatin1String("cgrk"))
        flag = QStringLiteral("u_cg");
    else if (tag == QLatin1String("xs") || tag == QLatin1String("xsth") || tag == QLatin1String("spck"))
        flag = QStringLiteral("u_xs");
    else if (tag == QLatin1String("kcdb") || tag == QLatin1String("bsby"))
        flag = QStringLiteral("u_kc");
    else
        return false;
    // Only "xs" and "xsth" take the customer's salespeople. "spck" shares their u_xs flag but gets
    // the ordinary employee list even with cs_xsyh at "1". This branch returns early and does not
    // use `chosenName`.
    if ((tag == QLatin1String("xs") || tag == QLatin1String("xsth")) && cs_xsyh == QLatin1String("1")) {
        FillSalesmanCombo(combo, customerCode, QStringLiteral("u_name"), QStringLiteral("u_sn"));
        return true;
    }
    FillEmployeeCombo(combo, flag);
    // findText gives -1 for a name not in the list, and setCurrentIndex(-1) clears the selection.
    // An employee without the flag thus leaves the list with nothing selected instead of a wrong
    // name.
    combo->setCurrentIndex(chosenName.isEmpty() ? -1 : combo->findText(chosenName));
    return true;
}

#include "moc_user.cpp"
