/*
 * Reads typed text into a number or a fault, writes numbers back as plain digits, and words the
 * refusal for a fault. A caller passes the fault from ReadFigure to FigureRefusal, with the same
 * decimals as in the rule.
 */
#include "platform/format/typednumber.h"

#include <QRegularExpression>

#include <cmath>

namespace numbers {

FigureFault ReadFigure(const QString& text, const FigureRule& rule, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (!rule.emptyIsZero) return FigureFault::NotANumber;
        *out = 0;
        return FigureFault::None;
    }
    // Twelve digits at most before the point: a barcode or a slip of the
    // keyboard is no figure, whatever its value.
    static const QRegularExpression plain(QStringLiteral("^-?(?:[0-9]{1,12}(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    // The pattern takes "5." and ".5" but not a lone "." or "-". A 13-digit figure fails here as
    // no number, while 1000000000 passes and is refused later as out of range.
    if (!plain.match(t).hasMatch() || (t.startsWith(QLatin1Char('-')) && !rule.negative))
        return FigureFault::NotANumber;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (rule.checkDecimals && point >= 0) {
        // "2.500" starts at 3 places and drops to 1; "3.00" drops to 0, so a field for whole
        // numbers takes it.
        qsizetype places = t.size() - point - 1;
        while (places > 0 && t.at(point + places) == QLatin1Char('0')) --places;
        if (places > qMax(0, rule.decimals)) return FigureFault::TooManyDecimals;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return FigureFault::NotANumber;
    if (!std::isfinite(v) || std::fabs(v) > kLargestFigure) return FigureFault::OutOfRange;
    *out = v == 0 ? 0.0 : v;  // "-0" reads 0
    return FigureFault::None;
}

QString PlainFigure(double v) {
    // Six places always bring a point, so the zero chopping stops there and 1000000 keeps its own
    // zeros. A tiny negative such as -0.0000001 ends as "-0" and is put right below.
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

QString FigureCaption(const QString& caption) {
    QString name = caption;
    // Removes every occurrence, inside the caption as well; 0x3000 is the full-width blank and
    // 0xFF1A the full-width colon.
    name.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QChar(0xFF1A)).remove(QLatin1Char(':'));
    return name;
}

QString FigureRefusal(FigureFault fault, const QString& caption, int decimals) {
    const QString named = QStringLiteral("“") + FigureCaption(caption) + QStringLiteral("”");
    switch (fault) {
    case FigureFault::None: return {};
    case FigureFault::NotANumber: return named + QStringLiteral("必须是数字，请重新输入！");
    case FigureFault::TooManyDecimals:
        // A field without places is told to take a whole number rather than "at most 0 places".
        if (decimals <= 0) return named + QStringLiteral("必须是整数，请重新输入！");
        return named + QStringLiteral("最多只能有") + QString::number(qMax(0, decimals)) +
               QStringLiteral("位小数，请重新输入！");
    case FigureFault::OutOfRange: return named + QStringLiteral("超出允许的范围，请重新输入！");
    }
    return {};
}

}  // namespace numbers
