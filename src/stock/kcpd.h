// The stocktake window "库存盘点": the entry of a stocktake (the kit's entry
// page: warehouse, date, handler, note, the counted batches with the book
// and counted totals), the pending stocktakes (the kit's pending page: view,
// lines, re-dating, deletion, audit of one or all) and the query of audited
// stocktakes by document or by line with the un-audit of one and of every
// document posted after the last stocktake. Lines come from the picker
// TF_Kcpd_Add, the line editor TF_Kcpd_Sele and the workbook import
// TF_Kcpd_Import; saves and audits go through services/stock/stocktake.h
// and posting's AuditStocktake.
#pragma once

#include "stock/stockdocform.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace stockdocs {
const documents::DocumentKind& StocktakeKind();
}

class TF_Kcpd : public stockdocs::StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);

    // entry page
    QLabel* tkcsl = nullptr;  // 库存数量：
    QLabel* tpdsl = nullptr;  // 盘点数量：
    QPushButton* btnImport = nullptr;  // 盘点数据导入
    // query page
    QWidget* cxTab3 = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QLabel* lblKey3 = nullptr;
    QLineEdit* tKey3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rbDocs = nullptr;   // 单据表
    QRadioButton* rbLines = nullptr;  // 明细表
    QStackedWidget* views = nullptr;
    ui::DataGrid* cxGrid4 = nullptr;  // audited stocktakes
    ui::DataGrid* cxGrid5 = nullptr;  // the current one's lines
    ui::DataGrid* cxGrid6 = nullptr;  // lines
    QPushButton* btn3View = nullptr;
    QPushButton* btn3Prin = nullptr;
    QPushButton* btn3Export = nullptr;
    QPushButton* btnUnChk = nullptr;     // 取消审核
    QPushButton* btnUnChkAll = nullptr;  // 取消盘点之后的全部单据
    QPushButton* btn3Exit = nullptr;

    db::Query* auditedList() { return &m_docs; }
    db::Query* auditedLines() { return &m_docLines; }
    db::Query* lineList() { return &m_lineList; }

    void updateBottomJe() override;
    void btnImportClick();
    void btnSearch3Click();
    void setDjbList();
    void btn3ViewClick();
    void btn3PrinClick();
    void btn3ExportClick(const QString& path = {});
    void btnUnChkClick();
    void btnUnChkAllClick();

protected:
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    void addPressed() override;

private:
    bool lineMode() const;
    QString currentAuditedNumber();
    db::Query m_docs;
    db::Query m_docLines;
    db::Query m_lineList;
};

extern TF_Kcpd* F_Kcpd;
