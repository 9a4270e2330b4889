// The scan-to-pay dialog "微信支付宝付款": the cashier scans the payment code
// the customer's wallet shows and the payment goes to the payment gateway
// (services/sales/wxpay.h). Opened by key ("TF_Wxfk") with the caller's tag
// as the mode ("spxs" the sales window, "pos" the till's checkout) and the
// document number and amount as the key (a list of two texts); its result
// is the amount paid, given only when the payment succeeded.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/sales/wxpay.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TF_Wxfk : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Wxfk(QWidget* parent = nullptr);

    QLineEdit* tsqm = nullptr;       // "授权码："
    QLineEdit* tddh = nullptr;       // "销售单号："
    QLineEdit* tzje = nullptr;       // "付款金额："
    QPlainTextEdit* rfk = nullptr;   // "返回信息："
    QPushButton* btnFk = nullptr;    // "付款(F5)"
    QPushButton* btnFkcx = nullptr;  // "付款查询(F6)", shown once a reply asks for a query
    QPushButton* btnCancel = nullptr;  // "退出(Esc)"

    void setFormArgs(const forms::FormArgs& args) override;
    // The amount received; invalid unless a payment succeeded.
    QVariant formResult() const override;

    void FormActivate();
    void btnFkClick();
    void btnFkcxClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnFkClick(); }
    void cancelPressed() override { btnCancelClick(); }

private:
    // Shows a request's outcome: the reply, a transport failure, the message.
    void present(const pay::PayResult& r);
    QString m_tag;
    QString m_number;
    QString m_amount;
    bool m_paid = false;
    bool m_queryPending = false;
};

extern TF_Wxfk* F_Wxfk;
