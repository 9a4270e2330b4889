// The stocktake's workbook import ("盘点数据导入"): step one reads a workbook
// of counted quantities and goods codes and judges every row against the
// counted warehouse (services/stocktools/stocktakeimport.h); step two shows
// the judged rows and imports those that may be imported as lines of the
// stocktake being entered.
#pragma once

#include "documents/dockind.h"
#include "forms/importwizard.h"

class QLabel;
class QPushButton;

class TF_Kcpd_Import : public forms::ImportWizardBase {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);
    QPushButton* btnOpen = nullptr;    // "打开文件(F2)"
    QPushButton* btnNext = nullptr;    // "下一步(&N)"
    QPushButton* btnPrior = nullptr;   // "上一步(&P)"
    QPushButton* btnImport = nullptr;  // "导入(F5)"
    QLabel* lblCk = nullptr;           // the counted warehouse

    // Imports into the entry of the target (its number settled, back in
    // target.number); true when lines were written.
    static bool Import(documents::DocTarget& target, const QString& warehouseName);
    void openFile();
    void showRows();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override;
    void addPressed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    documents::DocTarget m_target;
    bool m_read = false;
    bool m_imported = false;
};

extern TF_Kcpd_Import* F_Kcpd_Import;
