// The stocktake's workbook import ("盘点数据导入"): step one reads a workbook
// of counted quantities and goods codes and judges every row against the
// counted warehouse (services/stock/stocktakeimport.h); step two shows
// the judged rows and imports those that may be imported as lines of the
// stocktake being entered. A fixed-column import whose first panel names
// the counted warehouse.
#pragma once

#include "documents/entryimport.h"

class QLabel;

class TF_Kcpd_Import : public documents::EntryImportForm {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);
    QLabel* lblCk = nullptr;  // the counted warehouse

    // Imports into the entry of the target (its number settled, back in
    // target.number); true when lines were written.
    static bool Import(documents::DocTarget& target, const QString& warehouseName);

protected:
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult writeLines(QString* entryNo, const imports::Progress& progress) override;
};

extern TF_Kcpd_Import* F_Kcpd_Import;
