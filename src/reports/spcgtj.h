// The goods purchase statistics ("商品采购统计"): the purchase receipts and
// returns line by line, per goods, per class (table and chart) and the
// cheapest price of each goods per supplier, under the period, keyword,
// class and the search dialog's criteria.
#pragma once

#include "forms/queryform.h"
#include "platform/ui/basedialog.h"
#include "services/reports/purchasestats.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace masterdata {
class GoodsClassBox;
class PartyPicker;
}  // namespace masterdata
namespace ui {
class SeriesChart;
}

// "查找": warehouse, document kind, handler and supplier.
class TF_Spcgtj_Cx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spcgtj_Cx(QWidget* parent = nullptr);
    // The handler's name chosen ("" for every purchaser).
    QString handlerName() const;
    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr;
    QComboBox* comYg = nullptr;
    QLineEdit* tGhs = nullptr;
    masterdata::PartyPicker* ghsPicker = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    void FormActivate();
    // The dialog's criteria over `into` (its period, keyword and class kept).
    void applyTo(reports::PurchaseFilter& into) const;

protected:
    // The salesman purchase statistics' dialog: its name, the handler's
    // caption, and "付款单" among the kinds (it restricts nothing).
    TF_Spcgtj_Cx(QWidget* parent, const QString& name, const QString& handlerCaption, bool paymentKind);
    void showEvent(QShowEvent* e) override;
    void okPressed() override;

private:
    QString m_supplier;
};

class TF_Ywycgtj_Cx : public TF_Spcgtj_Cx {
    Q_OBJECT
public:
    explicit TF_Ywycgtj_Cx(QWidget* parent = nullptr);
};

class TF_Spcgtj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spcgtj(QWidget* parent = nullptr);
    Period period;
    QLineEdit* tkey = nullptr;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QTabWidget* cxPage = nullptr;
    forms::QueryView* lines = nullptr;    // Q_GList10, cxGrid1
    forms::QueryView* summary = nullptr;  // Q_GHZ, cxGrid2
    forms::QueryView* classes = nullptr;  // Q_GHZ2, cxGrid3
    QRadioButton* rBar = nullptr;
    QRadioButton* rPie = nullptr;
    ui::SeriesChart* chart = nullptr;  // DBChart_Tjh
    forms::QueryView* prices = nullptr;  // Q_Cwbb5, cxGrid5
    QPushButton *btn_Prin = nullptr, *btn_ChaKan = nullptr;

    // The dialog's criteria (kept until the next showing).
    reports::PurchaseFilter criteria;

    void btnSearch1Click();
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void drawChart();
    reports::PurchaseFilter filter() const;

protected:
    void onActivate() override;

private:
    bool m_activating = false;
};

extern TF_Spcgtj* F_Spcgtj;
extern TF_Spcgtj_Cx* F_Spcgtj_Cx;
extern TF_Ywycgtj_Cx* F_Ywycgtj_Cx;
