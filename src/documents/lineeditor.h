// The line-entry dialog of the document kit ("商品信息(...)"): the goods'
// particulars and stock, the unit with its factor, price, tax rate, price
// with tax, discount and total kept consistent while the user types, lot,
// production date and expiry (the expiry follows the production date by the
// shelf life), a note, the goods' purchase history and the supplier's
// quotes. Confirming checks the entry (a quantity above 0, numbers where
// numbers belong, an expiry not before the production date), computes the
// line with the purchase line record (services/documents/purchaseline.h) and writes
// it where the mode says (services/documents/docentry.h). Nothing is written when a
// check fails; the dialog stays open.
#pragma once

#include "documents/dockind.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

namespace documents {

struct EditorFamily {
    QString caption;  // "商品信息(采购进货)"
    QString historyLines = QStringLiteral("jxc_jhsp");
    QString historyHeader = QStringLiteral("jxc_jhd");
    QString historyNumber = QStringLiteral("j_sn");
    QString historyDate = QStringLiteral("j_jhrq");
    bool orderLine = false;  // empty lot gives expiry "0000-00"; production date may be empty
    // The history's status column, line value prefix and tab caption.
    QString historyStatus = QStringLiteral("j_status");
    QString historyPrefix = QStringLiteral("jh_");
    QString historyCaption = QStringLiteral("该商品进货记录");
    // Lot, production date and expiry on the line (plans have none), and a
    // line note (kinds whose lines have a note column).
    bool batchFields = true;
    bool noteField = true;
    // Lines that leave the stock (returns): the batch is one of the goods'
    // batches with stock in the warehouse, chosen on the first page
    // "商品批次信息" (a new line takes the first); the lot may be typed, the
    // expiry and production date are the batch's, shown as text. The
    // confirmation checks the quantity against the batch's stock (refused,
    // or asked about with cs_kc on) and asks about a lot, expiry and
    // production date no batch of the warehouse has. The price is
    // "退货单价："; there is no last price and no total field: the total is
    // the stored (rounded) price with tax x quantity x discount.
    bool stockBatches = false;
    int noteLength = 64;
    // The quantity field takes the minus key (the return dialog); elsewhere
    // the key is ignored there.
    bool quantityTakesMinus = false;

    // The sales family (sales/salelineeditor.h; SalesEditorFamily gives its
    // defaults): how many history lines, whether only audited documents
    // count (else every saved one, newest first), the quotations oldest
    // first, the reduced twin of gift lines (no prices), whether
    // prescription drugs under cs_barcode take the registration group, their
    // question and notes, and the price level chooser beside the price (the
    // goods' code and name in; true with the chosen price).
    int historyLimit = 10;
    bool historyAudited = true;
    bool quotesOldestFirst = false;
    bool giftLine = false;
    bool prescriptionRule = true;
    // The sales family's twin for customer returns: no stock, limit,
    // expiry, cost or prescription checks and no registration; the price is
    // "退货单价：", no total or discounted price is shown, every batch row of
    // the warehouse is offered (also those without stock), the quantity must
    // be above 0 and a batch the warehouse lacks is asked about; the cost is
    // the goods' cost at the return's date.
    bool returnLine = false;
    // The sales family's twin for sales orders: no registration, stock or
    // per-sale limit checks (services/sales/saleorder.h), the price always
    // editable but under the sale-price right without cs_xgdj.
    bool salesOrderLine = false;
    std::function<bool(const QString& goods, const QString& name, double* price)> choosePrice = {};
};


class LineEditor : public ui::BaseDialog {
    Q_OBJECT
public:
    LineEditor(QWidget* parent, const DocumentKind& kind, const EditorFamily& family, const QString& objectName);

    // Opens the dialog on the line; true when a line was written. A new
    // line of the entry settles its number (target.number afterwards).
    bool edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gscjj = nullptr;
    QLineEdit* tgpjjj = nullptr;  // price
    QLineEdit* tsl = nullptr;     // quantity
    QComboBox* comDw = nullptr;
    QLineEdit* ttax = nullptr;
    QLineEdit* ttaxdj = nullptr;
    QLineEdit* tdzl = nullptr;
    QLineEdit* tzje = nullptr;
    QLineEdit* tph = nullptr;
    QDateEdit* tyxq = nullptr;
    QCheckBox* chkYxq = nullptr;
    QDateEdit* tdate1 = nullptr;
    QCheckBox* chkRq = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTabWidget* pages = nullptr;
    ui::DataGrid* historyGrid = nullptr;
    ui::DataGrid* quoteGrid = nullptr;
    // stockBatches: the batch page's grid and the batch's expiry and
    // production date shown as text.
    ui::DataGrid* batchGrid = nullptr;
    QLabel* tyxqText = nullptr;
    QLabel* tscrqText = nullptr;

    void FormActivate();
    // "确定(F5)": true when the line was written.
    bool btnOKClick();
    // The handlers that keep the fields together (also run by tests).
    void quantityChanged();
    void discountChanged();
    void taxChanged();
    void priceChanged();
    void taxPriceTyped();
    void totalTyped();
    void unitChosen();
    void productionChanged();
    void takeHistoryRow();
    // The batch of the batch list's current row becomes the line's (none:
    // no lot or dates, quantity 0, stock 0); the unit goes back to the base unit.
    void setYpph();

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    double value(const QLineEdit* e) const;
    void set(QLineEdit* e, double v, int decimals);
    void recomputeTotal();
    void openHistory();
    bool writeLine();
    // The stock checks of a line leaving a batch; false stops the confirmation.
    bool batchChecksPass(double qty);
    // An order line whose lot the batches know with another expiry: asked
    // (the composed question); false when the user says No.
    bool sameExpiryAsBefore();
    // Order lines: whether the line has no lot, so its expiry is "0000-00";
    // the expiry field shows it.
    bool orderExpiryIsNone() const;
    void showOrderExpiry();

    const DocumentKind& m_kind;
    EditorFamily m_family;
    DocTarget m_target;
    LineEditMode m_mode = LineEditMode::AddStaged;
    qint64 m_lineId = 0;
    QString m_goods;
    int m_shelfLife = 0;
    bool m_priceSet = false;  // the next price change skips its recalculation once
    bool m_guard = false;     // the confirmation sets fields itself
    bool m_written = false;
    bool m_openingBatches = false;  // the batch list is being opened: its row changes choose nothing
    db::Query m_history;
    db::Query m_quotes;
    db::Query m_batches;
    QLabel* m_priceCaption = nullptr;
};

}  // namespace documents
