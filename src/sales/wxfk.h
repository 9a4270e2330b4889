// The scan-to-pay dialog "微信支付宝付款": the cashier scans the payment code
// the customer's wallet shows and the payment goes to the payment gateway
// (services/sales/wxpay.h). Opened by key ("TF_Wxfk") with the caller's tag
// as the mode ("spxs" the sales window, "pos" the till's checkout) and the
// document number and amount as the key (a list of two texts); its result
// is the amount charged, given only when the order is paid (now or at an
// earlier showing). An order paid or waiting for a query keeps its amount
// and payment code; while a request is out the window keeps painting, says
// so and takes no key.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/sales/wxpay.h"

class QLabel;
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
    QLabel* lblWait = nullptr;         // shown while a request is out
    QLabel* lblState = nullptr;        // the order paid, or waiting for a query

    void setFormArgs(const forms::FormArgs& args) override;
    // The amount received; invalid unless a payment succeeded.
    QVariant formResult() const override;

    void FormActivate();
    void btnFkClick();
    void btnFkcxClick();
    void btnCancelClick();

    // A request is out.
    bool busy() const { return m_busy; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void okPressed() override { btnFkClick(); }
    void cancelPressed() override { btnCancelClick(); }

private:
    // Runs one request with the window painting and taking no input.
    pay::PayResult ask(const std::function<pay::PayResult(const pay::Waiting&)>& request);
    // Shows a request's outcome: the reply, a transport failure, the message.
    void present(const pay::PayResult& r);
    // The window after the order's state: paid or waiting for a query, the
    // amount and payment code stay as they are, "付款(F5)" is off (F5 tells
    // why) and the state is said; the query button only while waiting.
    void showState();
    QString m_tag;
    QString m_number;
    QString m_amount;
    qint64 m_paidFen = 0;  // what was charged; 0 while unpaid
    bool m_queryPending = false;
    bool m_busy = false;
};

extern TF_Wxfk* F_Wxfk;
