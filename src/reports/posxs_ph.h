// The till's sales rankings ("POS 销售排行"): the posted sales of the tills
// ranked by goods, by cashier and by goods class, each as a grid and as a
// chart of the chosen figure in bars or a pie.
#pragma once

#include "forms/queryform.h"
#include "services/reports/posstats.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace masterdata {
class GoodsClassBox;
}
namespace ui {
class SeriesChart;
}

class TF_Posxs_Ph : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Ph(QWidget* parent = nullptr);

    // One ranking: its criteria, grid and chart.
    struct Ranking {
        reports::PosRankingBy by = reports::PosRankingBy::Goods;
        QString name;  // the tab's caption
        Period period;
        forms::QueryView* view = nullptr;
        QTabWidget* pages = nullptr;  // "表格显示" / "图形显示"
        QComboBox* content = nullptr;
        QRadioButton* bar = nullptr;
        QRadioButton* pie = nullptr;
        ui::SeriesChart* chart = nullptr;
        QPushButton* print = nullptr;
    };

    QTabWidget* cxPageControl1 = nullptr;
    Ranking goods, cashiers, classes;
    QLineEdit* tkey = nullptr;
    QComboBox* comSyy = nullptr;
    masterdata::GoodsClassBox* tlb = nullptr;

    Ranking& current();
    void searchPage();
    void drawChart(Ranking& r);
    void btnPrintClick();
    void btnExportClick();
    reports::PosRankingFilter filter(const Ranking& r) const;

protected:
    void onActivate() override;

private:
    void buildRanking(Ranking& r, QWidget* page, QWidget* criterion, const QString& criterionCaption,
                      const QString& codeCaption, const QString& nameCaption, const char* gridName);
    void resetChart(Ranking& r);
    void tabChanged();
    bool m_activating = false;
};

extern TF_Posxs_Ph* F_Posxs_Ph;
