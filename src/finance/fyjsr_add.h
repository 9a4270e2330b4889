// The editors of expenses TF_Fyjsr_Add ("费用信息", "FY") and income
// TF_Fyjsr_Add1 ("收入信息", "SR"), one design with a kind. Opened with
// FormArgs{"fy_add"} for a new document or {"fy_modi", document id}; the
// result is a map {"id", "number", "print"} once saved ("print" true when
// it was left by "打印(F4)", so the opener previews its voucher), invalid
// otherwise. The department list ends in "添加新部门...", which opens the
// department list; the button beside the type list opens the type list.
// Saving is the expense service's (services/finance/expenses.h).
#pragma once

#include "finance/entrydialog.h"
#include "services/finance/expenses.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

class ExpenseEditor : public finance_forms::EntryDialog {
    Q_OBJECT
public:
    finance::ExpenseKind kind() const { return m_kind; }

    QComboBox* comFy = nullptr;       // "费用名称：" / "收入名称："
    QPushButton* btnFy = nullptr;     // the type list
    QComboBox* comDept = nullptr;     // "部门名称："
    QComboBox* comYhzh = nullptr;     // "付款账户：" / "收款账户："
    ui::NumberEdit* tje = nullptr;    // "费用金额：" / "收入金额："
    QComboBox* comUser = nullptr;     // "经办人："
    QDateEdit* tdate = nullptr;       // "发生日期："
    QLineEdit* tnote = nullptr;       // "备注："

    void FormActivate() override;
    void btnOKClick() override;
    void btnPrinClick() override;
    void btnFyClick();
    // "添加新部门..." chosen in the department list.
    void newDepartment();

protected:
    ExpenseEditor(QWidget* parent, finance::ExpenseKind kind);

private:
    bool save(bool forPrint);
    void fillTypes(const QString& select);
    void fillDepartments(const QString& selectCode);
    finance::ExpenseKind m_kind;
};

class TF_Fyjsr_Add : public ExpenseEditor {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add(QWidget* parent = nullptr);
};

class TF_Fyjsr_Add1 : public ExpenseEditor {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add1(QWidget* parent = nullptr);
};

extern TF_Fyjsr_Add* F_Fyjsr_Add;
extern TF_Fyjsr_Add1* F_Fyjsr_Add1;
