// Codes and document numbers: numeric master codes, member numbers, class
// and goods codes, document numbers across prefixes and dates, the clash of
// two operators, the existence probes and the identifier checks.
#include "test_services_fixture.h"

#include "data/datamodule.h"

namespace {

using Codes = ServicesTest;

// Empties the zone table before storing the given codes, in the order given. Rows left by the seed
// or by the previous case would otherwise take part in the maximum, and the empty list could not
// yield the starting code 100001.
void insertZoneCodes(const QStringList& codes) {
    MainDb()->exec(QStringLiteral("delete from jxc_zone"), {});
    for (const QString& c : codes)
        MainDb()->exec(QStringLiteral("insert into jxc_zone (z_sn, z_name) values (?, ?)"), {c, QStringLiteral("z") + c});
}

}  // namespace

// The largest numeric code counts, not the text maximum: "99" no longer
// beats "100001", and non-numeric codes are passed over.
TEST_F(Codes, NextCodeTakesTheNumericMaximum) {
    // Each case lists the stored codes and the code that must follow them. With nothing numeric
    // stored the series starts at 100001, but that start is no lower bound: 000123 gives 124, read
    // as a number and written back without its leading zeros. An empty code is passed over like
    // the ones with letters.
    struct Case {
        QStringList codes;
        const char* next;
    } cases[] = {
        {{}, "100001"},
        {{"100001", "99"}, "100002"},
        {{"100001", "100009", "100010"}, "100011"},
        {{"100001", "ABC", "Z9", ""}, "100002"},
        {{"ABC"}, "100001"},
        {{"000123"}, "124"},
        {{"1000", "1005"}, "1006"},
        {{"99999999999999999999999"}, "100001"},  // too long for a number: passed over
    };
    // The cases share one table, so each one refills it before asking; the joined codes in the
    // failure message tell which case broke.
    for (const Case& c : cases) {
        insertZoneCodes(c.codes);
        EXPECT_EQ(NextCode(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), QString::fromLatin1(c.next))
            << c.codes.join(QLatin1Char(',')).toStdString();
    }
}

// Member numbers follow a narrower rule than NextCode. With 100250 and 1234567 stored the next is
// 100251, so the seven-digit number does not count towards the maximum, and 000123 leads to 100001
// where NextCode would give 124. The step past 999999 is still allowed to grow to seven digits.
TEST_F(Codes, NextMemberNo) {
    struct Case {
        QStringList numbers;
        const char* next;
    } cases[] = {
        {{}, "100001"},
        {{"100250", "1234567"}, "100251"},
        {{"000123"}, "100001"},
        {{"0000", "A12345"}, "100001"},
        {{"999999"}, "1000000"},
    };
    for (const Case& c : cases) {
        // Members of an earlier case must go first, or their numbers would raise the maximum of
        // this one.
        exec(QStringLiteral("delete from jxc_hyxx"));
        for (const QString& n : c.numbers) exec(QStringLiteral("insert into jxc_hyxx (hy_bh) values (?)"), {n});
        EXPECT_EQ(NextMemberNo(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_bh")), QString::fromLatin1(c.next))
            << c.numbers.join(QLatin1Char(',')).toStdString();
    }
}

// Class codes are built from the parent's code and a serial, goods codes from the class code and a
// serial. The first half works up a small class tree step by step, so its statements depend on
// their order; the second half is a table of independent cases.
TEST_F(Codes, GoodsClassAndGoodsCodes) {
    // Seed: root key 1, "默认类别" key 2 with code "1000".
    exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key, gc_sn) values ('c', 2, 3, NULL)"));
    // The call gets only the class key, so the row must already be stored with its parent for the
    // parent's code to be found. The first child of 1000 gets the parent's code followed by 100.
    EXPECT_EQ(NextGoodsClassCode(QStringLiteral("3")), QStringLiteral("1000100"));
    exec(QStringLiteral("update jxc_goodsclass set gc_sn = '1000100' where gc_key = 3"));
    exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key) values ('d', 2, 4)"));
    // The sibling's 1000100 now counts, while the class's own code is still null and does not
    // disturb the result.
    EXPECT_EQ(NextGoodsClassCode(QStringLiteral("4")), QStringLiteral("1000101"));
    exec(QStringLiteral("update jxc_goodsclass set gc_sn = '1000999' where gc_key = 3"));
    // Only the part after the parent's code is counted up: 999 becomes 1000 and is put behind 1000
    // again, giving 10001000. Adding one to the whole code would give 1001000, which no longer
    // begins with the parent's code.
    EXPECT_EQ(NextGoodsClassCode(QStringLiteral("4")), QStringLiteral("10001000"));
    exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key) values ('top', 1, 5)"));
    // Directly below the root there is no parent code in front: the sibling's 1000 is simply
    // followed by 1001.
    EXPECT_EQ(NextGoodsClassCode(QStringLiteral("5")), QStringLiteral("1001"));

    // Goods codes come out eight digits long, so the serial's width depends on the class code:
    // 1001 leaves four digits (10010001), 1000100 leaves one (10001001), and the ten-digit class
    // still yields eight. After 19999999 the count carries into the class part and gives 20000000.
    // For class 1002, a stored code with a letter and one of nine digits are both passed over.
    struct Case {
        const char* cls;
        QStringList goods;
        const char* next;
    } cases[] = {
        {"1001", {}, "10010001"},
        {"1001", {"10010041", "10010007"}, "10010042"},
        {"1000", {}, "10000001"},
        {"1000100", {}, "10001001"},
        {"1000100100", {}, "10001001"},
        {"1999", {"19999999"}, "20000000"},
        {"1002", {"1002000A", "100200001"}, "10020001"},
    };
    for (const Case& c : cases) {
        // The row 00000000 is spared and must not influence the results; every other goods row
        // goes, so that only the case's own codes count.
        exec(QStringLiteral("delete from jxc_goods where g_sn <> '00000000'"));
        for (const QString& g : c.goods) exec(QStringLiteral("insert into jxc_goods (g_sn, g_name) values (?, 'x')"), {g});
        EXPECT_EQ(NextGoodsCode(QString::fromLatin1(c.cls)), QString::fromLatin1(c.next)) << c.cls;
    }
}

// Document numbers across prefixes, dates and the tables scanned always.
TEST_F(Codes, DocumentNumbers) {
    // A number is the prefix, the date as yymmdd and a serial that starts at 10001. The first
    // three fields name what is asked for, while rows may lie in other tables to show which of
    // them count: XS also looks into jxc_posxssp and jxc_lsxssptemp, XT into jxc_posthsp but not
    // jxc_posxssp, and SK into jxc_ysyfk_dj. When several tables hold numbers the highest serial
    // wins, as with 10020 against 10005, which gives 10021. In jxc_jhd, CT numbers do not push the
    // CJ series on.
    struct Case {
        const char* table;
        const char* column;
        const char* prefix;
        const char* date;
        QVector<QPair<QString, QString>> rows;  // (table, number) stored first
        const char* next;
    } cases[] = {
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {}, "XS25030510001"},
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_lsxsd", "XS25030510003"}}, "XS25030510004"},
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_posxssp", "XS25030510007"}}, "XS25030510008"},
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_lsxssptemp", "XS25030510020"}, {"jxc_lsxsd", "XS25030510005"}},
         "XS25030510021"},
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_lsxsd", "XS25030401234"}}, "XS25030510001"},  // other day
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_lsxsd", "XS25030501234"}}, "XS25030510001"},  // serial < 10000
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-05", {{"jxc_lsxsd", "XS250305123"}}, "XS25030510001"},    // short number
        {"jxc_lsxsd", "gl_djh", "XS", "2025-03-06", {{"jxc_lsxsd", "XS25030510009"}}, "XS25030610001"},
        {"jxc_xsthd", "gl_djh", "XT", "2025-03-05", {{"jxc_posthsp", "XT25030510002"}}, "XT25030510003"},
        {"jxc_xsthd", "gl_djh", "XT", "2025-03-05", {{"jxc_posxssp", "XT25030510009"}}, "XT25030510001"},
        {"jxc_jhd", "j_sn", "CJ", "2024-12-31", {{"jxc_jhd", "CJ24123110042"}, {"jxc_jhd", "CT24123110077"}},
         "CJ24123110043"},
        {"jxc_ysyfk", "gl_djh", "SK", "2025-03-05", {{"jxc_ysyfk_dj", "SK25030510010"}}, "SK25030510011"},
        {"jxc_ysyfk", "gl_djh", "YS", "2025-03-05", {{"jxc_ysyfk", "YS25030510004"}, {"jxc_ysyfk_dj", "YS25030510002"}},
         "YS25030510005"},
        {"jxc_crk", "gl_djh", "CK", "2025-03-05", {{"jxc_ckd", "CK25030510005"}}, "CK25030510001"},  // separate tables
    };
    // Together with jxc_jhd, cleared separately below, these are the tables the cases write to. A
    // case that stores rows in a further table needs it cleared here too, or its numbers leak into
    // the cases after it.
    const QStringList all{"jxc_lsxsd", "jxc_posxssp", "jxc_lsxssptemp", "jxc_xsthd", "jxc_posthsp", "jxc_ysyfk",
                          "jxc_ysyfk_dj", "jxc_ckd"};
    for (const Case& c : cases) {
        for (const QString& t : all) exec(QStringLiteral("delete from ") + t);
        exec(QStringLiteral("delete from jxc_jhd"));
        for (const auto& r : c.rows) {
            // The receipts table keeps its number in j_sn, the other tables used here in gl_djh.
            const QString col = r.first == QLatin1String("jxc_jhd") ? QStringLiteral("j_sn") : QStringLiteral("gl_djh");
            exec(QStringLiteral("insert into %1 (%2) values (?)").arg(r.first, col), {r.second});
        }
        EXPECT_EQ(NextDocNoForDate(QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                   QString::fromLatin1(c.prefix), QString::fromLatin1(c.date)),
                  QString::fromLatin1(c.next))
            << c.prefix << " " << c.date << " " << c.next;
    }
    // Today comes from the clock.
    exec(QStringLiteral("delete from jxc_lsxsd"));
    // The expected 250305 holds only while the date the services take as today is 2025-03-05, so
    // this check relies on the fixture's clock.
    EXPECT_EQ(NextDocNo(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS")),
              QStringLiteral("XS25030510001"));
    // A date that cannot be read must raise an error instead of producing a number with a wrong or
    // empty date part.
    EXPECT_THROW(NextDocNoForDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                                  QStringLiteral("not a date")),
                 db::Error);
    // The percent sign is a wildcard in an SQL LIKE pattern, so a prefix containing it is refused,
    // not searched for.
    EXPECT_THROW(NextDocNo(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("X%")), db::Error);
}

// The question is whether anyone but the current operator holds the number, so the rows are built
// up in turn: none, my own, mine beside another's, another's alone, and finally a row in a
// terminal table only.
TEST_F(Codes, IsDocNoUsedByOther) {
    const QString no = QStringLiteral("XS25030510001");
    const QString t = QStringLiteral("jxc_lsxssp"), c = QStringLiteral("gl_djh");
    EXPECT_FALSE(IsDocNoUsedByOther(t, c, no));
    exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name) values (?, 'admin')"), {no});
    EXPECT_FALSE(IsDocNoUsedByOther(t, c, no));  // only my own rows
    exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name) values (?, 'op2')"), {no});
    // My own row beside it does not hide the other operator's row.
    EXPECT_TRUE(IsDocNoUsedByOther(t, c, no));
    exec(QStringLiteral("delete from jxc_lsxssp"));
    exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name) values (?, 'op2')"), {no});
    EXPECT_TRUE(IsDocNoUsedByOther(t, c, no));
    // Held by the terminal only.
    exec(QStringLiteral("delete from jxc_lsxssp"));
    exec(QStringLiteral("insert into jxc_posxssp (gl_djh) values (?)"), {no});
    // The terminal row is stored without an operator name and still counts as somebody else's.
    EXPECT_TRUE(IsDocNoUsedByOther(t, c, no));
    exec(QStringLiteral("insert into jxc_posthsp (gl_djh) values ('XT25030510001')"));
    // For customer return lines the matching terminal table is jxc_posthsp, as jxc_posxssp is for
    // sale lines.
    EXPECT_TRUE(IsDocNoUsedByOther(QStringLiteral("jxc_xsthsp"), c, QStringLiteral("XT25030510001")));
    // The terminal rows stored above are still there, but they carry other numbers and so do not
    // make this one used.
    EXPECT_FALSE(IsDocNoUsedByOther(QStringLiteral("jxc_thsp"), c, QStringLiteral("CT25030510001")));
}

namespace {

// Header and lines of a sale: (operator, status, date, line count).
void addSale(const QString& no, const QString& op, int status, const QString& date, int lines) {
    MainDb()->exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name, ls_status, ls_xsrq, ls_note) values (?, ?, ?, ?, ?)"),
                   {no, op, status, date, op + QStringLiteral(" note")});
    // A count of 0 stores a header without lines, which the conflict tests use for duplicate
    // headers. Lines are tied to their header only by number and operator name, so two headers of
    // one operator under one number share the same lines.
    for (int i = 0; i < lines; ++i)
        MainDb()->exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn) values (?, ?, ?)"),
                       {no, op, QStringLiteral("g%1").arg(i)});
}

// Ordered by id, so the first entry is the header the operator saved first; the test with the
// audited document relies on that.
QStringList headerNumbers(const QString& op) {
    QStringList out;
    for (const db::Row& r : MainDb()
                                ->select(QStringLiteral("select gl_djh from jxc_lsxsd where a_name = ? order by id"), {op})
                                .rows)
        out << r.value(0).toString();
    return out;
}

// Distinct numbers only: a single entry means that all lines of the operator carry the same
// number, however many there are.
QStringList lineNumbers(const QString& op) {
    QStringList out;
    for (const db::Row& r : MainDb()
                                ->select(QStringLiteral("select distinct gl_djh from jxc_lsxssp where a_name = ?"), {op})
                                .rows)
        out << r.value(0).toString();
    return out;
}

}  // namespace

// Two operators saved the same number: the first by name keeps it, the
// other moves with its lines to a new number of its own date.
TEST_F(Codes, ConflictTwoUnauditedOperators) {
    const QString no = QStringLiteral("XS25030510001");
    addSale(no, QStringLiteral("wang"), 0, QStringLiteral("2025-03-04 10:00:00"), 2);
    addSale(no, QStringLiteral("li"), 0, QStringLiteral("2025-03-05"), 3);
    CurrentOperatorName = QStringLiteral("wang");
    // wang's sale was stored first, yet li keeps the number because the name sorts first. With
    // wang as the current operator, the call returns the number wang's document has moved to.
    EXPECT_EQ(ResolveDocNoConflict(no, QStringLiteral("XS")), QStringLiteral("XS25030410001"));
    EXPECT_EQ(headerNumbers(QStringLiteral("li")), QStringList{no});
    EXPECT_EQ(lineNumbers(QStringLiteral("li")), QStringList{no});
    // wang's sale is dated 2025-03-04: renumbered for that date, lines with it.
    EXPECT_EQ(headerNumbers(QStringLiteral("wang")), QStringList{QStringLiteral("XS25030410001")});
    EXPECT_EQ(lineNumbers(QStringLiteral("wang")), QStringList{QStringLiteral("XS25030410001")});
    // The two lines of wang and the three of li are all still there: renumbering neither drops nor
    // copies a line.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_lsxssp")), QStringLiteral("5"));
}

// An audited document holds the number: every unaudited document with it
// is renumbered, including a duplicate of the audited one's operator, and
// nothing is deleted.
TEST_F(Codes, ConflictWithAuditedDocumentDeletesNothing) {
    const QString no = QStringLiteral("XS25030510001");
    // zhao sorts last of the three names, so keeping the number here shows that being audited
    // outweighs the order of names.
    addSale(no, QStringLiteral("zhao"), 1, QStringLiteral("2025-03-05"), 1);
    addSale(no, QStringLiteral("li"), 0, QStringLiteral("2025-03-05"), 2);
    addSale(no, QStringLiteral("wang"), 0, QStringLiteral("2025-03-05"), 2);
    addSale(no, QStringLiteral("wang"), 0, QStringLiteral("2025-03-05"), 0);  // wang's second header
    addSale(no, QStringLiteral("zhao"), 0, QStringLiteral("2025-03-05"), 0);  // zhao's unaudited duplicate
    ResolveDocNoConflict(no, QStringLiteral("XS"));

    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_lsxsd")), QStringLiteral("5"));
    // Exactly one header may keep the number, and the status read next proves it is the audited
    // one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh = ?"), {no}), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh = ?"), {no}), QStringLiteral("1"));
    // Every number distinct.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct gl_djh) from jxc_lsxsd")), QStringLiteral("5"));
    // Each other operator's lines moved with its first header.
    for (const char* op : {"li", "wang"}) {
        // wang has two headers but one set of lines. The lines must follow the header saved first,
        // and the second header ends up with a number of its own and no lines.
        const QStringList h = headerNumbers(QString::fromLatin1(op));
        const QStringList l = lineNumbers(QString::fromLatin1(op));
        ASSERT_EQ(l.size(), 1) << op;
        EXPECT_EQ(l.front(), h.front()) << op;
        EXPECT_NE(l.front(), no) << op;
    }
    // zhao's unaudited duplicate moves away alone: the line belongs to the audited document and
    // stays under the old number.
    EXPECT_EQ(lineNumbers(QStringLiteral("zhao")), QStringList{no});
    // A single header: nothing to do.
    const QString before = scalar(QStringLiteral("select group_concat(gl_djh) from jxc_lsxsd"));
    // Once only one header holds the number, a second run must leave every number as it is.
    ResolveDocNoConflict(no, QStringLiteral("XS"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(gl_djh) from jxc_lsxsd")), before);
}

// The same rule on the purchase tables, where number, status and date have other column names.
// Operator b is stored first so that insertion order cannot explain why a keeps the number; b
// takes 10002, the next serial after the one a still holds.
TEST_F(Codes, ConflictOfPurchaseReceipts) {
    const QString no = QStringLiteral("CJ25030510001");
    for (const char* op : {"b", "a"}) {
        exec(QStringLiteral("insert into jxc_jhd (j_sn, a_name, j_status, j_jhrq) values (?, ?, 0, '2025-03-05')"),
             {no, QString::fromLatin1(op)});
        exec(QStringLiteral("insert into jxc_jhsp (j_sn, a_name) values (?, ?)"), {no, QString::fromLatin1(op)});
    }
    ResolveDocNoConflict(no, QStringLiteral("CJ"));
    EXPECT_EQ(scalar(QStringLiteral("select j_sn from jxc_jhd where a_name = 'a'")), no);
    EXPECT_EQ(scalar(QStringLiteral("select j_sn from jxc_jhd where a_name = 'b'")), QStringLiteral("CJ25030510002"));
    EXPECT_EQ(scalar(QStringLiteral("select j_sn from jxc_jhsp where a_name = 'b'")), QStringLiteral("CJ25030510002"));
}

TEST_F(Codes, ProbesBindValuesAndCheckNames) {
    exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G1', '100001', 5)"));
    exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G2', '100001', NULL)"));
    // Both conditions have to hold for the same row: warehouse 100001 and goods G1.
    const SqlWhere g1{{QStringLiteral("ck_sn"), QStringLiteral("="), QStringLiteral("100001")},
                      {QStringLiteral("g_sn"), QStringLiteral("="), QStringLiteral("G1")}};
    EXPECT_TRUE(RecordExists(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"), g1));
    EXPECT_FALSE(RecordExists(QStringLiteral("jxc_kcsp"), QStringLiteral("kc_sl"),
                              {{QStringLiteral("g_sn"), QStringLiteral("="), QStringLiteral("G2")}}));  // null value
    // A value that looks like SQL is only a value.
    EXPECT_FALSE(RecordExists(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"),
                              {{QStringLiteral("g_sn"), QStringLiteral("="), QStringLiteral("x' or '1'='1")}}));
    EXPECT_TRUE(ValueExists(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"), QStringLiteral("G2")));
    EXPECT_FALSE(ValueExists(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"), QStringLiteral("G3")));
    const QString id = FindFirstId(QStringLiteral("jxc_kcsp"), QStringLiteral("ck_sn"), QStringLiteral("100001"));
    // Both stored rows match this warehouse, and the one with the lowest id is wanted.
    EXPECT_EQ(id, scalar(QStringLiteral("select min(id) from jxc_kcsp where ck_sn = '100001'")));
    // Nothing found gives an empty string and no error.
    EXPECT_EQ(FindFirstId(QStringLiteral("jxc_kcsp"), QStringLiteral("ck_sn"), QStringLiteral("none")), QString());

    // Names that are not tables or columns never reach a statement.
    for (const char* bad : {"jxc_kcsp; drop table jxc_goods", "jxc_nosuch", "", "jxc_kcsp --"})
        EXPECT_THROW(ValueExists(QString::fromLatin1(bad), QStringLiteral("g_sn"), 1), db::Error) << bad;
    // Column names become part of the statement text and cannot be bound like values, so they are
    // checked before use; the first of these would otherwise turn the condition into one that
    // holds for every row.
    for (const char* bad : {"g_sn=g_sn or 1", "nosuch", "g_sn)"})
        EXPECT_THROW(ValueExists(QStringLiteral("jxc_kcsp"), QString::fromLatin1(bad), 1), db::Error) << bad;
    // The comparison operator of a condition is statement text as well and is held to the same
    // check.
    EXPECT_THROW(RecordExists(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"),
                              {{QStringLiteral("g_sn"), QStringLiteral("= 1 or 1 ="), 1}}),
                 db::Error);
    EXPECT_THROW(NextCode(QStringLiteral("jxc_zone"), QStringLiteral("z_sn) from jxc_admin --")), db::Error);
    // The goods table must still exist and hold rows after the refused names above, one of which
    // contains a drop of it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_goods")).toInt() > 0, true);
}

// An empty name and a name already present add no row. A new name gets the next zone code, so
// 100004 depends on the codes in the seed, and z_jm receives the pinyin initials of the name, HB
// for 华北.
TEST_F(Codes, EnsureZone) {
    const QString n0 = scalar(QStringLiteral("select count(*) from jxc_zone"));
    EnsureZone(QString());
    EnsureZone(QStringLiteral("省会地区"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_zone")), n0);
    EnsureZone(QStringLiteral("华北"));
    EXPECT_EQ(scalar(QStringLiteral("select z_sn from jxc_zone where z_name = '华北'")), QStringLiteral("100004"));
    EXPECT_EQ(scalar(QStringLiteral("select z_jm from jxc_zone where z_name = '华北'")), QStringLiteral("HB"));
}
