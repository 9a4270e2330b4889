// The refund of a till return "退货金额": the refund due, paid out over six
// tenders (stored value only when the sale had a member, never above the
// refund), the change, the note and whether the ticket prints.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/terminal/tillreturn.h"

#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Posxs_Thje : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Thje(QWidget* parent = nullptr);

    QLabel* posyfje;
    QLineEdit* tfkje;
    QLineEdit* tczk;
    QLineEdit* tyhk;
    QLineEdit* tdjq;
    QLineEdit* twxje;
    QLineEdit* tzfbje;
    QLineEdit* tnote;
    QLabel* zlje;
    QCheckBox* chkXp;
    QPushButton* btnOk;
    QPushButton* btnExit;

    // Prepares the dialog for a refund (cash refunds everything at first).
    void prepare(double refund, bool hasMember);
    void setJeChg();
    void btnOkClick();
    till::RefundTenders tenders() const;
    bool printTicket() const;
    bool confirmed() const { return m_confirmed; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOkClick(); }

private:
    double value(const QLineEdit* e) const;
    double m_refund = 0;
    bool m_confirmed = false;
    bool m_guard = false;
};

extern TF_Posxs_Thje* F_Posxs_Thje;
