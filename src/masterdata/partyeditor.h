// The base of the customer and supplier dialogs: the fields both registers
// share (name, level or type with its list button, region with its picker,
// contact, telephone, opening amount, the default and disabled flags,
// address, remark, the bound warehouse), bound to the register's columns,
// and the save through the partner services (services/masterdata/partners.h): the
// duplicate-name question, the opening balance and its right, the copies of
// a renamed party in the ledgers, all in one transaction.
#pragma once

#include "forms/editform.h"
#include "services/masterdata/partners.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

namespace masterdata {
class RegionPicker;
}

class PartyEditor : public EditFormBase {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;
    QComboBox* comType = nullptr;
    QPushButton* btnType = nullptr;
    QLineEdit* tZone = nullptr;
    QPushButton* btnZone = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    ui::NumberEdit* tlwje = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkForbid = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QComboBox* comCk = nullptr;
    QLabel* Lck = nullptr;
    masterdata::RegionPicker* zonePicker = nullptr;

    PartyKind kind() const { return m_kind; }
    // The code of the party being modified ("" when adding).
    QString partyCode() const;
    // The opening amount may be typed in this opening.
    bool openingEditable() const { return m_openingEditable; }

protected:
    PartyEditor(QWidget* parent, PartyKind kind, const QString& objectName, const QString& addTitle,
                const QString& modiTitle);

    // Builds the shared fields into a grid of four columns (caption, field,
    // caption, field) and returns it, so a dialog adds its own rows after
    // row `nextRow()`; the warehouse list (comCk with its caption Lck) is
    // bound here and placed by the dialog.
    QGridLayout* buildSharedFields(const QString& typeCaption, const QString& amountCaption, const QString& note);
    int nextRow() const { return m_nextRow; }
    void setNextRow(int row) { m_nextRow = row; }

    // The level or type list (refilled on activation and after the list
    // form), its binding, and what the type button opens.
    virtual void fillTypes() = 0;
    virtual void bindType() = 0;
    virtual void openTypeList() = 0;
    // Columns the dialog saves besides the bound ones (e.g. the salesmen).
    virtual void addValues(ColumnValues& values) const { Q_UNUSED(values); }
    // The duplicate-name question of this dialog.
    virtual QString duplicateQuestion() const = 0;
    // The address is cleaned like a name (else like free input).
    virtual bool addressAsName() const { return false; }
    // How many initials the quick code keeps.
    virtual int quickCodeLength() const { return 128; }

    void onActivate() override;
    void onLoaded() override;
    void okPressed() override;

    QGridLayout* m_grid = nullptr;

private:
    PartyKind m_kind;
    int m_nextRow = 0;
    bool m_openingEditable = false;
};
