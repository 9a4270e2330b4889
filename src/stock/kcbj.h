// The stock alarm ("库存报警查询"): goods below their minimum stock, the
// purchases and sales of the chosen one over a period, the change of the
// minimum stock and the goods' batches.
#pragma once

#include "forms/queryform.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TF_Kcbj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton *btnCx = nullptr, *btnModi1 = nullptr, *btn_Kcpc = nullptr, *btn_Prin = nullptr,
                *btn_Export = nullptr, *btnSearch1 = nullptr;
    QLabel* lGoods = nullptr;
    Period period;
    forms::QueryView* alarm = nullptr;
    forms::QueryView* moves = nullptr;

    void btnCxClick();
    void btnSearch1Click();
    void btnModi1Click();
    void btn_KcpcClick();

protected:
    void onActivate() override;

private:
    QString warehouse() const;
    bool m_filling = false;
};

extern TF_Kcbj* F_Kcbj;
