// The imports of the purchase windows: order lines (TF_Cgd_Import) and
// receipt lines (TF_Cgjh_Import) from workbooks, on the kit's fixed-column
// import, and audited orders into the receipt being entered
// (TF_Cgjh_ImportDD, "导入采购订单"), a query form over the open orders. Each
// is opened with the entry as its argument and answers whether it wrote
// lines; the entry's number comes back settled.
#pragma once

#include "documents/dockind.h"
#include "documents/entryimport.h"
#include "forms/importwizard.h"
#include "forms/queryform.h"
#include "services/purchasing/purchaseimport.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

class PurchaseLineImportForm : public documents::EntryImportForm {
    Q_OBJECT
protected:
    PurchaseLineImportForm(QWidget* parent, const QString& objectName, bool receipt);
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult writeLines(QString* entryNo, const imports::Progress& progress) override;

private:
    bool m_receipt;
};

class TF_Cgd_Import : public PurchaseLineImportForm {
    Q_OBJECT
public:
    explicit TF_Cgd_Import(QWidget* parent = nullptr);
};

class TF_Cgjh_Import : public PurchaseLineImportForm {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget* parent = nullptr);
};

class TF_Cgjh_ImportDD : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Cgjh_ImportDD(QWidget* parent = nullptr);

    // Shows the dialog for the receipt entry; true when lines were written
    // (target.number is the settled number, imported() what to copy into
    // the entry's header, wholeOrder() whether the entry is that order).
    bool importInto(documents::DocTarget& target);
    void setTarget(const documents::DocTarget& target) { m_target = target; }
    const documents::DocTarget& target() const { return m_target; }
    const ImportedOrder& imported() const { return m_imported; }
    bool wholeOrder() const { return m_whole; }

    void btnSearchClick();
    // "确定": the current order as a whole ("单据表") or the selected lines ("明细表").
    bool btnOkClick();
    void setDetailView(bool detail);

    QComboBox* comCk = nullptr;
    Period period;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkOriginal = nullptr;  // 导入单据的原始数量
    QCheckBox* chkImported = nullptr;  // 显示已导入单据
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
    // The conditions both views share (audited, period, imported, warehouse).
    QString orderWhere(QVariantList& p) const;
    void applyColumnRules();
    QStackedWidget* m_stack = nullptr;
    QWidget* m_lowerPanel = nullptr;
    documents::DocTarget m_target;
    ImportedOrder m_imported;
    bool m_whole = false;
    bool m_wrote = false;
    bool m_switching = false;
};

extern TF_Cgd_Import* F_Cgd_Import;
extern TF_Cgjh_Import* F_Cgjh_Import;
extern TF_Cgjh_ImportDD* F_Cgjh_ImportDD;
