// The remark phrases of the documents: TF_Djbz ("单据备注信息设置") lists
// the phrases on its first page and the oldest ten remarks of purchase
// receipts on its second, adds, changes and deletes phrases through
// TF_Djbz_Add, and hands the phrase chosen with "确定" back to its opener,
// which puts it into its own remark box.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"

#include <optional>

class QTabWidget;

class TF_Djbz : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* cxGridLs = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the list modally; the text chosen with "确定" (the current
    // phrase, or the current remark of the history page; "" when that page
    // is empty), nothing when it was left otherwise.
    std::optional<QString> choose();
    std::optional<QString> chosen() const { return m_chosen; }
    db::Query* historyQuery() const { return &m_history; }

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();

protected:
    void onActivate() override;
    void done(int r) override;

private:
    std::optional<QString> m_chosen;
    mutable db::Query m_history;
};

class TF_Djbz_Add : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;

protected:
    void okPressed() override;
};

extern TF_Djbz* F_Djbz;
extern TF_Djbz_Add* F_Djbz_Add;
