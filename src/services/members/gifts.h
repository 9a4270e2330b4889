// Points for gifts, without widgets: the redemption of member points for gift
// goods (documents "DH": header jxc_dhd, lines jxc_dhzp), the history of
// redeemed lines with the reversal of one line, the goods put in use as gifts
// (g_sy, g_zpjf of jxc_goods), and the separate gift catalogue (jxc_zpxx with
// its receipts jxc_zpjh).
//
// A redemption is collected as lines under a shown number and the operator's
// name before any header exists; posting it writes the header, lowers the
// member's points, books the gifts' cost as an expense and takes the gifts out
// of stock through the posting engine's steps, all in one write transaction.
// Deleting a redeemed line takes back its share of every one of these, again
// in one transaction.
#pragma once

#include "services/core/outcome.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace gifts {

// A statement a window opens on its own query, values bound.
struct Statement {
    QString sql;
    QVariantList params;
};

// ------------------------------------------------------------------ members
struct Member {
    QString code;    // hy_sn
    QString cardNo;  // hy_bh
    QString name;
    QString level;   // hl_name of the member's level
    double points = 0;
};
// An enabled member (hy_status not 0, never the walk-in member) whose card
// number, telephone or mobile number equals the key (trimmed, bound as
// typed). False when there is none.
bool FindMember(const QString& key, Member* member);
// The same by card number alone.
bool FindMemberByCard(const QString& cardNo, Member* member);

// ---------------------------------------------------------- redemption entry
// The number a new redemption shows: the next "DH" number of today over the
// headers.
QString DocumentNumber();

// The gifts the picker offers in a warehouse: goods that may be gifts and are
// in use, with a stock row there (kc_sl), by goods code.
Statement PickerStatement(const QString& warehouse);
// This operator's lines under the number with the goods names, in line order.
Statement LinesStatement(const QString& number);
bool HasLines(const QString& number);

struct AddResult {
    Outcome outcome;
    QString number;  // the number the lines are under now (a fresh one when another operator held the shown one)
};
// One unit of the gift onto this operator's lines in one write transaction:
// refused when the goods is no gift in use, holds less than 1 in the
// warehouse ("该赠品数量不足，不能兑换！") or is priced for a walk-in customer
// ("普通顾客只能兑换积分为0的商品！"). When another operator holds lines under
// the shown number, this operator's lines move to a fresh number first. A gift
// already on the document gets one more unit.
AddResult AddGift(const QString& number, const QString& goods, const QString& warehouse, bool walkIn);
// A line's new quantity (whole units above 0, "数量必须大于0！" otherwise) and
// its points with it.
Outcome SetLineQuantity(qint64 lineId, double quantity);
// Removes one of this operator's unposted lines.
void DeleteLine(qint64 lineId);
// Closing without posting: this operator's lines under the number go.
void DiscardLines(const QString& number);

struct Redemption {
    QString number;     // the shown number
    QString cardNo;     // the member's card number; ignored for a walk-in customer
    bool walkIn = false;
    QString warehouse;  // ck_sn the gifts leave from
};
struct PostResult {
    Outcome outcome;
    QString number;  // the number posted under
};
// Posts this operator's lines under the number in one write transaction:
// the number checked again (another operator's lines or a posted header take
// this document to a fresh number), every line's gift still in use and with a
// stock row in the warehouse, the member found and enabled, the points
// checked inside the update that lowers them (two windows cannot spend the
// same points); then the header, hy_jf, the cost expense in jxc_yyfy, one
// "dh" ledger row per line, the stock rows, g_kc, the ledger walk from each
// row, the log line and the month totals. A refusal or failure leaves
// everything as it was, the lines included.
PostResult PostRedemption(const Redemption& r);

// The rows the redemption document "posdhd.fr3" prints: one per gift of the
// posted number, with the header's time, member, warehouse and operator and
// the member's points now (hy_jf).
Statement RedemptionPrintStatement(const QString& number);

// --------------------------------------------------------------- history
// Redeemed lines with their header, member, goods and warehouse, redeemed
// from `from` through the end of `to`; the member's card number or name
// containing `member`, the goods code, name or quick code containing `gift`
// (both bound, wildcards matched as themselves); newest line first.
Statement HistoryStatement(const QDate& from, const QDate& to, const QString& member, const QString& gift);
// Takes one redeemed line back in one write transaction: the header's totals
// lowered (the header and what is left under its number go with its last
// unit), the points given back, the stock row and g_kc raised, the line's
// "dh" ledger row dropped after the walk without it, the month totals moved,
// and the cost expense lowered by the line's cost (its ledger row's gl_dj x
// quantity), deleted with the last line. "Changed" when the line is gone.
Outcome DeleteRedeemedLine(qint64 lineId);

// ---------------------------------------------------------- gift settings
// Goods that may be gifts, not disabled, never the pseudo-goods: available
// (not in use) and in use, by goods code; `filter` searched in the quick
// code, name and code.
Statement AvailableGoodsStatement(const QString& filter);
Statement GiftsInUseStatement();
struct GiftGoods {
    QString code, name, spec, unit, maker, colour, remark;
    double stock = 0;   // g_kc
    double points = 0;  // g_zpjf
    bool found = false;
};
GiftGoods ReadGiftGoods(const QString& goods);
// The points of one unit ("积分不能为负数！" below 0); `putInUse` also puts the
// goods in use.
Outcome SetGiftPoints(const QString& goods, double points, bool putInUse);
// Out of use with the price 0; past redemptions stay.
void WithdrawGift(const QString& goods);

// -------------------------------------------------------------- catalogue
struct Article {
    QString code;  // zp_sn
    QString name;
    double count = 0;   // zp_sl
    double points = 0;  // zp_jf
};
// Articles whose code, name or quick code contains the text, newest first.
Statement ArticlesStatement(const QString& search);
bool ReadArticle(const QString& code, Article* a);
// The article has a receipt in jxc_zpjh.
bool HasReceipts(const QString& code);
// Adds an article: the checks in order (code, name, count, points, the code
// taken), then the row with the quick code of the name. One transaction.
Outcome AddArticle(const Article& a);
// Changes the article now under `oldCode`: the same checks (its own code
// allowed); an article with receipts changes its points only.
Outcome ModifyArticle(const QString& oldCode, const Article& a);
// A receipt of `quantity` (not below 0) dated today, added to the count.
Outcome ReceiveArticle(const QString& code, double quantity);
// Deletes an article without receipts ("该赠品已经发生过业务，不能删除！").
Outcome DeleteArticle(const QString& code);
// An article's movements: its receipts from `from` through the end of `to`,
// then the redemption lines of the same goods code and its gift-giving lines
// whatever their date (both with negative quantities); by set, then newest
// row first.
Statement MovementsStatement(const QString& code, const QDate& from, const QDate& to);

}  // namespace gifts
