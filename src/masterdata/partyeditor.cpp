/*
 * Runs the part that the customer and supplier editors have in common, with table and column names
 * taken from PartyTablesOf(m_kind), so one body serves both registers. buildSharedFields has to
 * run first, because the other steps use its widgets without a null check. onActivate refills the
 * lists and unlocks them, onLoaded then narrows that for the loaded row, and okPressed gathers the
 * input into a PartySave. m_openingEditable carries the decision made in onLoaded to the save.
 */
#include "masterdata/partyeditor.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "masterdata/partyforms.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString editorText(const char* t) { return QString::fromUtf8(t); }

}  // namespace

// The table name is looked up with the parameter kind, not m_kind: the base is constructed before
// m_kind has a value.
PartyEditor::PartyEditor(QWidget* parent, PartyKind kind, const QString& objectName, const QString& addTitle,
                         const QString& modiTitle)
    : EditFormBase(parent, objectName, addTitle, modiTitle, editorText(PartyTablesOf(kind).table)), m_kind(kind) {}

// Read from the loaded row, not from a widget, so typing cannot change it. The empty result while
// adding is passed on to PartyNameTaken and SaveParty as it is.
QString PartyEditor::partyCode() const {
    return isModi() ? RowText(loadedRow(), editorText(PartyTablesOf(m_kind).code)) : QString();
}

QGridLayout* PartyEditor::buildSharedFields(const QString& typeCaption, const QString& amountCaption,
                                            const QString& note) {
    const PartyTables& t = PartyTablesOf(m_kind);
    const QString word = editorText(t.word);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
    rootLayout()->addLayout(m_grid);
    // r moves on with the last cell of a row, so the left field uses r and the right one r++. The
    // name takes row 0, type and region 1, contact and telephone 2, amount and flags 3, the note
    // 4, address 5 and remark 6, which leaves m_nextRow at 7.
    int r = 0;

    tname = forms::MakeLineEdit(this, editorText(t.name), 128);
    addField(m_grid, r++, 0, word + QStringLiteral("名称："), tname, nullptr, 3);

    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    btnType = forms::MakeButton(this, QStringLiteral("btnType"), QStringLiteral("..."), 28);
    btnType->setMaximumWidth(32);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(comType, 1);
    typeRow->addWidget(btnType);
    addField(m_grid, r, 0, typeCaption, comType, typeRow);
    tZone = forms::MakeLineEdit(this, QStringLiteral("tZone"), 16);
    btnZone = forms::MakeButton(this, QStringLiteral("btnZone"), QStringLiteral("..."), 28);
    btnZone->setMaximumWidth(32);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(tZone, 1);
    zoneRow->addWidget(btnZone);
    addField(m_grid, r++, 2, QStringLiteral("所属地区："), tZone, zoneRow);
    // The lambda calls the pure virtual at click time, when the derived dialog is fully
    // constructed.
    connect(btnType, &QPushButton::clicked, this, [this] { openTypeList(); });

    // The object name is also the column name: the binding below reads it back with objectName().
    // Changing it changes the column that is loaded and saved; the telephone and the address work
    // the same way.
    tlxr = forms::MakeLineEdit(this, editorText(m_kind == PartyKind::Customer ? "kh_lxr" : "ghs_lxr"), 16);
    addField(m_grid, r, 0, QStringLiteral("联系人："), tlxr);
    ttele = forms::MakeLineEdit(this, editorText(m_kind == PartyKind::Customer ? "kh_tele" : "ghs_tele"), 32);
    addField(m_grid, r++, 2, QStringLiteral("联系电话："), ttele);

    tlwje = masterdata::MakeMoneyEdit(this, editorText(t.balance));
    addField(m_grid, r, 0, amountCaption, tlwje);
    chkDefault = new QCheckBox(QStringLiteral("默认") + word, this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addSpacing(16);
    flags->addWidget(chkForbid);
    flags->addStretch(1);
    m_grid->addLayout(flags, r++, 3);
    m_grid->addWidget(masterdata::MakeNote(this, note), r++, 1, 1, 3);

    taddress = forms::MakeLineEdit(this, editorText(m_kind == PartyKind::Customer ? "kh_address" : "ghs_address"), 128);
    addField(m_grid, r++, 0, QStringLiteral("联系地址："), taddress, nullptr, 3);
    tnote = forms::MakeLineEdit(this, editorText(t.note), 200);
    addField(m_grid, r++, 0, QStringLiteral("备        注："), tnote, nullptr, 3);

    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    Lck = new QLabel(QStringLiteral("绑定仓库："), this);
    Lck->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nextRow = r;

    // Needs tZone and btnZone to exist already. The picker connects btnZone itself, which is why
    // no connect for it stands beside the one for btnType.
    zonePicker = new masterdata::RegionPicker(this, tZone, btnZone);

    // ---- the binding: what is loaded, checked and saved
    forms::Binding& b = binding();
    b.bind(tname, editorText(t.name), forms::FieldKind::Name).required(word + QStringLiteral("名称必须填写！"));
    b.bind(tlxr, tlxr->objectName(), forms::FieldKind::Name);
    masterdata::CheckTelephone(b.bind(ttele, ttele->objectName(), forms::FieldKind::Name), ttele,
                               QStringLiteral("联系电话"));
    // Bound by the region's name and not its code, because the box also accepts a region that is
    // not in the list yet.
    b.bind(tZone, QStringLiteral("z_name"), forms::FieldKind::Name);
    b.bind(chkDefault, editorText(t.isDefault), forms::FieldKind::Bit);
    b.bind(chkForbid, editorText(t.forbid), forms::FieldKind::Bit);
    b.bind(tnote, editorText(t.note), forms::FieldKind::Name);
    // Custom, because the cleaning depends on addressAsName(), which is asked at each read and so
    // reaches the derived dialog's answer. Loading puts the stored text back unchanged.
    b.bind(taddress, taddress->objectName(), forms::FieldKind::Custom)
        .access([this] {
                    const QString a = taddress->text().trimmed();
                    return QVariant(addressAsName() ? SanitizeName(a) : SanitizeInput(a));
                },
                [this](const QVariant& v) { taddress->setText(v.toString()); });
    // Passed as a function, so the mode counts that the dialog has when the binding asks, not the
    // one at construction.
    masterdata::BindWarehouse(b, comCk, [this] { return isModi(); });
    // Tracked and not bound to the balance column: the amount travels separately, as ps.opening.
    b.track(tlwje, [this] { return QVariant(tlwje->value()); });
    return m_grid;
}

void PartyEditor::onActivate() {
    fillTypes();
    masterdata::FillBindingWarehouses(comCk);
    const bool shown = masterdata::WarehouseBindingShown();
    comCk->setVisible(shown);
    Lck->setVisible(shown);
    zonePicker->hidePanel();
    // Undoes the lock onLoaded puts on the built-in party; when adding, onLoaded does not touch
    // these two lists, so a lock left from an earlier opening would stay.
    comType->setEnabled(true);
    comCk->setEnabled(true);
}

void PartyEditor::onLoaded() {
    const PartyTables& t = PartyTablesOf(m_kind);
    const QString code = partyCode();
    const bool mayBook = MayBookOpeningBalance(m_kind);
    if (isModi()) {
        // The built-in party keeps its warehouse in both registers, but its type is locked for
        // customers only.
        const bool builtin = code == kBuiltinCode;
        if (m_kind == PartyKind::Customer) comType->setEnabled(!builtin);
        comCk->setEnabled(!builtin);
        // The opening amount stays open while the newest ledger row is the
        // opening entry, and only to an operator with the ledger's right.
        m_openingEditable = mayBook && OpeningBalanceEditable(m_kind, code);
        // An editable field shows the opening amount itself, a locked one the balance column. If
        // an opening of 500 was followed by entries that brought the balance to 300, the locked
        // field shows 300.
        tlwje->setValue(m_openingEditable ? OpeningAmount(m_kind, code)
                                          : RowText(loadedRow(), editorText(t.balance)).toDouble());
    } else {
        // When adding, only a customer can be given an opening amount; a new supplier starts with
        // a locked 0.
        m_openingEditable = mayBook && m_kind == PartyKind::Customer;
        tlwje->setValue(0);
    }
    tlwje->setEnabled(m_openingEditable);
    // The hint names the missing right. A field locked for another reason gets an empty hint,
    // which also clears one left from before.
    tlwje->setToolTip(mayBook ? QString()
                              : (m_kind == PartyKind::Customer ? QStringLiteral("没有登记应收款的权限")
                                                               : QStringLiteral("没有登记应付款的权限")));
    // Must follow the setValue calls above, since tlwje is tracked and filling it would otherwise
    // count as the user's edit.
    binding().markClean();
    tname->setFocus();
}

void PartyEditor::okPressed() {
    if (!checkBinding()) return;
    const QString name = SanitizeName(tname->text().trimmed());
    // A duplicate name is allowed once the operator confirms it; a refusal returns with the input
    // still in place. The party's own code goes along so that its unchanged name can be told from
    // another party's.
    if (PartyNameTaken(m_kind, name, partyCode()) && !ui::Ask(duplicateQuestion())) return;
    PartySave ps;
    ps.kind = m_kind;
    ps.code = partyCode();
    ps.values = binding().values();
    // Runs after the bound values are in, so a dialog can add columns or replace a bound one.
    addValues(ps.values);
    ps.zone = SanitizeName(tZone->text().trimmed());
    ps.makeDefault = chkDefault->isChecked();
    // ps.opening is filled in either case; this flag tells an opening amount from a balance that
    // was merely displayed.
    ps.withOpening = m_openingEditable;
    ps.opening = tlwje->value();
    ps.quickCodeLength = quickCodeLength();
    QString code;
    const Outcome o = SaveParty(ps, &code);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    const PartyTables& t = PartyTablesOf(m_kind);
    // SaveParty hands back a code, while finishSave takes the row's id. Table and column names
    // cannot be bound as parameters, so they are put in with arg() and just the code is bound.
    finishSave(ExecScalar(QStringLiteral("select id from %1 where %2=? order by id limit 1").arg(editorText(t.table), editorText(t.code)),
                          {code})
                   .toLongLong());
}

#include "moc_partyeditor.cpp"
