// Staff training: the plan list TF_Ygpxjh and the record list TF_Ygpxjl
// (one design, told by its book), their entry dialogs TF_Ygpxjh_Add and
// TF_Ygpxjl_Add (employees, or plan rows, staged from a list and saved with
// the training fields for each of them) and their modify dialogs
// TF_Ygpxjh_Modi and TF_Ygpxjl_Modi (one row's fields). The rules are
// services/gsp/training.h.
#pragma once

#include "forms/binding.h"
#include "forms/editform.h"
#include "forms/listform.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLineEdit;

namespace ui {
class DataGrid;
}

// One field of the training forms: column, caption, longest text (0 for a
// date) and control name.
struct TrainingField {
    const char* column;
    const char* caption;
    int length;
    const char* name;
};

// What tells the plan book from the record book.
struct TrainingKind {
    bool records = false;
    QString table;           // jxc_ygpxjh / jxc_ygpxjl
    QString dateColumn;      // the list's period: u_ydsj / u_pxsj
    QString fieldsCaption;   // "培训信息" / "培训记录"
    QString templateFile;    // report/gspygpxjh.fr3 / report/gspygpxjl.fr3
    QString dataset;         // gspygpxjh / gspygpxjl
    QVector<TrainingField> fields;
};
const TrainingKind& PlanKind();
const TrainingKind& RecordKind();

// ------------------------------------------------------------ the lists
class TrainingList : public ListFormBase {
    Q_OBJECT
public:
    Period period;                      // 培训日期 (tdate11, tdate12)
    QLineEdit* tkey2 = nullptr;         // 员工信息
    QPushButton* btnSearch1 = nullptr;  // 查询(F2)
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();

protected:
    TrainingList(QWidget* parent, const QString& objectName, const TrainingKind& book);
    void onActivate() override;
    void reopenList() override;
    virtual bool enter() = 0;           // the entry dialog; true when it saved
    virtual EditFormBase* modifier() = 0;

private:
    const TrainingKind& m_book;
};

class TF_Ygpxjh : public TrainingList {
    Q_OBJECT
public:
    explicit TF_Ygpxjh(QWidget* parent = nullptr);

protected:
    bool enter() override;
    EditFormBase* modifier() override;
};

class TF_Ygpxjl : public TrainingList {
    Q_OBJECT
public:
    explicit TF_Ygpxjl(QWidget* parent = nullptr);

protected:
    bool enter() override;
    EditFormBase* modifier() override;
};

// ------------------------------------------------------- entry dialogs
class TrainingEntry : public ui::BaseDialog {
    Q_OBJECT
public:
    QLineEdit* tkey = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;  // the employees (plan rows) to choose from
    ui::DataGrid* cxGrid2 = nullptr;  // the staged ones
    QPushButton* btnSele = nullptr;   // 加入所选员工 (F8)
    QPushButton* btnDel = nullptr;    // 删除(Del)
    QPushButton* btnOK = nullptr;     // 保存(F5)
    QPushButton* btnCancel = nullptr; // 退出(Esc)

    db::Query* choices() { return &m_choices; }
    db::Query* staged() { return &m_staged; }
    // The field bound to a column.
    QWidget* field(const QString& column) const;

    void FormActivate();
    void tkeyChange();
    // Stages the selected rows of the list (the current one when none is).
    void btnSeleClick();
    void btnDelClick();
    void btnOKClick();

protected:
    TrainingEntry(QWidget* parent, const QString& objectName, const TrainingKind& book);
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;

private:
    void openStaged();
    bool save();
    const TrainingKind& m_book;
    forms::Binding m_fields;
    db::Query m_choices;
    db::Query m_staged;
};

class TF_Ygpxjh_Add : public TrainingEntry {
    Q_OBJECT
public:
    explicit TF_Ygpxjh_Add(QWidget* parent = nullptr);
};

class TF_Ygpxjl_Add : public TrainingEntry {
    Q_OBJECT
public:
    explicit TF_Ygpxjl_Add(QWidget* parent = nullptr);
};

// ------------------------------------------------------- modify dialogs
class TrainingModify : public EditFormBase {
    Q_OBJECT
public:
    QWidget* field(const QString& column) const;
    void btnOKClick();

protected:
    TrainingModify(QWidget* parent, const QString& objectName, const TrainingKind& book);
    void okPressed() override { btnOKClick(); }

private:
    const TrainingKind& m_book;
};

class TF_Ygpxjh_Modi : public TrainingModify {
    Q_OBJECT
public:
    explicit TF_Ygpxjh_Modi(QWidget* parent = nullptr);
};

class TF_Ygpxjl_Modi : public TrainingModify {
    Q_OBJECT
public:
    explicit TF_Ygpxjl_Modi(QWidget* parent = nullptr);
};

extern TF_Ygpxjh* F_Ygpxjh;
extern TF_Ygpxjl* F_Ygpxjl;
extern TF_Ygpxjh_Add* F_Ygpxjh_Add;
extern TF_Ygpxjl_Add* F_Ygpxjl_Add;
extern TF_Ygpxjh_Modi* F_Ygpxjh_Modi;
extern TF_Ygpxjl_Modi* F_Ygpxjl_Modi;
