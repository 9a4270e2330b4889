// Quick-search codes: the initials table, the per-character lookup and the
// code of a whole text.
#include "data/pycomm.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString fromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

// Cells the rest of the system relies on: the full cell (firstOnly cleared)
// and the one-letter code.
struct CellCase {
    char32_t cp;
    const char* cell;
    const char* code;
};

const CellCase kCells[] = {
    {0x4E00, "y", "Y"},    // 一, first cell
    {0x4E2D, "z", "Z"},    // 中
    {0x56FD, "g", "G"},    // 国
    {0x836F, "y", "Y"},    // 药
    {0x5E97, "d", "D"},    // 店
    {0x884C, "xh", "X"},   // 行: never "XH"
    {0x957F, "cz", "C"},   // 长: cháng first
    {0x91CD, "zc", "Z"},   // 重
    {0x4F1A, "hk", "H"},   // 会
    {0x5355, "dcs", "D"},  // 单: three letters
    {0x9FA5, "y", "Y"},    // 龥, last cell
};

TEST(PinyinTable, TellingCells) {
    for (const auto& c : kCells) {
        const QString ch = fromCodePoint(c.cp);
        SCOPED_TRACE(QString("U+%1 %2").arg(uint(c.cp), 4, 16).arg(ch).toStdString());
        EXPECT_EQ(CharToPinyin(ch, false), QString::fromUtf8(c.cell));
        EXPECT_EQ(CharToPinyin(ch, true), QString::fromUtf8(c.cell).left(1));
        EXPECT_EQ(PinyinTableLookup(int(c.cp) * 3 - 59903, false), QString::fromUtf8(c.cell));
        EXPECT_EQ(TextToPinyinInitials(ch), QString::fromUtf8(c.code));
    }
}

// Every cell: one to three letters of a..z less i, u, v, no gap, and the code
// of the character is its first letter upper-cased.
TEST(PinyinTable, EveryCellIsWellFormed) {
    const QString allowed = "abcdefghjklmnopqrstwxyz";
    int withTwo = 0, withThree = 0;
    for (char32_t cp = 0x4E00; cp <= 0x9FA5; ++cp) {
        const QString ch = fromCodePoint(cp);
        const QString cell = CharToPinyin(ch, false);
        ASSERT_GE(cell.size(), 1) << uint(cp);
        ASSERT_LE(cell.size(), 3) << uint(cp);
        for (QChar l : cell)
            ASSERT_TRUE(allowed.contains(l)) << uint(cp) << " " << cell.toStdString();
        ASSERT_EQ(cell.size(), QSet<QChar>(cell.begin(), cell.end()).size()) << uint(cp);
        ASSERT_EQ(CharToPinyin(ch, true), cell.left(1)) << uint(cp);
        ASSERT_EQ(TextToPinyinInitials(ch), cell.left(1).toUpper()) << uint(cp);
        withTwo += cell.size() >= 2;
        withThree += cell.size() == 3;
    }
    // Most characters have a single initial; a few hundred have two.
    EXPECT_GT(withTwo, 300);
    EXPECT_LT(withTwo, 2000);
    EXPECT_GT(withThree, 0);
}

struct TextCase {
    const char* name;
    QString text;
    QString code;
};

TEST(PinyinTable, TextToPinyinInitials) {
    const QChar hi(0xD842), lo(0xDFB7);  // U+20BB7 as a surrogate pair
    const TextCase cases[] = {
        {"empty", QString(), QString()},
        {"names", u"中国医药"_qs, u"ZGYY"_qs},
        {"goods name", u"阿莫西林胶囊"_qs, u"AMXLJN"_qs},
        {"ascii kept, letters upper-cased", u"Abc 中国-1"_qs, u"ABC ZG-1"_qs},
        {"ascii punctuation", u"x(维C)+y"_qs, u"X(WC)+Y"_qs},
        {"first letter only", u"行"_qs, u"X"_qs},
        {"ling zero passes", u"〇"_qs, u"〇"_qs},
        {"full-width letter not upper-cased", u"ａ中"_qs, u"ａZ"_qs},
        {"full-width punctuation", u"中，国"_qs, u"Z，G"_qs},
        {"non-ascii latin letter", u"é药"_qs, u"éY"_qs},
        {"extension A passes", u"\u3400\u4DB5"_qs, u"\u3400\u4DB5"_qs},
        {"last cell", u"龥"_qs, u"Y"_qs},
        {"just past the table", u"\u9FA6"_qs, u"\u9FA6"_qs},
        {"just before the table", u"\u4DFF一"_qs, u"\u4DFFY"_qs},
        {"surrogate pair passes", QString("a") + hi + lo + u"中"_qs, QString("A") + hi + lo + u"Z"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = TextToPinyinInitials(c.text);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(code.size(), c.text.size());
    }
}

TEST(PinyinTable, CharToPinyinEdges) {
    EXPECT_EQ(CharToPinyin(QString(), false), QString());
    EXPECT_EQ(CharToPinyin(QString(), true), QString());
    // Outside the table the whole text comes back as given, case included.
    EXPECT_EQ(CharToPinyin(u"a"_qs, true), u"a"_qs);
    EXPECT_EQ(CharToPinyin(u"Ab"_qs, false), u"Ab"_qs);
    EXPECT_EQ(CharToPinyin(u"ａ"_qs, true), u"ａ"_qs);
    EXPECT_EQ(CharToPinyin(u"\u9FA6"_qs, false), u"\u9FA6"_qs);
    // Only the first character of a longer text is looked up.
    EXPECT_EQ(CharToPinyin(u"单中"_qs, false), u"dcs"_qs);
    EXPECT_EQ(CharToPinyin(u"中单"_qs, false), u"z"_qs);
}

TEST(PinyinTable, LookupByIndex) {
    const int last = 0x9FA5 * 3 - 59903;
    EXPECT_EQ(last, 62704);
    EXPECT_EQ(PinyinTableLookup(1, true), u"y"_qs);
    EXPECT_EQ(PinyinTableLookup(last, false), u"y"_qs);
    // Outside the table: nothing, never a read past its ends.
    for (int index : {0, -1, 62707, 1 << 30})
        EXPECT_EQ(PinyinTableLookup(index, false), QString()) << index;
    // Inside 单's cell the following letters of the same cell only.
    const int dan = 0x5355 * 3 - 59903;
    EXPECT_EQ(PinyinTableLookup(dan + 1, false), u"cs"_qs);
    EXPECT_EQ(PinyinTableLookup(dan + 2, false), u"s"_qs);
    EXPECT_EQ(PinyinTableLookup(dan + 2, true), u"s"_qs);
}

}  // namespace
