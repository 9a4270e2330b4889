// The mobile-wallet payment records ("微信支付宝业务查询"): the gateway's
// records of a period by document number or operator and by wallet, their
// print and export, and the deletion of a single record (logged).
#pragma once

#include "forms/queryform.h"
#include "services/reports/wxcx.h"

class QComboBox;
class QLineEdit;

class TF_Wxcx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Wxcx(QWidget* parent = nullptr);

    Period period;
    QLineEdit* tkey = nullptr;
    QComboBox* comZffs = nullptr;  // 全部 / 微信支付 / 支付宝支付
    forms::QueryView* qRecords = nullptr;

    void btnSearchClick();
    void btnDeleteClick();
    void btnPrintClick();
    reports::PaymentRecordFilter recordFilter() const;

protected:
    void onActivate() override;
};

extern TF_Wxcx* F_Wxcx;
