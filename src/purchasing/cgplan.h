// The purchase plan window (caption "采购计划"): the kit's document window
// for kind CP (purchasing/purchasekinds.cpp), with what only a plan has:
// the third page "采购计划" of audited plans (period, warehouse, number and
// supplier; look, print, export, un-audit) and the re-dating of a pending
// plan under its own number. A plan posts nothing.
#pragma once

#include "documents/docform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PeriodPresetButton;
}
namespace masterdata {
class PartyPicker;
}

class TF_Cgplan : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgplan(QWidget* parent = nullptr);

    // audited page
    QWidget* cxTab3 = nullptr;
    QDateEdit* tDate1 = nullptr;
    QDateEdit* tDate2 = nullptr;
    ui::PeriodPresetButton* btnPeriod = nullptr;
    QComboBox* comCk3 = nullptr;
    QLineEdit* tDjh3 = nullptr;
    QLineEdit* tGhs3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    ui::DataGrid* cxGrid4 = nullptr;  // audited plans
    QLabel* lblDetail = nullptr;
    ui::DataGrid* cxGrid5 = nullptr;  // the current plan's lines
    QPushButton* btn_ChaKan3 = nullptr;
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_Export3 = nullptr;
    QPushButton* btn_Qxsh = nullptr;  // 取消审核
    // The audited page's supplier popup (the pending page's is the kit's
    // pnlGhs2): "…" shows it; a pick or "查询全部供货商" fills the box
    // ("全部供货商": no supplier filter) and queries.
    QPushButton* btnGhs3 = nullptr;
    masterdata::PartyPicker* pnlGhs3 = nullptr;
    QCheckBox* chkGhsAll3 = nullptr;
    db::Query* auditedList() { return &m_audited; }
    db::Query* auditedLines() { return &m_auditedLines; }

    void btnSearch3Click();
    void setCgsp();
    void btn_QxshClick();
    void btn_ChaKan3Click();
    void btn_Export3Click(const QString& path = {});

protected:
    SaveResult saveEntry() override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    void resetExtras() override;
    void addPressed() override;

private:
    void buildAuditedPage();
    void buildSupplierPopups();
    qint64 currentAuditedId() const;
    db::Query m_audited;
    db::Query m_auditedLines;
};

extern TF_Cgplan* F_Cgplan;

// The date dialog of a pending plan: a new date under the same number.
// True when the plan was re-dated (target.date is the new date).
bool ChangePlanDate(documents::DocTarget& target);
