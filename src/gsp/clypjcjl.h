// The displayed-stock check record (CL, "陈列药品维护检查记录") and the
// near-expiry tracking record (JX, "近效期药品跟踪记录"): two books of one
// design, each told by its description (services/gsp/checkbooks.h). The
// list shows a period's records with the lines of the current one under
// them; the header dialogs add and change a record (the CL dialog counts
// the warehouse's stock of four categories); lines come from the picker
// (clypjcjl_add.h) and are changed in the line editor (clypjcjl_sele.h).
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "services/gsp/checkbooks.h"

#include <QHash>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

// ------------------------------------------------------------ the lists
class CheckBookList : public ListFormBase {
    Q_OBJECT
public:
    const gsp::CheckBook& book() const { return m_book; }

    Period period;
    QPushButton* btnSearch1 = nullptr;  // 查询(F2)
    QPushButton* btn_Add = nullptr;     // 增加
    QPushButton* btn_Modi = nullptr;    // 修改
    QPushButton* btn_Dele = nullptr;    // 删除
    QPushButton* btnChakan2 = nullptr;  // 查看单据
    QPushButton* btn_Export = nullptr;  // 导出
    QPushButton* btn_Exit = nullptr;    // 退出
    QLabel* lblCkName = nullptr;        // the current record's warehouse, beside "仓库陈列品种："
    QPushButton* btnAdd = nullptr;      // 新增商品
    QPushButton* btnTab2Modi = nullptr; // 修改商品
    QPushButton* btnDele = nullptr;     // 删除商品

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnAddClick();
    void btnTab2ModiClick();
    void btnDeleClick();
    void btnChakan2Click();
    void btn_ExportClick();
    // The current record's id, number and warehouse (0 / "" without one).
    qint64 currentRecord() const;
    // Follows the current record: its warehouse's name and the line buttons.
    void setShspList();

protected:
    CheckBookList(QWidget* parent, const QString& objectName, const QString& title, const gsp::CheckBook& book);
    // The header dialog of the book.
    virtual EditFormBase* headerDialog() = 0;
    void reopenList() override;

private:
    const gsp::CheckBook& m_book;
    db::Query m_print;
};

class TF_Clypjcjl : public CheckBookList {
    Q_OBJECT
public:
    explicit TF_Clypjcjl(QWidget* parent = nullptr);

protected:
    EditFormBase* headerDialog() override;
};

class TF_Jxqjcjl : public CheckBookList {
    Q_OBJECT
public:
    explicit TF_Jxqjcjl(QWidget* parent = nullptr);

protected:
    EditFormBase* headerDialog() override;
};

// ------------------------------------------------------- header dialogs
// What both header dialogs share: the warehouse (the operator's), the check
// date and the checker over the book's own fields, and the save through
// the book's service.
class CheckHeaderDialog : public EditFormBase {
    Q_OBJECT
public:
    QComboBox* comCk = nullptr;    // 检查仓库 / 所在仓库
    QDateEdit* dateCg = nullptr;   // 检查日期
    QComboBox* comUser = nullptr;  // 检查人员

    void btnOKClick();

protected:
    CheckHeaderDialog(QWidget* parent, const QString& objectName, const QString& title, const gsp::CheckBook& book,
                      const QString& warehouseCaption);
    // The row of warehouse, date and checker (a dialog may add to it).
    QHBoxLayout* topRow() const { return m_top; }
    void onActivate() override;
    void onLoaded() override;
    // A new record's values beyond the warehouse, checker and today.
    virtual void addDefaults() {}
    void okPressed() override { btnOKClick(); }

private:
    const gsp::CheckBook& m_book;
    QHBoxLayout* m_top = nullptr;
};

// "库存药品检查记录": the four categories' counts and findings and the six
// climate readings.
class TF_Clypjcjl_Add2 : public CheckHeaderDialog {
    Q_OBJECT
public:
    explicit TF_Clypjcjl_Add2(QWidget* parent = nullptr);

    QPushButton* btnTj = nullptr;  // 重新统计
    // The fields by their columns (t_yhsl ... t_lcgsd).
    QHash<QString, ui::NumberEdit*> figures;
    QHash<QString, QLineEdit*> qualities;

    // "重新统计": asked, then the recount values.
    void btnTjClick();
    // The four counts of the chosen warehouse and date, quality "良好",
    // findings 0 and the climate defaults.
    void recount();

protected:
    void addDefaults() override { recount(); }
};

// "近效期药品记录": the bookkeeping fields of a near-expiry record.
class TF_Jxqjcjl_Add2 : public CheckHeaderDialog {
    Q_OBJECT
public:
    explicit TF_Jxqjcjl_Add2(QWidget* parent = nullptr);

    QLineEdit *thsdy = nullptr, *tbgz = nullptr, *tyx = nullptr, *tzt = nullptr, *tnote = nullptr;
    QComboBox *comNian = nullptr, *comYue = nullptr;
    ui::NumberEdit *tqsxq = nullptr, *tjsxq = nullptr, *tjdbs = nullptr;

protected:
    void onActivate() override;
    void addDefaults() override;
};

extern TF_Clypjcjl* F_Clypjcjl;
extern TF_Jxqjcjl* F_Jxqjcjl;
extern TF_Clypjcjl_Add2* F_Clypjcjl_Add2;
extern TF_Jxqjcjl_Add2* F_Jxqjcjl_Add2;
