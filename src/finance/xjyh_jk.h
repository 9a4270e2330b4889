// The cash and bank vouchers: receipts TF_Xjyh_Jk ("进款"), payments
// TF_Xjyh_Ck ("出款") and transfers TF_Xjyh_Zz ("转账"), opened by the
// journal window. Opened with FormArgs{"add"} for a new voucher or
// {"modi", journal row id} to change a pending receipt or payment; the
// result is the new voucher's number ("" after a change; invalid when the
// dialog was left without saving). Saving is the journal service's
// (services/finance/journal.h), which also audits a new voucher at once
// when the settings ask for it and the operator may.
#pragma once

#include "finance/entrydialog.h"
#include "services/finance/journal.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

// The receipt and payment dialogs: one design, the kind given.
class VoucherDialog : public finance_forms::EntryDialog {
    Q_OBJECT
public:
    QComboBox* comYhzh = nullptr;     // "进款账户：" / "出款账户："
    ui::NumberEdit* tje = nullptr;    // "进款金额：" / "出款金额："
    QComboBox* comUser = nullptr;     // "经  办  人："
    QLineEdit* tnote = nullptr;       // "备        注："
    QDateEdit* tdate = nullptr;       // "发生日期："

    void FormActivate() override;
    void btnOKClick() override;
    void btnPrinClick() override;

protected:
    VoucherDialog(QWidget* parent, finance::VoucherKind kind);

private:
    finance::VoucherEntry entry() const;
    finance::VoucherKind m_kind;
};

class TF_Xjyh_Jk : public VoucherDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Jk(QWidget* parent = nullptr);
};

class TF_Xjyh_Ck : public VoucherDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Ck(QWidget* parent = nullptr);
};

class TF_Xjyh_Zz : public finance_forms::EntryDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Zz(QWidget* parent = nullptr);
    QComboBox* comOut = nullptr;      // "转出账户："
    QComboBox* comIn = nullptr;       // "转入账户："
    ui::NumberEdit* tje = nullptr;    // "出款金额："
    QComboBox* comUser = nullptr;     // "经  办  人："
    QLineEdit* tnote = nullptr;       // "备        注："
    QDateEdit* tdate = nullptr;       // "发生日期："

    void FormActivate() override;
    void btnOKClick() override;
};

extern TF_Xjyh_Jk* F_Xjyh_Jk;
extern TF_Xjyh_Ck* F_Xjyh_Ck;
extern TF_Xjyh_Zz* F_Xjyh_Zz;
