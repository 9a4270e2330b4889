// The party picker of the forms that name a customer or supplier (the
// contract dialog, the overviews, the documents to come): a picker panel
// (forms/pickerpanel.h) over the parties that are not disabled, scoped to
// the operator's warehouses, filtered by name, quick code, code, telephone
// and address as the user types. F8 adds a party and F9 modifies the
// current one in the register's own dialogs; the panel then stands on it.
#pragma once

#include "forms/pickerpanel.h"
#include "services/masterdata/partners.h"

class QComboBox;
class QLineEdit;

namespace masterdata {

class PartyPicker : public forms::PickerPanel {
    Q_OBJECT
public:
    // `edit`: the form's box whose typing opens the panel (none: the panel
    // gets a search box of its own, captioned "查找单位(F2)：").
    // `editButtons`: the add (F8) and modify (F9) buttons.
    PartyPicker(QWidget* host, PartyKind kind, QLineEdit* edit = nullptr,
                const QString& objectName = QStringLiteral("pnlParty"), bool editButtons = true);
    PartyKind kind() const { return m_kind; }
    // Switches between customers and suppliers (the panel is hidden).
    void setKind(PartyKind kind);
    // The order choice "编号顺序" / "编号倒序" beside the panel's search box
    // (after addSearchBox); an add turns it to the newest first and takes
    // the party just saved.
    void addOrderChoice();
    // Opens the register's add dialog / its modify dialog on the current row.
    void addParty();
    void modifyParty();
    // A last column with the party's type ("供货商类型" / "客户类型").
    void showTypeColumn();

private:
    void describe();
    void describeStatement();
    PartyKind m_kind;
    bool m_typeColumn = false;
    QComboBox* m_order = nullptr;
};

}  // namespace masterdata
