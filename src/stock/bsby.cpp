/*
 * Serves loss and overflow documents in one window by switching the document kind of the base
 * form. The kind box drives the entry: its change handler calls switchKind(), resetExtras() puts
 * it back to loss, and linesChanged() locks it while the entry has lines. For an existing document
 * the kind is read from its number instead.
 */
#include "stock/bsby.h"

#include "forms/formregistry.h"
#include "services/core/context.h"
#include "services/stock/stockdocs.h"
#include "stock/stockquery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Bsby* F_Bsby = nullptr;
REGISTER_FORM(TF_Bsby, F_Bsby);

using stockdocs::LossKind;
using stockdocs::OverflowKind;

TF_Bsby::TF_Bsby(QWidget* parent) : stockdocs::StockDocumentForm(parent, LossKind(), QStringLiteral("TF_Bsby")) {
    tnote->setMaxLength(100);
    addQueryPage(new stockdocs::LossQueryPage(this, [this] { cancelPressed(); }, [this] { btnOKClick(); }),
                 QStringLiteral("报损/报溢查询"));
    comKind = new QComboBox(cxTab1);
    comKind->setObjectName(QStringLiteral("comKind"));
    comKind->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    entryButtonRow()->insertWidget(0, new QLabel(QStringLiteral("单据类型："), cxTab1));
    entryButtonRow()->insertWidget(1, comKind);
    // Connected after addItems(), which selects the first item and would set the handler off.
    // Kinds are compared by address, so LossKind() and OverflowKind() must each keep returning the
    // same object.
    connect(comKind, &QComboBox::currentIndexChanged, this, [this](int i) {
        const documents::DocumentKind& k = i == 1 ? OverflowKind() : LossKind();
        if (&k != &kind()) switchKind(k);
    });
}

void TF_Bsby::resetExtras() {
    // A new entry is a loss.
    comKind->setEnabled(true);
    // The index change fires the handler from the constructor, which switches the form back to
    // LossKind().
    if (comKind->currentIndex() != 0) comKind->setCurrentIndex(0);
}

void TF_Bsby::linesChanged(bool any) { comKind->setEnabled(!any); }

QMap<QString, QString> TF_Bsby::entryPrintVariables() const {
    return {{QStringLiteral("title"), kind().code == QLatin1String("BY") ? QStringLiteral("商品报溢单")
                                                                         : QStringLiteral("商品报损单")},
            {QStringLiteral("jhDate"), dateText()},
            {QStringLiteral("aName"), CurrentOperatorName},
            {QStringLiteral("ckName"), comCk->currentText()},
            {QStringLiteral("uName"), comUser->currentText()},
            {QStringLiteral("dNote"), tnote->text().trimmed()},
            {QStringLiteral("comName"), c_name},
            {QStringLiteral("comTele"), c_tele},
            {QStringLiteral("comAddress"), c_address}};
}

// These documents have no party, so only the key narrows the list.
void TF_Bsby::openPendingList(const QString& party, const QString& key, bool descending) {
    Q_UNUSED(party)
    openPendingStatement(stock::PendingLossesStatement(key), descending);
}

// "BY0012" and "by0012" give the overflow kind; any other number, an empty one included, counts as
// a loss.
const documents::DocumentKind& TF_Bsby::kindOfNumber(const QString& number) const {
    return number.startsWith(QLatin1String("BY"), Qt::CaseInsensitive) ? OverflowKind() : LossKind();
}

#include "moc_bsby.cpp"
