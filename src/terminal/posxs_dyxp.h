// Reprinting a ticket of a chosen period "补打当天小票": the terminal's
// payment rows of the days chosen (sales, returns, held tickets), the lines
// of the ticket selected, and one copy of its ticket on F5 or a double
// click.
#pragma once

#include "terminal/tilllist.h"

class QPushButton;

class TF_Posxs_Dyxp : public TillTicketsDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Dyxp(QWidget* parent = nullptr);

    QPushButton* btn_Prin;
    QPushButton* btnExit;
    QPushButton* btnSearch2;

    void FormActivate();
    void btnSearch2Click();
    void setDjList();
    void btn_PrinClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btn_PrinClick(); }
    void addPressed() override { btnSearch2Click(); }
};

extern TF_Posxs_Dyxp* F_Posxs_Dyxp;
