// The printed voucher of one amount (report\xjyhd.fr3 of the cash and bank
// vouchers, report\fyd.fr3 of the expenses and income): its variables, and
// the twelve digit boxes headed 分 角 元 十 百 千 万 十 百 千 亿 十 that the
// amount is written into.
//
// The boxes come from the amount's text S in the pattern "#.00" (two
// decimals, no thousands separator, nothing before the point below 1, a
// leading "-" below 0): `fen` and `jiao` take the last two digits, then the
// integer part fills `yuan` ... `shiyi` from the right, one character a box
// (a minus sign takes a box like a digit), the box left of the highest
// character holds the currency symbol, and characters beyond the tenth are
// not printed.
#pragma once

#include "platform/report/report.h"

#include <QString>

namespace finance {

// The amount rounded to two decimals (the system's rule) as "#.00".
QString VoucherAmountText(double amount);

struct DigitBoxes {
    QString fen, jiao, yuan, shi, bai, qian, wan, shiwan, baiwan, qianwan, yi, shiyi;
    // The ten boxes of the integer part, from `yuan` to `shiyi`.
    QString* integerBox(int i);
};
DigitBoxes VoucherDigitBoxes(double amount, const QString& currencySymbol);

// What a voucher prints. Every value is handed to the report as it stands.
struct VoucherPrint {
    QString title;     // bTitle: the company's short name and "收款单" / "付款单"
    QString operatorName;  // aname
    QString handler;   // uname
    QString item;      // fymc
    QString account;   // fkfs
    QString note;      // pnote
    QString date;      // rq
    QString number;    // gldjh
    double amount = 0; // written in capitals (sf) and into the boxes
};
// Clears the report's variables and sets the voucher's: bTitle, aname,
// uname, fymc, fkfs, pnote, rq, gldjh, sf and the twelve boxes (the currency
// symbol of the settings, cs_hbfh).
void SetVoucherVariables(report::Report& r, const VoucherPrint& v);

// The company's short name and "收款单" (money in) or "付款单".
QString VoucherTitle(bool moneyIn);

}  // namespace finance
