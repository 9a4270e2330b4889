// Settling one sales or purchase document afterwards: "单据收款"
// (TF_Yskgl_Sk, sales and customer returns) and "单据付款" (TF_Yfkgl_Fk,
// purchase receipts and returns), one class told by side. Opened with the
// document's number as the form argument's key; accepted when something
// was saved, the saved amount being the result. The rule is the services'
// SettleDocument.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/finance/arap.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

class ArApSettleDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    ArApSettleDialog(QWidget* parent, finance::ArApSide side);

    QLabel* lname = nullptr;      // the partner's name
    QLabel* lbalance = nullptr;   // the partner's balance
    QLabel* ldjh = nullptr;       // "单据编号："
    QDateEdit* tdate = nullptr;   // "收款日期：" / "付款日期："
    QLabel* lyfje = nullptr;      // owed
    QLabel* lsfje = nullptr;      // paid on the document
    QLabel* lhkje = nullptr;      // received back so far
    QDoubleSpinBox* tje = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comZh = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkClear = nullptr;

    void setFormArgs(const forms::FormArgs& args) override { m_no = args.key.toString(); }
    QVariant formResult() const override { return m_result; }
    void FormActivate();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }

private:
    // The document's amounts, and the open amount proposed again.
    void showFigures(const finance::SettleDocumentInfo& d);

    finance::ArApSide m_side;
    QString m_no;
    QVariant m_result;
    double m_proposed = 0;  // what was owed when the figures were read
};

class TF_Yskgl_Sk : public ArApSettleDialog {
    Q_OBJECT
public:
    explicit TF_Yskgl_Sk(QWidget* parent = nullptr);
};
class TF_Yfkgl_Fk : public ArApSettleDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Fk(QWidget* parent = nullptr);
};

extern TF_Yskgl_Sk* F_Yskgl_Sk;
extern TF_Yfkgl_Fk* F_Yfkgl_Fk;
