// Card replacement "会员换卡", the password before a transfer "输入密码" and
// the transfer "会员转账" with its member picker. The rules are the
// services' (topup.h: ReplaceCard, TransferBalance).
#pragma once

#include "forms/tablefooter.h"

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace ui {
class NumberEdit;
}

// Shows the member's card group; the dialogs of this file share it.
class MemberCardDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    void setFormArgs(const forms::FormArgs& args) override { m_code = args.key.toString(); }
    QVariant formResult() const override { return m_result; }

protected:
    using ui::BaseDialog::BaseDialog;
    void showEvent(QShowEvent* e) override;
    virtual void FormActivate() = 0;
    QString m_code;
    QVariant m_result;
};

class TF_Hygl_Hk : public MemberCardDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Hk(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;
    QLineEdit *tbh = nullptr, *toldpwd = nullptr, *tpwd = nullptr, *tpwd2 = nullptr;
    void FormActivate() override;
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
};

class TF_Hygl_Zz : public MemberCardDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;
    QLineEdit* tpwd = nullptr;  // "输入密码："
    void FormActivate() override;
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
};

class TF_Hygl_Zz2 : public MemberCardDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz2(QWidget* parent = nullptr);
    QLabel* lblGiver = nullptr;
    QLabel* lblReceiver = nullptr;
    QLineEdit* tbh = nullptr;          // "转入会员卡号："
    QRadioButton* rAll = nullptr;      // "全部金额"
    QRadioButton* rPart = nullptr;     // "部分金额"
    ui::NumberEdit* tje = nullptr;     // "转入金额："
    QWidget* pnlPicker = nullptr;
    QTableWidget* cxGrid = nullptr;
    forms::TableFooter* pickerFooter = nullptr;  // count and the sum of the balances
    void FormActivate() override;
    // Filters the picker by the typed text and shows it.
    void search();
    // Takes the picker's current row as the receiver.
    void pick();
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
    bool enterMovesFocus(QWidget* focused) const override;

private:
    double m_balance = 0;
    QString m_giverCard;
    QString m_receiverCard;
};

extern TF_Hygl_Hk* F_Hygl_Hk;
extern TF_Hygl_Zz* F_Hygl_Zz;
extern TF_Hygl_Zz2* F_Hygl_Zz2;
