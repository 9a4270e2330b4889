// The till's goods sales statistics ("POS 商品销售统计"): per goods the
// quantity and amount the paid tickets of a period sold, and the detail of
// one goods' lines ("查看明细", TF_Posxs_Tjmx).
#pragma once

#include "forms/queryform.h"
#include "services/reports/posstats.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TF_Posxs_Tj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Tj(QWidget* parent = nullptr);

    Period period;
    QLineEdit* tkey = nullptr;
    forms::QueryView* qGoods = nullptr;
    QPushButton* btnPrint = nullptr;

    void btnSearchClick();
    void btnDetailClick();
    void btnPrintClick();
    reports::PosGoodsFilter goodsFilter() const;

protected:
    void onActivate() override;
};

// One goods' lines of the paid tickets of a period, for one cashier or all.
class TF_Posxs_Tjmx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Tjmx(QWidget* parent = nullptr);

    // Opens the detail of the goods over the period modally.
    static void ShowGoods(const QString& goods, const QString& goodsName, const QDate& from, const QDate& to);

    Period period;
    QLabel* spmc = nullptr;
    QComboBox* comSyy = nullptr;
    forms::QueryView* qLines = nullptr;

    void btnSearchClick();
    void btnViewClick();
    QString goods() const { return m_goods; }
    reports::PosGoodsDetailFilter detailFilter() const;

protected:
    void onActivate() override;
    void done(int r) override;

private:
    QString m_goods;
};

extern TF_Posxs_Tj* F_Posxs_Tj;
extern TF_Posxs_Tjmx* F_Posxs_Tjmx;
