// The till sales of a period to pick the one a return takes goods back
// from "POS销售信息", with the lines of the chosen sale.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
class PeriodPresetButton;
}  // namespace ui

class TF_Posxs_ThImport : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Posxs_ThImport(QWidget* parent = nullptr);

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    ui::PeriodPresetButton* btnPeriod;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btn_OK3;
    QPushButton* btn_Export;
    QPushButton* btnExit;
    ui::DataGrid* cxGrid;
    QLabel* lblLines;
    ui::DataGrid* cxGridLines;
    db::Query* qryList;
    db::Query* qryLines;

    void FormActivate();
    void btnSearchClick();
    void setLines();
    void btn_OK3Click();
    void btn_ExportClick();

    void setFormArgs(const forms::FormArgs&) override {}
    // The chosen sale's number (invalid when none was chosen).
    QVariant formResult() const override { return m_chosen.isEmpty() ? QVariant() : QVariant(m_chosen); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void okPressed() override { btn_OK3Click(); }
    void addPressed() override { btnSearchClick(); }
    bool enterMovesFocus(QWidget* focused) const override;
    void done(int r) override;

private:
    QString m_chosen;
};

extern TF_Posxs_ThImport* F_Posxs_ThImport;
