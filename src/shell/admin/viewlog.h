// The operation log viewer "查看日志": the rows of jxc_log in a period,
// filtered by a text in the note or the operator, newest first; the period
// presets of the shared popup; clearing the whole log under its own right.
#pragma once

#include "forms/listform.h"

#include <QDateEdit>
#include <QLineEdit>

class TF_ViewLog : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    QDateEdit* tdate11;
    QDateEdit* tdate12;
    ui::PeriodPresetButton* btnMenu1;
    QLineEdit* tname;
    QPushButton* btnSearch1;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    ui::DataGrid* cxGrid;

    void btnSearch1Click() { reopen(); }
    void btnMenu1Click() { btnMenu1->openPopup(); }
    void btnT1Click() { btnMenu1->apply(ui::PeriodPreset::Today); }
    void btnU1Click() { btnMenu1->apply(ui::PeriodPreset::Yesterday); }
    void btnV1Click() { btnMenu1->apply(ui::PeriodPreset::DayBeforeYesterday); }
    void btnW1Click() { btnMenu1->apply(ui::PeriodPreset::LastSevenDays); }
    void btnX1Click() { btnMenu1->apply(ui::PeriodPreset::LastMonth); }
    void btnY1Click() { btnMenu1->apply(ui::PeriodPreset::ThisMonth); }
    void btnZ1Click() { btnMenu1->apply(ui::PeriodPreset::PreviousMonth); }
    void btnAllTimeClick() { btnMenu1->apply(ui::PeriodPreset::AllTime); }
    void btn_DeleClick();
    void dispMsg(const QString& text) { forms::ShowNoRight(text); }

protected:
    void onActivate() override;
};

extern TF_ViewLog* F_ViewLog;
