// What a careless or hostile hand types into a number field of two places,
// none of it a figure, with the refusal each must meet naming the field.
// The window tests type them through grid cells and line editors, the
// service tests hand them to the services that take typed text. Header only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <string>

namespace testing_support {

struct NoFigure {
    QString typed;
    bool thirdPlace = false;  // refused for its places, not for being no number
};

inline QVector<NoFigure> NoFigures() {
    return {{QStringLiteral("inf")},  {QStringLiteral("nan")},       {QStringLiteral("1e1")},
            {QStringLiteral("0x10")}, {QStringLiteral("2,5")},       {QStringLiteral("1,000")},
            {QStringLiteral("１２")}, {QStringLiteral("1.234"), true}, {QString(10000, QLatin1Char('9'))}};
}

inline QStringList NoFigureTexts() {
    QStringList l;
    for (const NoFigure& f : NoFigures()) l << f.typed;
    return l;
}

// The refusal of `f` typed into the field captioned `caption` (two places).
inline QString RefusalOf(const NoFigure& f, const QString& caption) {
    return f.thirdPlace ? QStringLiteral("“%1”最多只能有2位小数，请重新输入！").arg(caption)
                        : QStringLiteral("“%1”必须是数字，请重新输入！").arg(caption);
}

// A short name of a typed text for a test's trace.
inline std::string TraceOf(const NoFigure& f) {
    return f.typed.size() > 20 ? std::to_string(f.typed.size()) + " digits" : f.typed.toStdString();
}

}  // namespace testing_support
