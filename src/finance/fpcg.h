// The invoice registers, one design with a side: TF_Fpcg ("进货发票管理",
// invoices received from suppliers) and TF_Fpxs ("销售发票管理", invoices
// issued to customers). The pending page lists the rows waiting for their
// audit, where own invoice rows are added, changed, deleted and audited one
// at a time or all at once; the statement page lists the audited rows of a
// period with each partner's opening balance, where invoices are registered
// against documents, rows taken out of the balance again, the source
// document shown and the balances walked again. Each page shows a detail
// list or a summary per partner. Every write is the invoice service's
// (services/finance/invoices.h).
#pragma once

#include "forms/queryform.h"
#include "services/finance/invoices.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace masterdata {
class PartyPicker;
}
namespace finance_forms {
class PartyBox;
}

class InvoiceRegister : public forms::QueryFormBase {
    Q_OBJECT
public:
    finance::InvoiceSide side() const { return m_side; }
    // The partner picked last on either page (what "增加" adds for).
    QString partyCode() const { return m_party; }

    QTabWidget* PageControl1 = nullptr;
    // ---- pending page
    QPushButton* btn_Add = nullptr;      // "增加"
    QPushButton* btn_Modi = nullptr;     // "修改"
    QPushButton* btn_Dele = nullptr;     // "删除"
    QPushButton* btn_Check = nullptr;    // "审核全部"
    QPushButton* btn_Prin2 = nullptr;    // "打印"
    QPushButton* btn_Export2 = nullptr;  // "导出"
    QPushButton* btn_Exit = nullptr;     // "退出"
    Period period2;                      // "查询日期："
    finance_forms::PartyBox* party2 = nullptr;  // "供货商名称：" / "客户名称："
    QLineEdit* tghs2 = nullptr;                 // its box
    QLineEdit* tkey2 = nullptr;          // "单据号/备注："
    QPushButton* btnSearch2 = nullptr;   // "查询(F2)"
    forms::ViewChoice pendingViews;      // detail cxGrid3, summary cxGrid4
    QAction* btnRChk = nullptr;          // "单据审核(&W)" / "审核单据(&W)"
    QAction* btnRAdd = nullptr;          // "增加(&X)"
    QAction* btnRModi = nullptr;         // "修改(&Y)"
    QAction* btnRDele = nullptr;         // "删除(&Z)"
    QLabel* lNote = nullptr;             // which rows may be changed and deleted
    masterdata::PartyPicker* picker2 = nullptr;
    // ---- statement page
    QPushButton* btn_ChaKan = nullptr;   // "查看单据"
    QPushButton* btn_Xgjj = nullptr;     // "发票登记"
    QPushButton* btn_UnChk = nullptr;    // "排除单据"
    QPushButton* btn_Cxjs = nullptr;     // "重新计算"
    QPushButton* btn_Prin = nullptr;     // "打印"
    QPushButton* btn_Export = nullptr;   // "导出"
    QPushButton* btn_Exit2 = nullptr;    // "退出"
    Period period1;
    finance_forms::PartyBox* party1 = nullptr;
    QLineEdit* tghs1 = nullptr;
    QLineEdit* tkey1 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    forms::ViewChoice statement;         // detail cxGrid1, summary cxGrid2
    QAction* btnRUnChk = nullptr;        // "排除单据(&Z)" / "单据排除(&Z)"
    masterdata::PartyPicker* picker1 = nullptr;

    void btnSearch1Click();
    void btnSearch2Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRChkClick();
    void btn_ChaKanClick();
    void btn_XgjjClick();
    void btn_UnChkClick();
    void btn_CxjsClick();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_ExportClick();
    void btn_Export2Click();

protected:
    InvoiceRegister(QWidget* parent, finance::InvoiceSide side);
    void onActivate() override;

private:
    finance::InvoiceCriteria criteria(const Period& p, const finance_forms::PartyBox* box, const QLineEdit* keyword) const;
    bool ownRowCurrent() const;
    QString word(const char* purchase, const char* sales) const;
    finance::InvoiceSide m_side;
    QString m_party;
};

class TF_Fpcg : public InvoiceRegister {
    Q_OBJECT
public:
    explicit TF_Fpcg(QWidget* parent = nullptr);
};

class TF_Fpxs : public InvoiceRegister {
    Q_OBJECT
public:
    explicit TF_Fpxs(QWidget* parent = nullptr);
};

extern TF_Fpcg* F_Fpcg;
extern TF_Fpxs* F_Fpxs;
