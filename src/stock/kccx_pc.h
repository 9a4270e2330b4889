// The batches of one goods item ("商品批次信息"), in one warehouse or all.
#pragma once

#include "forms/queryform.h"

class QLabel;

class TF_Kccx_Pc : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Pc(QWidget* parent = nullptr);
    QLabel *gsn = nullptr, *gname = nullptr, *dwname = nullptr, *ggname = nullptr, *ckname = nullptr;
    forms::QueryView* list = nullptr;

    // Shows the goods item's batches in the warehouse ("-1": all), named by
    // `warehouseText`.
    static void Show(QWidget* parent, const QString& goods, const QString& warehouse, const QString& warehouseText);
    void load(const QString& goods, const QString& warehouse, const QString& warehouseText);

private:
    QString m_goods;
    QString m_warehouse;
};

extern TF_Kccx_Pc* F_Kccx_Pc;
