// The business analysis ("营业分析"): a period's sheet of purchasing,
// selling, transfers, losses and overflows, stock, payments and profit, each
// block opening its detailed form; and the purchases, sales and profit per
// day and per month, as a grid or a bar chart.
#pragma once

#include "forms/queryform.h"
#include "reports/statscommon.h"
#include "services/reports/stockanalysis.h"

#include <QMap>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;

namespace ui {
class SeriesChart;
}

class TF_Yyfx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Yyfx(QWidget* parent = nullptr);

    // A per-day or per-month page: its grid or chart and the chart's figure.
    struct Table {
        forms::QueryView* view = nullptr;
        QStackedWidget* stack = nullptr;
        QRadioButton* grid = nullptr;   // "表格显示"
        QRadioButton* chart = nullptr;  // "图表显示"
        QComboBox* content = nullptr;
        ui::SeriesChart* plot = nullptr;
        QString labelField;
    };

    QTabWidget* cxPageControl1 = nullptr;
    Period period1;
    QComboBox* comCk = nullptr;
    QLabel* lblPeriod = nullptr;
    QLabel* lblNow = nullptr;
    QMap<QString, QLabel*> figures;  // by print variable: the figure's label
    Period period2;
    Table days;
    reports_ui::MonthRange months;
    Table monthRows;

    void btnSearch1Click();
    void btnTodayClick();
    void searchDays();
    void searchMonths();
    // The sheet's link `index` (0 "采购情况" .. 6 "财务分析"): the form opened
    // after its own right is checked.
    void openLink(int index);
    void btnPrintClick();
    void btnExportClick();
    // The sheet's print variables (date1, date2, date3, week, the figures,
    // aName), each the text it shows (a hidden figure empty).
    QVector<QPair<QString, QString>> sheetVariables() const;

protected:
    void onActivate() override;

private:
    void buildSheet(QWidget* page);
    void buildTable(Table& t, QWidget* page, QHBoxLayout* criteria, const QString& chartCaption,
                    const QString& contentCaption, const QString& gridName, const QVector<Column>& columns,
                    const QString& labelField);
    void showTable(Table& t);
    void drawChart(Table& t);
    void tabChanged(int tab);
    void applyRights();
    bool m_activating = false;
};

extern TF_Yyfx* F_Yyfx;
