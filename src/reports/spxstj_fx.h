// The single-goods analysis ("单品分析"): one goods' posted sales of this
// year, month and day beside those of all goods and of its class, with its
// cost, profit and margin (table), and its sold quantity per day or per
// month (chart).
#pragma once

#include "forms/queryform.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace ui {
class SeriesChart;
}

class TF_Spxstj_Fx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spxstj_Fx(QWidget* parent = nullptr);

    // Opens the analysis of the goods modally.
    static void Analyse(QWidget* parent, const QString& goods, const QString& goodsName);

    QLabel* spmc = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    forms::QueryView* table = nullptr;  // Q_Tjfx
    QRadioButton* rDay = nullptr;
    QRadioButton* rMonth = nullptr;
    QStackedWidget* panels = nullptr;
    Period period;
    QSpinBox *year1 = nullptr, *month1 = nullptr, *year2 = nullptr, *month2 = nullptr;
    QPushButton* btnDay = nullptr;
    QPushButton* btnMonth = nullptr;
    ui::SeriesChart* chart = nullptr;

    void initFxValue();
    void byDayClick();
    void byMonthClick();
    void chooseDay();
    void chooseMonth();
    QString goods() const { return m_goods; }

protected:
    void onActivate() override;
    void done(int r) override;

private:
    void drawQuantities(const QString& sql, const QVariantList& params, const QString& title);
    QString m_goods;
};

extern TF_Spxstj_Fx* F_Spxstj_Fx;
