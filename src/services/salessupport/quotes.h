// The quotation book: dated prices the shop quotes to customers (jxc_khbj)
// and suppliers quote to the shop (jxc_ghsbj). Quotes are only ever added
// (older ones of a partner and goods stay as history), changed in their
// price alone and deleted one at a time. The customer's newest quote is the
// first source of GetCustomerGoodsPrice.
//
// A batch of quotes to one partner is gathered first in the staging rows of
// jxc_tempspxf (g_sn, the price in ts_dj, ts_zje and ts_dzl 0) that belong
// to the operator and this program under the batch's own key (ts_kind, so
// no other feature's rows there are read, saved or cleared with them), then
// saved in one write transaction that also clears them.
#pragma once

#include "services/core/outcome.h"
#include "services/salessupport/statement.h"

#include <QString>

namespace quotes {

enum class Side { Customer, Supplier };

// The price typed into a quote, read as the windows read a price: a figure
// not below 0, at most the price decimals of the settings. Otherwise refused
// naming `caption` ("“我方报价”必须是数字，请重新输入！", "我方报价不能为负数！").
Outcome ReadPrice(const QString& text, const QString& caption, double* price);

// ---- staging rows of the batch being entered
// Adds the goods at the price; the new row's id in *id.
Outcome StageQuote(const QString& goods, const QString& priceText, const QString& caption, qint64* id = nullptr);
Outcome ChangeStagedPrice(qint64 id, const QString& priceText, const QString& caption);
Outcome DeleteStagedQuote(qint64 id);
// The operator's staging rows of this program (both staging tables).
Outcome ClearQuoteStaging();
// The staged rows with their goods' name, unit, size and colour,
// in the order they were staged.
salessupport::Statement StagedQuotes();

// ---- saving a batch
struct Batch {
    Side side = Side::Customer;
    QString partnerText;  // what the partner box shows
    QString partnerCode;  // the partner picked from the list ("" when none is)
    QString employee;     // the quoting employee (customer quotes)
    QString note;
};
// Refused when the partner box is empty ("客户名称必须填写！" / "供货商名称必须
// 填写！") or no partner of the register was picked ("客户名称不正确，重新填写！"
// / "供货商名称不正确，重新填写！"); the staged rows then stay. Otherwise one
// quote per staged row in the order staged, dated today, noted with the
// cleaned note, under the operator; a supplier quote's employee is always
// the built-in "100001". The staged rows are cleared in the same
// transaction. *saved: how many quotes were written.
Outcome SaveQuotes(const Batch& b, int* saved = nullptr);

// ---- the book itself
// A quote's price (the modify dialog); refused when the row is gone.
Outcome ChangeQuotePrice(Side side, qint64 id, const QString& priceText, const QString& caption);
Outcome DeleteQuote(Side side, qint64 id);

// What a list of one side is searched by: the quote dates from .. to
// ("yyyy-MM-dd", both included), a goods keyword (code, quick code, name,
// size), a partner keyword (code, quick code, name; "全部客户" /
// "全部供货商" count as none) and an employee (customer quotes; "" any).
struct Criteria {
    QString from;
    QString to;
    QString goodsKey;
    QString partnerKey;
    QString employee;
};
// The quotes of one side in the order they were entered, with the goods'
// name, unit, size, colour, preset purchase and sale price, the
// partner's name and the employee's name (customer: kb_*, kh_name;
// supplier: gb_*, ghs_name). Quotes whose goods or partner is gone are not
// listed; one whose employee is gone is, without the employee's name.
salessupport::Statement QuoteList(Side side, const Criteria& c);

// The goods a batch may quote: in use, never the pseudo-goods, by code;
// by class, the goods of that class only (none without a class).
salessupport::Statement QuotableGoods(bool byClass = false, const QString& classCode = {});

}  // namespace quotes
