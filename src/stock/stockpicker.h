// The goods picker and the line editor of the stock documents without a
// party (transfer, loss, overflow). The picker is the kit's GoodsPicker over
// the goods held in the document's warehouse, staging its lines through
// services/stock/stockdocs.h and copying them valued as the kind says
// (a transfer's prices as edited, a loss's or overflow's at the warehouse's
// cost price). The editor takes one line's quantity, batch (from the
// goods' batches with stock in the warehouse), unit and price (transfers)
// or note (losses and overflows), checks the quantity against the batch's
// stock by cs_kc and writes the line where its mode says.
#pragma once

#include "documents/goodspicker.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace stockdocs {

class StockPicker : public documents::GoodsPicker {
    Q_OBJECT
public:
    StockPicker(QWidget* parent, const documents::DocumentKind& kind, bool transfer, const QString& objectName);
    // Picks for the document; the caption names the document's kind.
    bool pickFor(documents::DocTarget& target);

    void quickAdd() override;

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    void pickedReopened() override;

private:
    bool m_transfer;
};

class StockLineEditor : public ui::BaseDialog {
    Q_OBJECT
public:
    StockLineEditor(QWidget* parent, bool transfer, const QString& objectName);

    // Opens the dialog on the line; true when a line was written.
    bool edit(documents::DocTarget& target, documents::LineEditMode mode, qint64 lineId, const QString& goods);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gkc = nullptr;       // the goods' stock in the warehouse
    QLabel* batchKc = nullptr;   // the chosen batch's stock
    QLineEdit* tph = nullptr;    // batch number
    QLineEdit* tyxq = nullptr;   // expiry
    QLineEdit* tscrq = nullptr;  // production date
    QLineEdit* tdj = nullptr;    // transfer price
    QLineEdit* tsj = nullptr;    // sale price (shown with cs_dbdj "1")
    QLineEdit* tsl = nullptr;    // quantity
    QComboBox* comDw = nullptr;  // unit (transfers, cs_fzdw)
    QLineEdit* tnote = nullptr;  // line note (losses and overflows)
    ui::DataGrid* batchGrid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate();
    // The batch of the batch list's current row (none: empty fields, stock 0).
    void setYpph();
    // A new unit: its prices and factor (transfers).
    void unitChosen();
    // The production date typed: the expiry follows by the shelf life.
    void productionChanged();
    // "确定(F5)": true when the line was written.
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    double number(const QLineEdit* e) const;
    bool m_transfer;
    documents::DocTarget m_target;
    documents::LineEditMode m_mode = documents::LineEditMode::AddStaged;
    qint64 m_lineId = 0;
    QString m_goods;
    int m_shelfLife = 0;
    bool m_written = false;
    bool m_filling = false;
    double m_batchStock = 0;  // the chosen batch's stock
    db::Query m_batches;
};

}  // namespace stockdocs

// The dialogs under their names.
class TF_Kcdb_Add : public stockdocs::StockPicker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);
};
class TF_Kcdb_Sele : public stockdocs::StockLineEditor {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);
};
class TF_Bsby_Add : public stockdocs::StockPicker {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(QWidget* parent = nullptr);
};
class TF_Bsby_Sele : public stockdocs::StockLineEditor {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);
};
extern TF_Kcdb_Add* F_Kcdb_Add;
extern TF_Kcdb_Sele* F_Kcdb_Sele;
extern TF_Bsby_Add* F_Bsby_Add;
extern TF_Bsby_Sele* F_Bsby_Sele;
