// The sales document window (caption "商品销售"): the kit's document window
// for kind XS (sales/saleskinds.cpp) with what only a sale has: the customer
// panel, the salespeople of the customer first (cs_xsyh), invoice number and
// amount (cs_kp), freight, packing fee and who pays it (cs_kddy), the
// contract made for the sale (cs_ht), "本单商品直接出库" when goods leave in
// a second step (cs_spck), gifts, the import of sales orders, the wallet
// payment, the prescription registration carried into every scanned line,
// the scan with its batch and stock questions, and the print at once after
// a save (cs_djzddy). The sales order, return and goods issue windows are
// built the same way.
#pragma once

#include "documents/docform.h"
#include "sales/salelineeditor.h"
#include "services/sales/saleentry.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace masterdata {
class PartyPicker;
}

class TF_Spxs : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget* parent = nullptr);

    QLineEdit* tfpno = nullptr;
    QLineEdit* tfpje = nullptr;
    QLineEdit* tyf = nullptr;
    QLineEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;        // 我方付费
    QCheckBox* chkZj = nullptr;        // 本单商品直接出库
    QPushButton* btnZpAdd = nullptr;   // 添加赠品
    QPushButton* btnHt = nullptr;      // 添加合同
    QLabel* LHtMsg = nullptr;          // 合同编号：...
    QPushButton* btnCgdImport = nullptr;  // 导入订单
    QPushButton* btnWxsk = nullptr;    // 微信收款(F6)
    QPushButton* btnCkHt = nullptr;    // 查看合同 (pending page)
    QPushButton* btnZpAdd2 = nullptr;  // 添加赠品 (pending document)
    masterdata::PartyPicker* pnlKh = nullptr;  // the customer panel

    // The prescription registration of the document being entered: the
    // line editor fills it for a prescription drug, every later scanned
    // line copies it, a new document clears it.
    Prescription& prescription() { return m_rx.rx; }
    // ... with the pharmacist's password (in memory only, never stored),
    // what the line editor proposes for the next line.
    documents::RememberedRegistration& remembered() { return m_rx; }
    // The contract made for this sale and not saved yet ("" when none).
    QString contract() const { return m_contract; }

    void btnZpAddClick();       // gifts into the entry
    void btnZpAdd2Click();      // gifts into the pending document
    void btnHtClick();          // the sale's contract
    void btnCgdImportClick();   // sales orders into the entry
    void btnWxskClick();        // the wallet payment
    void btnCkHtClick();        // the pending document's contract

protected:
    void resetExtras() override;
    void partyChanged() override;
    bool checkExtras() override;
    SaveResult saveEntry() override;
    void afterSave(const SaveResult& r) override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    ScanResult scanLine(documents::DocTarget& target, const QString& code, bool refuseDuplicate) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void buildExtras();
    void applySettings();
    SaleHeader header() const;
    QString m_contract;
    documents::RememberedRegistration m_rx;
};

extern TF_Spxs* F_Spxs;
