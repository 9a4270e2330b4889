// The goods the logged-in cashier sold in a period (returns netted in),
// listed, printed on the till's paper and exported.
#pragma once

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class DataGrid;
}

class TF_Posxs_Syymx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Syymx(QWidget* parent = nullptr);

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QPushButton* btnSearch;
    QPushButton* btnPrinmx;
    QPushButton* btn_Export;
    QPushButton* btnExit;
    ui::DataGrid* cxGrid;
    db::Query* qryMx;

    void FormActivate();
    void btnSearchClick();
    void btnPrinmxClick();
    void btn_ExportClick();
    // The detail on its template, the listed rows as its data set.
    bool prepareReport(report::Report& r);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void addPressed() override { btnSearchClick(); }
    void okPressed() override {}
    void done(int r) override;
};

extern TF_Posxs_Syymx* F_Posxs_Syymx;
