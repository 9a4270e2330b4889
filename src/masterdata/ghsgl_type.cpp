/*
 * Maintains the supplier types and the regions, two small lists that are edited in a panel inside
 * the window. PartyListEntryForm holds the panel and the add, modify, save and delete steps, and
 * picks the column names by m_list; the two subclasses add toolbar, grid and statement. m_code
 * carries the state between the steps: empty for a new entry, otherwise the code of the row being
 * modified. ChooseSupplierType() runs the type list modally and returns the name in its current
 * row.
 */
#include "masterdata/ghsgl_type.h"

#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

TF_Ghsgl_Type* F_Ghsgl_Type = nullptr;
TF_Zone* F_Zone = nullptr;
REGISTER_FORM(TF_Ghsgl_Type, F_Ghsgl_Type);
REGISTER_FORM(TF_Zone, F_Zone);

// The panel is created here but put into the layout by the subclasses, which place it below their
// toolbar. btnAdd and btnModi are set by their addToolbar() call, so that must run before the form
// is activated.
PartyListEntryForm::PartyListEntryForm(QWidget* parent, PartyList list, const QString& objectName, const QString& tab,
                                       const QString& nameCaption, int nameLength)
    : ListFormBase(parent, objectName, QStringLiteral("基本资料设置"), {560, 440}), m_list(list) {
    auto* tabs = new QTabBar(this);
    tabs->addTab(tab);
    rootLayout()->addWidget(tabs);

    pnlEdit = new QFrame(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(pnlEdit);
    pl->addWidget(new QLabel(nameCaption, pnlEdit));
    tname = forms::MakeLineEdit(pnlEdit, QStringLiteral("tname"), nameLength);
    pl->addWidget(tname, 1);
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), pnlEdit);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    pl->addWidget(chkDefault);
    btnSave = forms::MakeButton(pnlEdit, QStringLiteral("btnSave"), QStringLiteral("确定"), 64);
    btnCancelEdit = forms::MakeButton(pnlEdit, QStringLiteral("btnCancelEdit"), QStringLiteral("退出"), 64);
    pl->addWidget(btnSave);
    pl->addWidget(btnCancelEdit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancelEdit, &QPushButton::clicked, this, [this] { btnCancelEditClick(); });
    if (list == PartyList::SupplierType) forms::RefuseSearchKeyChars(tname);
}

// isHidden() reports the panel's own hide state; isVisible() would also be false while the window
// itself isn't shown.
bool PartyListEntryForm::editing() const { return !pnlEdit->isHidden(); }

// A form that was closed in the middle of an edit starts again as a plain list.
void PartyListEntryForm::onActivate() {
    m_code.clear();
    pnlEdit->hide();
    btnAdd->setEnabled(true);
    btnModi->setEnabled(true);
}

void PartyListEntryForm::btnAddClick() {
    if (denied()) return;
    // The empty code tells the save that this is a new entry.
    m_code.clear();
    tname->clear();
    chkDefault->setChecked(false);
    pnlEdit->show();
    btnAdd->setEnabled(false);
    btnModi->setEnabled(false);
    tname->setFocus();
}

void PartyListEntryForm::btnModiClick() {
    if (!listHasRows()) return;
    const bool zone = m_list == PartyList::Region;
    m_code = currentValue(zone ? QStringLiteral("z_sn") : QStringLiteral("gt_sn"));
    tname->setText(currentValue(zone ? QStringLiteral("z_name") : QStringLiteral("gt_name")));
    const QString flag = currentValue(zone ? QStringLiteral("z_default") : QStringLiteral("gt_default"));
    // Both 1 and -1 count as set; other values, an empty one included, leave the box clear.
    chkDefault->setChecked(flag == QLatin1String("1") || flag == QLatin1String("-1"));
    pnlEdit->show();
    btnAdd->setEnabled(false);
    btnModi->setEnabled(false);
    tname->setFocus();
}

// On a refusal the panel stays open with its text and m_code intact, so the user can correct the
// entry and save again. On success the list is read anew before locate(), as a new row isn't in
// the old result. The code to look for comes back from the save, which serves new and modified
// entries alike.
void PartyListEntryForm::btnSaveClick() {
    QString code;
    const Outcome o = SavePartyListEntry(m_list, m_code, tname->text(), chkDefault->isChecked(), &code);
    if (!o.ok()) {
        ShowOutcome(o);
        tname->setFocus();
        return;
    }
    btnCancelEditClick();
    reopen();
    listQuery()->locate(m_list == PartyList::Region ? QStringLiteral("z_sn") : QStringLiteral("gt_sn"), code);
}

void PartyListEntryForm::btnCancelEditClick() {
    pnlEdit->hide();
    btnAdd->setEnabled(true);
    btnModi->setEnabled(true);
}

void PartyListEntryForm::btnDelClick() {
    if (!listHasRows()) return;
    const QString code = currentValue(m_list == PartyList::Region ? QStringLiteral("z_sn") : QStringLiteral("gt_sn"));
    // The checks come first and may stop the deletion; once it has been tried, the list is read
    // again whatever the outcome.
    if (!PassChecks(DeletePartyListEntryChecks(m_list, code))) return;
    ShowOutcome(DeletePartyListEntry(m_list, code));
    reopen();
}

void PartyListEntryForm::cancelPressed() {
    // Esc closes the window, without handing a type back.
    reject();
}

// ----------------------------------------------------------- the two lists

TF_Ghsgl_Type::TF_Ghsgl_Type(QWidget* parent)
    : PartyListEntryForm(parent, PartyList::SupplierType, QStringLiteral("F_Ghsgl_Type"), QStringLiteral("供货商类型设置"),
                         QStringLiteral("供货商类型："), 32) {
    addToolbar({{"btnAdd", QStringLiteral("添加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { accept(); }}});
    rootLayout()->addWidget(pnlEdit);
    addGrid({{QStringLiteral("gt_sn"), QStringLiteral("编号"), 90},
             {QStringLiteral("gt_name"), QStringLiteral("供货商类型"), 200},
             {QStringLiteral("gt_default"), QStringLiteral("默认选择"), 80, {}, true}});
    setColumnsReadOnly();
    setListSource(QStringLiteral("select * from jxc_ghstype order by id"));
    setListTable(QStringLiteral("jxc_ghstype"));
    setRowAction([this] { btnModiClick(); });
}

TF_Zone::TF_Zone(QWidget* parent)
    : PartyListEntryForm(parent, PartyList::Region, QStringLiteral("F_Zone"), QStringLiteral("所属地区设置"),
                         QStringLiteral("所属地区："), 16) {
    addToolbar({{"btnAdd", QStringLiteral("添加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}});
    tkey = makeSearchField(QStringLiteral("tkey"), 16, [this] { reopen(); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入地区信息查询："), this));
    row->addWidget(tkey, 1);
    rootLayout()->addLayout(row);
    rootLayout()->addWidget(pnlEdit);
    addGrid({{QStringLiteral("z_sn"), QStringLiteral("编号"), 90},
             {QStringLiteral("z_name"), QStringLiteral("所属地区"), 180},
             {QStringLiteral("z_jm"), QStringLiteral("简码"), 100},
             {QStringLiteral("z_default"), QStringLiteral("默认选择"), 80, {}, true}});
    setColumnsReadOnly();
    setListSource(QStringLiteral("select * from jxc_zone order by id"));
    setListTable(QStringLiteral("jxc_zone"));
    setSearch(tkey, {QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")});
    // textEdited fires for typing but not for setText(), so a text set by code doesn't reopen the
    // list through this connection.
    connect(tkey, &QLineEdit::textEdited, this, [this] { reopen(); });
    setRowAction([this] { btnModiClick(); });
}

// Returns an empty string when the window was left by Esc, or when the list is closed or empty.
// active() is asked before isEmpty(), so a closed query is never asked for its rows.
QString ChooseSupplierType() {
    TF_Ghsgl_Type* f = ui::ensureForm(F_Ghsgl_Type);
    if (ui::showModal(f) != QDialog::Accepted || !f->listQuery()->active() || f->listQuery()->isEmpty()) return {};
    return f->currentValue(QStringLiteral("gt_name"));
}

#include "moc_ghsgl_type.cpp"
