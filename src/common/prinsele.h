// The print-style chooser: picks the template a sales document or a purchase
// receipt is printed with. The caller puts "spxs" or "cgjh" into
// PrintDocKind, shows the dialog modally and clears PrintDocKind afterwards;
// the choice lands in SaleTemplateName or PurchaseTemplateName as soon as an
// option is clicked, however the dialog is closed.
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
};

extern TF_PrinSele* F_PrinSele;

// Shows the chooser for the family ("spxs" or "cgjh") the way the document
// forms do: sets PrintDocKind, opens the dialog, clears PrintDocKind.
void ChoosePrintStyle(const QString& family);
