// The sales order window (caption "销售订单"): the kit's document window for
// kind XD with the order's own save (services/sales/saleorder.h), its
// pending list "待审核销售订单" and the query page "销售订单查询" of audited
// orders. An order posts nothing; its audit opens its lines for the sales
// that take it over.
#pragma once

#include "documents/docform.h"
#include "documents/orderquery.h"
#include "documents/headerchange.h"
#include "forms/formregistry.h"

// The description of the sales order (XD) for the document kit.
const documents::DocumentKind& SalesOrderKind();

// The order's query page "销售订单查询": audited orders by period, warehouse
// and customer or number, as documents (with their lines) or as lines,
// looked at, exported and taken back to pending (UnauditSalesOrder, xsgl 17).
class SalesOrderQueryPage : public documents::OrderQueryForm {
    Q_OBJECT
public:
    explicit SalesOrderQueryPage(QWidget* parent = nullptr);

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;

private:
    // The kit's conditions and the key over number and customer.
    QString where(const Criteria& c, QVariantList& p) const;
    static Views makeViews();
};

// The header change of a pending order (TF_Spdd_Modi): date (and with it
// the number), customer, warehouse and handler.
class TF_Spdd_Modi : public documents::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_Spdd_Modi(QWidget* parent = nullptr);

protected:
    // Every goods of the order (the "00000000" line left out) needs a stock
    // row in the chosen warehouse, also when the warehouse stays.
    bool checkChange(const QString& warehouse) override;
};
extern TF_Spdd_Modi* F_Spdd_Modi;

class TF_Spdd : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Spdd(QWidget* parent = nullptr);
    QWidget* cxTab3 = nullptr;
    SalesOrderQueryPage* queryPage = nullptr;

protected:
    // The pending page previews orders one by one; it prints no list.
    void resetExtras() override;
    SaveResult saveEntry() override;
    // The customer's particulars and balance in place of the supplier's.
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
};

extern TF_Spdd* F_Spdd;
