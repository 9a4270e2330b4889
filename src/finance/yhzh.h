// The cash and bank accounts: the list TF_Yhzh ("现金银行期初建账", opened by
// the journal's "期初建账"), the dialogs TF_Yhzh_Add ("增加银行账户") and
// TF_Yhzh_Modi ("修改银行账户"), and TF_Yhzh_Qcjz ("期初金额") for the
// opening amount. Every write is the finance services'
// (services/finance/accounts.h).
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Yhzh : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);
    QPushButton* btnAdd = nullptr;   // "增加"
    QPushButton* btnModi = nullptr;  // "修改"
    QPushButton* btnDele = nullptr;  // "删除"
    QPushButton* btnQcje = nullptr;  // "期初金额"
    QPushButton* btnExit = nullptr;  // "退出"

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjeClick();
};

// The fields both account dialogs have.
class AccountEditor : public EditFormBase {
    Q_OBJECT
public:
    QLineEdit* ttype = nullptr;        // "账户类型："
    QLineEdit* tname = nullptr;        // "账户名称："
    ui::NumberEdit* tje = nullptr;     // "期初余额："
    QLineEdit* tnote = nullptr;        // "备        注："
    QLabel* lje = nullptr;

protected:
    AccountEditor(QWidget* parent, const QString& objectName, const QString& title, bool withDate);
    QDateEdit* m_date = nullptr;
    QGridLayout* m_grid = nullptr;
};

class TF_Yhzh_Add : public AccountEditor {
    Q_OBJECT
public:
    explicit TF_Yhzh_Add(QWidget* parent = nullptr);
    QDateEdit* tdate = nullptr;  // "期初日期："

protected:
    void onLoaded() override;
    void okPressed() override;
};

class TF_Yhzh_Modi : public AccountEditor {
    Q_OBJECT
public:
    explicit TF_Yhzh_Modi(QWidget* parent = nullptr);

protected:
    void onLoaded() override;
    void okPressed() override;
};

// "期初金额": the opening amount of the account given by its id.
class TF_Yhzh_Qcjz : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Qcjz(QWidget* parent = nullptr);
    QLabel* lname = nullptr;         // the account's name after "银行账户："
    ui::NumberEdit* tje = nullptr;   // "期初金额："
    QPushButton* btnOK = nullptr;    // "确定(F5)"
    QPushButton* btnExit = nullptr;  // "退出(Esc)"

    // Shows the account's name and opening amount.
    void openFor(qint64 accountId);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    qint64 m_id = 0;
};

extern TF_Yhzh* F_Yhzh;
extern TF_Yhzh_Add* F_Yhzh_Add;
extern TF_Yhzh_Modi* F_Yhzh_Modi;
extern TF_Yhzh_Qcjz* F_Yhzh_Qcjz;
