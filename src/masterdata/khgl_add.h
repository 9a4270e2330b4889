// The customer dialogs: TF_Khgl_Add ("增加客户") creates a customer, with an
// opening receivable booked at once as an audited document; TF_Khgl_Modi
// ("修改客户") changes one. Both share one layout: the party fields, the
// customer level with its list, the salespeople ticked in a tree and the
// bound warehouse. An opener learns of a save from `saved(id)`.
#pragma once

#include "masterdata/partyeditor.h"

namespace masterdata {
class CheckTree;
}

class CustomerEditor : public PartyEditor {
    Q_OBJECT
public:
    // The salespeople, ticked as stored in kh_uname / kh_usn.
    masterdata::CheckTree* chkTree = nullptr;

protected:
    CustomerEditor(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle);

    void fillTypes() override;
    void bindType() override;
    void openTypeList() override;
    QString duplicateQuestion() const override;
    void onActivate() override;
};

class TF_Khgl_Add : public CustomerEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(QWidget* parent = nullptr);
};

class TF_Khgl_Modi : public CustomerEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(QWidget* parent = nullptr);
};

extern TF_Khgl_Add* F_Khgl_Add;
extern TF_Khgl_Modi* F_Khgl_Modi;
