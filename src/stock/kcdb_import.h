// The transfer's workbook import ("库存调拨单导入"): step one reads a workbook
// of goods codes and quantities built on "库存调拨单模板.xlsx" and judges every
// row (services/stocktools/transferimport.h); step two shows the judged
// rows and imports those that may be imported as lines of the transfer being
// entered, filled as the line editor fills them.
#pragma once

#include "documents/dockind.h"
#include "forms/importwizard.h"

class QPushButton;

class TF_Kcdb_Import : public forms::ImportWizardBase {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget* parent = nullptr);
    QPushButton* btnOpen = nullptr;    // "打开文件(F2)"
    QPushButton* btnNext = nullptr;    // "下一步(&N)"
    QPushButton* btnPrior = nullptr;   // "上一步(&P)"
    QPushButton* btnImport = nullptr;  // "导入(F5)"

    // Imports into the entry of the target (its number settled, back in
    // target.number; the out-warehouse is the target's); true when lines
    // were written.
    static bool Import(documents::DocTarget& target);
    void openFile();
    void showRows();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override;
    void addPressed() override;

private:
    documents::DocTarget m_target;
    bool m_read = false;
    bool m_imported = false;
};

extern TF_Kcdb_Import* F_Kcdb_Import;
