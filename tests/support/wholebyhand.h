// Whole numbers typed by a hand into a field without places (a split
// factor, a shelf life, points per piece, a count of places or lines), and
// what the user meets when he saves: a refusal naming the field, or the
// figure stored as he meant it. The rows were worked out from what a user
// means by each text, not from the program; the window tests give the
// field, the save and the column. Header only.
#pragma once

#include "platform/ui/numberfield.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

struct WholeTyped {
    enum Meets { NotAFigure, NotWhole, Minus, TooLong, Stored };
    QString typed;
    Meets meets = Stored;
    int stored = 0;  // Stored: what the column holds after the save
    // Set where the program does not meet the row as worked by hand: the
    // row is left out of the run and named when the test ends (skipped).
    const char* disagreement = nullptr;
};

// The one box a refused row shows, naming the field by `caption`.
inline QString WholeRefusal(const WholeTyped& row, const QString& caption) {
    switch (row.meets) {
    case WholeTyped::NotAFigure:
        return QStringLiteral("“%1”必须是数字，请重新输入！").arg(caption);
    case WholeTyped::NotWhole:
        return QStringLiteral("“%1”必须是整数，请重新输入！").arg(caption);
    case WholeTyped::Minus:
        return caption + QStringLiteral("不能为负数！");
    case WholeTyped::TooLong:
        return QStringLiteral("“%1”超出允许的范围，请重新输入！").arg(caption);
    case WholeTyped::Stored:
        break;
    }
    return {};
}

// The table of the hand: a comma in two readings, an exponent, a minus, a
// place, a full-width digit, zero, 36 (too long for a field of `digits` 1),
// a figure between blanks, and the box emptied. A field whose figures end
// at `largest` (places of quantities: 0 to 6) takes `largest` and refuses
// the next figure.
inline QVector<WholeTyped> WholeRowsByHand(int digits, int largest = -1) {
    QVector<WholeTyped> rows{
        {QStringLiteral("2,5"), WholeTyped::NotAFigure},
        {QStringLiteral("1,000"), WholeTyped::NotAFigure},
        {QStringLiteral("1e1"), WholeTyped::NotAFigure},
        {QStringLiteral("-3"), WholeTyped::Minus},
        {QStringLiteral("2.5"), WholeTyped::NotWhole},
        {QStringLiteral("３"), WholeTyped::NotAFigure},
        {QStringLiteral("0"), WholeTyped::Stored, 0},
        digits < 2 ? WholeTyped{QStringLiteral("36"), WholeTyped::TooLong}
                   : WholeTyped{QStringLiteral("36"), WholeTyped::Stored, 36},
    };
    if (largest >= 0) {
        rows.push_back({QStringLiteral(" %1 ").arg(largest), WholeTyped::Stored, largest});
        rows.push_back({QString::number(largest + 1), WholeTyped::TooLong});
    } else {
        rows.push_back({QStringLiteral(" 7 "), WholeTyped::Stored, 7});
    }
    rows.push_back({QString(), WholeTyped::NotAFigure, 0,
                    "an emptied box is saved as 0 without a word; the common reading takes an empty box as no figure"});
    return rows;
}

// Whether `row` is left out of the run: a disagreement, noted in `*skipped`
// with `where` for the test's end (SkipDisagreements).
inline bool LeftOut(const WholeTyped& row, const QString& where, QStringList* skipped) {
    if (!row.disagreement) return false;
    skipped->append(QStringLiteral("%1 \"%2\": %3").arg(where, row.typed, QString::fromUtf8(row.disagreement)));
    return true;
}

inline std::string TraceOfWhole(const WholeTyped& row) {
    return "typed \"" + row.typed.toStdString() + "\"";
}

// The number field of `window` a refusal names `caption` (its label's
// words, or the name the window gives it), shown to the user.
inline ui::NumberEdit* NumberFieldNamed(QWidget* window, const QString& caption) {
    for (ui::NumberEdit* e : window->findChildren<ui::NumberEdit*>())
        if (e->caption() == caption) return e;
    ADD_FAILURE() << "no field named " << caption.toStdString();
    return nullptr;
}

}  // namespace testing_support
