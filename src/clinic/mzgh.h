// The registration desk: TF_Mzgh ("挂号管理") registers a patient with a
// doctor (the panel at the left), lists the registrations of a period,
// refunds a waiting registration's fee, changes its visit time and prints
// the registration and refund tickets. Its dialogs take the registration
// number as their key: TF_Mzgh_Fk collects the fee, TF_Mzgh_Tk refunds it,
// TF_Mzgh_Rq changes the visit time; each answers "ok" when it saved. Every
// write is the services' (services/clinic/registration.h).
#pragma once

#include "clinic/clinicparts.h"
#include "forms/listform.h"
#include "services/clinic/clinicbase.h"

class QAction;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

class TF_Mzgh : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Mzgh(QWidget* parent = nullptr);

    // ---- the registration panel
    QGroupBox* pnlNew = nullptr;
    QLabel* lStatus = nullptr;
    QLineEdit* tname = nullptr;
    QLineEdit* tcard = nullptr;
    QDateEdit* tbirthday = nullptr;
    QLineEdit* ttele = nullptr;
    QComboBox* comSex = nullptr;
    QComboBox* comYs = nullptr;
    QLineEdit* tghf = nullptr;
    QComboBox* comFycl = nullptr;
    QDateTimeEdit* tjzsj = nullptr;
    QPushButton* btnOK = nullptr;
    // ---- the list's filters
    ui::PeriodPresetButton* btnPeriod = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QComboBox* comZt = nullptr;
    QComboBox* comYs2 = nullptr;
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch1 = nullptr;
    // ---- the buttons and the right-click menu
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Tk = nullptr;
    QPushButton* btn_Date1 = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N_Tk = nullptr;
    QAction* N_Date = nullptr;
    QAction* N_Prin = nullptr;
    QAction* N_PrinTk = nullptr;

    // The panel back to a new registration.
    void InitNew();
    // Shows the chosen doctor's fee.
    void setGhf();
    // Enter in the ID-card box: a returning patient's name, birth date,
    // phone and sex.
    void tcardKeyDown();
    // "确定挂号(F5)".
    void btnOKClick();
    void btnSearch1Click() { reopen(); }
    void btn_TkClick();
    void btn_Date1Click();
    // The registration ticket of the current row; the refund ticket.
    void setPrinPara();
    void btnRTkdClick();
    // The menu's entries as the current row allows them.
    void cxGridViewMouseUp();

protected:
    ListSource listSource() const override;
    void onActivate() override;
    void okPressed() override { btnOKClick(); }

private:
    bool m_resetting = false;
};

// The desk's dialogs on one registration (their key): the patient's labels
// with the dialog's own, the dialog's fields, "确定(F5)" (or its own
// caption) and "退出(Esc)". Each answers "ok" when it saved.
class DeskDialog : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    clinic_ui::InfoPanel* patient = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    virtual void btnOKClick() = 0;

protected:
    DeskDialog(QWidget* parent, const QString& objectName, const QString& title,
               const QVector<clinic_ui::InfoPanel::Field>& moreLabels, const QString& okCaption);
    // A captioned field under the patient.
    void addField(const QString& caption, QWidget* field);
    // A read-only amount shown large.
    QLineEdit* amountField(const QString& objectName);
    // The registration read afresh, its patient shown.
    clinic::Visit showVisit();
    // Done: "ok", the message when given, closed.
    void saved(const QString& message = {});
    void okPressed() override { btnOKClick(); }

private:
    QGridLayout* m_fields = nullptr;
};

// The fee collection dialog ("收取挂号费").
class TF_Mzgh_Fk : public DeskDialog {
    Q_OBJECT
public:
    explicit TF_Mzgh_Fk(QWidget* parent = nullptr);
    QLabel* lghf = nullptr;
    QComboBox* comSkfs = nullptr;
    QLineEdit* tdsje = nullptr;
    void FormActivate() override;
    void btnOKClick() override;
};

// The refund dialog ("门诊挂号--退款").
class TF_Mzgh_Tk : public DeskDialog {
    Q_OBJECT
public:
    explicit TF_Mzgh_Tk(QWidget* parent = nullptr);
    QLineEdit* ttkje = nullptr;
    void FormActivate() override;
    void btnOKClick() override;
};

// The visit-time dialog ("门诊挂号--修改就诊时间").
class TF_Mzgh_Rq : public DeskDialog {
    Q_OBJECT
public:
    explicit TF_Mzgh_Rq(QWidget* parent = nullptr);
    QDateTimeEdit* tjzsj = nullptr;
    void FormActivate() override;
    void btnOKClick() override;
};

extern TF_Mzgh* F_Mzgh;
extern TF_Mzgh_Fk* F_Mzgh_Fk;
extern TF_Mzgh_Tk* F_Mzgh_Tk;
extern TF_Mzgh_Rq* F_Mzgh_Rq;
