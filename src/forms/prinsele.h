// The print-style chooser: picks the template a sales document or a purchase
// receipt is printed with. It is opened for a family, "spxs" or "cgjh"
// (ChoosePrintStyle); the choice lands in SaleTemplateName or
// PurchaseTemplateName as soon as an option is clicked, however the dialog
// is closed. Also the reprint of a terminal ticket.
#pragma once

#include "platform/ui/basedialog.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TF_PrinSele : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_PrinSele(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QRadioButton* rPrin1 = nullptr;
    QRadioButton* rPrin2 = nullptr;
    QRadioButton* rPrin3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The template family it chooses for ("spxs" or "cgjh").
    void setFamily(const QString& family) { m_family = family; }
    QString family() const { return m_family; }

public slots:
    void FormActivate();
    void rPrin1Click();
    void rPrin2Click();
    void rPrin3Click();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void choose(int option);
    QString m_family;
};

extern TF_PrinSele* F_PrinSele;

// Shows the chooser for the family ("spxs" or "cgjh") the way the document
// forms do.
void ChoosePrintStyle(const QString& family);

namespace report {
class Report;
}
// Reprints a terminal ticket (sale "XS..." or return "XT...") in the back
// office on report/posxsd.fr3 and shows the preview. A missing or damaged
// template is reported to the user and nothing is shown.
void PrintPosReceipt(report::Report& report, const QString& docNo);
