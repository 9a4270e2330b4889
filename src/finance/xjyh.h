// The cash and bank journal TF_Xjyh ("现金银行"): the page "现金银行" of the
// rows waiting for their audit, where receipts, payments and transfers are
// entered (TF_Xjyh_Jk, TF_Xjyh_Ck, TF_Xjyh_Zz), changed, deleted, audited and
// previewed as vouchers, and the accounts opened (TF_Yhzh); and the page
// "现金银行统计" of the audited rows of every origin, as a detail list with
// running balances or a summary per account, where vouchers are un-audited
// and balances walked again. Every write is the journal service's
// (services/finance/journal.h).
#pragma once

#include "forms/queryform.h"

class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;

class TF_Xjyh : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Xjyh(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- page "现金银行"
    QPushButton* btn_Chuk = nullptr;     // "出款"
    QPushButton* btn_Rukuan = nullptr;   // "进款"
    QPushButton* btn_Yhzz = nullptr;     // "银行转账"
    QPushButton* btn_Modi = nullptr;     // "修改"
    QPushButton* btn_Dele = nullptr;     // "删除"
    QPushButton* btn_Check = nullptr;    // "审核"
    QPushButton* btn_ChaKan = nullptr;   // "查看单据"
    QPushButton* btn_Prin = nullptr;     // "打印"
    QPushButton* btn_Export0 = nullptr;  // "导出"
    QPushButton* btn_Qcjz = nullptr;     // "期初建账"
    QPushButton* btn_Exit = nullptr;     // "退出"
    Period period1;                      // "查询日期："
    QComboBox* comYhzh1 = nullptr;       // "账户名称："
    QLineEdit* tkey1 = nullptr;          // "单号/单据类型等："
    QPushButton* btnSearch1 = nullptr;   // "查询(F2)"
    forms::QueryView* pending = nullptr; // cxGrid2
    QAction* btnRChk = nullptr;          // "审核(&Z)"
    // ---- page "现金银行统计"
    QPushButton* btn_Cxjs = nullptr;     // "重新计算"
    QPushButton* btn_UnChk = nullptr;    // "取消审核"
    QPushButton* btn_Export = nullptr;   // "导出"
    QPushButton* btn_Prin2 = nullptr;    // "打印"
    QPushButton* btn_Exit2 = nullptr;    // "退出"
    Period period2;
    QComboBox* comYhzh2 = nullptr;
    QLineEdit* tkey2 = nullptr;
    QPushButton* btnSearch2 = nullptr;
    forms::ViewChoice stats;             // detail cxGrid3, summary cxGrid1
    QAction* btnRUnChk = nullptr;        // "取消审核(&Z)"

    void btnSearch1Click();
    void btnSearch2Click();
    void btn_ChukClick();
    void btn_RukuanClick();
    void btn_YhzzClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btn_UnChkClick();
    void btn_CxjsClick();
    void btn_QcjzClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_Export0Click();
    void btn_ExportClick();

protected:
    void onActivate() override;

private:
    void enterVoucher(const QString& formKey, const QString& caption);
    void fillAccounts(QComboBox* c);
    QString accountOf(const QComboBox* c) const;
};

extern TF_Xjyh* F_Xjyh;
