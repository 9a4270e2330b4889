// The imports of the purchase windows: order lines (TF_Cgd_Import) and
// receipt lines (TF_Cgjh_Import) from workbooks, on the kit's fixed-column
// import, and audited orders into the receipt being entered
// (TF_Cgjh_ImportDD, "导入采购订单"), the kit's order import
// (documents/orderimport.h) over the open purchase orders. Each
// is opened with the entry as its argument and answers whether it wrote
// lines; the entry's number comes back settled.
#pragma once

#include "documents/entryimport.h"
#include "documents/orderimport.h"
#include "forms/importwizard.h"
#include "services/purchasing/purchaseimport.h"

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

class TF_Cgjh_ImportDD : public documents::OrderImportForm {
    Q_OBJECT
public:
    explicit TF_Cgjh_ImportDD(QWidget* parent = nullptr);

    // After importInto wrote lines: what to copy into the entry's header,
    // and whether the entry is that order (taken whole).
    const ImportedOrder& imported() const { return m_imported; }
    bool wholeOrder() const { return m_whole; }

protected:
    Outcome importWhole(const QString& orderNo, bool original, QString* entryNo, const QString& date) override;
    Outcome importLines(const QVector<qint64>& ids, bool original, QString* entryNo, const QString& date) override;
    void tookOrder(bool whole) override;
    void resetImported() override;

private:
    ImportedOrder m_written;
    ImportedOrder m_imported;
    bool m_whole = false;
};

extern TF_Cgd_Import* F_Cgd_Import;
extern TF_Cgjh_Import* F_Cgjh_Import;
extern TF_Cgjh_ImportDD* F_Cgjh_ImportDD;
