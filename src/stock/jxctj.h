// The movement ledger ("进销存统计"): every movement of the period with the
// stock before and after it (detail), or per goods item the opening stock,
// receipts, issues and closing stock (summary), at document prices or at
// cost; from a detail row the source document is previewed or un-audited,
// and the outbound re-pricing opened.
#pragma once

#include "forms/queryform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace masterdata {
class GoodsClassBox;
}

class TF_Jxctj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Jxctj(QWidget* parent = nullptr);

    Period period;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QLineEdit* tkey = nullptr;
    QComboBox* comCk = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QCheckBox *chkCbj = nullptr, *chkJq = nullptr, *chkBq = nullptr, *chkQcjz = nullptr, *chkZero = nullptr;
    QPushButton *btnSearch1 = nullptr, *btnChakan2 = nullptr, *btn_UnChk = nullptr, *btn_Jgtb = nullptr,
                *btn_Prin = nullptr, *btn_Export = nullptr;
    QStackedWidget* views = nullptr;
    forms::QueryView* detail = nullptr;
    forms::QueryView* summary = nullptr;

    // Opened from the stock query: that goods code only, exactly.
    static void ShowGoods(QWidget* parent, const QString& goods, const QString& goodsName);

    void btnSearch1Click();
    void btnChakan2Click();
    void btn_UnChkClick();
    void btn_JgtbClick();
    void btn_PrinClick();

protected:
    void onActivate() override;

private:
    void modeChanged();
    bool summaryMode() const;
    QString m_goods;  // the goods code handed over by the stock query
    bool m_filling = false;
};

extern TF_Jxctj* F_Jxctj;
