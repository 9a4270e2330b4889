// Opening stock ("库存商品期初建帐"): on the left the goods in use (those
// already stocked in the chosen warehouse in red), on the right the batches
// of opening stock in that warehouse (goods with business there in green).
// A goods item is added to the warehouse batch by batch (TF_Qcjz_Add), a
// batch changed while its goods item has no business there, a whole class
// opened at its preset prices (TF_Qcjz_Pl) and the opening stock of the
// selected batches' goods removed (TF_Qcjz_Dele).
#pragma once

#include "forms/queryform.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

class TF_Qcjz : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget* parent = nullptr);

    QGroupBox* groupGoods = nullptr;   // "未建账商品信息"
    QGroupBox* groupStock = nullptr;   // "库存商品"
    QLineEdit* tKey = nullptr;
    QLineEdit* tkey2 = nullptr;
    QComboBox* comCkxx = nullptr;
    QPushButton *btnAdd = nullptr, *btnPlAdd = nullptr, *btnSearch = nullptr, *btnModi = nullptr,
                *btnExit = nullptr;
    forms::QueryView* goods = nullptr;    // cxGridGoods1View
    forms::QueryView* batches = nullptr;  // cxGridView

    // The warehouse chosen ("" when there is none).
    QString warehouse() const;
    void btnAddClick();
    void btnPlAddClick();
    void btnModiClick();
    void btnSearchClick();
    // The batch grid's menu: the focused row's class only, every class, and
    // the deletion of the selected rows' goods.
    void showClassOfRow();
    void showAllGoods();
    void deleteSelected();

protected:
    void onActivate() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void reloadBoth();
    QString m_classFilter;
    bool m_activating = false;
};

extern TF_Qcjz* F_Qcjz;
