// Number and date patterns of grid cells and footers.
#include "platform/format/gridformat.h"
#include "platform/format/rounding.h"
#include "platform/report/report.h"
#include "support/halves.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts.
#include "support/printto.h"

using namespace ui;

TEST(GridFormat, NumberPatterns) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // A comma groups the digits by thousands wherever it stands before the point, so "￥,0.00" and
    // "#,##0.00" group alike. "#" drops a digit that is not needed: -0.5 under "-#.000" loses its
    // leading zero, and 0 under "#" leaves an empty text. Rounding comes before grouping, which is
    // why 999.999 becomes "1,000.00".
    const Case cases[] = {
        // price with a currency symbol, amounts, quantities
        {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
        {"￥,0.00;-￥,0.00", -1234.5, "-￥1,234.50"},
        {"#,0;-#,0", 1234567, "1,234,567"},
        {"#,0;-#,0", -5, "-5"},
        {"#,0;-#,0", 0, "0"},
        {"#,0.00;-#,0.00", 0, "0.00"},
        {"#,0.00;-#,0.00", 999.999, "1,000.00"},
        {"#0.000;-#.000", 12.5, "12.500"},
        {"#0.000;-#.000", -0.5, "-.500"},
        {"#0.000;-#.000", -12.25, "-12.250"},
        {"#;-#", 0, ""},
        {"#;-#", 7, "7"},
        {"#;-#", -7, "-7"},
        // rounding half away from zero at 15 digits (and the table of halves below)
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"0.00", -0.001, "0.00"},  // rounds to zero: no sign
        // optional digits, padding, literals, sections
        {"0.##", 2.5, "2.5"},
        {"0.##", 2, "2"},
        {"000", 7, "007"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"记录数：0", 12, "记录数：12"},
        {"合计：#,0.00", 5000, "合计：5,000.00"},
        {"0.00%", 12.5, "12.50%"},
        {"0.00;(0.00);零", -3, "(3.00)"},
        {"0.00;(0.00);零", 0, "零"},
        {"\"#\"0", 5, "#5"},
        {"", 2.5, "2.5"},
        {"", 3.0, "3"},
        {"0.00", 12345678901234.5, "12345678901234.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

// Grids and reports show a value on a half alike, whichever of their
// formats shows it.
TEST(GridFormat, GridsAndReportsShowHalvesAlike) {
    // One text serves patterns with and without grouping, so a table value must stay below 1000 in
    // size: 1234.5 would need "1,234.50" for one and "1234.50" for the other.
    for (const Half& h : kHalves) {
        const QString shown = QString::fromLatin1(h.shown);
        // Seventeen significant digits carry a double through text unchanged. For a value such as
        // 1.005 that text is "1.0049999999999999", which must still be rounded as a half.
        const QString text = QString::number(h.value, 'g', 17);
        EXPECT_EQ(formatFloat("0.00", h.value), shown) << h.value;
        EXPECT_EQ(displayText(QVariant(h.value), "#,0.00;-#,0.00"), shown) << h.value;
        EXPECT_EQ(displayText(QVariant(text), "0.00"), shown) << h.value << " as text";
        EXPECT_EQ(report::formatValue(text, "%2.2f"), shown) << h.value << " in a report";
        EXPECT_EQ(report::formatValue(text, "#,##0.00"), shown) << h.value << " in a report";
        EXPECT_EQ(numbers::shownFixed(h.value, 2, true), shown) << h.value;
        EXPECT_DOUBLE_EQ(numbers::roundShown(h.value, 2), shown.toDouble()) << h.value;
    }
}

TEST(GridFormat, DatePatternsAndCellValues) {
    const QDateTime at(QDate(2024, 5, 1), QTime(13, 5, 9));
    EXPECT_EQ(formatDateTime("yyyy-mm-dd", at), "2024-05-01");
    EXPECT_EQ(formatDateTime("yyyy-mm-dd hh:nn:ss", at), "2024-05-01 13:05:09");
    EXPECT_EQ(formatDateTime("hh:mm", at), "13:05");  // minutes after an hour
    // A single m or d is written without padding, a double one with a leading zero: month 5 is "5"
    // here and "05" above.
    EXPECT_EQ(formatDateTime("yy/m/d", at), "24/5/1");
    EXPECT_EQ(formatDateTime("yyyy\"年\"m\"月\"d\"日\"", at), QString::fromUtf8("2024年5月1日"));

    EXPECT_TRUE(isDateTimePattern("yyyy-mm-dd"));
    EXPECT_FALSE(isDateTimePattern("#,0.00"));
    EXPECT_FALSE(isDateTimePattern(""));

    // Text dates from the database are formatted; other text stays as it is.
    EXPECT_EQ(displayText(QString("2024-05-01"), "yyyy.mm.dd"), "2024.05.01");
    EXPECT_EQ(displayText(QString("2024-05-01 08:30:00"), "hh:nn"), "08:30");
    EXPECT_EQ(displayText(QString("0000-00"), "yyyy-mm-dd"), "0000-00");
    EXPECT_EQ(displayText(QString("12.5"), "0.00"), "12.50");  // numeric text
    EXPECT_EQ(displayText(QString("abc"), "0.00"), "abc");
    EXPECT_EQ(displayText(QVariant(), "0.00"), "");
    EXPECT_EQ(displayText(QVariant(4.0), ""), "4");
    // The sum is 0.30000000000000004 as a double; an empty pattern leaves out that binary noise.
    EXPECT_EQ(displayText(QVariant(0.1 + 0.2), ""), "0.3");
}

TEST(GridFormat, WorkbookNumberFormats) {
    EXPECT_EQ(excelNumberFormat("#,0.00;-#,0.00"), "#,##0.00");
    // The second section is dropped here, since a workbook puts the minus sign itself. So -0.5
    // reads "-0.500" there, though the grid shows "-.500".
    EXPECT_EQ(excelNumberFormat("#0.000;-#.000"), "0.000");
    EXPECT_EQ(excelNumberFormat("0.##"), "0.##");
    EXPECT_EQ(excelNumberFormat("#;-#"), "#");
    EXPECT_EQ(excelNumberFormat("￥,0.00;-￥,0.00"), QString::fromUtf8("\"￥\"#,##0.00"));
    EXPECT_EQ(excelNumberFormat("0.00%"), "0.00\"%\"");  // no scaling by 100
    EXPECT_EQ(excelNumberFormat("yyyy-mm-dd"), "");
    EXPECT_TRUE(isPlainNumberPattern("#,0.00;-#,0.00"));
    EXPECT_FALSE(isPlainNumberPattern("记录数：0"));
}
