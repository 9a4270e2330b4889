// The mobile-wallet payment records the payment client keeps in jxc_wxfk:
// the list of a period and the deletion of one record. Amounts are stored
// in whole fen and listed in yuan. Widget-free.
#pragma once

#include "services/core/outcome.h"
#include "services/reports/reportcommon.h"

namespace reports {

enum class WalletKind { All, WeChat, Alipay };
struct PaymentRecordFilter {
    Period period;    // on wx_time
    QString keyword;  // contained in the document number or the operator
    WalletKind wallet = WalletKind::All;
};
// Every column of jxc_wxfk with je = total_fee / 100 and tkje = refund_fee
// / 100 in yuan, newest record first. WeChat takes a record whose trade type
// names "weixin" or is empty, Alipay one that names "alipay".
Statement PaymentRecords(const PaymentRecordFilter& f);

// Deletes the record `id` and logs its number, amount and gateway order
// number, in one write transaction; nothing else changes (the sale, its
// receipt and the cash journal stay, the payment is not refunded). A
// record already gone changes and logs nothing.
Outcome DeletePaymentRecord(qint64 id);

}  // namespace reports
