/*
 * Provides the building blocks that the party editors put together: the warehouse choice, the
 * money field, the telephone check, the region panel and the warning note. FillBindingWarehouses
 * fills the combo that BindWarehouse later reads, and WarehouseBindingShown decides there both
 * whether a choice is demanded and whether it is written. The checks and accessors capture bare
 * widget pointers and read them when called, so the widgets must live as long as the binding.
 */
#include "masterdata/partyforms.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/masterdata/partners.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

void FillBindingWarehouses(QComboBox* combo) {
    combo->clear();
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode) {
        FillCodedComboWhere(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                            QStringLiteral("id"), OperatorWarehouseWhere(), kAllWarehousesName);
        // Without a condition the filler adds no all-entries item.
        if (FindComboItemByCode(combo, kAllWarehousesCode) < 0) AddComboItem(combo, kAllWarehousesName, kAllWarehousesCode);
    } else {
        FillCodedCombo(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), kAllWarehousesName);
    }
    // An empty list gets index -1, which the check in BindWarehouse refuses while the list is
    // shown.
    combo->setCurrentIndex(combo->count() ? 0 : -1);
}

bool WarehouseBindingShown() { return IsTrue(cs_shtc); }

void BindWarehouse(forms::Binding& b, QComboBox* combo, std::function<bool()> modifying) {
    // Hidden while modifying: the stored binding stays as it is.
    auto writes = [combo, modifying] { return WarehouseBindingShown() || !modifying(); };
    // The same combo is bound twice, to the code and to the name. Both share one write condition,
    // so the pair is saved or left alone together.
    b.bind(combo, QStringLiteral("ck_sn"), forms::FieldKind::Code)
        .writeWhen(writes)
        .check([combo] { return !WarehouseBindingShown() || combo->currentIndex() >= 0; },
               QStringLiteral("请选择绑定仓库！"));
    // Loading does nothing here, because the code binding above already selects the item.
    b.bind(combo, QStringLiteral("ck_name"), forms::FieldKind::Custom)
        .writeWhen(writes)
        .access([combo] { return QVariant(combo->currentText()); }, [](const QVariant&) {});
}

ui::NumberEdit* MakeMoneyEdit(QWidget* parent, const QString& objectName) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, objectName, 2, 9999999.99);
    // Mirrors the upper limit, so a negative amount such as -250.50 can be typed.
    e->setMinimum(-9999999.99);
    e->setPrefix(QStringLiteral("￥"));
    return e;
}

void CheckTelephone(forms::Field& f, QLineEdit* edit, const QString& caption) {
    // The text is fetched when the check runs, so it judges what is in the box at that moment.
    f.check([edit] { return IsPlausibleTelephone(edit->text().trimmed()); }, TelephoneRefusal(caption));
}

RegionPicker::RegionPicker(QWidget* host, QLineEdit* box, QPushButton* button)
    : forms::PickerPanel(host, QStringLiteral("pnlZone")) {
    box->setMaxLength(16);
    box->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    box->setToolTip(QStringLiteral("不存在的地区保存后会自动加入"));
    setColumns({{QStringLiteral("z_sn"), QStringLiteral("编号"), 80},
                {QStringLiteral("z_name"), QStringLiteral("所属地区"), 160},
                {QStringLiteral("z_jm"), QStringLiteral("简码"), 90}});
    setStatement(QStringLiteral("select z_sn, z_name, z_jm from jxc_zone order by id"));
    setKeyFields(QStringLiteral("z_sn"), QStringLiteral("z_name"));
    setSearchFields({QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")});
    // The columns take 80 + 160 + 90 = 330 of the 400 in width.
    setPanelSize({400, 240});
    attachEdit(box);
    addButton(QStringLiteral("btnZoneAdd"), QStringLiteral("添加(F8)"), Qt::Key_F8, [this] { addRegion(); });
    QObject::connect(button, &QPushButton::clicked, this, [this] { popup(); });
}

void RegionPicker::addRegion() {
    forms::OpenForm(QStringLiteral("TF_Zone"), QStringLiteral("所属地区设置"));
    // Has to come after OpenForm, so that regions added there appear in the panel.
    refresh();
}

QLabel* MakeNote(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("warning"));  // red in every skin
    return l;
}

}  // namespace masterdata

#include "moc_partyforms.cpp"
