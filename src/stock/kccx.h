// The stock query: the current stock of every goods item in one or all
// warehouses, the batch rows, and the stock of a warehouse at the end of a
// past day. From it the movement ledger, the stock check, the batch
// correction and the average-cost dialog open.
#pragma once

#include <memory>

#include "forms/queryform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace masterdata {
class GoodsClassBox;
}
namespace stock {
struct CurrentStockFilter;
class HeldTextSearch;
}

class TF_Kccx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget* parent = nullptr);
    ~TF_Kccx() override;

    QTabWidget* PageControl1 = nullptr;
    // "库存变动情况"
    QComboBox* comCk = nullptr;
    QComboBox* comHjxx = nullptr;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QLineEdit* tkey = nullptr;
    QCheckBox* chk0 = nullptr;
    QCheckBox* chkJy = nullptr;
    QPushButton *btnCx1 = nullptr, *btn_All = nullptr, *btn_Cz = nullptr, *btn_Ckmx = nullptr, *btn_Kcpc = nullptr,
                *btnKchd = nullptr, *btn_Xgjj = nullptr, *btn_Prin = nullptr, *btn_Export = nullptr;
    forms::QueryView* stock = nullptr;
    // "库存商品明细"
    QComboBox* comCk2 = nullptr;
    masterdata::GoodsClassBox* tsplb2 = nullptr;
    QLineEdit* tName = nullptr;
    QPushButton *btnSearch1 = nullptr, *btnDele0 = nullptr, *btnDphd = nullptr, *btnPrin1 = nullptr,
                *btnExport1 = nullptr;
    forms::QueryView* batches = nullptr;
    // "历史库存查询"
    QDateEdit* tdate1 = nullptr;
    QLineEdit* tName3 = nullptr;
    QComboBox* comCk3 = nullptr;
    masterdata::GoodsClassBox* tsplb3 = nullptr;
    QPushButton *btnSearch3 = nullptr, *btnExport3 = nullptr;
    forms::QueryView* history = nullptr;

    void btnCx1Click();
    void btn_AllClick();
    void btn_CzClick();
    void btn_CkmxClick();
    void btn_KcpcClick();
    void btnKchdClick();
    void btn_XgjjClick();
    void btn_PrinClick();
    void btnSearch1Click();
    void btnDele0Click();
    void btnDphdClick();
    void btnSearch3Click();

protected:
    void onActivate() override;

private:
    void buildStockTab(QWidget* page);
    void buildBatchTab(QWidget* page);
    void buildHistoryTab(QWidget* page);
    void tabChanged(int index);
    void applyRights();
    // The first page's choices (the search dialog's conditions not included).
    stock::CurrentStockFilter stockFilter() const;
    // While the form sets its own choices, their changes do not query.
    bool m_filling = false;
    // The search dialog's conditions, for the one query that follows it.
    QString m_supplier;
    QString m_compareOp;
    double m_compareQty = 0;
    // The goods' searched columns, so that a search names the goods it finds.
    std::unique_ptr<stock::HeldTextSearch> m_heldGoods;
};

extern TF_Kccx* F_Kccx;
