// Audited sales orders taken into the sale being entered (TF_Spxs_ImportDD,
// "导入销售订单"): the kit's order import (documents/orderimport.h) over the
// audited sales orders, "单据表" taking the focused order whole, "明细表" the
// selected order lines, with the remaining or ("导入单据的原始数量") the
// ordered quantity (services/sales/saleorder.h). Opened with the entry as
// its argument; answers whether it wrote lines, the entry's number settled
// and the order's header fields to take.
#pragma once

#include "documents/orderimport.h"
#include "services/sales/saleorder.h"

class TF_Spxs_ImportDD : public documents::OrderImportForm {
    Q_OBJECT
public:
    explicit TF_Spxs_ImportDD(QWidget* parent = nullptr);

    const ImportedSalesOrder& imported() const { return m_imported; }

protected:
    Outcome importWhole(const QString& orderNo, bool original, QString* entryNo, const QString& date) override;
    Outcome importLines(const QVector<qint64>& ids, bool original, QString* entryNo, const QString& date) override;
    void tookOrder(bool whole) override;
    void resetImported() override { m_imported = {}; }

private:
    ImportedSalesOrder m_written;
    ImportedSalesOrder m_imported;
};

extern TF_Spxs_ImportDD* F_Spxs_ImportDD;
