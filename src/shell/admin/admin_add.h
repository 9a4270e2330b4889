// The operator editor "增加操作员": name, role, password, rounding allowance
// at the terminal, sex, post, telephone, note, department, registration fee,
// doctor, terminal supervisor and disabled flags, and the warehouses the
// operator works in; a row of jxc_admin added or modified (by its id).
#pragma once

#include "forms/editform.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

class TF_Admin_Add : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);

    QLineEdit* tname;
    QComboBox* comRole;
    QLineEdit* tpwd;
    QLineEdit* tpwd1;
    ui::NumberEdit* tzreoje;
    QComboBox* comSex;
    QLineEdit* tduty;
    QLineEdit* ttele;
    QLineEdit* tnote;
    QComboBox* comDept;
    QPushButton* btnDept;
    ui::NumberEdit* tghf;
    QCheckBox* chkFlag;
    QCheckBox* chkPos;
    QCheckBox* chkJy;
    QListWidget* lstCk;  // warehouses, ticked where the operator works

    void btnOKClick() { saveValue(); }
    void btnCancelClick();
    void btnDeptClick();
    // Validates and saves; true when the row was written and the editor closed.
    bool saveValue();

    // Ticks the warehouses with these codes in lstCk (others unticked).
    void setCheckedWarehouses(const QStringList& codes);
    QStringList checkedWarehouses() const;

protected:
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override { saveValue(); }
    void cancelPressed() override { btnCancelClick(); }

private:
    void fillDepartments(const QString& keepCode);
    void fillWarehouses();
    QString m_code;     // a_sn of the row edited
    QString m_oldName;  // its a_name as loaded
};

extern TF_Admin_Add* F_Admin_Add;

namespace shell {

// Warehouse assignments of jxc_ckxx: ck_aname holds operator names and
// ck_asn their codes, each followed by a comma.
// The codes of the warehouses whose ck_asn lists the operator's code.
QStringList OperatorWarehouses(const QString& operatorCode);
// Makes the operator (code and name) a member of exactly the warehouses in
// `warehouseCodes`: added where missing, removed elsewhere; other operators'
// elements are left as they are.
void AssignOperatorWarehouses(const QString& operatorCode, const QString& operatorName,
                              const QStringList& warehouseCodes);
// Replaces the element equal to oldName in every ck_aname list by newName.
void RenameOperatorInWarehouses(const QString& oldName, const QString& newName);
// Splits a comma-terminated list into its elements / joins them back.
QStringList SplitCommaList(const QString& list);
QString JoinCommaList(const QStringList& items);

}  // namespace shell
