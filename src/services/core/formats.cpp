/*
 * Makes the display patterns for prices, amounts and quantities, spells money in Chinese capitals,
 * and offers small date, audit and scratch-row services. The pattern makers without arguments pass
 * the loaded settings to those with arguments, where decimals outside 0 to 6 end as an empty
 * string. The money spelling works on a string of fen digits and asks ChineseDigit and
 * ChineseMoneyUnit for the words of each non-zero digit.
 */
#include "services/core/formats.h"
#include "services/core/entryowner.h"

#include "services/core/svcdb.h"
#include "platform/os/clock.h"
#include "platform/format/gridformat.h"

#include <cmath>

// ------------------------------------------------------------ format texts

namespace {

// 2 gives ".00"; 0 gives nothing at all, so a whole number shows no lone point.
QString fraction(int d) { return d > 0 ? QStringLiteral(".") + QString(d, QLatin1Char('0')) : QString(); }

bool inRange(int d) { return d >= 0 && d <= 6; }

}  // namespace

QString PriceDisplayFormat(int decimals, const QString& currencySymbol) {
    if (!inRange(decimals)) return {};
    const QString s = currencySymbol.isEmpty() ? QStringLiteral("#") : currencySymbol;
    const QString f = fraction(decimals);
    // With 2 decimals and "¥" this gives "¥,0.00;-¥,0.00": the minus stands before the symbol.
    return s + QStringLiteral(",0") + f + QStringLiteral(";-") + s + QStringLiteral(",0") + f;
}

QString AmountFooterFormat(int decimals) {
    if (!inRange(decimals)) return {};
    const QString f = fraction(decimals);
    return QStringLiteral("#,0") + f + QStringLiteral(";-#,0") + f;
}

QString QtyDisplayFormat(int decimals) {
    if (!inRange(decimals)) return {};
    if (decimals == 0) return QStringLiteral("#;-#");
    const QString f = fraction(decimals);
    return QStringLiteral("#0") + f + QStringLiteral(";-#") + f;
}

QString PriceDisplayFormat() { return PriceDisplayFormat(PriceDecimals, cs_hbfh); }
QString AmountFooterFormat() { return AmountFooterFormat(AmountDecimals()); }
QString QtyDisplayFormat() { return QtyDisplayFormat(QtyDecimals); }

int AmountDecimals() {
    bool ok = false;
    const int d = cs_jews.trimmed().toInt(&ok);
    // The -1 is outside inRange as well, so AmountFooterFormat() answers "" for a setting that
    // does not read.
    return ok && inRange(d) ? d : -1;
}

// ---------------------------------------------------------------- FormatFloat

// One pattern language for the whole system: the grid's.
QString FormatFloat(const QString& pattern, double value) { return ui::formatFloat(pattern, value); }

// ------------------------------------------------------------ audit hooks

QString CheckAuditAllowed(const QString&, const QString&) { return QStringLiteral("ok"); }
QString CheckUnauditAllowed(const QString&) { return QStringLiteral("ok"); }
void CheckUnauditAllowed(const QString& docNo, QString& out) { out = CheckUnauditAllowed(docNo); }

// ------------------------------------------------------------ text services

QString ChineseDigit(const QString& ch) {
    static const char16_t* const digits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
    if (ch.size() != 1) return {};
    const QChar c = ch.at(0);
    // Only ASCII digits pass, which keeps the table index below within 0..9.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    return QString::fromUtf16(digits[c.unicode() - '0']);
}

QString ChineseMoneyUnit(int position) {
    if (position == 1) return QStringLiteral("分");
    if (position == 2) return QStringLiteral("角");
    // Position 3 is the yuan and has no word here; MoneyToChineseUpper writes it itself, since it
    // is due even after a zero.
    if (position < 4 || position > 30) return {};
    // Tens, hundreds and thousands repeat every four positions: 4 and 8 are both 拾, 6 and 10 both
    // 仟. What is left over are the positions that end a group, from 7 (万) on.
    switch ((position - 4) % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    case 2: return QStringLiteral("仟");
    default: break;
    }
    switch (position) {
    case 7: return QStringLiteral("万");
    case 11: return QStringLiteral("亿");
    case 15: return QStringLiteral("万亿");
    case 19: return QStringLiteral("亿亿");
    case 23: return QStringLiteral("万亿亿");
    case 27: return QStringLiteral("亿亿亿");
    default: return {};
    }
}

// "1050.30" becomes the fen digits 105030 and is read from position 6 down: 壹仟, a pending zero,
// 零伍拾, then 元 for the zero at position 3, 叁角. The result is 壹仟零伍拾元叁角.
QString MoneyToChineseUpper(const QString& amount) {
    QString text = amount;
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        sign = QStringLiteral("负");
    }
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) return {};
    if (text.count(QLatin1Char('.')) > 1) return {};

    // The amount in fen as a digit string.
    QString w;
    const int point = text.indexOf(QLatin1Char('.'));
    const QString intDigits = point < 0 ? text : text.left(point);
    const QString fracDigits = point < 0 ? QString() : text.mid(point + 1);
    // Digits beyond the fen are cut off, not rounded: "1.239" counts as 1.23.
    const QString twoFrac = (fracDigits + QStringLiteral("00")).left(2);
    bool small = false;
    if (text.size() < 4) {
        bool ok = false;
        const double v = text.isEmpty() || text == QLatin1String(".") ? 0.0 : text.toDouble(&ok);
        small = v < 1;
    }
    if (small) {
        w = QString::number(twoFrac.toInt());
    } else {
        // Leading zeros would be read as digits of the amount; "007.5" becomes 7 and 50, so 750
        // fen.
        QString i = intDigits;
        while (i.startsWith(QLatin1Char('0'))) i.remove(0, 1);
        w = i + twoFrac;
    }

    static const QList<int> bigPositions{7, 11, 15, 19, 23, 27};
    QString out;
    bool zeroPending = false;
    // True while the current group of four has had a digit whose group word (万, 亿) is still to be
    // written.
    bool groupOpen = true;
    for (int k = 0; k < w.size(); ++k) {
        const int p = int(w.size()) - k;
        const QString digit = w.mid(k, 1);
        if (digit != QLatin1String("0")) {
            if (zeroPending) out += QStringLiteral("零");
            out += ChineseDigit(digit) + ChineseMoneyUnit(p);
            zeroPending = false;
            // A non-zero digit on a group position has just written the group word with itself, so
            // the group is closed.
            groupOpen = !bigPositions.contains(p);
        } else {
            zeroPending = true;
            // A zero on a group position still owes the word when the group had digits: 100000
            // gives 壹拾万元整. In 100000000 the group below 亿 is all zeros and stays closed, so no 万
            // appears.
            if (bigPositions.contains(p) && groupOpen) {
                out += ChineseMoneyUnit(p);
                zeroPending = false;
                groupOpen = false;
            }
        }
        if (p == 3) {
            out += QStringLiteral("元");
            // Zeros before 元 are not spoken; one after it is, as in 壹佰元零伍分 for 100.05.
            zeroPending = false;
        }
    }
    // "0.00" leaves only 整 after this and "0" leaves nothing; both are caught by the next test.
    if (w.right(2) == QLatin1String("00")) out += QStringLiteral("整");
    // Zero has no sign.
    if (out.isEmpty() || out == QStringLiteral("整")) return QStringLiteral("零元整");
    return sign + out;
}

QString GetWeekdayName() {
    static const char16_t* const names[] = {u"星期一 ", u"星期二 ", u"星期三 ", u"星期四 ",
                                            u"星期五 ", u"星期六 ", u"星期日 "};
    // QDate counts the weekdays from 1 for Monday to 7 for Sunday, the order of the table.
    return QString::fromUtf16(names[os::Clock::today().dayOfWeek() - 1]);
}

int AgeInYears(const QString& birthday) {
    const QDate born = QDate::fromString(birthday.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate today = os::Clock::today();
    if (!born.isValid() || born > today) return 0;
    int years = today.year() - born.year();
    // The birthday of this year not reached yet (compared by month and day,
    // so 29 February counts as passed only from 1 March).
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day())) --years;
    return years;
}

void ClearPrintScratch() {
    // The rows of jxc_tempspxf under a feature's key are that feature's to clear.
    svc::exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnUnkeyedRows(), OwnParams());
    // This table is cleared by operator and program alone, whatever feature wrote the rows.
    svc::exec(QStringLiteral("delete from jxc_tempspxf2 where ") + OwnRows(), OwnParams());
}
