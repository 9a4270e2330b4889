/*
 * Shows customers or suppliers in one picker panel and lets the user add or modify them without
 * leaving the form. Both kinds are read through the same result names (code, name, jm, tele,
 * address), so the key and search fields are set once, while describe and describeStatement
 * rebuild the columns and the SQL whenever the kind, the type column or the order changes. After a
 * dialog closes, refresh is given the code of the party concerned. The statement depends on m_kind
 * and m_order, so a change to either must be followed by describeStatement.
 */
#include "masterdata/partypicker.h"

#include "data/dbo.h"
#include "masterdata/ghsgl_add.h"
#include "masterdata/khgl_add.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/lookups.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QLineEdit>

namespace masterdata {

namespace {
// The names in PartyTables are plain C strings, while QString::arg needs QString arguments.
QString s(const char* t) { return QString::fromUtf8(t); }

// The register's dialog for `kind`: add or modify.
EditFormBase* partyDialog(PartyKind kind, bool modify) {
    // The add and modify dialogs are of different classes; the cast gives both branches of the
    // conditional the common type EditFormBase*.
    if (kind == PartyKind::Customer)
        return modify ? static_cast<EditFormBase*>(ui::ensureForm(F_Khgl_Modi)) : ui::ensureForm(F_Khgl_Add);
    return modify ? static_cast<EditFormBase*>(ui::ensureForm(F_Ghsgl_Modi)) : ui::ensureForm(F_Ghsgl_Add);
}
}  // namespace

PartyPicker::PartyPicker(QWidget* host, PartyKind kind, QLineEdit* edit, const QString& objectName, bool editButtons)
    : forms::PickerPanel(host, objectName), m_kind(kind) {
    if (edit)
        attachEdit(edit);
    else
        addSearchBox(QStringLiteral("查找单位(F2)："), QStringLiteral("tkeyParty"))
            ->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    // These are the aliases of the select list, not the table's own column names, so they hold for
    // customers and suppliers alike.
    setKeyFields(QStringLiteral("code"), QStringLiteral("name"));
    setSearchFields({QStringLiteral("name"), QStringLiteral("jm"), QStringLiteral("code"), QStringLiteral("tele"),
                     QStringLiteral("address")});
    setSearchIndexKey(QStringLiteral("id"));
    if (editButtons) {
        addButton(QStringLiteral("btnPartyAdd"), QStringLiteral("增加(F8)"), Qt::Key_F8, [this] { addParty(); });
        addButton(QStringLiteral("btnPartyModi"), QStringLiteral("修改(F9)"), Qt::Key_F9, [this] { modifyParty(); });
    }
    // At this point m_order is null and m_typeColumn is false, so the first description has
    // ascending order and no type column.
    describe();
}

void PartyPicker::addOrderChoice() {
    setPanelSize(QSize(860, 300));
    // The entries' positions matter: describeStatement takes index 1 as descending, so the two
    // must be kept in step.
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("comSx"));
    m_order->addItems({QStringLiteral("编号顺序"), QStringLiteral("编号倒序")});
    addToSearchRow(m_order);
    connect(m_order, &QComboBox::currentIndexChanged, this, [this] {
        // The key is read before the statement is replaced, so that refresh gets the row the user
        // was on.
        const QString key = currentKey();
        describeStatement();
        refresh(key);
    });
}

void PartyPicker::setKind(PartyKind kind) {
    hidePanel();
    m_kind = kind;
    describe();
}

void PartyPicker::describe() {
    const PartyTables& t = PartyTablesOf(m_kind);
    setColumns({{QStringLiteral("code"), QStringLiteral("编号"), 70},
                {QStringLiteral("name"), QStringLiteral("单位名称"), 180},
                {QStringLiteral("lxr"), QStringLiteral("联系人"), 70},
                {QStringLiteral("tele"), QStringLiteral("联系电话"), 100},
                {QStringLiteral("address"), QStringLiteral("联系地址"), 180}});
    const bool customers = m_kind == PartyKind::Customer;
    if (m_typeColumn)
        grid()->addColumn(QStringLiteral("ptype"), customers ? QStringLiteral("客户类型") : QStringLiteral("供货商类型"), 90);
    // The region column belongs to customers alone, because the supplier statement selects no
    // zname.
    if (m_typeColumn && customers) grid()->addColumn(QStringLiteral("zname"), QStringLiteral("所属地区"), 80);
    describeStatement();
}

// Builds the select for the current kind. For customers %3 is "kh_", giving "kh_lxr as lxr", and
// %7 is kt_name; for suppliers the same places give "ghs_lxr as lxr" and gt_name, and %8 is empty.
// The coalesce keeps parties whose disabled mark is null.
void PartyPicker::describeStatement() {
    const PartyTables& t = PartyTablesOf(m_kind);
    const bool customers = m_kind == PartyKind::Customer;
    const QString p = customers ? QStringLiteral("kh_") : QStringLiteral("ghs_");
    QVariantList params;
    QString sql = QStringLiteral("select id, %1 as code, %2 as name, %3lxr as lxr, %3tele as tele, %3address as address, "
                                 "%4 as jm, %7 as ptype%8 from %5 where coalesce(%6, 0) = 0")
                      .arg(s(t.code), s(t.name), p, s(t.quickCode), s(t.table), s(t.forbid),
                           customers ? QStringLiteral("kt_name") : QStringLiteral("gt_name"),
                           customers ? QStringLiteral(", z_name as zname") : QString());
    // The condition and its values belong together: params goes to this call and then to
    // setStatement with the finished text. An empty condition adds no restriction.
    const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), params);
    if (!scope.isEmpty()) sql += QStringLiteral(" and ") + scope;
    const bool newestFirst = m_order && m_order->currentIndex() == 1;
    setStatement(sql + (newestFirst ? QStringLiteral(" order by id desc") : QStringLiteral(" order by id")), params);
}

void PartyPicker::showTypeColumn() {
    m_typeColumn = true;
    describe();
}

void PartyPicker::addParty() {
    EditFormBase* dialog = partyDialog(m_kind, false);
    QString code;
    const PartyTables& t = PartyTablesOf(m_kind);
    // The handler writes to the local code by reference, so the connection must be cut before this
    // method returns. If nothing is saved, code stays empty and no party is picked below.
    const auto c = connect(dialog, &EditFormBase::saved, this, [&](const QVariant& id) {
        code = ExecScalar(QStringLiteral("select %1 from %2 where id=?").arg(s(t.code), s(t.table)), {id});
    });
    dialog->openEditor(EditFormBase::Mode::Add);
    disconnect(c);
    if (m_order) {
        // The newest first; a customer just saved is taken at once.
        const QSignalBlocker quiet(m_order);
        // With the signal blocked, the combo box's own handler does not refresh on the old row;
        // describeStatement is therefore called by hand.
        m_order->setCurrentIndex(1);
        describeStatement();
    }
    refresh(code);
    if (m_order && !code.isEmpty()) pickCurrent();
}

void PartyPicker::modifyParty() {
    if (!query() || query()->isEmpty()) return;
    // The dialog is opened by id, whereas the panel finds its rows by code, so both are read
    // before the dialog opens.
    const QVariant id = query()->field(QStringLiteral("id")).value();
    const QString code = currentKey();
    partyDialog(m_kind, true)->openEditor(EditFormBase::Mode::Modify, id);
    refresh(code);
}

}  // namespace masterdata

#include "moc_partypicker.cpp"
