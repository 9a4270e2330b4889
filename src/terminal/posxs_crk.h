// The back office's till cash documents ("POS 出入款管理"): the cash put
// into or taken out of the tills in a period, for one cashier or all, and
// the dialog that adds one for a chosen cashier (TF_Posxs_Crk_Add, opened
// with the mode "r" for cash in or "c" for cash out). The save is the
// till's own (till::SaveCashMove): its number is settled inside the write
// transaction, and the document carries date and time, so the cashier's
// handover counts it in his shift.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "services/terminal/handover.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TF_Posxs_Crk : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk(QWidget* parent = nullptr);

    Period period;
    QComboBox* comSyy = nullptr;
    forms::QueryView* qList = nullptr;

    void btnSearchClick();
    // "入款" / "出款": the entry dialog in that mode; the list is run again
    // after a save.
    void addDocument(till::CashMove kind);
    void btnPrintClick();

protected:
    void onActivate() override;
};

class TF_Posxs_Crk_Add : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk_Add(QWidget* parent = nullptr);

    QLabel* gldjh = nullptr;
    QLineEdit* tje = nullptr;
    QComboBox* comSyy = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Mode "r" (cash in) or "c" (cash out); the result is the number saved.
    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_saved.isEmpty() ? QVariant() : QVariant(m_saved); }
    void FormActivate();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }

private:
    till::CashMove m_kind = till::CashMove::In;
    QString m_saved;
};

extern TF_Posxs_Crk* F_Posxs_Crk;
extern TF_Posxs_Crk_Add* F_Posxs_Crk_Add;
