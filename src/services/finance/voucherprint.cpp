/*
 * Turns one amount into the forms a printed voucher needs and hands them to the report with the
 * voucher's texts. VoucherAmountText rounds and writes the amount, and VoucherDigitBoxes takes
 * that text apart from the right. SetVoucherVariables clears the report before anything else, so
 * variables set on it earlier are lost.
 */
#include "services/finance/voucherprint.h"

#include "platform/format/rounding.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/documents/printvars.h"

#include <cmath>

namespace finance {

QString VoucherAmountText(double amount) {
    const double v = numbers::roundStored(amount, 2);
    // Whole cents keep both parts consistent: 1234.5 gives 123450, so 1234 and 50. An amount that
    // rounds to zero gets no minus sign: -0.001 becomes ".00".
    const qint64 cents = std::llround(std::fabs(v) * 100);
    const qint64 whole = cents / 100;
    QString s = v < 0 && cents != 0 ? QStringLiteral("-") : QString();
    if (whole > 0) s += QString::number(whole);
    s += QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return s;
}

QString* DigitBoxes::integerBox(int i) {
    QString* boxes[] = {&yuan, &shi, &bai, &qian, &wan, &shiwan, &baiwan, &qianwan, &yi, &shiyi};
    return i >= 0 && i < 10 ? boxes[i] : nullptr;
}

DigitBoxes VoucherDigitBoxes(double amount, const QString& currencySymbol) {
    DigitBoxes b;
    QString s = VoucherAmountText(amount);
    b.fen = s.right(1);
    s.chop(1);
    b.jiao = s.right(1);
    s.chop(2);  // the tenths digit and the point
    for (int i = 0; i < 10 && !s.isEmpty(); ++i) {
        *b.integerBox(i) = s.right(1);
        s.chop(1);
        // The symbol is provisional: the next pass overwrites it if another character follows, so
        // for 1234.50 it ends in `wan`. After the tenth box integerBox returns null and no symbol
        // is written.
        if (QString* next = b.integerBox(i + 1)) *next = currencySymbol;
    }
    return b;
}

QString VoucherTitle(bool moneyIn) { return c_jc + (moneyIn ? QStringLiteral("收款单") : QStringLiteral("付款单")); }

void SetVoucherVariables(report::Report& r, const VoucherPrint& v) {
    r.clearVariables();
    SetCompanyPrintVariables(r);
    r.setVariable(QStringLiteral("bTitle"), v.title);
    r.setVariable(QStringLiteral("aname"), v.operatorName);
    r.setVariable(QStringLiteral("uname"), v.handler);
    r.setVariable(QStringLiteral("fymc"), v.item);
    r.setVariable(QStringLiteral("fkfs"), v.account);
    r.setVariable(QStringLiteral("pnote"), v.note);
    r.setVariable(QStringLiteral("rq"), v.date);
    r.setVariable(QStringLiteral("gldjh"), v.number);
    // The capitals read the two-decimal text with a digit before the point.
    const double rounded = numbers::roundStored(v.amount, 2);
    r.setVariable(QStringLiteral("sf"), MoneyToChineseUpper(QString::number(rounded, 'f', 2)));
    DigitBoxes b = VoucherDigitBoxes(v.amount, cs_hbfh);
    r.setVariable(QStringLiteral("fen"), b.fen);
    r.setVariable(QStringLiteral("jiao"), b.jiao);
    // Must keep the order of the pointers in integerBox.
    const char* names[] = {"yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};
    for (int i = 0; i < 10; ++i) r.setVariable(QString::fromLatin1(names[i]), *b.integerBox(i));
}

}  // namespace finance
