// The role editor "增加角色": a role's name and its rights over the nine
// modules as a check tree. Mode from CallerTag: "add" appends a role to
// Q_Role, "modi" edits Q_Role's current row.
#pragma once

#include "platform/ui/basedialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace shell {
class CheckTree;
}

class TF_Role_Add : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* tname;
    QGroupBox* GroupBox2;
    shell::CheckTree* chkTree;
    QCheckBox* chkSele;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormActivate();
    void setChkTree();
    void chkSeleClick();
    void btnOKClick();
    void btnCancelClick();

    // The nine rights strings the tree holds now, in module order.
    QStringList rightsStrings() const;

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override { btnCancelClick(); }

private:
    bool isModi() const;
};

extern TF_Role_Add* F_Role_Add;
