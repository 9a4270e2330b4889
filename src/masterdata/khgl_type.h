// The customer levels: TF_Khgl_Type ("客户类型") lists the six fixed levels
// and hands the chosen one back to the customer dialog; TF_Khgl_Type_Sele
// ("客户类型修改") renames a level, and the customers that carry the old
// name get the new one.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"

class QLineEdit;

class TF_Khgl_Type : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget* parent = nullptr);
    QPushButton* btnModi = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // Shows the list; the code of the level confirmed with "确定" (or a
    // double-click), "" when it was left with "退出".
    QString choose();
    QString chosen() const { return m_chosen; }

    void btnModiClick();
    void btnOKClick();

protected:
    void onActivate() override { m_chosen.clear(); }

private:
    QString m_chosen;
};

class TF_Khgl_Type_Sele : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;

protected:
    void okPressed() override;
};

extern TF_Khgl_Type* F_Khgl_Type;
extern TF_Khgl_Type_Sele* F_Khgl_Type_Sele;

// The level chosen in the level list ("" when none).
QString ChooseCustomerLevel();
