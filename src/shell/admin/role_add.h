// The role editor "增加角色": a role's name and its rights over the nine
// modules as a check tree; a row of jxc_role added or modified (by its id).
#pragma once

#include "forms/editform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>

namespace shell {
class CheckTree;
}

class TF_Role_Add : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* tname;
    QGroupBox* GroupBox2;
    shell::CheckTree* chkTree;
    QCheckBox* chkSele;

    void setChkTree();
    void chkSeleClick();
    void btnOKClick();
    void btnCancelClick() { reject(); }

    // The nine rights strings the tree holds now, in module order.
    QStringList rightsStrings() const;

protected:
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override { btnOKClick(); }
};

extern TF_Role_Add* F_Role_Add;
