// The clinic's statistics TF_Mztj ("诊所业务统计"): five tabs over the
// clinic's records of a period (charges and refunds, registrations,
// treatment items, the doctors' turnover, patient top-ups), tabs 2 to 4
// with a detail and a summary table. The statements are
// services/clinic/clinicstats.h's.
#pragma once

#include "clinic/clinicquery.h"
#include "services/clinic/clinicstats.h"

class QRadioButton;

class TF_Mztj : public ClinicQueryForm {
    Q_OBJECT
public:
    explicit TF_Mztj(QWidget* parent = nullptr);
    QComboBox* comLx = nullptr;    // tab 1 "单据类型："
    QComboBox* comFs1 = nullptr;   // tab 1 "支付方式："
    QComboBox* comXm = nullptr;    // tab 3 "诊疗项目："
    QComboBox* comYs = nullptr;    // tab 4 "医生："
    QComboBox* comFs5 = nullptr;   // tab 5 "支付方式："
    // Tabs 2 to 4: "明细表" and "汇总表".
    QRadioButton* rbDetail[3] = {};
    QRadioButton* rbSummary[3] = {};
    forms::QueryView* charges = nullptr;
    forms::QueryView* registrations = nullptr;
    forms::QueryView* registrationDays = nullptr;
    forms::QueryView* items = nullptr;
    forms::QueryView* itemDays = nullptr;
    forms::QueryView* doctors = nullptr;
    forms::QueryView* doctorDays = nullptr;
    forms::QueryView* topUps = nullptr;

    void btnSearch1Click();
    void btnSearch2Click();
    void btnSearch3Click();
    void btnSearch4Click();
    void btnSearch5Click();
    // "导出": the visible table of the tab shown.
    void btnExportClick();

protected:
    void onActivate() override;

private:
    clinic::StatsFilter filterOf(int tab) const;
    // The detail or summary of a tab shown, and made the current view.
    forms::QueryView* shownOf(int tab) const;
    void addTables(Page& p, int tab, forms::QueryView* detail, forms::QueryView* summary);
};

extern TF_Mztj* F_Mztj;
