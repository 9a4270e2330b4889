// The goods pickers of a sales document: the goods listed (the picker's
// two check boxes and whether stock may go negative), the quick pick that
// stages one unit of a goods from its earliest-expiring batch at the
// customer's price, and the same for gifts (giftable goods, no price).
// Staged rows live in jxc_tempspxf2 under the operator's name until the
// picker copies them into the document (CopyStagedLines of
// services/documents/docentry.h).
#pragma once

#include "services/core/outcome.h"
#include "services/sales/saleentry.h"

#include <QString>
#include <QVariantList>

// The goods list of the sales picker: goods in use, not "00000000", with
// the warehouse's stock kc_sl, most sold first (g_xspl; equals by code). `customerGoods`:
// only goods of the customer's audited sales (in this warehouse unless
// stock may go negative); `warehouseGoods` (offered only when stock may go
// negative): only goods with a stock row in the warehouse. Without negative
// stock only goods with stock above 0 are listed. `classCode` non-empty:
// that class only. Values bound into `params`.
QString SalePickerListSql(bool customerGoods, bool warehouseGoods, const QString& warehouse, const QString& customer,
                          bool byClass, const QString& classCode, QVariantList& params);
// The gift picker's list: giftable goods (g_iszp) with a stock row in the
// warehouse (stock above 0 unless stock may go negative).
QString GiftPickerListSql(const QString& warehouse, bool byClass, const QString& classCode, QVariantList& params);

// What a quick pick asks before it stages: the refusal, the questions in
// order, or that the line editor must enter the line (restricted goods,
// prescription drugs under cs_barcode).
struct QuickPick {
    Checks checks;
    bool needsEditor = false;
    QString rxNote;  // gifts: the prescription note after its question
};
// `listStock` is the stock the list showed for the goods.
QuickPick ProposeQuickPick(const QString& goods, double listStock, const QString& warehouse);
// Stages one unit: the earliest-expiring batch with stock (one without
// expiry first), the customer's price with the tax rate cs_tax, the cost of
// the date (also as the cost per base unit), the registration `rx`.
Outcome StageQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                       const QString& costDate, const Prescription& rx);
QuickPick ProposeGiftQuickPick(const QString& goods, double listStock, const QString& warehouse);
// Stages one unit as a gift ("(赠品)", prices and amounts 0, cost c).
Outcome StageGiftQuickPick(const QString& goods, const QString& warehouse, const QString& costDate,
                           const QString& rxNote);
