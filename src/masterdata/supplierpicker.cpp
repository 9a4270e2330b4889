#include "masterdata/supplierpicker.h"

#include "masterdata/ghsgl_add.h"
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
    QVector<Column> columns{{"ghs_sn", QStringLiteral("编号"), 80}, {"ghs_name", QStringLiteral("供货商名称"), 220}};
    if (!style.contacts) columns << Column{"ghs_jm", QStringLiteral("简码"), 90};
    columns << Column{"ghs_lxr", QStringLiteral("联系人"), 80};
    if (style.contacts)
        columns << Column{"ghs_tele", QStringLiteral("联系电话"), 110} << Column{"ghs_address", QStringLiteral("联系地址"), 180};
    list = addView(rootLayout(), this, QStringLiteral("cxGridGhs"), columns, QStringLiteral("ghs_sn"));
    list->setSource([this] {
        QVariantList p;
        QString sql = QStringLiteral("select id, ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx "
                                     "where coalesce(ghs_forbid,0)=0");
        QStringList fields{QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")};
        if (m_style.contacts) fields << QStringLiteral("ghs_tele") << QStringLiteral("ghs_address");
        const QString c = stock::ContainsAny(fields, searchText(tKey), p);
        if (!c.isEmpty()) sql += QStringLiteral(" and ") + c;
        if (m_style.partnerScope) {
            const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), p);
            if (!scope.isEmpty()) sql += QStringLiteral(" and ") + scope;
        }
        return forms::QuerySource{sql + (m_style.newestFirst ? QStringLiteral(" order by id desc")
                                                             : QStringLiteral(" order by id")),
                                  p};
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

void SupplierPicker::onActivate() { list->open(); }

std::optional<Supplier> SupplierPicker::pick(const QString& text) {
    m_chosen = {};
    tKey->setText(text);
    if (ui::showModal(this) != QDialog::Accepted) return std::nullopt;
    return m_chosen;
}

void SupplierPicker::choose() {
    if (!list->hasRows()) return;
    m_chosen = {list->value(QStringLiteral("ghs_sn")), list->value(QStringLiteral("ghs_name"))};
    accept();
}

void SupplierPicker::modifyCurrent() {
    if (!m_style.modify || !list->hasRows()) return;
    const QVariant id = list->value(QStringLiteral("id"));
    const QString code = list->value(QStringLiteral("ghs_sn"));
    ui::ensureForm(F_Ghsgl_Modi)->openEditor(EditFormBase::Mode::Modify, id);
    list->open(QStringLiteral("ghs_sn"), code);
}

std::optional<Supplier> PickSupplier(QWidget* parent, const QString& text) {
    SupplierPicker picker(parent, QStringLiteral("TF_GhsSele"), QStringLiteral("选择供货商"));
    return picker.pick(text);
}

}  // namespace masterdata
