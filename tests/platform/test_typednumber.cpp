// The one reading of typed figures: what is a figure of a field, and the
// words a refusal names the field in; then a number field read as a user
// left it (places counted in what was typed, not in what the window wrote).
#include "platform/format/typednumber.h"
#include "platform/ui/numberfield.h"
#include "support/scripted.h"
#include "support/typedfigures.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using numbers::FigureFault;
using numbers::FigureRule;

TEST(TypedFigures, WhatIsAFigureOfItsField) {
    const FigureRule two{2, false, false, true};
    const FigureRule signedTwo{2, true, false, true};
    const FigureRule emptyZero{2, false, true, true};
    const struct {
        const char* typed;
        FigureRule rule;
        FigureFault fault;
        double value;
    } cases[] = {
        {"12", two, FigureFault::None, 12},
        {" 12.5 ", two, FigureFault::None, 12.5},
        {"2.500", two, FigureFault::None, 2.5},  // trailing zeros are no places
        {".5", two, FigureFault::None, 0.5},
        {"5.", two, FigureFault::None, 5},
        {"007", two, FigureFault::None, 7},
        {"999999999.99", two, FigureFault::None, 999999999.99},
        {"-3", signedTwo, FigureFault::None, -3},
        {"-0", signedTwo, FigureFault::None, 0},
        {"", emptyZero, FigureFault::None, 0},
        {"-3", two, FigureFault::NotANumber, 0},  // no minus where the field takes none
        {"", two, FigureFault::NotANumber, 0},
        {"+3", signedTwo, FigureFault::NotANumber, 0},
        {"1.2.3", two, FigureFault::NotANumber, 0},
        {"-", signedTwo, FigureFault::NotANumber, 0},
        {".", two, FigureFault::NotANumber, 0},
        {"1 000", two, FigureFault::NotANumber, 0},
        {"1000000000", two, FigureFault::OutOfRange, 0},
        {"-999999999.999", FigureRule{3, true, false, true}, FigureFault::OutOfRange, 0},
        {"1234567890123", two, FigureFault::NotANumber, 0},  // thirteen digits: no figure at all
        {"1.5", FigureRule{0, false, false, true}, FigureFault::TooManyDecimals, 0},
        {"1.234", FigureRule{2, false, false, false}, FigureFault::None, 1.234},  // written, not typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        double v = -1;
        EXPECT_EQ(numbers::ReadFigure(QString::fromUtf8(c.typed), c.rule, &v), c.fault);
        if (c.fault == FigureFault::None) EXPECT_DOUBLE_EQ(v, c.value);
        else EXPECT_DOUBLE_EQ(v, -1);  // nothing read
    }
    // The hostile texts, each no figure of a field of two places.
    for (const testing_support::NoFigure& f : testing_support::NoFigures()) {
        SCOPED_TRACE(testing_support::TraceOf(f));
        double v = -1;
        EXPECT_EQ(numbers::ReadFigure(f.typed, signedTwo, &v),
                  f.thirdPlace ? FigureFault::TooManyDecimals : FigureFault::NotANumber);
        EXPECT_EQ(numbers::FigureRefusal(numbers::ReadFigure(f.typed, signedTwo, &v), QStringLiteral("新  数  量："), 2),
                  testing_support::RefusalOf(f, QStringLiteral("新数量")));
    }
    EXPECT_EQ(numbers::FigureRefusal(FigureFault::OutOfRange, QStringLiteral("金额"), 2),
              QStringLiteral("“金额”超出允许的范围，请重新输入！"));
    EXPECT_EQ(numbers::FigureRefusal(FigureFault::TooManyDecimals, QStringLiteral("折旧月数："), 0),
              QStringLiteral("“折旧月数”必须是整数，请重新输入！"));
    // Written back as the reading takes it.
    for (const double v : {1000000.0, 12.5, -0.25, 999999999.99, 0.000001})
        EXPECT_DOUBLE_EQ(numbers::PlainFigure(v).toDouble(), v) << numbers::PlainFigure(v).toStdString();
    EXPECT_EQ(numbers::PlainFigure(1000000), QStringLiteral("1000000"));
}

class NumberFieldTest : public testing_support::ScriptedDbFixture {};

// A field's places are counted in what the user typed: a figure the window
// wrote itself (a total it worked out) is taken as it stands; the refusal
// puts the focus back on the field with its text selected.
TEST_F(NumberFieldTest, PlacesAreCountedInWhatWasTyped) {
    QLineEdit e;
    testing_support::ShowActive(&e);
    e.setText(QStringLiteral("3.7629"));
    double v = 0;
    EXPECT_TRUE(ui::ReadNumberField(&e, QStringLiteral("含税单价"), 2, false, &v));
    EXPECT_DOUBLE_EQ(v, 3.7629);
    EXPECT_TRUE(msgs->texts().isEmpty());
    testing_support::RetypeFocused(QStringLiteral("3.762"));
    EXPECT_FALSE(ui::ReadNumberField(&e, QStringLiteral("含税单价"), 2, false, &v));
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("“含税单价”最多只能有2位小数，请重新输入！")});
    EXPECT_EQ(e.selectedText(), QStringLiteral("3.762"));
    // Written text is still no figure when it is none.
    e.setText(QStringLiteral("nan"));
    EXPECT_FALSE(ui::FieldFigure(&e, {2, false, false, true}).has_value());
    e.setText(QStringLiteral("12.5"));
    EXPECT_EQ(ui::FieldFigure(&e, {2, false, false, true}), std::optional<double>(12.5));
}
