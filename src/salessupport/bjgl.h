// The quotation book "报价管理": the shop's quotes to customers ("我方报价")
// and the suppliers' quotes to the shop ("供货商报价", shown only to
// operators who may see cost prices), each on its tab with a period of
// quote dates, a partner box (its picker, "查询全部客户" / "查询全部供货商"), a
// goods box, the batch entry of new quotes, the change of a quote's price,
// its deletion, export and print. "高级查询" narrows the customer quotes by
// the quoting employee and a goods keyword for one search.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "masterdata/boxdialog.h"
#include "services/salessupport/quotes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
namespace masterdata {
class PartyPicker;
}

class TF_Bjgl : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Bjgl(QWidget* parent = nullptr);

    // One tab: its period, partner box with its picker and "查询全部…" box,
    // goods box, list and buttons.
    struct Page {
        quotes::Side side = quotes::Side::Customer;
        Period period;
        QLineEdit* tPartner = nullptr;
        QPushButton* btnPartner = nullptr;
        masterdata::PartyPicker* picker = nullptr;
        QCheckBox* chkAll = nullptr;
        QLineEdit* tGoods = nullptr;
        QPushButton *btnSearch = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr,
                    *btnExport = nullptr, *btnPrin = nullptr, *btnExit = nullptr;
        forms::QueryView* view = nullptr;
    };
    Page page1;  // 我方报价
    Page page2;  // 供货商报价
    QTabWidget* cxPage = nullptr;
    QPushButton* btn_ChaKan = nullptr;  // 高级查询

    // The searches of the two tabs ("查询(F2)", F2 on the tab shown).
    void btnSearch1Click();
    void btnSearch2Click();
    // "增加报价": the batch entry of the tab's side; the tab's last search
    // runs again after it.
    void btnAddClick(Page& p);
    // "修改": the current quote's price.
    void btnModiClick(Page& p);
    // "删除单据": the current quote, after the question.
    void btnDeleClick(Page& p);
    void btnPrinClick(Page& p);
    void btnExportClick(Page& p);
    // "高级查询": the criteria dialog; confirmed, its customer text fills the
    // box and its employee and goods keyword narrow the next search only.
    void btn_ChaKanClick();
    Page& currentPage();

protected:
    void onActivate() override;

private:
    void buildPage(Page& p, QWidget* tab);
    void search(Page& p);
    void resetPage(Page& p);
    void applyRights();
    // The one-search narrowing left by "高级查询".
    QString m_advancedEmployee;
    QString m_advancedGoods;
    bool m_advanced = false;
};

// "我方报价高级查询": a customer (box and picker), the quoting employee
// ("所有报价人" for any) and a goods keyword.
class TF_Bjgl_Cx : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Cx(QWidget* parent = nullptr);
    QLineEdit* tkh = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tsp = nullptr;
    masterdata::PartyPicker* picker = nullptr;
    void FormActivate();
    // The employee chosen ("" for "所有报价人").
    QString employee() const;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TF_Bjgl* F_Bjgl;
extern TF_Bjgl_Cx* F_Bjgl_Cx;
