// Display formats, amounts in Chinese capitals, the weekday and the print
// scratch rows (the formats put on editors and columns:
// tests/forms/test_applyformats.cpp).
#include "test_services_fixture.h"

#include "services/core/entryowner.h"

namespace {

using Formats = ServicesTest;

}  // namespace

// Amounts go in as text, so the way a number is written counts: ".05" reads 伍分 but "0.05" reads
// 零伍分. A run of zeros inside the number shrinks to one 零, as in 10005, and 万 is dropped when its
// whole group is zero, as in 100000000. Text that is no plain decimal number gives an empty
// string, while empty input counts as zero.
TEST(ChineseCapitals, Amounts) {
    struct Case {
        const char* amount;
        const char16_t* text;
    } cases[] = {
        {"1234.56", u"壹仟贰佰叁拾肆元伍角陆分"},
        {"5", u"伍元整"},
        {"100.00", u"壹佰元整"},
        {"10.05", u"壹拾元零伍分"},
        {"10005", u"壹万零伍元整"},
        {"100010", u"壹拾万零壹拾元整"},
        {"100000000", u"壹亿元整"},
        {"110000000", u"壹亿壹仟万元整"},
        {"10000500", u"壹仟万零伍佰元整"},
        {".50", u"伍角"},
        {".05", u"伍分"},
        {".29", u"贰角玖分"},
        {"0.05", u"零伍分"},  // fen only, four characters
        {"0", u"零元整"},
        {".00", u"零元整"},
        {"0.00", u"零元整"},
        {"", u"零元整"},
        {"-0", u"零元整"},     // zero has no sign
        {"-12.5", u"负壹拾贰元伍角"},
        {"-1234.56", u"负壹仟贰佰叁拾肆元伍角陆分"},
        {"12a", u""},
        {"1.2.3", u""},
        {"1e5", u""},
        {"12.345", u"壹拾贰元叁角肆分"},  // further digits cut off
        {"1000000000000", u"壹万亿元整"},
        {"123456789012.34", u"壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {"2000001", u"贰佰万零壹元整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyToChineseUpper(QString::fromLatin1(c.amount)), QString::fromUtf16(c.text)) << c.amount;
    EXPECT_EQ(ChineseDigit(QStringLiteral("7")), QStringLiteral("柒"));
    EXPECT_EQ(ChineseDigit(QStringLiteral(".")), QString());
    // Positions count from the fen as 1, so 1000000000000 with its two decimals has its leading
    // digit at 15, the 万亿 place. Position 30 still has a unit; 31 gives an empty string.
    EXPECT_EQ(ChineseMoneyUnit(15), QStringLiteral("万亿"));
    EXPECT_EQ(ChineseMoneyUnit(30), QStringLiteral("仟"));
    EXPECT_EQ(ChineseMoneyUnit(31), QString());
}

// A pattern holds a positive and a negative section split by a semicolon. A decimal count out of
// range gives an empty pattern instead of a fallback.
TEST(DisplayFormats, Patterns) {
    EXPECT_EQ(PriceDisplayFormat(2, QStringLiteral("￥")), QStringLiteral("￥,0.00;-￥,0.00"));
    EXPECT_EQ(PriceDisplayFormat(0, QString()), QStringLiteral("#,0;-#,0"));
    EXPECT_EQ(PriceDisplayFormat(7, QString()), QString());
    EXPECT_EQ(AmountFooterFormat(0), QStringLiteral("#,0;-#,0"));
    EXPECT_EQ(AmountFooterFormat(6), QStringLiteral("#,0.000000;-#,0.000000"));
    EXPECT_EQ(QtyDisplayFormat(0), QStringLiteral("#;-#"));
    // Quantities have no thousands separator, and the negative section has no zero before the
    // point, so -0.5 shows as "-.500" in the cases below.
    EXPECT_EQ(QtyDisplayFormat(3), QStringLiteral("#0.000;-#.000"));
    EXPECT_EQ(QtyDisplayFormat(-1), QString());

    // 2.005 is stored as a double slightly below that value, yet must show as 2.01, so plain
    // binary rounding would fail here. -0.001 rounds to zero and must then lose its sign.
    struct Case {
        const char16_t* pattern;
        double value;
        const char16_t* text;
    } cases[] = {
        {u"￥,0.00;-￥,0.00", 1234.5, u"￥1,234.50"},
        {u"￥,0.00;-￥,0.00", -1234.5, u"-￥1,234.50"},
        {u"#,0.00;-#,0.00", 0, u"0.00"},
        {u"#,0;-#,0", 1234567.6, u"1,234,568"},
        {u"#0.000;-#.000", 12.5, u"12.500"},
        {u"#0.000;-#.000", -0.5, u"-.500"},
        {u"#;-#", 12, u"12"},
        {u"#0.00;-#.00", 2.005, u"2.01"},
        {u"#,0.00;-#,0.00", -0.001, u"0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf16(c.pattern), c.value), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.pattern).toStdString() << " " << c.value;
}

TEST_F(Formats, HooksWeekdayAndScratch) {
    EXPECT_EQ(CheckAuditAllowed(QStringLiteral("XS1"), QStringLiteral("2025-03-05")), QStringLiteral("ok"));
    // Starts empty, so the "ok" below can only come from the call.
    QString out;
    CheckUnauditAllowed(QStringLiteral("XS1"), out);
    EXPECT_EQ(out, QStringLiteral("ok"));

    os::Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(8, 0)));  // a Sunday
    // The trailing space is part of the returned text.
    EXPECT_EQ(GetWeekdayName(), QStringLiteral("星期日 "));
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    EXPECT_EQ(GetWeekdayName(), QStringLiteral("星期三 "));

    // Each table gets one row of the logged-in admin and one of another operator, both without a
    // ts_kind.
    for (const char* t : {"jxc_tempspxf", "jxc_tempspxf2"}) {
        exec(QStringLiteral("insert into %1 (g_sn, a_name) values ('G1', 'admin')").arg(QString::fromLatin1(t)));
        exec(QStringLiteral("insert into %1 (g_sn, a_name) values ('G2', 'op2')").arg(QString::fromLatin1(t)));
    }
    // A feature's rows under its own key are that feature's to clear.
    exec(QStringLiteral("insert into jxc_tempspxf (g_sn, a_name, ts_kind) values ('G3', 'admin', ?)"),
         {ScratchKey(ScratchKind::Quotes)});
    ClearPrintScratch();
    // G1 is gone, G2 stays as another operator's row and G3 because of its key. The inner select
    // sorts so that the joined text has a fixed order.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(g_sn) from (select g_sn from jxc_tempspxf order by g_sn)")),
              QStringLiteral("G2,G3"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(a_name) from jxc_tempspxf2")), QStringLiteral("op2"));
}
