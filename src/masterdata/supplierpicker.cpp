/*
 * Lets the user search suppliers or customers and returns the code and name of the row chosen. The
 * style fixes at construction which table, columns, filters and buttons are used. pick puts the
 * starting text in the search field and runs the dialog; each change of the text reopens the list,
 * whose source builds the query anew. choose stores the current row in m_chosen and accepts, and
 * pick hands it back.
 */
#include "masterdata/supplierpicker.h"

#include "masterdata/ghsgl_add.h"
#include "masterdata/khgl_add.h"
#include "platform/ui/modal.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"

#include <QLineEdit>
#include <QShortcut>

namespace masterdata {

SupplierPicker::SupplierPicker(QWidget* parent, const QString& objectName, const QString& title,
                               const SupplierPickerStyle& style)
    : forms::QueryFormBase(parent, objectName, title, style.contacts ? QSize(700, 420) : QSize(560, 420)),
      m_style(style) {
    tKey = makeSearchField(QStringLiteral("tKey"), 40, [this] { choose(); });
    rootLayout()->addLayout(captioned(style.searchCaption, tKey));
    // The two tables name their columns alike apart from this prefix, so "sn" becomes kh_sn for
    // customers and ghs_sn for suppliers.
    const QString p = m_style.customers ? QStringLiteral("kh_") : QStringLiteral("ghs_");
    QVector<Column> columns{{p + QStringLiteral("sn"), m_style.customers ? QStringLiteral("客户编号") : QStringLiteral("编号"), 80},
                            {p + QStringLiteral("name"),
                             m_style.customers ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"), 220}};
    if (!style.contacts) columns << Column{p + QStringLiteral("jm"), QStringLiteral("简码"), 90};
    columns << Column{p + QStringLiteral("lxr"), QStringLiteral("联系人"), 80};
    if (style.contacts)
        columns << Column{p + QStringLiteral("tele"), QStringLiteral("联系电话"), 110}
                << Column{p + QStringLiteral("address"), QStringLiteral("联系地址"), 180};
    list = addView(rootLayout(), this, m_style.customers ? QStringLiteral("cxGridKh") : QStringLiteral("cxGridGhs"), columns,
                   p + QStringLiteral("sn"));
    // Runs after the constructor has returned, so it works with m_style and its own copy of p. A
    // null forbid flag counts as 0, which keeps such rows in the list.
    list->setSource([this, p] {
        QVariantList params;
        QString sql = QStringLiteral("select id, %1sn, %1name, %1jm, %1lxr, %1tele, %1address from %2 "
                                     "where coalesce(%1forbid,0)=0")
                          .arg(p, m_style.customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"));
        QStringList fields{p + QStringLiteral("name"), p + QStringLiteral("jm"), p + QStringLiteral("sn")};
        if (m_style.contacts)
            fields << p + QStringLiteral("tele") << p + QStringLiteral("address");
        if (m_style.contacts && m_style.customers) fields << p + QStringLiteral("lxr");
        // Both condition builders share params, so their texts must join the statement in the
        // order of the calls to keep values and placeholders in step. An empty condition adds no
        // "and".
        const QString c = stock::ContainsAny(fields, searchText(tKey), params);
        if (!c.isEmpty()) sql += QStringLiteral(" and ") + c;
        if (m_style.partnerScope) {
            const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), params);
            if (!scope.isEmpty()) sql += QStringLiteral(" and ") + scope;
        }
        return forms::QuerySource{sql + (m_style.newestFirst ? QStringLiteral(" order by id desc")
                                                             : QStringLiteral(" order by id")),
                                  params};
    });
    connect(tKey, &QLineEdit::textChanged, this, [this] { list->open(); });
    connect(list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { choose(); });
    if (style.modify) {
        addToolbar({stretch(), {"btnOK", QStringLiteral("确定(F5)"), &btnOK, [this] { choose(); }},
                    {"btnModi", QStringLiteral("修改(F9)"), &btnModi, [this] { modifyCurrent(); }},
                    {"btnExit", QStringLiteral("退出(Esc)"), &btnExit, [this] { reject(); }}});
        auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
        connect(f9, &QShortcut::activated, this, [this] { modifyCurrent(); });
    } else {
        addToolbar({stretch(), {"btnOK", QStringLiteral("确定"), &btnOK, [this] { choose(); }},
                    {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}});
    }
    setF2Action([this] { tKey->setFocus(); });
}

// Loads the list at opening, since setText in pick emits no textChanged when the field already
// holds that text.
void SupplierPicker::onActivate() { list->open(); }

// Emptied first, so an earlier choice cannot come back; cancelling gives nullopt, not an empty
// supplier.
std::optional<Supplier> SupplierPicker::pick(const QString& text) {
    m_chosen = {};
    tKey->setText(text);
    if (ui::showModal(this) != QDialog::Accepted) return std::nullopt;
    return m_chosen;
}

// With no rows the dialog simply stays open, so a search without a match cannot be confirmed.
void SupplierPicker::choose() {
    if (!list->hasRows()) return;
    const QString p = m_style.customers ? QStringLiteral("kh_") : QStringLiteral("ghs_");
    m_chosen = {list->value(p + QStringLiteral("sn")), list->value(p + QStringLiteral("name"))};
    accept();
}

// Id and code are read before the editor opens. The list is then reloaded however the editor
// ended, with the code passed along to find the row again.
void SupplierPicker::modifyCurrent() {
    if (!m_style.modify || !list->hasRows()) return;
    const QVariant id = list->value(QStringLiteral("id"));
    const QString key = m_style.customers ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
    const QString code = list->value(key);
    if (m_style.customers) ui::ensureForm(F_Khgl_Modi)->openEditor(EditFormBase::Mode::Modify, id);
    else ui::ensureForm(F_Ghsgl_Modi)->openEditor(EditFormBase::Mode::Modify, id);
    list->open(key, code);
}

// The picker lives just for this call; the result is returned by value and outlasts it.
std::optional<Supplier> PickSupplier(QWidget* parent, const QString& text) {
    SupplierPicker picker(parent, QStringLiteral("TF_GhsSele"), QStringLiteral("选择供货商"));
    return picker.pick(text);
}

}  // namespace masterdata

#include "moc_supplierpicker.cpp"
