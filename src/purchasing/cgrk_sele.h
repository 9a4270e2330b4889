// The line dialog of the goods receipt, TF_Cgrk_Sele ("商品信息(商品入库)"):
// the purchase-receipt line being received (goods, unit, lot, dates, what
// was bought and what is received so far, the stock of the document's
// warehouse) and what this receipt takes of it: the quantity and the
// delivery date. Opened with the document and the line: a purchase-receipt
// line to stage (its key), a staged row, or a line of the document.
// Confirming writes through services/purchasing/goodsreceipt.h; a refused quantity
// (0, below 0, more than is still open) keeps the dialog open.
#pragma once

#include "documents/dockind.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Cgrk_Sele : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cgrk_Sele(QWidget* parent = nullptr);

    // AddStaged: `lineId` is the purchase-receipt line's key (id2);
    // EditStaged: the staged row; EditLine: the document's line (entry or
    // pending by the target). True when a line was written.
    bool edit(documents::DocTarget& target, documents::LineEditMode mode, qint64 lineId, const QString& goods);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* tgldjh = nullptr;  // 进货单号
    QLabel* tph = nullptr;
    QLabel* tscrq = nullptr;
    QLabel* tyxq = nullptr;
    QLineEdit* tjhsl = nullptr;  // bought, read-only
    QLineEdit* trksl = nullptr;  // received so far, read-only
    QDateEdit* tjhrq = nullptr;  // delivery date
    QLineEdit* tsl = nullptr;    // quantity received now
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the dialog for the line (tests call it).
    void FormActivate();
    // "确定(F5)": true when the line was written.
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    documents::DocTarget m_target;
    documents::LineEditMode m_mode = documents::LineEditMode::AddStaged;
    qint64 m_lineId = 0;
    qint64 m_id2 = 0;
    bool m_written = false;
};

extern TF_Cgrk_Sele* F_Cgrk_Sele;
