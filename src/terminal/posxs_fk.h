// The till's checkout dialog "付款": the due of the open ticket split over
// six tenders (cash, stored value, bank card, medical-insurance card,
// WeChat, Alipay), a rounding-off capped by the operator's maximum, the
// change, the note and the ticket copies. The sale itself is written by
// the checkout service (services/terminal/checkout.h) in one transaction;
// the ticket is printed and the next ticket started only after it landed.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/terminal/checkout.h"

#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Posxs_Fk : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Posxs_Fk(QWidget* parent = nullptr);

    QLabel* yfje;
    QLineEdit* tfkje;
    QLineEdit* tczk;
    QLineEdit* tyhk;
    QLineEdit* tdjq;
    QLineEdit* twxje;
    QLineEdit* tzfbje;
    QLineEdit* tmlje;
    QLineEdit* tmlje2;  // hidden: the operator's maximum rounding-off
    QLineEdit* tnote;
    QLabel* zhje;
    QLabel* zlje;
    QCheckBox* chkLh;
    QCheckBox* chkXp;
    QLineEdit* txp;
    QPushButton* btnWxzf;
    QPushButton* btnSave;
    QPushButton* btnExit;
    // "1" while the dialog itself changes tender values.
    QString RecalcGuard = QStringLiteral("0");

    void FormActivate();
    void btnSaveClick();
    void btnExitClick();
    void btnWxzfClick();
    void setJeChg();
    void tenderEnter(QLineEdit* field);
    void tenderKeyUp(QLineEdit* field);
    void tmljeKeyUp();

    // Mode "pos" and the ticket number as key; the result is the number the
    // sale was saved under (invalid when nothing was paid).
    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override;

    // What the dialog holds, as the checkout takes it.
    till::Payment payment() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void okPressed() override { btnSaveClick(); }
    void cancelPressed() override { btnExitClick(); }

private:
    QVector<QLineEdit*> tenders() const;
    void setTender(QLineEdit* e, double v);
    double value(const QLineEdit* e) const;
    QString m_ticket;
    QString m_paidNo;
    bool m_armed = false;  // one save per showing
    // What the payment gateway charged this showing; with the gateway in
    // use (cs_wxzf) the WeChat tender is that amount and nothing else.
    double m_walletPaid = 0;
    double m_balance = 0;  // the member's stored value as read (zhje shows it rounded)
    bool walletLocked() const { return m_walletPaid > 0; }
};

extern TF_Posxs_Fk* F_Posxs_Fk;
