// The descriptions of the purchase documents for the document kit: the
// purchase receipt (CJ), the purchase order (CD), the purchase return (CT)
// and the purchase plan (CP). Their forms add what is truly their own.
#pragma once

#include "documents/dockind.h"

const documents::DocumentKind& PurchaseReceiptKind();
const documents::DocumentKind& PurchaseOrderKind();
const documents::DocumentKind& PurchaseReturnKind();
const documents::DocumentKind& PurchasePlanKind();
const documents::DocumentKind& GoodsReceiptKind();
