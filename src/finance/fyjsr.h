// The expenses and income window TF_Fyjsr ("费用及收入"): the page of
// documents waiting for their audit, where expenses and income are entered
// (TF_Fyjsr_Add, TF_Fyjsr_Add1), changed, deleted, audited one by one or all
// listed, and previewed as vouchers; and the page of the audited ones as a
// detail list or a summary per type and department, where this window's own
// documents are un-audited. Every write is the expense service's
// (services/finance/expenses.h).
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"

class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;

class TF_Fyjsr : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Fyjsr(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- page "费用及收入"
    QPushButton* btn_Zjsr = nullptr;     // "增加收入"
    QPushButton* btn_Zjfy = nullptr;     // "增加费用"
    QPushButton* btn_Modi = nullptr;     // "修改"
    QPushButton* btn_Dele = nullptr;     // "删除"
    QPushButton* btn_Check = nullptr;    // "审核全部"
    QPushButton* btn_ChaKan = nullptr;   // "查看单据"
    QPushButton* btn_Export0 = nullptr;  // "导出"
    QPushButton* btn_Prin = nullptr;     // "打印"
    QPushButton* btn_Exit = nullptr;     // "退出"
    Period period1;                      // "查询日期："
    QComboBox* comType1 = nullptr;       // "项目类型："
    QComboBox* comDept1 = nullptr;       // "部门名称："
    QPushButton* btnSearch1 = nullptr;   // "查询(F2)"
    forms::QueryView* pending = nullptr; // cxGrid2
    QAction* btnRChk = nullptr;          // "审核(&Z)"
    // ---- page "费用及收入统计"
    QPushButton* btn_ChaKan2 = nullptr;  // "查看单据"
    QPushButton* btn_UnChk = nullptr;    // "取消审核"
    QPushButton* btn_Export = nullptr;   // "导出"
    QPushButton* btn_Prin2 = nullptr;    // "打印"
    QPushButton* btn_Exit2 = nullptr;    // "退出"
    Period period2;
    QComboBox* comType2 = nullptr;
    QComboBox* comDept2 = nullptr;
    QLineEdit* tkey = nullptr;           // "单据号/账户/备注："
    QPushButton* btnSearch2 = nullptr;
    forms::ViewChoice stats;             // detail cxGrid3, summary cxGrid1
    QAction* btnRUnChk = nullptr;        // "取消审核(&Z)"

    void btnSearch1Click();
    void btnSearch2Click();
    void btn_ZjfyClick();
    void btn_ZjsrClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnRChkClick();
    void btn_CheckClick();
    void btn_UnChkClick();
    void btn_ChaKanClick();
    void btn_ChaKan2Click();
    void btn_PrinClick();
    void cxButton2Click();
    void btn_Export0Click();
    void btn_ExportClick();

protected:
    void onActivate() override;

private:
    // Opens the editor of `formKey` with `args`; previews the voucher when it
    // was left by its print command.
    void openEditor(const QString& formKey, const forms::FormArgs& args);
    void previewVoucher(qint64 id);
    void fillFilters(QComboBox* types, QComboBox* departments);
};

extern TF_Fyjsr* F_Fyjsr;
