/*
 * Drives the customer and supplier lists from one class, with the derived lists supplying the base
 * statement, the dialogs and the type column. The quick search and the criteria dialog exclude
 * each other: searchKeys drops m_criteria and filterData clears tkey, and both then reopen the
 * list, for which listSource builds the statement from the current m_criteria. Actions that change
 * a row go through the partner services, show a failed outcome and reload the list.
 * PartySearchForm and TF_Ghsgl_Jm just collect input and return nullopt when cancelled; the caller
 * does the work.
 */
#include "masterdata/partylist.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/db/condition.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/lookups.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

// One dialog serves both lists. It starts as null, so btnJmClick goes through ui::ensureForm
// before using it.
TF_Ghsgl_Jm* F_Ghsgl_Jm = nullptr;
REGISTER_FORM(TF_Ghsgl_Jm, F_Ghsgl_Jm);

namespace {
QString listText(const char* t) { return QString::fromUtf8(t); }
}  // namespace

// Tests for empty strings without trimming; PartySearchForm::ask trims first, so a box holding
// just blanks counts as empty.
bool PartyCriteria::empty() const {
    return name.isEmpty() && contact.isEmpty() && telephone.isEmpty() && address.isEmpty() && type.isEmpty() &&
           zone.isEmpty();
}

// ------------------------------------------------------------ the list

PartyListForm::PartyListForm(QWidget* parent, PartyKind kind, const QString& objectName, const QString& title,
                             std::initializer_list<Column> columns)
    : ListFormBase(parent, objectName, title, {1000, 620}), m_kind(kind) {
    const PartyTables& t = PartyTablesOf(kind);
    const QString word = listText(t.word);
    // The search strip.
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchKeys(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { searchKeys(); }});
    auto* strip = new QHBoxLayout;
    strip->addLayout(makeSearchBox(QStringLiteral("请输入") + word + QStringLiteral("的相关信息进行查询："), tkey, btnSearch), 1);
    auto* hint = new QLabel(kind == PartyKind::Customer ? QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)")
                                                        : QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)"),
                            this);
    hint->setProperty("role", QStringLiteral("hint"));
    strip->addWidget(hint, 0, Qt::AlignBottom);
    rootLayout()->addLayout(strip);
    // Each entry takes the address of the member that receives its button, so btnAdd and the
    // others are null until this call.
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                exitTool(&btnExit),
                spacing(24),
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                {"btnImport", QStringLiteral("导入"), &btnImport, [this] { btnImportClick(); }},
                {"btnFind", QStringLiteral("查找"), &btnFind, [this] { btnFindClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                stretch()});
    addGrid(columns, listText(t.name));
    setColumnsReadOnly();
    // btnForbid is given no handler here, because its slot needs the new checked state; it is
    // connected below through triggered(bool).
    PopupMenu1 = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&S)"), nullptr, [this] { btnAddClick(); }},
                               {"btnRModi", QStringLiteral("修改(&T)"), nullptr, [this] { btnModiClick(); }},
                               {"btnRDel", QStringLiteral("删除(&U)"), nullptr, [this] { btnDelClick(); }},
                               {"btnForbid", QStringLiteral("禁用(&V)"), &btnForbid, {}},
                               separator(),
                               {"btnJm", QStringLiteral("修改简码(&W)"), nullptr, [this] { btnJmClick(); }},
                               separator(),
                               {"btnRFind", QStringLiteral("查找(&X)"), nullptr, [this] { btnFindClick(); }},
                               {"btnAll", QStringLiteral("全部(&Y)"), nullptr, [this] { btnAllClick(); }},
                               {"btnRPrint", QStringLiteral("打印(&Z)"), nullptr, [this] { btnPrintClick(); }},
                               separator(),
                               layoutItem()});
    btnForbid->setCheckable(true);
    connect(btnForbid, &QAction::triggered, this, [this](bool on) { btnForbidClick(on); });
    // The tick is taken from the current row each time the menu opens, with both "1" and "-1" read
    // as disabled. setChecked does not emit triggered, so showing the menu never writes to the
    // table.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const QString f = currentValue(listText(PartyTablesOf(m_kind).forbid));
        btnForbid->setChecked(f == QLatin1String("1") || f == QLatin1String("-1"));
        btnForbid->setEnabled(listHasRows());
    });
    setListTable(listText(t.table));
    // The columns the quick search looks in. The last three differ between the registers just by
    // prefix, which column() adds.
    setSearch(tkey, {listText(t.code), listText(t.name), listText(t.quickCode), column(QStringLiteral("lxr")),
                     column(QStringLiteral("tele")), column(QStringLiteral("address"))});
    setF2Action([this] { searchKeys(); });
    setRowAction([this] { btnModiClick(); });
    setLayoutName(objectName);
}

// Turns "lxr" into kh_lxr for customers and ghs_lxr for suppliers.
QString PartyListForm::column(const QString& name) const {
    return (m_kind == PartyKind::Customer ? QStringLiteral("kh_") : QStringLiteral("ghs_")) + name;
}

QString PartyListForm::currentCode() const {
    return listHasRows() ? currentValue(listText(PartyTablesOf(m_kind).code)) : QString();
}

// Drops the search text and the criteria of the previous visit, so neither narrows the list on the
// next one.
void PartyListForm::onActivate() {
    m_criteria = {};
    tkey->clear();
    // The null check lets a list do without a ck_name column.
    if (auto* c = grid()->column(QStringLiteral("ck_name"))) c->setVisible(IsTrue(cs_shtc));
}

// Puts the list's statement together as base, warehouse scope, filled criteria and order.
// baseStatement() must not bring its own where or order by, since both are appended here.
ListFormBase::ListSource PartyListForm::listSource() const {
    ListSource src;
    QString sql = baseStatement();
    QStringList where;
    // An alias "k" becomes the prefix "k." and no alias leaves the column names bare. In a joined
    // statement the prefix keeps shared names such as id or ck_sn from being ambiguous.
    const QString a = tableAlias().isEmpty() ? QString() : tableAlias() + QLatin1Char('.');
    // The scope comes before the criteria in the text and in src.params alike; keep both orders
    // the same, so that each value meets its own placeholder.
    const QString scope = PartnerWarehouseCondition(a + QStringLiteral("ck_sn"), src.params);
    if (!scope.isEmpty()) where << scope;
    // The criteria of the criteria dialog: each one filled must hold.
    const QPair<QString, QString> criteria[] = {
        {listText(PartyTablesOf(m_kind).name), m_criteria.name}, {column(QStringLiteral("lxr")), m_criteria.contact},
        {column(QStringLiteral("tele")), m_criteria.telephone}, {column(QStringLiteral("address")), m_criteria.address},
        {typeColumn(), m_criteria.type},                    {QStringLiteral("z_name"), m_criteria.zone}};
    // Empty criteria add no clause. With name and contact filled, two "contains" conditions are
    // joined by "and", so a row has to match both.
    for (const auto& c : criteria)
        if (!c.second.isEmpty())
            where << db::conditionSql(a + c.first, {c.first, QStringLiteral("contains"), c.second}, src.params);
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    src.sql = sql + QStringLiteral(" order by ") + a + QStringLiteral("id");
    return src;
}

// The permission check comes first, so a refused search leaves the criteria and the rows as they
// were. The text in tkey is not used here or in listSource; it reaches the list base through
// setSearch.
void PartyListForm::searchKeys() {
    if (denied()) return;
    m_criteria = {};
    reopen();
}

void PartyListForm::filterData(const PartyCriteria& c) {
    if (c.empty()) {
        tkey->clear();
        searchKeys();
        return;
    }
    // Set before reopen(), because listSource reads it while the list is loading.
    m_criteria = c;
    tkey->clear();
    reopen();
}

void PartyListForm::btnAddClick() {
    if (!denied()) openAdd();
}

void PartyListForm::btnModiClick() {
    if (listHasRows()) openModify();
}

void PartyListForm::btnDelClick() {
    if (!listHasRows()) return;
    const QString code = currentCode();
    // The checks come before the deletion, and one that does not pass ends the action with the
    // list untouched.
    if (!PassChecks(DeletePartyChecks(m_kind, code))) return;
    const Outcome o = DeleteParty(m_kind, code);
    if (!o.ok()) ShowOutcome(o);
    // Reloads after a failure too, so the grid shows what the table really holds.
    reopen();
}

// forbidden is the state wanted, not the present one: a checkable action has already flipped when
// triggered arrives. After a failure the tick corrects itself, as it is read from the row when the
// menu next opens.
void PartyListForm::btnForbidClick(bool forbidden) {
    if (!listHasRows()) return;
    const Outcome o = SetPartyForbidden(m_kind, currentCode(), forbidden);
    if (!o.ok()) ShowOutcome(o);
    reopenKeepingCurrent();
}

void PartyListForm::btnJmClick() {
    if (!listHasRows()) return;
    const PartyTables& t = PartyTablesOf(m_kind);
    const std::optional<QString> jm =
        ui::ensureForm(F_Ghsgl_Jm)->edit(currentValue(listText(t.name)), currentValue(listText(t.quickCode)));
    // Tests for a cancelled dialog, not for an empty text: a code that was cleared and confirmed
    // is still passed to SetPartyQuickCode.
    if (!jm) return;
    const Outcome o = SetPartyQuickCode(m_kind, currentCode(), *jm);
    if (!o.ok()) ShowOutcome(o);
    reopenKeepingCurrent();
}

void PartyListForm::btnAllClick() {
    tkey->clear();
    searchKeys();
}

void PartyListForm::btnPrintClick() { printList(windowTitle()); }

void PartyListForm::btnExportClick() { exportList(windowTitle()); }

void PartyListForm::btnImportClick() {
    if (denied()) return;
    forms::OpenForm(importForm(), m_kind == PartyKind::Customer ? QStringLiteral("客户导入") : QStringLiteral("供货商导入"));
    // Runs whatever the import form did, so imported rows show up without a new search.
    reopen();
}

void PartyListForm::btnFindClick() {
    if (denied()) return;
    // Cancelling leaves the present list alone, while confirming with nothing filled goes through
    // filterData and resets the search.
    if (const std::optional<PartyCriteria> c = askCriteria()) filterData(*c);
}

// ------------------------------------------------------- criteria dialog

PartySearchForm::PartySearchForm(QWidget* parent, PartyKind kind, const QString& objectName, const QString& title)
    : masterdata::BoxDialog(parent, objectName, title), m_kind(kind) {
    const QString word = listText(PartyTablesOf(kind).word);
    tname = addText(word + QStringLiteral("名称："), QStringLiteral("tname"), 64);
    tlxr = addText(QStringLiteral("联系人："), QStringLiteral("tlxr"), 16);
    ttele = addText(QStringLiteral("联系电话："), QStringLiteral("ttele"), 32);
    taddress = addText(QStringLiteral("联系地址："), QStringLiteral("taddress"), 64);
    comType = addCombo(word + QStringLiteral("类型："), QStringLiteral("comType"));
    comZone = addCombo(QStringLiteral("所属地区："), QStringLiteral("comZone"));
}

std::optional<PartyCriteria> PartySearchForm::ask() {
    for (QLineEdit* e : {tname, tlxr, ttele, taddress}) e->clear();
    const bool customer = m_kind == PartyKind::Customer;
    // Both lists are refilled at each call, so types and regions added since the last search can
    // be chosen.
    FillComboFromTable(comType, customer ? QStringLiteral("jxc_khtype") : QStringLiteral("jxc_ghstype"),
                       customer ? QStringLiteral("kt_name") : QStringLiteral("gt_name"), QStringLiteral("id"),
                       QStringLiteral("1"));
    FillComboFromTable(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("id"),
                       QStringLiteral("1"));
    // The first item is used like any other choice: its text becomes a criterion unless it is
    // empty.
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    tname->setFocus();
    if (!run()) return std::nullopt;
    // The values are matched by position to name, contact, telephone, address, type and zone. They
    // are all strings, so a swapped pair would compile and search the wrong column.
    return PartyCriteria{tname->text().trimmed(),    tlxr->text().trimmed(),
                         ttele->text().trimmed(),    taddress->text().trimmed(),
                         comType->currentText().trimmed(), comZone->currentText().trimmed()};
}

// ------------------------------------------------------- quick-code dialog

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Ghsgl_Jm"));
    setWindowTitle(QStringLiteral("修改简码"));
    auto* root = new QVBoxLayout(this);
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    root->addWidget(lName);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("简        码："), this));
    tjm = forms::MakeLineEdit(this, QStringLiteral("tjm"), 20);
    // The quick code is one of the columns the quick search looks in, hence the limit on its
    // characters.
    forms::RefuseSearchKeyChars(tjm);
    row->addWidget(tjm, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // Called through a lambda, so an override of okPressed in a subclass would be reached.
    connect(btnOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(340, 130);
}

// Both texts are set anew at each call, because the one dialog is reused for different parties.
// The code is returned exactly as typed, without trimming.
std::optional<QString> TF_Ghsgl_Jm::edit(const QString& name, const QString& quickCode) {
    lName->setText(name);
    tjm->setText(quickCode);
    tjm->setFocus();
    if (ui::showModal(this) != QDialog::Accepted) return std::nullopt;
    return tjm->text();
}

// Nothing is checked or saved here; btnJmClick stores the code after the dialog has closed and
// reports a failure there.
void TF_Ghsgl_Jm::okPressed() { accept(); }

#include "moc_partylist.cpp"
