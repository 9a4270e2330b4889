// The member consumption statistics ("会员消费统计"): members' paid tickets
// of a period with the lines of the chosen one ("销售单据表"), and the stock
// ledger lines of members' tickets ("销售商品汇总"), filtered by member level,
// ticket kind and a member keyword. The ticket kind chosen under "数据过滤"
// stays while the program runs.
#pragma once

#include "forms/queryform.h"
#include "services/reports/posstats.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TF_Posxs_Hy : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Hy(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    Period period;
    QLineEdit* tkey = nullptr;
    QComboBox* comHyjb = nullptr;
    QPushButton* btnFilter = nullptr;  // "数据过滤"
    QPushButton* btnView = nullptr;
    forms::QueryView* qTickets = nullptr;
    QWidget* pnlLines = nullptr;
    QLabel* lblTicket = nullptr;
    forms::QueryView* qLines = nullptr;
    forms::QueryView* qLedger = nullptr;

    void btnSearchClick();
    void btnViewClick();
    void btnExportClick();
    void setTicketKind(reports::PosTicketKind kind);
    reports::PosTicketKind ticketKind() const { return m_kind; }
    void refreshLines();
    reports::PosMemberFilter memberFilter() const;

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_activating = false;
    reports::PosTicketKind m_kind = reports::PosTicketKind::All;
};

extern TF_Posxs_Hy* F_Posxs_Hy;
