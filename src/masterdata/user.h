// The staff register: the list TF_User ("员工信息"), the dialogs
// TF_User_Add / TF_User_Modi ("增加员工" / "修改员工"), the search dialog
// TF_User_Search ("员工查询"), and the handler picker TF_User2 ("选择经办人")
// that document forms open beside their handler list.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "masterdata/boxdialog.h"

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace ui {
class NumberEdit;
}

// The search dialog's four criteria (a row is shown when any holds).
struct EmployeeCriteria {
    QString name, duty, telephone, address;
    bool empty() const { return name.isEmpty() && duty.isEmpty() && telephone.isEmpty() && address.isEmpty(); }
};

class TF_User : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* btnForbid = nullptr;

    // "查询(F2)": the rows whose name, quick code, post, telephone or address
    // contains the text.
    void searchKeys();
    void filterData(const EmployeeCriteria& c);

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnForbidClick(bool disabled);
    void btnFindClick();
    void btnAllClick();

protected:
    ListSource listSource() const override;
    void onActivate() override;

private:
    EmployeeCriteria m_criteria;
};

class EmployeeEditor : public EditFormBase {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    ui::NumberEdit* ttc = nullptr;
    QComboBox* comTcfs = nullptr;
    ui::NumberEdit* tzdlr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkCg = nullptr;
    QCheckBox* chkXs = nullptr;
    QCheckBox* chkKc = nullptr;
    QCheckBox* chkJy = nullptr;
    QComboBox* comCk = nullptr;
    QLabel* Lck = nullptr;

protected:
    EmployeeEditor(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle);
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override;

private:
    QString code() const;
};

class TF_User_Add : public EmployeeEditor {
    Q_OBJECT
public:
    explicit TF_User_Add(QWidget* parent = nullptr);
};

class TF_User_Modi : public EmployeeEditor {
    Q_OBJECT
public:
    explicit TF_User_Modi(QWidget* parent = nullptr);
};

class TF_User_Search : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;

    // Shows the dialog with every box cleared; the criteria when confirmed.
    std::optional<EmployeeCriteria> ask();
};

// The handler picker. Opened with the caller's tag ("jh", "th", "cgrk",
// "xs", "xsth", "spck", "kcdb", "bsby", "cgd", "cgplan", "spdd", "kcpd");
// gives back the chosen employee, which the caller puts into its handler
// list with RefillHandlerCombo.
class TF_User2 : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    struct Choice {
        QString code;
        QString name;
    };
    // Shows the picker; the employee confirmed, nothing when it was left.
    std::optional<Choice> pick(const QString& tag);
    std::optional<Choice> choice() const { return m_choice; }

    void btnAddClick();
    void btnModiClick();
    void btnOKClick();

protected:
    void onActivate() override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override { reject(); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool mayEditStaff() const;
    QString m_tag;
    std::optional<Choice> m_choice;
};

// Refills a document form's handler list for its tag as the picker's
// confirmation does: the employees with the tag's business-area flag
// ("jh", "th", "cgrk": purchasing; "xs", "xsth", "spck": sales; "kcdb",
// "bsby": stock), not disabled, warehouse-scoped, and selects `chosenName`
// (nothing when that employee lacks the flag). For "xs" and "xsth" with
// cs_xsyh "1" the customer's own salespeople come first and the first item
// is selected. Any other tag leaves the list as it is; returns whether the
// list was refilled.
bool RefillHandlerCombo(QComboBox* combo, const QString& tag, const QString& chosenName,
                        const QString& customerCode = {});

extern TF_User* F_User;
extern TF_User_Add* F_User_Add;
extern TF_User_Modi* F_User_Modi;
extern TF_User_Search* F_User_Search;
extern TF_User2* F_User2;
