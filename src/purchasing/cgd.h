// The purchase order window (caption "采购计划单"): the kit's document window
// for kind CD (purchasing/purchasekinds.cpp). An order posts nothing; its
// audit opens its lines for the receipts that take it over. What is its own:
// its save (services/purchaseorder.h) and its pending list.
#pragma once

#include "documents/docform.h"

class TF_Cgd : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgd(QWidget* parent = nullptr);

protected:
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
};

extern TF_Cgd* F_Cgd;

// The purchase return window (caption "采购退货"): the kit's document window
// for kind CT with the invoice fields, the stock checks before the save and
// the receipt a whole return is made of.
class QLabel;
class QLineEdit;

class TF_Cgth : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

    QLineEdit* tfpno = nullptr;
    QLineEdit* tfpje = nullptr;
    QLabel* lblFp = nullptr;
    QLabel* lblFpje = nullptr;
    // The receipt whose lines the entry holds for a whole return ("" when none).
    void setSourceReceipt(const QString& receiptNo) { m_source = receiptNo; }
    QString sourceReceipt() const { return m_source; }

protected:
    void resetExtras() override;
    bool checkExtras() override;
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    void done(int r) override;

private:
    QString m_source;
};

extern TF_Cgth* F_Cgth;
