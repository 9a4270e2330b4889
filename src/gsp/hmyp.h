// The restricted drugs' movements ("含麻药品查询"): the detail of every
// movement and the summary per goods with its closing stock, over a period,
// a keyword and a warehouse (services/gsp/restricted.h); a detail row's
// document previewed on its template.
#pragma once

#include "forms/queryform.h"

class QComboBox;
class QLineEdit;

class TF_Hmyp : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Hmyp(QWidget* parent = nullptr);

    Period period;                      // tdate1, tdate2
    QLineEdit* tkey = nullptr;          // 商品相关信息
    QComboBox* comCk = nullptr;         // 仓库名称
    QPushButton* btnSearch1 = nullptr;  // 查询(F2)
    QPushButton* btnChakan2 = nullptr;  // 查看单据
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;
    forms::ViewChoice views;            // 明细表 (rMxb) / 汇总表 (rHzb)
    forms::QueryView* detail = nullptr;
    forms::QueryView* summary = nullptr;

    // Runs the shown view: the detail's statement, or the summary's run
    // into the operator's rows and its statement.
    void btnSearch1Click();
    // The current detail row's document on its template (nothing for a kind
    // without one).
    void btnChakan2Click();

protected:
    void onActivate() override;
};

extern TF_Hmyp* F_Hmyp;
