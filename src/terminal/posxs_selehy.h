// Choosing the member of the open ticket "选择会员": card number (or
// telephone, mobile, quick code, name) and the member's password; the
// member is shown on the sales screen with what the member may pay by
// stored value, and the ticket's lines are re-priced for the member. An
// empty number removes the member and re-prices the lines without one.
#pragma once

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TF_Posxs_SeleHy : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_SeleHy(QWidget* parent = nullptr);

    QLineEdit* tbh;
    QLineEdit* tpwd;
    QLabel* lblNote;
    QPushButton* btnSave;
    QPushButton* btnExit;

    void FormActivate();
    void btnSaveClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
    void cancelPressed() override { btnExitClick(); }
};

extern TF_Posxs_SeleHy* F_Posxs_SeleHy;
