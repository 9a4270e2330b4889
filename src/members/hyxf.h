// The top-up windows: "储值续费" for one member (the tenders taken in the
// charge window, the ticket on request) and "批量续费" for the members the
// operator ticks, all in cash. The rules are the services' (topup.h).
#pragma once

#include "forms/tablefooter.h"

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ui {
class NumberEdit;
}

class TF_Hyxf : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Hyxf(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;          // "会员卡信息"
    ui::NumberEdit* tje = nullptr;      // "续费金额："
    ui::NumberEdit* tsjje = nullptr;    // "实际续费："
    QLineEdit* tnote = nullptr;         // "备注信息："
    QCheckBox* chkXp = nullptr;         // "保存后打印小票(F4)"

    void setFormArgs(const forms::FormArgs& args) override { m_code = args.key.toString(); }
    QVariant formResult() const override { return m_result; }
    void FormActivate();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_code;
    QVariant m_result;
    double m_factor = 1;
    int m_kind = -1;
};

class TF_Hyxf_pl : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Hyxf_pl(QWidget* parent = nullptr);
    QTableWidget* cxGrid = nullptr;
    ui::NumberEdit* tje = nullptr;   // "续费金额："
    QLineEdit* tnote = nullptr;      // "备注："
    QCheckBox* chkAll = nullptr;     // "全选(F2)"
    forms::TableFooter* footer = nullptr;  // count, sums of points, consumption, balance

    void FormActivate();
    void btnOKClick();
    // The codes of the ticked members, in list order.
    QStringList tickedMembers() const;

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void addPressed() override;
};

extern TF_Hyxf* F_Hyxf;
extern TF_Hyxf_pl* F_Hyxf_pl;
