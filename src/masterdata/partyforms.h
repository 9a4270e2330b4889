// Pieces the editors of customers, suppliers and staff share: the
// warehouse a row is bound to, the money edit of an opening amount, the
// telephone check, and the region picker of the party dialogs.
#pragma once

#include "forms/binding.h"
#include "forms/pickerpanel.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class NumberEdit;
}

namespace masterdata {

// The warehouses a customer, supplier or employee may be bound to: with
// operators bound to warehouses (cs_cgyh "1") and a role other than the
// administrator's, the operator's warehouses and then "所有仓库", the
// first selected; otherwise "所有仓库" first, selected, then every
// warehouse.
void FillBindingWarehouses(QComboBox* combo);
// True while the binding lists are shown (cs_shtc on).
bool WarehouseBindingShown();

// Binds the warehouse list to ck_sn / ck_name. While the list is shown an
// empty choice is refused ("请选择绑定仓库！"); while it is hidden a row
// being modified keeps its stored binding and a new row takes the list's
// first choice.
void BindWarehouse(forms::Binding& b, QComboBox* combo, std::function<bool()> modifying);

// The money field of an opening amount: "￥" and two decimals, up to ten
// digits either way, read as typed at the save.
ui::NumberEdit* MakeMoneyEdit(QWidget* parent, const QString& objectName);

// Refuses a telephone of letters with the caption's message.
void CheckTelephone(forms::Field& f, QLineEdit* edit, const QString& caption);

// The region picker of the party dialogs: a panel over jxc_zone ("编号",
// "所属地区", "简码") under the region box, filtered by code, name and
// quick code as the box is typed in; "添加(F8)" opens the region list and
// refreshes the panel when it closes; "确定(F5)" or a double-click copies
// the region's name into the box.
class RegionPicker : public forms::PickerPanel {
    Q_OBJECT
public:
    RegionPicker(QWidget* host, QLineEdit* box, QPushButton* button);
    // Opens the region list (TF_Zone).
    void addRegion();
};

// A note in the skin's warning colour (red) under a field.
QLabel* MakeNote(QWidget* parent, const QString& text);

}  // namespace masterdata
