// The sales family of the kit's line editors (here beside the sales rules
// it runs, services/sales; the sales kinds' editors are built on it) ("商品信息(商品销售)"): one line
// of a sales document, a picker's staging row or a pending document's line.
// It shows the goods, proposes the customer's price (the preset price, the
// customer type's level, quotations and earlier sales), lets the user
// choose the unit, a price level (through the family's chooser), price,
// discount, tax rate, quantity and the batch (from the batches in stock,
// earliest expiry first), keeps price, price with tax, discounted price and
// total together while the user types, shows the customer's earlier
// purchases, quotations and the batches, asks the line's questions and
// refusals (services/sales/saleline.h) and writes it where the mode says.
//
// Restricted goods and, under cs_barcode, prescription drugs carry the
// buyer's registration and the pharmacist's sign-off; the opener's form
// remembers them for its next lines (the password in memory only).
//
// A family whose `gift` is set is the reduced twin for gift lines: no
// prices, discount or tax; quantity, batch and note only.
#pragma once

#include "documents/dockind.h"
#include "documents/lineeditor.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "services/sales/saleline.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

namespace documents {

// The sales family's history (jxc_lsxssp of audited jxc_lsxsd, "客户消费该商品
// 记录", the latest 20) under a caption.
EditorFamily SalesEditorFamily(const QString& caption);

// What the opener of a sales editor remembers from one line to the next:
// the buyer's registration and the pharmacist (password in memory only).
struct RememberedRegistration {
    Prescription rx;
    QString password;
};

class SaleLineEditor : public ui::BaseDialog {
    Q_OBJECT
public:
    SaleLineEditor(QWidget* parent, const DocumentKind& kind, const EditorFamily& family, const QString& objectName);

    // Opens the dialog on the line; true when a line was written. A line
    // appended to the entry settles its number (target.number afterwards).
    bool edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods);
    // The same with the remembered registration the opener keeps.
    bool edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods, RememberedRegistration* rx);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    QLineEdit* tgsj = nullptr;   // price without tax
    QPushButton* btnSpsj = nullptr;
    QLineEdit* tdzl = nullptr;
    QLineEdit* tsl = nullptr;
    QComboBox* comDw = nullptr;
    QLabel* lzhj = nullptr;      // discounted price
    QLineEdit* tzje = nullptr;   // total with tax
    QLineEdit* ttax = nullptr;
    QLineEdit* ttaxdj = nullptr;
    QLineEdit* tlsj = nullptr;   // retail price (never edited)
    QLineEdit* tph = nullptr;
    QLabel* tyxq = nullptr;
    QLabel* tscrq = nullptr;
    QLineEdit* tnote = nullptr;
    QLineEdit* tcbj = nullptr;   // cost per base unit
    QLineEdit* txm = nullptr;
    QLineEdit* tcardno = nullptr;
    QLineEdit* tcfhm = nullptr;
    QLineEdit* tmobile = nullptr;
    QLineEdit* taddr = nullptr;
    QCheckBox* chkYs = nullptr;
    QLineEdit* tyaoshi = nullptr;
    QLineEdit* tyspwd = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::DataGrid* historyGrid = nullptr;
    ui::DataGrid* quoteGrid = nullptr;
    ui::DataGrid* batchGrid = nullptr;

    db::Query* history() { return &m_history; }
    db::Query* quotes() { return &m_quotes; }
    db::Query* batches() { return &m_batches; }

    void FormActivate();
    // "确定(F5)": the checks, then the write; true when the line was written.
    bool btnOKClick();

    // The rules that keep the fields together (also run by tests).
    void r1();            // price, discount or tax changed
    void r2();            // the total
    void r3();            // the price with tax typed
    void r4();            // the total typed
    void u1();            // the price of the chosen unit
    void b1();            // the selected batch row
    void priceChanged();  // tgsj changed: R1 unless the price was typed
    void discountChanged();
    void quantityChanged();
    void taxChanged();
    void unitChosen();
    void batchClicked();
    void batchEdited();
    void historyTaken();
    void quoteTaken();
    void reviewToggled();
    // "btnSpsj": the price level chooser of the family.
    void btnSpsjClick();

    // The registration group is shown for this goods.
    bool registrationShown() const { return m_registration; }

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    double value(const QLineEdit* e) const;
    void set(QLineEdit* e, double v);
    void showPriceLabel();
    void openPanes();
    void showRegistration();
    void applyRights();
    SaleLineInput input() const;
    bool writeGift();
    bool writeReturn();

    const DocumentKind& m_kind;
    EditorFamily m_family;
    DocTarget m_target;
    LineEditMode m_mode = LineEditMode::AddStaged;
    SaleLineMode m_saleMode = SaleLineMode::AddStaged;
    qint64 m_lineId = 0;
    QString m_goods;
    QString m_costDate;
    RememberedRegistration* m_remembered = nullptr;
    RememberedRegistration m_own;
    SaleGoods m_goodsRow;
    int m_editState = 0;     // 1 filling on opening, 2 the OK's price from the total, 0 otherwise
    bool m_priceTyped = false;
    bool m_registration = false;
    bool m_filling = false;  // the dialog sets fields itself
    bool m_written = false;
    QVector<QWidget*> m_registrationWidgets;
    QVector<QWidget*> m_pharmacistWidgets;
    db::Query m_history;
    db::Query m_quotes;
    db::Query m_batches;
};

}  // namespace documents
