/*
 * Rounds numbers half away from zero in two ways that must stay apart. The stored way is binary
 * arithmetic with a small nudge, given once for C++ and once as SQL. The shown way works on
 * decimal digits: shownDigits does the rounding, and roundShown and shownFixed only put its digits
 * together again.
 */
#include "platform/format/rounding.h"

#include <QtGlobal>
#include <cmath>

namespace numbers {

double roundStored(double x, int decimals) {
    decimals = qBound(0, decimals, 12);
    const double scale = std::pow(10.0, decimals);
    // 1.005 is held slightly below its half; with the nudge, times 100, it is about 100.5000001,
    // which rounds to 101 and gives 1.01. The next line turns a -0.0, as from -0.001 at two
    // places, into 0.0.
    const double r = std::round((x + 0.000000001) * scale) / scale;
    return r == 0 ? 0.0 : r;
}

QString roundStoredSql(const QString& expr, int decimals) {
    // Must keep the nudge and the 0..12 bound of roundStored, or the database and the program
    // would store different amounts.
    return QStringLiteral("round((%1) + 0.000000001, %2)").arg(expr).arg(qBound(0, decimals, 12));
}

// `decimals` is not bounded here and must be 0 or more.
void shownDigits(double value, int decimals, QString& intPart, QString& fracPart) {
    value = std::fabs(value);
    intPart.clear();
    fracPart.clear();
    if (!std::isfinite(value) || value == 0.0) {
        fracPart = QString(decimals, QLatin1Char('0'));
        return;
    }
    // d.dddddddddddddde+XX
    const QString e = QString::number(value, 'e', 14);
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exp = e.mid(ePos + 1).toInt();
    // Place the digits on a decimal grid: `all` holds them with `intLen`
    // digits before the point.
    int intLen = exp + 1;
    QString all = digits;
    if (intLen <= 0) {
        all = QString(-intLen, QLatin1Char('0')) + all;
        intLen = 0;
    } else if (intLen > all.size()) {
        all += QString(intLen - all.size(), QLatin1Char('0'));
    }
    // Digits kept in all. 2.675 at two places has intLen 1, so keep is 3: "267" stays, the next
    // digit 5 rounds up, and the result is "2" and "68".
    const int keep = intLen + decimals;
    if (all.size() < keep) all += QString(keep - all.size(), QLatin1Char('0'));
    const bool roundUp = all.size() > keep && all.at(keep) >= QLatin1Char('5');
    all.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        // The carry ran off the front: 999.996 at two places turns 99999 into 00000 and needs a
        // new leading 1, giving "1000" and "00". With keep 0, as for 0.6 at no places, the loop
        // does not run and this alone makes the "1".
        if (i < 0) {
            all.prepend(QLatin1Char('1'));
            ++intLen;
        }
    }
    intPart = all.left(intLen);
    fracPart = all.mid(intLen);
    int nz = 0;
    while (nz < intPart.size() && intPart[nz] == QLatin1Char('0')) ++nz;
    intPart = intPart.mid(nz);
}

namespace {
// True for an empty text too, which is how shownDigits gives the integer part of a value below
// one.
bool allZero(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char('0')) return false;
    return true;
}
}  // namespace

double roundShown(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    QString i, f;
    shownDigits(value, decimals, i, f);
    if (allZero(i) && allZero(f)) return 0.0;
    const QString text = (i.isEmpty() ? QStringLiteral("0") : i) + (f.isEmpty() ? QString() : QLatin1Char('.') + f);
    const double r = text.toDouble();
    return value < 0 ? -r : r;
}

QString shownFixed(double value, int decimals, bool grouping) {
    QString i, f;
    shownDigits(value, decimals, i, f);
    const bool zero = allZero(i) && allZero(f);
    if (i.isEmpty()) i = QStringLiteral("0");
    // Commas go in from the right, so the places further left stay valid: 1234567 is cut at 4,
    // then at 1.
    if (grouping)
        for (int at = i.size() - 3; at > 0; at -= 3) i.insert(at, QLatin1Char(','));
    QString out = f.isEmpty() ? i : i + QLatin1Char('.') + f;
    return value < 0 && !zero ? QLatin1Char('-') + out : out;
}

}  // namespace numbers
