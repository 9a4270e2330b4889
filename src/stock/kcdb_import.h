// The transfer's workbook import ("库存调拨单导入"): step one reads a workbook
// of goods codes and quantities built on "库存调拨单模板.xlsx" and judges every
// row (services/stock/transferimport.h); step two shows the judged
// rows and imports those that may be imported as lines of the transfer being
// entered, filled as the line editor fills them. A fixed-column import with
// its own first panel.
#pragma once

#include "documents/entryimport.h"

class TF_Kcdb_Import : public documents::EntryImportForm {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget* parent = nullptr);

    // Imports into the entry of the target (its number settled, back in
    // target.number; the out-warehouse is the target's); true when lines
    // were written.
    static bool Import(documents::DocTarget& target);

protected:
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult writeLines(QString* entryNo, const imports::Progress& progress) override;
};

extern TF_Kcdb_Import* F_Kcdb_Import;
