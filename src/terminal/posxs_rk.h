// Cash put into the drawer ("入款") outside sales, and the base its twin
// for cash taken out ("出款", posxs_ck.h) shares: the cashier, the number
// the save will most likely take, the amount, and one row of jxc_crk
// written by the cash-move service.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/terminal/handover.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PosCashMoveDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    PosCashMoveDialog(till::CashMove kind, QWidget* parent);

    QLabel* aname;
    QLabel* gldjh;
    QLineEdit* tje;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormActivate();
    void btnOKClick();
    // The number the last save wrote ("" before one).
    QString savedNumber() const { return m_saved; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }

private:
    till::CashMove m_kind;
    QString m_saved;
};

class TF_Posxs_Rk : public PosCashMoveDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Rk(QWidget* parent = nullptr);
};

extern TF_Posxs_Rk* F_Posxs_Rk;
