/*
 * Adapts the common stock document form to transfers between two warehouses. The constructor
 * chooses the transfer kind and adds a query page wired to the form's own cancel and OK handlers.
 * The overrides supply a batch stock check, the values for printing and the statement behind the
 * pending list.
 */
#include "stock/kcdb.h"

#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/posting/stockledger.h"
#include "services/stock/stockdocs.h"
#include "stock/stockquery.h"

#include <QComboBox>
#include <QLineEdit>

TF_Kcdb* F_Kcdb = nullptr;
REGISTER_FORM(TF_Kcdb, F_Kcdb);

TF_Kcdb::TF_Kcdb(QWidget* parent)
    : stockdocs::StockDocumentForm(parent, stockdocs::TransferKind(), QStringLiteral("TF_Kcdb")) {
    tnote->setMaxLength(100);
    addQueryPage(new stockdocs::TransferQueryPage(this, [this] { cancelPressed(); }, [this] { btnOKClick(); }),
                 QStringLiteral("库存调拨查询"));
}

bool TF_Kcdb::checkExtras() {
    // A batch of the out-warehouse that the lines would take below zero:
    // asked when stock may go negative, refused otherwise.
    const QString shortage = CheckBatchStock(number(), warehouseCode(), QStringLiteral("DB"));
    if (shortage.isEmpty()) return true;
    // With cs_kc off the shortage is final and only shown; with it on, the same text becomes a
    // question whose answer is the result.
    if (!IsTrue(cs_kc)) {
        ui::Info(shortage);
        return false;
    }
    return ui::Ask(shortage);
}

// Warehouses and user are given by their displayed names, not their codes. The order of entries
// does not matter, as a QMap sorts by key.
QMap<QString, QString> TF_Kcdb::entryPrintVariables() const {
    return {{QStringLiteral("jhDate"), dateText()},
            {QStringLiteral("uName"), comUser->currentText().trimmed()},
            {QStringLiteral("ckOut"), comCk->currentText().trimmed()},
            {QStringLiteral("ckIn"), comCkIn->currentText().trimmed()},
            {QStringLiteral("Note"), tnote->text().trimmed()},
            {QStringLiteral("comName"), c_name},
            {QStringLiteral("comTele"), c_tele},
            {QStringLiteral("comLxr"), c_lxr},
            {QStringLiteral("comAddress"), c_address}};
}

void TF_Kcdb::openPendingList(const QString& party, const QString& key, bool descending) {
    // The statement for pending transfers is narrowed by the key alone.
    Q_UNUSED(party)
    openPendingStatement(stock::PendingTransfersStatement(key), descending);
}

#include "moc_kcdb.cpp"
