// The goods-in and goods-out day and month reports ("入库日报月报",
// "出库日报月报"): one window told by its kind. A day tab and a month tab,
// each a summary per partner and goods with the ledger rows behind the
// current row below; the partner picked over suppliers (goods in) or
// customers (goods out).
#pragma once

#include "forms/queryform.h"
#include "services/reports/inoutreports.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace masterdata {
class PartyPicker;
}

class InOutReportForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    bool goodsOut() const { return m_out; }

    QTabWidget* cxPage = nullptr;
    // Day tab.
    Period period;
    QLineEdit* tGhsName = nullptr;  // the partner box
    QLineEdit* tGoods = nullptr;
    forms::QueryView* daySummary = nullptr;  // cxGrid1
    QLabel* lblDay = nullptr;
    forms::QueryView* dayLines = nullptr;  // cxGrid3
    QPushButton *btn_Prin = nullptr, *btn_Export = nullptr;
    // Month tab.
    QSpinBox *year1 = nullptr, *month1 = nullptr, *year2 = nullptr, *month2 = nullptr;
    QLineEdit* tGhsName1 = nullptr;
    QLineEdit* tGoods1 = nullptr;
    forms::QueryView* monthSummary = nullptr;  // cxGrid2
    QLabel* lblMonth = nullptr;
    forms::QueryView* monthLines = nullptr;  // cxGrid4
    QPushButton *btn_Prin1 = nullptr, *btn_Export1 = nullptr;
    masterdata::PartyPicker* picker = nullptr;
    masterdata::PartyPicker* picker1 = nullptr;

    // The partner last picked ("" none) and its name.
    QString selectedPartner;
    QString selectedPartnerName;
    // Beside each partner box: the partner the rows are filtered on, which
    // is the one last picked whatever the box holds.
    QLabel* lblPartner = nullptr;
    QLabel* lblPartner1 = nullptr;

    void btnSearch1Click();
    void btnSearch2Click();
    void btn_PrinClick();
    void btn_Prin1Click();
    reports::InOutFilter dayFilter() const;
    reports::InOutFilter monthFilter() const;

protected:
    InOutReportForm(QWidget* parent, bool goodsOut);
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildTab(bool month);
    void refreshLines(bool month);
    void applyRights();
    void print(bool month);
    void showFilteredPartner(bool month);
    bool m_out;
};

class TF_Rkrbyb : public InOutReportForm {
    Q_OBJECT
public:
    explicit TF_Rkrbyb(QWidget* parent = nullptr);
};

class TF_Ckrbyb : public InOutReportForm {
    Q_OBJECT
public:
    explicit TF_Ckrbyb(QWidget* parent = nullptr);
};

extern TF_Rkrbyb* F_Rkrbyb;
extern TF_Ckrbyb* F_Ckrbyb;
