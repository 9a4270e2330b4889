/*
 * Tells the kind of an Excel file from its leading bytes and turns raw cell numbers into the
 * values a sheet shows. A cell's number format is first sorted into number, date, time or both, by
 * its built-in id or its code. formattedCell takes that kind: serialToText writes the dates and
 * times, and numberCell takes plain numbers and serials that are no date. Smaller helpers map
 * error codes, value types and cell references. No function changes shared state, so the order of
 * calls does not matter.
 */
#include "platform/excel/workbook.h"

#include "platform/db/db.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cmath>

namespace excel {

// The contents pick the reader, not the extension: a zip package named ".xls" still goes to
// openXlsx. A missing file and a folder are tested before opening so that each gets its own
// message.
std::unique_ptr<Workbook> openWorkbookInProcess(const QString& file) {
    if (file.trimmed().isEmpty()) throw db::Error(QStringLiteral("no workbook file was given"));
    QFileInfo fi(file);
    if (!fi.exists())
        throw db::Error(QStringLiteral("the workbook file \"%1\" does not exist").arg(file));
    if (fi.isDir())
        throw db::Error(QStringLiteral("\"%1\" is a folder, not an Excel workbook").arg(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("the workbook file \"%1\" cannot be opened (it may be locked by another "
                                       "program or not readable): %2")
                            .arg(file, f.errorString()));
    const QByteArray head = f.read(8);
    f.close();
    static const QByteArray zipMagic("PK\x03\x04", 4);
    static const QByteArray cfbMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(zipMagic)) return openXlsx(file);
    // Needs all eight bytes, so a shorter file cannot match and ends in one of the errors below.
    if (head == cfbMagic) return openXls(file);
    if (head.isEmpty())
        throw db::Error(QStringLiteral("the file \"%1\" is empty, not an Excel workbook").arg(file));
    throw db::Error(QStringLiteral("the file \"%1\" is not an Excel workbook").arg(file));
}

// The .xls reader asks this only for ids the workbook gives no code of its own; the others go
// through formatCodeKind. An id not listed counts as a plain number.
NumberKind builtinFormatKind(int id) {
    if (id >= 14 && id <= 17) return NumberKind::Date;
    if (id >= 18 && id <= 21) return NumberKind::Time;
    if (id == 22) return NumberKind::DateTime;
    if (id >= 45 && id <= 47) return NumberKind::Time;
    // Ids that East Asian versions of Excel give their own date and time
    // formats ("yyyy年m月d日", "h时mm分" ...).
    if (id == 27 || id == 28 || id == 29 || id == 30 || id == 31 || id == 36) return NumberKind::Date;
    if (id >= 32 && id <= 35) return NumberKind::Time;
    if (id >= 50 && id <= 54) return NumberKind::Date;
    if (id == 55 || id == 56) return NumberKind::Time;
    if (id == 57 || id == 58) return NumberKind::Date;
    return NumberKind::Number;
}

// Collects the letters that format the value into plain, in lower case and without literals, then
// judges by which of y, m, d, h and s occur.
NumberKind formatCodeKind(const QString& code) {
    // Only the first section (positive numbers) says how a date shows.
    QString plain;
    bool inQuote = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inQuote) {
            if (c == QLatin1Char('"')) inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"')) { inQuote = true; continue; }
        // These three act on the character after them, which is skipped too: the d in "\d" is a
        // literal, not a day.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) { ++i; continue; }
        if (c == QLatin1Char(';')) break;
        if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) counts; colours, conditions and
            // locales ([Red], [>100], [$-804]) do not.
            if (!inner.isEmpty() && (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') ||
                                     inner[0] == QLatin1Char('s')) &&
                inner.count(inner[0]) == inner.size())
                plain += inner;
            i = end;
            continue;
        }
        plain += c.toLower();
    }
    if (plain == QLatin1String("general") || plain.contains(QLatin1Char('@'))) return NumberKind::Number;
    const bool hasY = plain.contains(QLatin1Char('y'));
    const bool hasD = plain.contains(QLatin1Char('d'));
    const bool hasH = plain.contains(QLatin1Char('h'));
    const bool hasS = plain.contains(QLatin1Char('s'));
    const bool hasM = plain.contains(QLatin1Char('m'));
    const bool hasTime = hasH || hasS;
    // An m means minutes beside h or s and a month otherwise: "h:mm" is a time, "yyyy-mm" and
    // "mmm" are dates.
    const bool hasDate = hasY || hasD || (hasM && !hasTime);
    if (hasDate && hasTime) return NumberKind::DateTime;
    if (hasDate) return NumberKind::Date;
    if (hasTime) return NumberKind::Time;
    return NumberKind::Number;
}

QString serialToText(double serial, NumberKind kind, bool date1904) {
    // The null string tells formattedCell to keep the number. The test also keeps NaN and huge
    // values away from llround, whose result would be unspecified for them.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) return {};  // past 9999-12-31
    // Rounds to whole seconds before splitting off the day, so that a carry reaches the date:
    // 45000.999999 becomes day 45001 at 00:00:00, not a time of 24:00:00.
    qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    const int secs = static_cast<int>(seconds % 86400);
    QDate date;
    if (date1904) {
        // This system counts from zero: serial 0 is the 1st of January 1904 itself.
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serial 60 is the 29th of February 1900 that the 1900 date system
        // counts although it never was; it shows as the 1st of March.
        if (days >= 61)
            date = QDate(1899, 12, 30).addDays(days);
        else if (days >= 1)
            date = QDate(1899, 12, 31).addDays(days);
        else
            date = QDate(1899, 12, 31);  // day 0: a pure time
    }
    const QTime time = QTime(0, 0).addSecs(secs);
    switch (kind) {
    case NumberKind::Time:
        return time.toString(QStringLiteral("HH:mm:ss"));
    case NumberKind::DateTime:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    case NumberKind::Date:
    case NumberKind::Number:
        break;
    }
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

CellValue numberCell(double d, const QString& formatCode) {
    // The first section of a format made of zeros only pads integers.
    const QString first = formatCode.section(QLatin1Char(';'), 0, 0);
    // The upper bound on d keeps the rounding within qint64 and whole numbers exact in a double.
    if (first.size() >= 2 && first.size() <= 30 && first.count(QLatin1Char('0')) == first.size() && std::isfinite(d) &&
        d >= 0 && d < 1e15) {
        const QString digits = QString::number(qint64(std::llround(d)));
        // 7 under "000000" carries the text "000007", while 1234567 fills the width and stays
        // plain. The value itself remains d, unrounded.
        if (digits.size() < first.size()) return CellValue::number(d, digits.rightJustified(first.size(), QLatin1Char('0')));
    }
    return CellValue::number(d);
}

CellValue formattedCell(double d, NumberKind kind, const QString& formatCode, bool date1904) {
    if (kind != NumberKind::Number) {
        const QString text = serialToText(d, kind, date1904);
        // A serial out of range, such as -5 under a date format, falls through and stays a number.
        if (!text.isNull()) return CellValue::date(text);
    }
    return numberCell(d, formatCode);
}

// Date and time ids also give an empty string; their kind comes from builtinFormatKind.
QString builtinFormatCode(int id) {
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 49: return QStringLiteral("@");
    default: return {};
    }
}

QString errorText(int code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return QStringLiteral("#ERROR!");
    }
}

// Goes by the stored type alone, so a bool, a null and the text "12" all give false.
bool isNumberValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Letters have no zero digit, hence the col - 1 in each step: 26 becomes 27, gives "A" and leaves
// 1, which gives the second "A". A negative col gives an empty string.
QString columnLetters(int col) {
    QString s;
    ++col;
    while (col > 0) {
        const int r = (col - 1) % 26;
        s.prepend(QChar(QLatin1Char('A').unicode() + r));
        col = (col - 1) / 26;
    }
    return s;
}

// "AB12" gives 1 * 26 + 2 = 28, so column 27 and row 11. A "$" is not accepted, and row and col
// are written only on success.
bool parseCellRef(const QString& ref, int* row, int* col) {
    int i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Tested at each letter, so a long run of letters stops here before c can overflow.
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > 1048576) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

}  // namespace excel
