// The description of the sales document (XS) for the document kit, and the
// sales family's dialogs beyond the kit's: the gift picker and the gift
// lines' editor, the import of sales orders and the mobile-wallet payment.
// The sales order, customer return and goods issue windows describe their
// kinds the same way.
#pragma once

#include "documents/dockind.h"
#include "services/sales/saleline.h"

#include <functional>

const documents::DocumentKind& SaleKind();

// What the sales kinds (sale, order, return) describe alike: the customer
// as the party, a right by module and position, and the first columns of
// their line grids (code and name, on a pending document's lines also the
// pack size and the unit).
void DescribeCustomerParty(documents::DocumentKind& k);
documents::Right SalesRight(const char* module, int position);
documents::Columns SalesLineColumnsHead(bool pending);

// The dialogs of a sales window that the kit does not know. Each is opened
// with the document and answers whether it wrote anything (the entry's
// number comes back settled in the target).
struct SaleDialogs {
    // "添加赠品": gift lines picked into the document.
    std::function<bool(documents::DocTarget& target)> pickGifts;
    // "导入订单": audited sales orders taken into the entry.
    std::function<bool(documents::DocTarget& target)> importOrders;
    // "微信收款(F6)": the amount received through the wallet (as text), or
    // "" when nothing was paid.
    std::function<QString(const documents::DocTarget& target, const QString& amount)> walletPayment;
};
const SaleDialogs& SaleDocumentDialogs();

// A sales line is a gift line when its marker t_zp says so (kGiftMarker).
