// The supplier types (TF_Ghsgl_Type, "基本资料设置" / "供货商类型设置") and
// the regions (TF_Zone, "基本资料设置" / "所属地区设置"): one list each with
// an edit panel for adding and renaming, the default flag, and deleting
// what no party uses. Parties keep the type and the region by name, so a
// rename leaves them with the text they were saved with.
#pragma once

#include "forms/listform.h"
#include "services/masterdata/partners.h"

class QCheckBox;
class QFrame;
class QLineEdit;

class PartyListEntryForm : public ListFormBase {
    Q_OBJECT
public:
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExit = nullptr;
    QFrame* pnlEdit = nullptr;
    QLineEdit* tname = nullptr;
    QCheckBox* chkDefault = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancelEdit = nullptr;

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSaveClick();
    void btnCancelEditClick();
    bool editing() const;

protected:
    PartyListEntryForm(QWidget* parent, PartyList list, const QString& objectName, const QString& tab,
                       const QString& nameCaption, int nameLength);
    void onActivate() override;
    void cancelPressed() override;

    PartyList m_list;
    QString m_code;  // the entry being renamed; "" while adding
};

class TF_Ghsgl_Type : public PartyListEntryForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(QWidget* parent = nullptr);
};

class TF_Zone : public PartyListEntryForm {
    Q_OBJECT
public:
    explicit TF_Zone(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
};

extern TF_Ghsgl_Type* F_Ghsgl_Type;
extern TF_Zone* F_Zone;

// Shows the supplier types; the type current when the list was left (""
// when there is none), for the supplier dialog to select.
QString ChooseSupplierType();
