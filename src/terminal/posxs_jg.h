// The held tickets of a period: resumed as the cashier's open ticket,
// deleted, or printed as a summary or a detailed list.
#pragma once

#include "terminal/tilllist.h"

class QLineEdit;
class QPushButton;
class TF_PosMainForm;

namespace report {
class Report;
}

class TF_Posxs_Jg : public TillTicketsDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Jg(QWidget* parent = nullptr);

    QPushButton* btnSave;
    QPushButton* btnPrin;
    QPushButton* btnDel;
    QPushButton* btnExit;
    QLineEdit* tkey;
    QPushButton* btnSearch2;

    void setSalesScreen(TF_PosMainForm* screen) { m_screen = screen; }
    void FormActivate();
    void btnSearch2Click();
    void setDjList();
    void btnSaveClick();
    void btnDelClick();
    void btnPrinHzClick();
    void btnPrinMxClick();
    // The held-ticket list or the chosen ticket's lines on their template.
    bool prepareReport(report::Report& r, const QString& file);

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
    void addPressed() override { btnSearch2Click(); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    void print(const QString& file);
    TF_PosMainForm* m_screen = nullptr;
};

extern TF_Posxs_Jg* F_Posxs_Jg;
