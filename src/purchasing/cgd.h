// The purchase order window (caption "采购计划单"): the kit's document window
// for kind CD (purchasing/purchasekinds.cpp). An order posts nothing; its
// audit opens its lines for the receipts that take it over. What is its own:
// its save (services/purchasing/purchaseorder.h) and its pending list.
#pragma once

#include "documents/docform.h"
#include "documents/orderquery.h"
#include "documents/headerchange.h"
#include "documents/returnform.h"
#include "forms/formregistry.h"

class QPushButton;

// The order's query page "采购计划单查询": audited orders by period and
// warehouse as documents (with their lines) or as lines, looked at,
// exported and taken back to pending (UnauditPurchaseOrder, right cggl 15).
class OrderQueryPage : public documents::OrderQueryForm {
    Q_OBJECT
public:
    explicit OrderQueryPage(QWidget* parent = nullptr);

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;

private:
    static Views makeViews();
};

// The header change of a pending order (TF_Cgd_Modi, "修改开单日期"): date
// (and with it the number), warehouse, supplier and handler.
class TF_Cgd_Modi : public documents::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_Cgd_Modi(QWidget* parent = nullptr);
};
extern TF_Cgd_Modi* F_Cgd_Modi;

class TF_Cgd : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgd(QWidget* parent = nullptr);
    QWidget* cxTab3 = nullptr;
    OrderQueryPage* queryPage = nullptr;

protected:
    // Lines priced at zero are named and the save asked for.
    bool checkExtras() override;
    SaveResult saveEntry() override;
    // With cs_djzddy on the saved order is printed at once, without the print dialog.
    void afterSave(const SaveResult& r) override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
};

extern TF_Cgd* F_Cgd;

// The purchase return window (caption "采购退货"): the kit's document window
// for kind CT with the invoice fields, the stock checks before the save and
// the receipt a whole return is made of (opened with {"zdth", receipt
// number} by the purchase query's "整单退货").
class TF_Cgth : public documents::ReturnDocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

    // The receipt's lines copied into the entry, its supplier, warehouse,
    // handler, note, refund and invoice taken; supplier and warehouse locked.
    bool takeWholeReceipt(const QString& receiptNo);
    // "整单退货": a receipt chosen in the purchase query returned as a whole
    // into this (empty) entry.
    bool btnZdthClick() override;

    // The receipt whose lines the entry holds for a whole return ("" when none).
    void setSourceReceipt(const QString& receiptNo) { m_source = receiptNo; }
    QString sourceReceipt() const { return m_source; }

protected:
    bool takeWholeReturn(const QString& receiptNo) override { return takeWholeReceipt(receiptNo); }
    void resetExtras() override;
    bool checkExtras() override;
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
};

extern TF_Cgth* F_Cgth;
