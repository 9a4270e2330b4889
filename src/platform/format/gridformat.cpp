/*
 * Turns cell values into the text shown for them, and number patterns into workbook number
 * formats. displayText picks the path: a date pattern goes through dateTimeValue to
 * formatDateTime, a number pattern through numericValue to formatFloat, and a value that does not
 * fit its pattern falls back to plainText. On the number path a pattern is split into sections, a
 * section is parsed into tokens and digit counts, and applySection lays the digits from
 * numbers::shownDigits over those tokens. excelNumberFormat and isPlainNumberPattern read the same
 * parsed sections, so a change to the parsing reaches them as well. Nothing is kept between calls;
 * each call parses its pattern again.
 */
#include "platform/format/gridformat.h"

#include "platform/format/rounding.h"

#include "platform/db/db.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace ui {

namespace {

// Splits a pattern into sections at ';' outside quotes.
QStringList splitSections(const QString& pattern) {
    // The quotes stay in the pieces, because parseSection needs them to tell quoted text from
    // placeholders. Empty pieces are kept too, so "0;;-" gives "0", "" and "-", and there is at
    // least one piece even for an empty pattern, which is why callers may index [0] unchecked.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// One step of a parsed section, in pattern order; ch is set only for the two digit kinds and text
// only for Literal.
struct Token {
    enum Kind { Literal, IntDigit, FracDigit, Point } kind;
    QChar ch;      // '0' or '#' for digits
    QString text;  // literal text
};

// The tokens decide where things are written, the counts how many digits there are. "#,##0.0#"
// gives intPlaces 4, minInt 1, maxFrac 2, minFrac 1 and thousands true.
struct Section {
    QVector<Token> tokens;
    int intPlaces = 0;   // integer placeholders
    int minInt = 0;      // integer digits always shown
    int maxFrac = 0;     // fraction placeholders
    int minFrac = 0;     // fraction digits always shown
    bool thousands = false;
    bool hasDigits = false;
};

Section parseSection(const QString& s) {
    Section sec;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    QString lit;
    // Unquoted and quoted characters gather in one literal, which has to be flushed before a digit
    // or the point is pushed, or the text would land behind it.
    auto flushLit = [&] {
        if (!lit.isEmpty()) sec.tokens.push_back({Token::Literal, QChar(), lit});
        lit.clear();
    };
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                lit += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            flushLit();
            sec.hasDigits = true;
            if (afterPoint) {
                sec.tokens.push_back({Token::FracDigit, c, {}});
                ++sec.maxFrac;
                // The last "0" after the point sets the minimum, so a "#" before it counts as
                // shown: "0.#0" has minFrac 2.
                if (c == QLatin1Char('0')) sec.minFrac = sec.maxFrac;
            } else {
                sec.tokens.push_back({Token::IntDigit, c, {}});
                if (c == QLatin1Char('0') && firstZero < 0) firstZero = sec.intPlaces;
                ++sec.intPlaces;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            // Only the first point gets here; a second one falls through to the literals and is
            // copied.
            flushLit();
            afterPoint = true;
            sec.tokens.push_back({Token::Point, QChar(), {}});
        } else if (c == QLatin1Char(',')) {
            // The comma leaves no token, as grouping is worked out from the digits of the value
            // and not from where the comma stands.
            sec.thousands = true;
        } else {
            lit += c;
        }
    }
    flushLit();
    // Every integer place from the first "0" rightwards is obligatory: "#0##" has intPlaces 4 and
    // firstZero 1, so minInt is 3.
    sec.minInt = firstZero < 0 ? 0 : sec.intPlaces - firstZero;
    return sec;
}

// Writes the size of `value`; its sign appears only when withSign is set, since shownDigits drops
// it. A section for negatives can thus bring its own marks, such as brackets.
QString applySection(const Section& sec, double value, bool withSign) {
    QString intDigits, frac;
    numbers::shownDigits(value, sec.maxFrac, intDigits, frac);
    // Below one intDigits is empty, so "0.00" gets its leading zero here while "#.00" shows .50
    // for 0.5. The fraction comes with maxFrac digits and then loses trailing zeros down to
    // minFrac: 2.5 under "0.0##" goes from 500 to 5.
    if (intDigits.size() < sec.minInt) intDigits = QString(sec.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    while (frac.size() > sec.minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);

    const int len = intDigits.size();
    // A comma follows a digit when the number of digits still to come is a multiple of three other
    // than 0. It counts from the right end of the value, so it holds for numbers longer than the
    // pattern.
    auto emitDigit = [&](QString& out, int i) {
        out += intDigits[i];
        if (sec.thousands && i < len - 1 && (len - 1 - i) % 3 == 0) out += QLatin1Char(',');
    };

    QString out;
    if (withSign) out += QLatin1Char('-');
    // Digits beyond the placeholders. 1234567 under "#,##0" has 7 digits for 4 places, so excess
    // is 3: the first placeholder writes "1,234," and the other three write 5, 6 and 7. When it is
    // negative, the leading placeholders write nothing: 5 under "###" has excess -2 and only the
    // third place writes.
    const int excess = len - sec.intPlaces;
    int intSeen = 0, fracSeen = 0;
    bool intDone = sec.intPlaces == 0;
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::IntDigit: {
            const int j = intSeen + excess;
            if (intSeen == 0) {
                for (int i = 0; i <= j && i < len; ++i) emitDigit(out, i);
            } else if (j >= 0) {
                emitDigit(out, j);
            }
            ++intSeen;
            intDone = true;
            break;
        }
        case Token::Point:
            if (!intDone) {
                // A pattern with no integer placeholder still shows the
                // integer digits of a value of one or more.
                for (int i = 0; i < len; ++i) emitDigit(out, i);
                intDone = true;
            }
            // No fraction digits left means no point either: 5 under "0.##" shows as "5", not
            // "5.".
            if (!frac.isEmpty()) out += QLatin1Char('.');
            break;
        case Token::FracDigit:
            if (fracSeen < frac.size()) out += frac[fracSeen];
            ++fracSeen;
            break;
        }
    }
    return out;
}

// Judges the digits after rounding, not the value: 0.004 is zero at two decimals, 0.005 is not. An
// empty integer part means below one, so only the fraction remains to be checked.
bool roundsToZero(double value, int decimals) {
    QString i, f;
    numbers::shownDigits(value, decimals, i, f);
    if (!i.isEmpty()) return false;
    for (QChar c : f)
        if (c != QLatin1Char('0')) return false;
    return true;
}

}  // namespace

QString formatFloat(const QString& pattern, double value) {
    if (pattern.isEmpty()) return plainText(value);
    // shownDigits gives zeros for infinities and NaN, so without this line they would be shown as
    // a zero.
    if (!std::isfinite(value)) return plainText(value);
    const QStringList sections = splitSections(pattern);
    const Section first = parseSection(sections[0]);
    // The first section's decimals decide what counts as zero, and this comes before the sign is
    // looked at. So -0.004 under "0.00" shows "0.00" without a minus, and takes the third section
    // if there is one.
    const bool zero = roundsToZero(value, first.maxFrac);
    if (zero) {
        if (sections.size() >= 3 && !sections[2].isEmpty()) return applySection(parseSection(sections[2]), 0.0, false);
        return applySection(first, 0.0, false);
    }
    // The second section replaces the sign: -1.5 under "0.00;(0.00)" shows "(1.50)". If that
    // section is absent or empty, the first one is used with a minus in front.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(parseSection(sections[1]), value, false);
    return applySection(first, value, value < 0);
}

// ---------------------------------------------------------------- dates

bool isDateTimePattern(const QString& pattern) {
    // A date pattern needs a doubled date or time letter outside quotes and no "0" or "#" there.
    // Single letters do not count, so "yyyy-m-d" passes through its year while "m/d" alone does
    // not. One digit placeholder settles it as a number pattern, even after a date letter was
    // seen.
    if (pattern.isEmpty()) return false;
    QChar quote;
    bool dateToken = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
        const QChar l = c.toLower();
        if (i + 1 < pattern.size() && pattern[i + 1].toLower() == l &&
            (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') ||
             l == QLatin1Char('n') || l == QLatin1Char('s')))
            dateToken = true;
    }
    return dateToken;
}

QString formatDateTime(const QString& pattern, const QDateTime& value) {
    static const char* const kMonthsShort[] = {"1月", "2月", "3月", "4月", "5月", "6月",
                                               "7月", "8月", "9月", "10月", "11月", "12月"};
    static const char* const kDays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // The h/m ambiguity is settled by afterHour, which remembers across separators that an hour
    // came last. Letters are matched without regard to case.
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = pattern.size();
    // Length of the run of one letter from i on; it does not move i, which the end of the loop
    // does.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && pattern[k].toLower() == c) ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = pattern[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int k = pattern.indexOf(c, i + 1);
            // An unclosed quote copies the rest of the pattern, and i then lands beyond n and ends
            // the loop.
            if (k < 0) k = n;
            out += pattern.mid(i + 1, k - i - 1);
            i = k + 1;
            continue;
        }
        // Has to be tested before the single letters, or the "m" in it would be read as a month or
        // minute.
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const int r = (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') ||
                       l == QLatin1Char('n') || l == QLatin1Char('s') || l == QLatin1Char('z'))
                          ? run(l)
                          : 0;
        if (l == QLatin1Char('y')) {
            out += r <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        } else if (l == QLatin1Char('m')) {
            // Only "m" and "mm" can be minutes; three or more are always a month name. The month
            // and weekday names are looked up only for a valid date, since month() and dayOfWeek()
            // give 0 for an invalid one and the index would be -1.
            if (afterHour && r <= 2) {
                out += r == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (r == 1) {
                out += QString::number(d.month());
            } else if (r == 2) {
                out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            } else if (d.isValid()) {
                out += r == 3 ? QString::fromUtf8(kMonthsShort[d.month() - 1])
                              : QString::fromUtf8(kMonthsShort[d.month() - 1]).replace(QStringLiteral("月"), QStringLiteral("月份"));
            }
            afterHour = false;
        } else if (l == QLatin1Char('d')) {
            if (r == 1)
                out += QString::number(d.day());
            else if (r == 2)
                out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (d.isValid())
                out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]);
        } else if (l == QLatin1Char('h')) {
            out += r == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, QLatin1Char('0'));
        } else if (l == QLatin1Char('n')) {
            out += r == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
        } else if (l == QLatin1Char('s')) {
            out += r == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
        } else if (l == QLatin1Char('z')) {
            out += r >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
        } else {
            out += c;
            i += 1;
            continue;
        }
        // Separators and quoted text skip this line, so the ":" in "hh:mm" keeps the hour in mind.
        // An "m" run uses it up and a day or year clears it: in "hh:mm mm" the first is minutes,
        // the second the month.
        afterHour = l == QLatin1Char('h') ? true : (l == QLatin1Char('m') ? false : afterHour && l != QLatin1Char('d') && l != QLatin1Char('y'));
        i += r;
    }
    return out;
}

// ---------------------------------------------------------------- values

bool numericValue(const QVariant& v, double* out) {
    // `*out` is written only when the answer is true. Dates are not numbers here, so a date under
    // a number pattern ends up as plain text.
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        *out = v.toDouble();
        return true;
    case QMetaType::Bool:
        *out = v.toBool() ? 1.0 : 0.0;
        return true;
    case QMetaType::QString: {
        const QStringView t = QStringView(*static_cast<const QString*>(v.constData())).trimmed();
        if (t.isEmpty()) return false;
        bool ok = false;
        double d = 0;
        if (t.contains(QLatin1Char(','))) {
            QString plain = t.toString();
            plain.remove(QLatin1Char(','));
            d = plain.toDouble(&ok);
        } else {
            d = t.toDouble(&ok);
        }
        if (ok) *out = d;
        return ok;
    }
    default:
        return false;
    }
}

// For QDateTime and QDate values `*out` is assigned before the validity check, so callers must go
// by the returned bool and not by `*out`.
bool dateTimeValue(const QVariant& v, QDateTime* out) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QDateTime) {
        *out = v.toDateTime();
        return out->isValid();
    }
    if (v.typeId() == QMetaType::QDate) {
        *out = QDateTime(v.toDate(), QTime(0, 0));
        return out->isValid();
    }
    if (v.typeId() != QMetaType::QString) return false;
    const QString s = v.toString().trimmed();
    if (s.size() < 8) return false;
    // The forms are tried in turn and the first valid one wins. A text with a day alone becomes
    // midnight, the same as a QDate value.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return false;
    *out = dt;
    return true;
}

QString plainText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return db::valueText(v);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Midnight stands for "no time", so a moment at exactly 00:00:00 shows as a day only.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

QString displayText(const QVariant& v, const QString& pattern) {
    if (!v.isValid() || v.isNull()) return {};
    if (pattern.isEmpty()) return plainText(v);
    // The date test comes first because formatFloat would copy the letters of a date pattern as
    // literals.
    if (isDateTimePattern(pattern)) {
        QDateTime dt;
        if (dateTimeValue(v, &dt)) return formatDateTime(pattern, dt);
        return plainText(v);
    }
    double d = 0;
    if (numericValue(v, &d)) return formatFloat(pattern, d);
    return plainText(v);
}

// ---------------------------------------------------------------- workbooks

QString excelNumberFormat(const QString& pattern) {
    if (pattern.isEmpty() || isDateTimePattern(pattern)) return {};
    const Section sec = parseSection(splitSections(pattern)[0]);
    if (!sec.hasDigits) return {};
    // Double quotes inside a literal (possible within single quotes) would end the quoted text
    // early, so they are dropped. Quoting also keeps a "%" a mere character: "0%" becomes 0"%",
    // and the workbook does not multiply by 100, just as formatFloat does not.
    auto quoted = [](const QString& t) {
        QString q = t;
        q.replace(QLatin1Char('"'), QString());
        return q.isEmpty() ? QString() : QLatin1Char('"') + q + QLatin1Char('"');
    };
    QString prefix, suffix;
    bool seenDigit = false;
    // Text before the first digit or point is the prefix, all later text the suffix, so a literal
    // between digits moves behind the number.
    for (const Token& t : sec.tokens) {
        if (t.kind == Token::Literal) {
            if (seenDigit)
                suffix += t.text;
            else
                prefix += t.text;
        } else {
            seenDigit = true;
        }
    }
    // The number part is rebuilt from the counts. "¥#,##0.0#" has grouping, minInt 1, minFrac 1
    // and maxFrac 2, which gives "¥"#,##0.0#.
    QString num = sec.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!sec.thousands && sec.minInt == 0) num = QStringLiteral("#");
    if (sec.thousands && sec.minInt == 0) num = QStringLiteral("#,###");
    if (sec.maxFrac > 0)
        num += QLatin1Char('.') + QString(sec.minFrac, QLatin1Char('0')) + QString(sec.maxFrac - sec.minFrac, QLatin1Char('#'));
    return quoted(prefix) + num + quoted(suffix);
}

bool isPlainNumberPattern(const QString& pattern) {
    if (pattern.isEmpty()) return true;
    if (isDateTimePattern(pattern)) return false;
    const Section sec = parseSection(splitSections(pattern)[0]);
    // Judged on the first section alone; "0.00" passes, "0.00元" does not.
    for (const Token& t : sec.tokens)
        if (t.kind == Token::Literal) return false;
    return sec.hasDigits;
}

}  // namespace ui
