// The clinic's pharmacy counter: TF_Mzfy ("处方发药") lists the paid
// prescriptions with drugs still to hand out ("处方发药") and those handed
// out ("处方发药查询"); TF_Mzfy_Fy hands out chosen lines, TF_Mzfy_Fyth
// takes them back, each re-posting the visit's sale
// (services/clinic/dispensing.h). The dialogs take the visit number as
// their key and answer "ok" when a line changed.
#pragma once

#include "clinic/clinicparts.h"
#include "clinic/clinicquery.h"

class TF_Mzfy : public ClinicQueryForm {
    Q_OBJECT
public:
    explicit TF_Mzfy(QWidget* parent = nullptr);
    Period period1, period2;
    QLineEdit* tkey1 = nullptr;
    QLineEdit* tkey2 = nullptr;
    forms::QueryView* visits = nullptr;
    forms::QueryView* lines1 = nullptr;
    forms::QueryView* dispensed = nullptr;
    forms::QueryView* lines2 = nullptr;

    void btnSearch1Click() { visits->open(); }
    void btnSearch2Click() { dispensed->open(); }
    // "发药" on the current visit to hand out; "撤销发药" on the current one handed out.
    void btn_FyClick();
    void btn_FythClick();
    // "收费单": every line of the visit, paid or not.
    void btn_SfdClick();
    void prinCf();
    void prinBl();

protected:
    void onActivate() override;

private:
    forms::QueryView* currentVisits() const;
};

// The pharmacy's two dialogs: the visit's patient above its lines.
class DispensingDialog : public clinic_ui::TickDialog {
    Q_OBJECT
protected:
    DispensingDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& heading);
    void showLabels() override;
};

class TF_Mzfy_Fy : public DispensingDialog {
    Q_OBJECT
public:
    explicit TF_Mzfy_Fy(QWidget* parent = nullptr);

protected:
    clinic::Statement lines() const override;
    Checks checks(const QStringList& ids) const override;
    Outcome save(const QStringList& ids) override;
    QString savedMessage() const override { return QStringLiteral("发药完成！"); }
};

class TF_Mzfy_Fyth : public DispensingDialog {
    Q_OBJECT
public:
    explicit TF_Mzfy_Fyth(QWidget* parent = nullptr);

protected:
    clinic::Statement lines() const override;
    Outcome save(const QStringList& ids) override;
    QString savedMessage() const override { return QStringLiteral("药品撤回完成！"); }
};

extern TF_Mzfy* F_Mzfy;
extern TF_Mzfy_Fy* F_Mzfy_Fy;
extern TF_Mzfy_Fyth* F_Mzfy_Fyth;
