// The sales document's lines from a workbook (TF_Spxs_Import,
// "销售单数据导入"), on the kit's fixed-column import: the rows judged and
// staged, reviewed, then written as lines of the entry under its settled
// number (services/sales/saleimport.h).
#pragma once

#include "documents/entryimport.h"

class TF_Spxs_Import : public documents::EntryImportForm {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);

protected:
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult writeLines(QString* entryNo, const imports::Progress& progress) override;
};

extern TF_Spxs_Import* F_Spxs_Import;
