// The clinic's cash desk TF_Mzsf ("门诊收费退款"): visits waiting for
// payment, the settled charge records with their refunds, and the patients
// with their prepaid balances. Its dialogs: TF_Mzsf_Sf charges a visit (key:
// the visit; answers the payment time), TF_Mzsf_Cz tops a patient's balance
// up and TF_Mzsf_Cztk refunds it (key: the patient; answer: the CZ number),
// TF_Mzsf_Sftk refunds paid lines of a visit (key: the visit; answer: the
// TK number). Every write is services/clinic/charges.h's.
#pragma once

#include "clinic/clinicparts.h"
#include "clinic/clinicquery.h"
#include "platform/db/db.h"
#include "services/clinic/charges.h"

namespace ui {
class NumberEdit;
}


namespace ui {
class DataGrid;
}

class TF_Mzsf : public ClinicQueryForm {
    Q_OBJECT
public:
    explicit TF_Mzsf(QWidget* parent = nullptr);
    Period period1, period2;
    QComboBox* comYs1 = nullptr;
    QComboBox* comYs2 = nullptr;
    QLineEdit* tkey1 = nullptr;
    QLineEdit* tkey2 = nullptr;
    QLineEdit* tkey3 = nullptr;
    QComboBox* comShow = nullptr;
    forms::QueryView* waiting = nullptr;
    forms::QueryView* lines1 = nullptr;
    forms::QueryView* settled = nullptr;
    forms::QueryView* lines2 = nullptr;
    forms::QueryView* patients = nullptr;
    forms::QueryView* topUps = nullptr;

    void btnSearch1Click() { waiting->open(); }
    void btnSearch2Click() { settled->open(); }
    void btnSearch3Click() { patients->open(); }
    // "收费": the current waiting visit charged, its receipt printed.
    void btn_SfClick();
    // "充值" (tab 1), "账户充值" (tab 3); "余额退款" (tabs 2 and 3).
    void btn_CzClick();
    void btn_CztkClick();
    // "药费退款" of the current settled record's visit.
    void btn_SftkClick();
    // "收费单", "退款单" of the current settled record; "充值单" of the current top-up.
    void btn_SfdClick();
    void btn_TkdClick();
    void btn_CzdClick();
    void prinCf();
    void prinBl();
    // "修改": the current row's patient.
    void btn_ModiClick();

protected:
    void onActivate() override;

private:
    // The patient of the current row of the tab shown; "" without one.
    QString currentPatient() const;
    QString currentVisit() const;
    void printTopUp(const QString& number);
};

class TF_Mzsf_Sf : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    explicit TF_Mzsf_Sf(QWidget* parent = nullptr);
    clinic_ui::InfoPanel* patient = nullptr;
    clinic_ui::InfoPanel* amounts = nullptr;
    QComboBox* comSkfs = nullptr;
    QPushButton* btnCz = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    const clinic::ChargeDue& due() const { return m_due; }
    void FormActivate() override;
    void btnSaveClick();
    void btnCzClick();

protected:
    void okPressed() override { btnSaveClick(); }

private:
    void showAccount();
    clinic::ChargeDue m_due;
};

// The balance's two dialogs: the patient, the account's figures, the amount,
// the account it goes to or comes from, the patient's earlier top-ups.
class BalanceDialog : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    clinic_ui::InfoPanel* patient = nullptr;
    clinic_ui::InfoPanel* account = nullptr;
    ui::NumberEdit* tje = nullptr;
    QComboBox* comFs = nullptr;
    ui::DataGrid* cxGrid = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    void FormActivate() override;
    void btnSaveClick();

protected:
    BalanceDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& amountCaption,
                  const QString& accountCaption);
    // The amount shown first; the save and its message.
    virtual double startingAmount(double balance) const = 0;
    virtual Outcome save(double amount, const QString& accountCode, QString* number) = 0;
    virtual QString savedMessage() const = 0;
    void okPressed() override { btnSaveClick(); }
    void done(int r) override;

private:
    db::Query m_records;
};

class TF_Mzsf_Cz : public BalanceDialog {
    Q_OBJECT
public:
    explicit TF_Mzsf_Cz(QWidget* parent = nullptr);

protected:
    double startingAmount(double) const override { return 0; }
    Outcome save(double amount, const QString& accountCode, QString* number) override;
    QString savedMessage() const override { return QStringLiteral("充值成功！"); }
};

class TF_Mzsf_Cztk : public BalanceDialog {
    Q_OBJECT
public:
    explicit TF_Mzsf_Cztk(QWidget* parent = nullptr);

protected:
    double startingAmount(double balance) const override { return balance; }
    Outcome save(double amount, const QString& accountCode, QString* number) override;
    QString savedMessage() const override { return QStringLiteral("退款成功！"); }
};

class TF_Mzsf_Sftk : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    explicit TF_Mzsf_Sftk(QWidget* parent = nullptr);
    clinic_ui::InfoPanel* patient = nullptr;
    QLineEdit* ttkje = nullptr;
    QComboBox* comSkfs = nullptr;
    clinic_ui::TickList* list = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    void FormActivate() override;
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
};

extern TF_Mzsf* F_Mzsf;
extern TF_Mzsf_Sf* F_Mzsf_Sf;
extern TF_Mzsf_Cz* F_Mzsf_Cz;
extern TF_Mzsf_Cztk* F_Mzsf_Cztk;
extern TF_Mzsf_Sftk* F_Mzsf_Sftk;
