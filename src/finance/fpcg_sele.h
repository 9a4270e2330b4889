// The invoice registers' dialogs, one design for both sides:
// - the own-invoice editor TF_Fpcg_Sele / TF_Fpxs_Sele ("进货发票设置 " /
//   "销售发票设置"): adds an own invoice row for the partner picked in the
//   register, or changes a pending own row;
// - the invoice registration TF_Fpcg_Sele2 / TF_Fpxs_Sele2 ("采购发票设置" /
//   "销售发票设置"): writes the invoice received or issued onto a document's
//   row;
// - the recompute dialog TF_Fpcg_Js / TF_Fpxs_Js ("重新计算发票数据").
// Every write is the invoice service's (services/finance/invoices.h).
#pragma once

#include "forms/tooldialog.h"
#include "platform/ui/basedialog.h"
#include "services/finance/invoices.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

// The fields both invoice dialogs show.
class InvoiceDialogBase : public ui::BaseDialog {
    Q_OBJECT
public:
    finance::InvoiceSide side() const { return m_side; }

    QLabel* lTitle = nullptr;        // "增加进货发票" / "修改进货发票" / the registration's caption
    QGroupBox* gbParty = nullptr;    // "供货商信息" / "客户信息"
    QLabel* ldjh = nullptr;          // after "单据编号："
    QDateEdit* dateCg = nullptr;     // "开票日期："
    QLabel* lname = nullptr;         // after "供货商名称：" / "客户名称："
    QLabel* lyfje = nullptr;         // after "应开金额："
    QLineEdit* tfpno = nullptr;      // "发票号码："
    ui::NumberEdit* tje = nullptr;   // "开票金额："
    QComboBox* comUser = nullptr;    // "经办人："
    QLineEdit* tnote = nullptr;      // "备注："
    QPushButton* btnOK = nullptr;    // "确定(F5)"
    QPushButton* btnCancel = nullptr;// "退出(Esc)"

protected:
    InvoiceDialogBase(QWidget* parent, finance::InvoiceSide side, const QString& objectName, const QString& caption);
    // The handler list (active staff in id order) with the entry of that
    // name chosen, the first when `name` is null, none when no entry has it.
    void fillHandlers(const QString* name);
    QString handlerCode() const;
    void okPressed() override { btnOKClick(); }
    virtual void btnOKClick() = 0;
    // A row of the group under the first ones (the registration's document date).
    void addGroupRow(const QString& caption, QWidget* value);

private:
    finance::InvoiceSide m_side;
    class QGridLayout* m_group = nullptr;
};

// The own-invoice editor. Opened through openAdd (the partner the register
// picked) or openModify (a pending own row's id); the register reads
// saved() after it closes.
class InvoiceRowEditor : public InvoiceDialogBase {
    Q_OBJECT
public:
    void openAdd(const QString& partyCode);
    void openModify(qint64 rowId);
    bool saved() const { return m_saved; }
    // "开票日期：" changed: the number of the picked date is shown.
    void dateCgChange();
    void btnOKClick() override;

protected:
    InvoiceRowEditor(QWidget* parent, finance::InvoiceSide side, const QString& objectName, const QString& caption);

private:
    void showParty(const QString& partyCode);
    QString m_party;
    qint64 m_rowId = 0;
    bool m_saved = false;
};

class TF_Fpcg_Sele : public InvoiceRowEditor {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele(QWidget* parent = nullptr);
};
class TF_Fpxs_Sele : public InvoiceRowEditor {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele(QWidget* parent = nullptr);
};

// The registration of a document's invoice: opened on the statement's row
// (its id and the number the list shows).
class InvoiceRegistrationDialog : public InvoiceDialogBase {
    Q_OBJECT
public:
    QLabel* lrq = nullptr;  // after "采购日期：" / "销售日期："
    void openFor(qint64 rowId, const QString& listedNo);
    bool saved() const { return m_saved; }
    void btnOKClick() override;

protected:
    InvoiceRegistrationDialog(QWidget* parent, finance::InvoiceSide side, const QString& objectName,
                              const QString& caption);

private:
    qint64 m_rowId = 0;
    QString m_no;
    bool m_saved = false;
};

class TF_Fpcg_Sele2 : public InvoiceRegistrationDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele2(QWidget* parent = nullptr);
};
class TF_Fpxs_Sele2 : public InvoiceRegistrationDialog {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele2(QWidget* parent = nullptr);
};

// "重新计算发票数据": the chains of one partner or of every partner walked
// again from the statement's start date.
class InvoiceRecomputeDialog : public forms::ToolDialogBase {
    Q_OBJECT
public:
    QLabel* lname = nullptr;  // "供货商名称：" / "客户名称："
    QLabel* ldate = nullptr;  // "开始计算日期："
    // The statement's partner field and start date, the picked partner's code.
    void openFor(const QString& partyField, const QString& partyCode, const QString& fromDate);
    bool recomputed() const { return m_done; }
    void btnSaveClick();

protected:
    InvoiceRecomputeDialog(QWidget* parent, finance::InvoiceSide side, const QString& objectName);
    void okPressed() override { btnSaveClick(); }

private:
    finance::InvoiceSide m_side;
    QString m_party;
    QString m_from;
    bool m_done = false;
};

class TF_Fpcg_Js : public InvoiceRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Js(QWidget* parent = nullptr);
};
class TF_Fpxs_Js : public InvoiceRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Fpxs_Js(QWidget* parent = nullptr);
};

extern TF_Fpcg_Sele* F_Fpcg_Sele;
extern TF_Fpxs_Sele* F_Fpxs_Sele;
extern TF_Fpcg_Sele2* F_Fpcg_Sele2;
extern TF_Fpxs_Sele2* F_Fpxs_Sele2;
extern TF_Fpcg_Js* F_Fpcg_Js;
extern TF_Fpxs_Js* F_Fpxs_Js;
