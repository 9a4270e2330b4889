// The purchase receipt window (caption "采购进货"): the kit's document window
// for kind CJ (purchasing/purchasekinds.cpp) with what only a receipt has:
// invoice number and amount, freight, packing fee and who pays it, the
// contract made for the receipt, "本单商品直接入库" when goods are received
// in a separate step, and the print at once after a save (cs_cs016).
#pragma once

#include "documents/docform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ImportedOrder;

class TF_Cgjh : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);

    QLineEdit* tfpno = nullptr;
    QLineEdit* tfpje = nullptr;
    QLineEdit* tyf = nullptr;
    QLineEdit* tbzf = nullptr;
    QCheckBox* chkWf = nullptr;   // 我方付费
    QCheckBox* chkRk = nullptr;   // 本单商品直接入库
    QPushButton* btnHt = nullptr; // 添加合同
    QLabel* lblHt = nullptr;
    QPushButton* btnImportDd = nullptr;  // 导入计划单
    QPushButton* btn_CkHt = nullptr;     // 查看合同

    // The contract made for this receipt and not linked yet.
    QString contract() const { return m_contract; }
    // "导入计划单": audited orders into this entry; the order's header fields
    // taken over, and an order imported whole marked at save. True when
    // lines were written.
    bool btnCgdImportClick();
    // The order imported whole into this entry ("" when none).
    QString importedOrder() const { return m_importedOrder; }

protected:
    void resetExtras() override;
    bool checkExtras() override;
    SaveResult saveEntry() override;
    void afterSave(const SaveResult& r) override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    void done(int r) override;

private:
    void buildExtras(QGridLayout* grid, int row);
    void takeOrderHeader(const ImportedOrder& o, bool whole);
    QString m_contract;
    QString m_importedOrder;
};

extern TF_Cgjh* F_Cgjh;
