// The monthly stock cost ("库存成本统计"): each settled month's stock
// quantity and cost beside its net purchases and sales, for every warehouse
// or one, as a table or a bar chart of the stock cost.
#pragma once

#include "forms/queryform.h"
#include "reports/statscommon.h"

class QComboBox;
class QTabWidget;

namespace ui {
class SeriesChart;
}

class TF_Kccb : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Kccb(QWidget* parent = nullptr);

    reports_ui::MonthRange months;
    QComboBox* comCk = nullptr;
    QTabWidget* cxPage = nullptr;  // "表格显示" / "图形显示"
    forms::QueryView* Q_Kcjs = nullptr;
    ui::SeriesChart* chart = nullptr;
    QPushButton* btnPrin1 = nullptr;

    void btnSearch1Click();
    void btnPrin1Click();

protected:
    void onActivate() override;

private:
    bool m_activating = false;
};

extern TF_Kccb* F_Kccb;
