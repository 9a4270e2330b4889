// The customer return window (caption "顾客退货"): the kit's document window
// for kind XT with what only a return has: amounts shown positive and stored
// negated, the rest always booked to the customer's account ("余款记入应收帐款"),
// customer and warehouse locked while the return has lines, invoice number
// and amount (cs_kp), read-only line grids (lines change through the
// picker and the line editor only), and the whole return of a sale
// ("整单退货(F7)": the sales query hands the chosen sale back, or opens this
// window with it).
#pragma once

#include "documents/returnform.h"

class QLabel;

namespace masterdata {
class PartyPicker;
}

// The description of the customer return (XT) for the document kit.
const documents::DocumentKind& CustomerReturnKind();

class TF_Xsth : public documents::ReturnDocumentForm {
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget* parent = nullptr);

    // The sale's lines copied into the entry, its customer, warehouse,
    // handler, note, amounts and invoice taken; customer and warehouse
    // locked. False (and told) when refused.
    bool takeWholeSale(const QString& saleNo);
    // "整单退货(F7)": a sale chosen in the sales query returned as a whole
    // into this (empty) entry.
    bool btnZdthClick() override;

    QLabel* lblJsfs = nullptr;        // 余款记入应收帐款
    masterdata::PartyPicker* pnlKh = nullptr;  // the customer panel
    // The sale the entry returns as a whole ("" when none).
    QString sourceSale() const { return m_source; }

protected:
    bool takeWholeReturn(const QString& saleNo) override { return takeWholeSale(saleNo); }
    void resetExtras() override;
    void partyChanged() override;
    bool checkExtras() override;
    SaveResult saveEntry() override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    void keyPressEvent(QKeyEvent* e) override;
};

extern TF_Xsth* F_Xsth;
