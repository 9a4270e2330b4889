// The till's sales journal ("POS销售流水账"): the tickets of a period with
// their tenders, cashier and guide ("单据流水表"), and their lines with a
// keyword ("商品明细表"). Held tickets are listed, marked as held.
#pragma once

#include "forms/queryform.h"
#include "services/reports/posstats.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

class TF_Posxs_Lsz : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Lsz(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    Period period1;
    QComboBox* comSyy = nullptr;  // cashiers
    QComboBox* comJbr = nullptr;  // guides
    forms::QueryView* qTickets = nullptr;
    Period period2;
    QLineEdit* tkey = nullptr;
    forms::QueryView* qLines = nullptr;
    QPushButton* btnPrint2 = nullptr;

    void searchPage();
    void btnViewClick();
    void btnPrintClick();
    void btnExportClick();

    reports::TicketJournalFilter ticketFilter() const;
    reports::TicketLinesFilter lineFilter() const;

protected:
    void onActivate() override;

private:
    void pageChanged();
    bool m_activating = false;
};

extern TF_Posxs_Lsz* F_Posxs_Lsz;
