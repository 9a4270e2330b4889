// Reprinting a ticket of a chosen period "补打当天小票": the terminal's
// payment rows of the days chosen (sales, returns, held tickets), the lines
// of the ticket selected, and one copy of its ticket on F5 or a double
// click.
#pragma once

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
class PeriodPresetButton;
}  // namespace ui

class TF_Posxs_Dyxp : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Dyxp(QWidget* parent = nullptr);

    QPushButton* btn_Prin;
    QPushButton* btnExit;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    ui::PeriodPresetButton* btnPeriod;
    QPushButton* btnSearch2;
    ui::DataGrid* cxGrid;
    ui::DataGrid* cxGridLines;
    QLabel* lblLines;
    db::Query* qryList;
    db::Query* qryLines;

    void FormActivate();
    void btnSearch2Click();
    void setDjList();
    void btn_PrinClick();
    // The ticket number of the selected row ("" none).
    QString selectedNo() const;

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btn_PrinClick(); }
    void addPressed() override { btnSearch2Click(); }
    void done(int r) override;
};

extern TF_Posxs_Dyxp* F_Posxs_Dyxp;
