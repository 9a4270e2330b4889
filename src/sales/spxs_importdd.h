// Audited sales orders taken into the sale being entered (TF_Spxs_ImportDD,
// "导入销售订单"), a query form over the audited orders: "单据表" takes the
// focused order whole, "明细表" the selected order lines, with the remaining
// or ("导入单据的原始数量") the ordered quantity (services/sales/saleorder.h).
// Opened with the entry as its argument; answers whether it wrote lines,
// the entry's number settled and the order's header fields to take.
#pragma once

#include "documents/dockind.h"
#include "forms/queryform.h"
#include "services/sales/saleorder.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

class TF_Spxs_ImportDD : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spxs_ImportDD(QWidget* parent = nullptr);

    bool importInto(documents::DocTarget& target);
    void setTarget(const documents::DocTarget& target) { m_target = target; }
    const documents::DocTarget& target() const { return m_target; }
    const ImportedSalesOrder& imported() const { return m_imported; }

    void btnSearchClick();
    // "确定": the focused order as a whole ("单据表") or the selected lines ("明细表").
    bool btnOkClick();
    void setDetailView(bool detail);

    Period period;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkYs = nullptr;  // 导入单据的原始数量
    QCheckBox* chkDr = nullptr;  // 显示已导入单据
    QRadioButton* rDjb = nullptr;
    QRadioButton* rMxb = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExport = nullptr;
    QLabel* lblDetail = nullptr;
    forms::QueryView* orders = nullptr;
    forms::QueryView* orderLines = nullptr;
    forms::QueryView* lines = nullptr;

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString orderWhere(QVariantList& p) const;
    void applyColumnRules();
    QStackedWidget* m_stack = nullptr;
    QWidget* m_lowerPanel = nullptr;
    documents::DocTarget m_target;
    ImportedSalesOrder m_imported;
    bool m_wrote = false;
    bool m_switching = false;
};

extern TF_Spxs_ImportDD* F_Spxs_ImportDD;
