/*
 * Lists the warehouses of jxc_ckxx with two kinds of search and edits them in dialogs. The list
 * takes its query from listSource(), which turns m_criteria into a where clause; the criteria
 * dialog fills that member and the text search empties it, so one search replaces the other. Both
 * edit dialogs share a base class that fills the operator tree on activation, reads and ticks it
 * through the binding, and on OK checks the inputs before SaveWarehouse gets them.
 */
#include "masterdata/ckgl.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "masterdata/checktree.h"
#include "masterdata/partyforms.h"
#include "platform/db/condition.h"
#include "platform/ui/modal.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"
#include "services/masterdata/staff.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Ckgl* F_Ckgl = nullptr;
TF_Ckgl_Add* F_Ckgl_Add = nullptr;
TF_Ckgl_Modi* F_Ckgl_Modi = nullptr;
TF_Ckgl_Search* F_Ckgl_Search = nullptr;
REGISTER_FORM(TF_Ckgl, F_Ckgl);
REGISTER_FORM(TF_Ckgl_Add, F_Ckgl_Add);
REGISTER_FORM(TF_Ckgl_Modi, F_Ckgl_Modi);
REGISTER_FORM(TF_Ckgl_Search, F_Ckgl_Search);

// ------------------------------------------------------------------ the list

TF_Ckgl::TF_Ckgl(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_Ckgl"), QStringLiteral("仓库管理"), {900, 560}) {
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchKeys(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { searchKeys(); }});
    auto* strip = new QHBoxLayout;
    strip->addLayout(makeSearchBox(QStringLiteral("请输入仓库的相关信息进行查询："), tkey, btnSearch), 1);
    strip->addStretch(1);
    rootLayout()->addLayout(strip);
    // Adding, changing, deleting and finding run the same click methods as the popup menu, so a
    // guard belongs in those methods, not in one of the two menus.
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnFind", QStringLiteral("查找"), &btnFind, [this] { btnFindClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { printList(QStringLiteral("仓库信息")); }},
                exitTool(&btnExit),
                stretch()});
    addGrid({{QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 140},
             {QStringLiteral("ck_fzr"), QStringLiteral("负责人"), 80},
             {QStringLiteral("ck_aname"), QStringLiteral("操作员"), 160},
             {QStringLiteral("ck_tele"), QStringLiteral("联系电话"), 100},
             {QStringLiteral("ck_address"), QStringLiteral("仓库地址"), 160},
             {QStringLiteral("ck_default"), QStringLiteral("默认仓库"), 60, {}, true},
             {QStringLiteral("ck_pos"), QStringLiteral("默认POS仓库"), 80, {}, true},
             {QStringLiteral("ck_sn"), QStringLiteral("仓库编号"), 70},
             {QStringLiteral("ck_note"), QStringLiteral("备注"), 140}},
            QStringLiteral("ck_name"));
    setColumnsReadOnly();
    PopupMenu1 = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&T)"), nullptr, [this] { btnAddClick(); }},
                               {"btnRModi", QStringLiteral("修改(&V)"), nullptr, [this] { btnModiClick(); }},
                               {"btnRDel", QStringLiteral("删除(&W)"), nullptr, [this] { btnDelClick(); }},
                               separator(),
                               {"btnRFind", QStringLiteral("查找(&X)"), nullptr, [this] { btnFindClick(); }},
                               {"btnAll", QStringLiteral("全部(&Y)"), nullptr, [this] { btnAllClick(); }},
                               {"btnRPrint", QStringLiteral("打印(&Z)"), nullptr,
                                [this] { printList(QStringLiteral("仓库信息")); }},
                               separator(),
                               layoutItem()});
    setListTable(QStringLiteral("jxc_ckxx"));
    // The text search is set up here and not in listSource(), which doesn't read tkey. A new
    // searchable column has to be added in both places if both searches are to find it.
    setSearch(tkey, {QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"),
                     QStringLiteral("ck_tele"), QStringLiteral("ck_address")});
    setF2Action([this] { searchKeys(); });
    setRowAction([this] { btnModiClick(); });
    setLayoutName(QStringLiteral("F_Ckgl"));
}

// The criteria and the text keep their values between activations; without this the list would
// come up still narrowed by the last search.
void TF_Ckgl::onActivate() {
    m_criteria = {};
    tkey->clear();
}

// Builds the query from m_criteria. Name "ab" and head "li", for example, give the name/quick code
// test joined by "and" with the ck_fzr test, the parameters ab, ab, li, and the newest id first;
// empty criteria give the whole table in id order.
ListFormBase::ListSource TF_Ckgl::listSource() const {
    ListSource src;
    src.sql = QStringLiteral("select * from jxc_ckxx");
    if (m_criteria.empty()) {
        src.sql += QStringLiteral(" order by id");
        return src;
    }
    // The name may also be the quick code; letters match in either case.
    QStringList where;
    if (!m_criteria.name.isEmpty()) {
        where << QStringLiteral("(instr(lower(ck_name), lower(?)) > 0 or instr(lower(ck_jm), lower(?)) > 0)");
        // The name goes in twice because its clause has two placeholders. They are filled by
        // position, so clauses and parameters must be appended in the same order.
        src.params << m_criteria.name << m_criteria.name;
    }
    // The column names are fixed literals and may go into the SQL text; the typed values go in as
    // parameters. instr finds a plain substring, so % and _ are ordinary characters in it.
    const QPair<const char*, QString> others[] = {
        {"ck_fzr", m_criteria.head}, {"ck_tele", m_criteria.telephone}, {"ck_address", m_criteria.address}};
    for (const auto& c : others)
        if (!c.second.isEmpty()) {
            where << QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(QLatin1String(c.first));
            src.params << c.second;
        }
    // The list can't be empty here: empty criteria returned early, and a filled one has added its
    // clause.
    src.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and ")) + QStringLiteral(" order by id desc");
    return src;
}

// Leaves tkey alone and drops the criteria, which would otherwise go on narrowing the list behind
// the typed text.
void TF_Ckgl::searchKeys() {
    if (denied()) return;
    m_criteria = {};
    reopen();
}

// The counterpart of searchKeys(): the text goes, the criteria stay. A dialog confirmed with empty
// boxes brings back the full list.
void TF_Ckgl::filterData(const WarehouseCriteria& c) {
    m_criteria = c;
    tkey->clear();
    reopen();
}

void TF_Ckgl::btnAddClick() {
    if (!denied()) openEditor(F_Ckgl_Add, EditFormBase::Mode::Add);
}

void TF_Ckgl::btnModiClick() {
    if (listHasRows()) openEditor(F_Ckgl_Modi, EditFormBase::Mode::Modify);
}

void TF_Ckgl::btnDelClick() {
    if (!listHasRows()) return;
    // Read once, so that the checks and the deletion work on the same warehouse. After a refused
    // deletion the list is read again too, while a failed check leaves it as it is.
    const QString code = currentValue(QStringLiteral("ck_sn"));
    if (!PassChecks(DeleteWarehouseChecks(code))) return;
    const Outcome o = DeleteWarehouse(code);
    if (!o.ok()) ShowOutcome(o);
    reopen();
}

void TF_Ckgl::btnFindClick() {
    if (denied()) return;
    if (const std::optional<WarehouseCriteria> c = ui::ensureForm(F_Ckgl_Search)->ask()) filterData(*c);
}

void TF_Ckgl::btnAllClick() {
    // Must come before searchKeys(), which reopens the list with whatever tkey holds.
    tkey->clear();
    searchKeys();
}

// ------------------------------------------------------------- the dialogs

WarehouseEditor::WarehouseEditor(QWidget* parent, const QString& objectName, const QString& addTitle,
                                 const QString& modiTitle)
    : EditFormBase(parent, objectName, addTitle, modiTitle, QStringLiteral("jxc_ckxx")) {
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 32);
    tfzr = forms::MakeLineEdit(this, QStringLiteral("tfzr"), 16);
    ttele = forms::MakeLineEdit(this, QStringLiteral("ttele"), 32);
    taddress = forms::MakeLineEdit(this, QStringLiteral("taddress"), 32);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    addField(g, 0, 0, QStringLiteral("仓库名称："), tname);
    addField(g, 0, 2, QStringLiteral("负  责  人："), tfzr);
    addField(g, 1, 0, QStringLiteral("联系电话："), ttele);
    addField(g, 1, 2, QStringLiteral("仓库地址："), taddress);
    addField(g, 2, 0, QStringLiteral("备        注："), tnote, nullptr, 3);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addSpacing(18);
    flags->addWidget(chkPos);
    flags->addStretch(1);
    g->addLayout(flags, 3, 1, 1, 3);
    chkTree = new masterdata::CheckTree(this, QStringLiteral("chkTree"));
    auto* caption = new QLabel(QStringLiteral("操作员："), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    g->addWidget(caption, 4, 0);
    g->addWidget(chkTree, 4, 1, 1, 3);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));

    forms::Binding& b = binding();
    b.bind(tname, QStringLiteral("ck_name"), forms::FieldKind::Text).required(QStringLiteral("仓库名称必须填写！"));
    b.bind(tfzr, QStringLiteral("ck_fzr"), forms::FieldKind::Text);
    masterdata::CheckTelephone(b.bind(ttele, QStringLiteral("ck_tele"), forms::FieldKind::Text), ttele,
                               QStringLiteral("联系电话"));
    b.bind(taddress, QStringLiteral("ck_address"), forms::FieldKind::Text);
    b.bind(tnote, QStringLiteral("ck_note"), forms::FieldKind::Text);
    b.bind(chkDefault, QStringLiteral("ck_default"), forms::FieldKind::Bit);
    b.bind(chkPos, QStringLiteral("ck_pos"), forms::FieldKind::Bit);
    // The tree is read and set through two functions, as names and not codes, so a renamed
    // operator no longer matches. Ticking follows tree order: with children A, B, C the stored
    // "A,C," ticks A, passes B and ticks C; if the tree now ran C, A, only A would come back
    // ticked.
    b.bind(chkTree, QStringLiteral("ck_aname"), forms::FieldKind::Custom)
        .access([this] { return QVariant(chkTree->tickedNames()); },
                [this](const QVariant& v) { chkTree->tickStored(v.toString()); })
        .check([this] { return !chkTree->tickedNameList().isEmpty(); }, QStringLiteral("必须选择操作员！"));
    resize(600, 460);
}

// tickStored() needs the children in place, so the tree has to be filled before the stored names
// are put in. The sort by r_sn and id fixes the order in which names are stored and later matched;
// changing it can lose ticks of warehouses already saved.
void WarehouseEditor::onActivate() {
    chkTree->fill(isModi() ? QStringLiteral("选择负责人") : QStringLiteral("选择操作员"),
                  QStringLiteral("select a_name, a_sn from jxc_admin order by r_sn, id"));
}

void WarehouseEditor::okPressed() {
    if (!checkBinding()) return;
    WarehouseSave ws;
    // A new warehouse goes out with an empty code; an existing one is identified by the loaded
    // row, not by an input.
    ws.code = isModi() ? RowText(loadedRow(), QStringLiteral("ck_sn")) : QString();
    ws.values = binding().values();
    ws.operatorNames = chkTree->tickedNameList();
    // The two flags travel twice: in values through their bindings, and here as plain booleans.
    ws.makeDefault = chkDefault->isChecked();
    ws.makePos = chkPos->isChecked();
    QString code;
    const Outcome o = SaveWarehouse(ws, &code);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // SaveWarehouse hands back a code but finishSave() takes an id, hence the lookup; if several
    // rows carry the code, the lowest id wins.
    finishSave(ExecScalar(QStringLiteral("select id from jxc_ckxx where ck_sn=? order by id limit 1"), {code}).toLongLong());
}

TF_Ckgl_Add::TF_Ckgl_Add(QWidget* parent)
    : WarehouseEditor(parent, QStringLiteral("F_Ckgl_Add"), QStringLiteral("增加仓库"), QStringLiteral("修改仓库")) {}

TF_Ckgl_Modi::TF_Ckgl_Modi(QWidget* parent)
    : WarehouseEditor(parent, QStringLiteral("F_Ckgl_Modi"), QStringLiteral("增加仓库"), QStringLiteral("修改仓库")) {}

// ------------------------------------------------------- criteria dialog

TF_Ckgl_Search::TF_Ckgl_Search(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("F_Ckgl_Search"), QStringLiteral("仓库查找"),
                                 QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)")) {
    tname = addText(QStringLiteral("仓库名称："), QStringLiteral("tname"), 32);
    tfzr = addText(QStringLiteral("负  责  人："), QStringLiteral("tfzr"), 16);
    ttele = addText(QStringLiteral("联系电话："), QStringLiteral("ttele"), 32);
    taddress = addText(QStringLiteral("仓库地址："), QStringLiteral("taddress"), 32);
}

// Gives nullopt when the dialog isn't confirmed, and btnFindClick() then leaves the running search
// alone. Trimming empties a box of blanks, so it sets no criterion. The result is filled by
// position and must follow the member order of WarehouseCriteria.
std::optional<WarehouseCriteria> TF_Ckgl_Search::ask() {
    tname->setFocus();
    if (!run()) return std::nullopt;
    auto clean = [](const QLineEdit* e) { return SanitizeInput(e->text().trimmed()); };
    return WarehouseCriteria{clean(tname), clean(tfzr), clean(ttele), clean(taddress)};
}

#include "moc_ckgl.cpp"
