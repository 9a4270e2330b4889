// The purchase query "进退货查询": audited purchase receipts and returns in
// the kit's three views (documents, goods summary, lines), with the date
// field (document or audit date), the document filter (all, receipts "cj",
// returns "ct", documents with an amount outstanding "qk") and the advanced
// criteria (warehouse, operator, goods class) kept between queries.
#pragma once

#include "documents/docquery.h"
#include "forms/formregistry.h"

class QComboBox;
class QMenu;

class TF_Jthcx : public documents::LedgerQueryForm {
    Q_OBJECT
public:
    explicit TF_Jthcx(QWidget* parent = nullptr);

    // Opened by the return window ({"cgth"}, the kit's setFormArgs):
    // "整单退货" hands the chosen receipt back as the result and closes
    // instead of opening the return window.

    // "高级查询": the criteria dialog; confirmed, its period and supplier
    // text replace the window's and its warehouse, operator and class
    // become the advanced criteria, and the query runs.
    void btnAdvancedClick();
    // "查看照片(&P)" (receipts) and "查看合同(&Z)" of the current document.
    void viewPhotos();
    void viewContract();

    // "采购付款": the payment form of finance, when there is one.
    void btnPayClick();
    // "整单退货": a receipt copied into a new return of the purchase return
    // form; refused for a return, a receipt returned already and, with the
    // goods-receipt step on, a receipt with lines not yet received.
    void btnWholeReturnClick();

    QPushButton* btnPay = nullptr;
    QPushButton* btnWholeReturn = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QMenu* documentMenu = nullptr;  // the document grid's right-click menu
    QMenu* lineMenu = nullptr;      // the line grid's

protected:
    QStringList documentHeaders() const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource detailPrintStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;

private:
    // The kind's side of the goods ledger.
    static const Ledger& ledger();
    // Columns shown by the settings and the operator's rights.
    void applyColumnRules();
    static Views makeViews();
};

extern TF_Jthcx* F_Jthcx;
