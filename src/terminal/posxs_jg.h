// The held tickets of a period: resumed as the cashier's open ticket,
// deleted, or printed as a summary or a detailed list.
#pragma once

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TF_PosMainForm;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class DataGrid;
class PeriodPresetButton;
}  // namespace ui

class TF_Posxs_Jg : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Jg(QWidget* parent = nullptr);

    QPushButton* btnSave;
    QPushButton* btnPrin;
    QPushButton* btnDel;
    QPushButton* btnExit;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    ui::PeriodPresetButton* btnPeriod;
    QLineEdit* tkey;
    QPushButton* btnSearch2;
    ui::DataGrid* cxGrid;
    ui::DataGrid* cxGridLines;
    QLabel* lblLines;
    db::Query* qryList;
    db::Query* qryLines;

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
    void done(int r) override;
    bool enterMovesFocus(QWidget* focused) const override;

private:
    void print(const QString& file);
    TF_PosMainForm* m_screen = nullptr;
};

extern TF_Posxs_Jg* F_Posxs_Jg;
