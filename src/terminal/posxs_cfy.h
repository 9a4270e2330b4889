// Registration of the buyer of a restricted drug: name, identity card,
// prescription number, address, mobile and, when the review is on, the
// pharmacist who checked the sale with his password.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/terminal/till.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Posxs_Cfy : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Cfy(QWidget* parent = nullptr);

    QLineEdit* txm;
    QLineEdit* tcardno;
    QLineEdit* tcfhm;
    QLineEdit* taddr;
    QLineEdit* tmobile;
    QCheckBox* chkYs;
    QLineEdit* tyaoshi;
    QLineEdit* tyspwd;
    QLabel* lYaoshi;
    QLabel* lYspwd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormActivate();
    void chkYsClick();
    void btnOKClick();
    // The six fields as stored: trimmed and cleaned.
    till::Registration registration() const;

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
};

extern TF_Posxs_Cfy* F_Posxs_Cfy;
