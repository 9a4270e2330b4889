// The goods sales rankings ("商品销售排行"): goods by net quantity sold (all
// goods with a chart, a class's goods), one goods by customer type, region
// or customer, goods-customer pairs with a chart, and the slow movers.
#pragma once

#include "forms/queryform.h"
#include "services/reports/rankings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace forms {
class PickerPanel;
}
namespace masterdata {
class GoodsClassBox;
}
namespace ui {
class SeriesChart;
}

class TF_Spxsph : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spxsph(QWidget* parent = nullptr);
    QTabWidget* cxPage = nullptr;
    Period period[5];
    QLineEdit* tGoods[5] = {};
    QComboBox* comCk[5] = {};  // tabs 1, 2 and 5
    masterdata::GoodsClassBox* tsplb = nullptr;
    QTabWidget* oneGoodsTabs = nullptr;
    forms::QueryView* basic = nullptr;      // Q_Xsph1
    forms::QueryView* byClass = nullptr;    // Q_Xsph2
    forms::QueryView* byType = nullptr;     // Q_Xsph3
    forms::QueryView* byRegion = nullptr;   // Q_Xsph4
    forms::QueryView* byCustomer = nullptr; // Q_Xsph5
    forms::QueryView* pairs = nullptr;      // Q_Xsph6
    forms::QueryView* slow = nullptr;       // Q_Xsph7
    QComboBox* comContent1 = nullptr;
    QRadioButton* rBar = nullptr;
    QRadioButton* rPie = nullptr;
    ui::SeriesChart* chart1 = nullptr;
    QComboBox* comContent4 = nullptr;
    ui::SeriesChart* chart4 = nullptr;

    QPushButton* btnPrint[5] = {};
    // The goods picker the goods boxes share (Q_Goods6).
    forms::PickerPanel* goodsPicker = nullptr;
    // The goods of the one-goods tab: "商品编号：", "商品名称：", "单位：", "规格型号：".
    QLabel* lblGoods[4] = {};

    void search();
    void drawChart1();
    void drawChart4();
    void btnPrintClick();
    reports::RankingFilter filterOf(int tab) const;
    forms::QueryView* viewOf(int tab) const;
    // A goods picked for the showing tab: its name in the tab's box (the
    // one-goods tab shows it in its labels) and the tab's query run.
    void goodsPicked(const QString& code, const QString& name);

protected:
    void onActivate() override;

private:
    void buildTab(int tab, const QString& caption);
    void pageChanged(int tab);
    void showGoods(const QString& code);
    bool m_activating = false;
    QString m_goods[4];  // the one-goods tab's goods: code, name, unit, size
};

extern TF_Spxsph* F_Spxsph;
