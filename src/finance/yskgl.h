// The partner ledgers: "应收款管理" (TF_Yskgl, customers) and "应付款管理"
// (TF_Yfkgl, suppliers) as one query form told by side, with the detail
// view (opening rows and movements, the goods lines of the current row's
// document under it) and the summary view; the recompute dialogs
// TF_Yskgl_Js / TF_Yfkgl_Js; the settle command opening TF_Yskgl_Sk /
// TF_Yfkgl_Fk through the registry. Statements and rules are the services'
// (services/finance/arap.h).
#pragma once

#include "forms/queryform.h"
#include "services/finance/arap.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace masterdata {
class PartyPicker;
}
namespace finance_forms {
class PartyBox;
}
namespace report {
class Report;
}

class ArApRecalcDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    ArApRecalcDialog(QWidget* parent, finance::ArApSide side);
    QLabel* lname = nullptr;  // "客户名称："
    QLabel* ldate = nullptr;  // "开始计算日期："
    // The partner ("" for all) and the date the recompute starts from.
    void setTarget(const QString& party, const QString& partyName, const QString& fromDate);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    finance::ArApSide m_side;
    QString m_party, m_from;
};

class ArApLedgerForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    ArApLedgerForm(QWidget* parent, const QString& objectName, finance::ArApSide side);

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    finance_forms::PartyBox* partyBox = nullptr;
    QLineEdit* tkh = nullptr;  // the partner box (partyBox's)
    QLineEdit* tkey = nullptr;
    QComboBox* comUser = nullptr;
    QRadioButton* rbDetail = nullptr;   // "明细表"
    QRadioButton* rbSummary = nullptr;  // "汇总表"
    QCheckBox* chkZero = nullptr;       // zero-balance filter
    QCheckBox* chkAll = nullptr;        // "所有客户" / "所有供货商"
    QPushButton* btnSearch = nullptr;
    QPushButton* btnView = nullptr;
    QPushButton* btnRecalc = nullptr;
    QPushButton* btnSettle = nullptr;  // "销售收款" / "采购付款"
    QPushButton* btnExport = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lLines = nullptr;  // "单据详细信息：" + number and partner
    QFrame* pnlLines = nullptr;
    forms::QueryView* detail = nullptr;
    forms::QueryView* summary = nullptr;
    forms::QueryView* lines = nullptr;
    masterdata::PartyPicker* picker = nullptr;

    void chooseParty(const QString& code, const QString& name);
    QString chosenParty() const;
    void btnSearchClick();
    void showSummary(bool on);
    void btnViewClick();
    void btnRecalcClick();
    void btnSettleClick();
    void btnPrintClick();
    // The current view's print: template, period and rows; false when the
    // view is empty or the template cannot be read.
    bool loadPrint(report::Report& r);
    // The goods lines of the detail view's current row.
    void showLines();
    finance::LedgerCriteria criteria() const;

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeLinesPanel();
    finance::ArApSide m_side;
    QString m_linesNo;
};

class TF_Yskgl : public ArApLedgerForm {
    Q_OBJECT
public:
    explicit TF_Yskgl(QWidget* parent = nullptr);
};
class TF_Yfkgl : public ArApLedgerForm {
    Q_OBJECT
public:
    explicit TF_Yfkgl(QWidget* parent = nullptr);
};
class TF_Yskgl_Js : public ArApRecalcDialog {
    Q_OBJECT
public:
    explicit TF_Yskgl_Js(QWidget* parent = nullptr);
};
class TF_Yfkgl_Js : public ArApRecalcDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Js(QWidget* parent = nullptr);
};

extern TF_Yskgl* F_Yskgl;
extern TF_Yfkgl* F_Yfkgl;
extern TF_Yskgl_Js* F_Yskgl_Js;
extern TF_Yfkgl_Js* F_Yfkgl_Js;
