// Returns at the till: goods of a paid till sale taken back, without widgets.
//
// A return is entered under its own number ("XT" + yymmdd + serial): the
// sale's lines are staged in jxc_xsthsp under that number and the
// operator's own rows (entryowner.h), the cashier drops lines and lowers
// quantities, and the save posts the whole return in one write transaction:
// the negative line copies and payment row in the till's receipt tables,
// the return header (keeping the sale's number in th_fdmc), the member's
// points and stored value, the audit into cash, stock and ledgers, and the
// ledger rows marked as till business. Killed or failing at any step, the
// database holds the return staged or posted, nothing between.
//
// A sale is never returned twice over: each staged line is capped by what
// earlier returns of that sale (th_fdmc) took back of the same goods, batch,
// unit and price, and the refund by what the sale took less earlier refunds.
#pragma once

#include "platform/db/db.h"
#include "services/core/outcome.h"

#include <QString>
#include <QVariantList>

namespace till {

// The sale a return takes goods back from, as its payment row shows it.
struct ReturnSource {
    QString saleNo;     // gl_djh
    QString date;       // pos_xsrq
    QString memberNo;   // hy_bh ("" none)
    QString member;     // hy_sn
    QString guide;      // u_sn
    QString warehouse;  // ck_sn
    QString customer;   // kh_sn
    double paid = 0;            // pos_sfje of the sale
    double refundedBefore = 0;  // what earlier returns of the sale refunded (positive)
    bool loaded() const { return !saleNo.isEmpty(); }
    bool hasMember() const { return !member.isEmpty(); }
};

// A fresh return number; the operator's staged rows left under it by an
// unfinished return are removed.
QString NewReturnNumber();

struct StagedReturn {
    Outcome outcome;
    QString returnNo;  // the number the lines are staged under (may be fresh)
    ReturnSource source;
};
// Loads the sale `saleNo` (a held ticket, a return or an unknown number is
// refused) and stages what is left of its lines under `returnNo`,
// replacing what the operator had staged there. One write transaction.
StagedReturn StageSaleReturn(const QString& saleNo, const QString& returnNo);

// The staged line `lineId` returns `qty` (refused unless 0 < qty <= what is
// left of the sold quantity); amounts follow the quantity.
Outcome SetReturnQuantity(const QString& returnNo, qint64 lineId, double qty);
Outcome DeleteReturnLine(const QString& returnNo, qint64 lineId);
// All the operator's staged lines of the number.
Outcome DiscardReturn(const QString& returnNo);
int ReturnLineCount(const QString& returnNo);

// The refund of a line total: rounded up to `decimals` ("0": whole units),
// never above `cap`.
double RoundRefundUp(double lineTotal, const QString& decimals);
// What the staged lines refund: their total rounded up by cs_posfkws and
// capped by what the sale took less earlier refunds.
double ReturnRefund(const QString& returnNo, const ReturnSource& source);

// The tenders the refund goes out over (positive amounts).
struct RefundTenders {
    double cash = 0;     // 现金
    double stored = 0;   // 储值卡: back onto the member's stored value
    double bank = 0;     // 银行卡
    double medical = 0;  // 医保卡
    double wechat = 0;
    double alipay = 0;
    QString note;        // at most 32 characters
    double total() const { return cash + stored + bank + medical + wechat + alipay; }
};
// The checks the refund dialog runs before it confirms: negative amounts,
// stored value without a member or above the refund, too little paid out.
Outcome CheckRefundTenders(const RefundTenders& t, double refund, bool hasMember);

struct SavedReturn {
    Outcome outcome;
    QString returnNo;  // the number it was posted under
    double refund = 0;
    bool saved = false;  // the return is in the file (also after an Uncertain commit found it there)
};
// Posts the return of the staged lines (see above). Refused, with nothing
// written, when nothing is staged, the sale is gone, another return took
// the goods back meanwhile or the tenders do not pay the refund out.
SavedReturn SaveReturn(const QString& returnNo, const ReturnSource& source, const RefundTenders& tenders);

// The return grid: the staged lines joined with their goods, in id order.
QString ReturnGridSql();
QVariantList ReturnGridParams(const QString& returnNo);

// The picker's sale list of a period ("yyyy-MM-dd" both) whose number or
// member's name, number or code contains `key`, newest number first (held
// tickets and returns left out; warehouses limited as the operator's are),
// and the lines of one sale.
QString SaleListSql(bool limitWarehouses);
QVariantList SaleListParams(const QString& from, const QString& to, const QString& key, bool limitWarehouses);
QString SaleLinesSql();
QVariantList SaleLinesParams(const QString& saleNo);

}  // namespace till
