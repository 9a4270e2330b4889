// The compliance books kept by hand, without windows: the displayed-stock
// check's category counts worked by hand over a small warehouse, the check
// records with their lines and the picker's staging, the climate readings,
// the roster and the training plans and records.
#include "test_services_fixture.h"

#include "services/core/entryowner.h"
#include "services/gsp/checkbooks.h"
#include "services/gsp/climate.h"
#include "services/gsp/roster.h"
#include "services/gsp/training.h"

#include <gtest/gtest.h>

namespace {

using testing_support::addGoods;
using testing_support::addWarehouse;
using testing_support::countRows;
using testing_support::rows;

// Runs the compliance services against the fixture's database and reads the results back with SQL,
// so both the returned outcome and the stored rows are checked. Stock batches and rows with broken
// references go in by direct inserts; records, readings, employees and plans mostly go through the
// services' own save functions. Picking works in two steps: choices are staged under the current
// operator's name, then a save turns them into rows and empties that operator's staging. Many
// expectations depend on the globals for operator and role, so tests that switch them set them
// back before the steps that need the usual operator.
const QString kBookW1 = QStringLiteral("100001");
const QString kBookW2 = QStringLiteral("100002");
const QString kBookChecker = QStringLiteral("100001");

QString bookText(const char* s) { return QString::fromUtf8(s); }

class GspBooksTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The second warehouse names only code 100009 in ck_asn. The scoping test relies on this:
        // a bound operator must not get this warehouse's records.
        addWarehouse(kBookW2, bookText("二号仓库"), {{"ck_asn", "100009,"}});
    }
    // Writes a stock row directly, without posting a document, so a test can hold what a normal
    // movement might not leave behind, such as a negative quantity or goods missing from the
    // register. The lot and the made date have defaults because many cases turn on quantity and
    // expiry alone.
    static void batch(const QString& goods, const QString& wh, double qty, const QString& expiry,
                      const QString& lot = QStringLiteral("L1"), const QString& made = QStringLiteral("2024-01-01")) {
        exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq, t_scrq, t_jhrq) values (?,?,?,?,?,?,'2024-01-01')",
             {goods, wh, qty, lot, expiry, made});
    }
    // Runs a list statement and keeps the named columns in the order asked for. Columns are found
    // by name, so a statement may reorder or add columns without upsetting the expectations; row
    // order is kept and is part of what the callers compare.
    static QVector<QVariantList> listed(const gsp::Statement& s, const QStringList& fields) {
        QVector<QVariantList> out;
        const db::ResultSet rs = rows(s.sql, s.params);
        for (const db::Row& r : rs.rows) {
            QVariantList v;
            for (const QString& f : fields) v << r.value(rs.fields.indexOf(f));
            out << v;
        }
        return out;
    }
    // Id 0 asks for a new record, and the new id comes back through the pointer. The check is an
    // EXPECT because gtest's ASSERT macros can only be used in functions returning void; a failed
    // save is therefore reported but the test goes on.
    static qint64 addRecord(const gsp::CheckBook& b, const QString& date, const QString& wh = kBookW1) {
        qint64 id = 0;
        const Outcome o = gsp::SaveCheckHeader(b, {0, {{"t_rq", date}, {"ck_sn", wh}, {"u_sn", kBookChecker}}}, &id);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return id;
    }
};

// ------------------------------------------------------------------ counts

// Worked by hand from the rules of the four categories, check date
// 2025-03-05: the near-expiry window runs from month 2025-03 to the month of
// 2025-03-05 + 180 days = 2025-09-01, month 2025-09.
TEST_F(GspBooksTest, CategoryCountsWorkedByHand) {
    addGoods("A", "重点养护药", {{"g_yhlx", bookText("重点养护")}, {"gsp_name", ""}});
    addGoods("B", "一般养护疫苗", {{"g_yhlx", bookText("一般养护")}, {"gsp_name", bookText("生物制品")}});
    addGoods("C", "饮片", {{"g_yhlx", bookText("不养护")}, {"gsp_name", bookText("中药饮片")}});
    addGoods("D", "无类型", {});                                   // care type null: not care goods
    addGoods("E", "空类型", {{"g_yhlx", ""}, {"gsp_name", ""}});   // care type empty: not care goods
    struct Row {
        const char* goods;
        const char* wh;
        double qty;
        const char* expiry;
        const char* why;
    };
    // Expiries come both as a month and as a full day, since the stock table holds either form.
    // The other-warehouse and GONE rows expire inside the window, so a lost warehouse condition
    // would add 100 to near-expiry and a lost link to the register would add 50.
    const Row batches[] = {
        {"A", "100001", 10, "2027-01", "care"},
        {"A", "100001", -3, "2025-03-01", "care, near-expiry: first day of the check month, negative"},
        {"B", "100001", 5, "2025-09-30", "care, biological, near-expiry: within the end month with a day"},
        {"C", "100001", 7, "2025-10-01", "herbal; one day past the end month"},
        {"D", "100001", 4, "2025-09", "near-expiry: the end month itself"},
        {"E", "100001", 2, "2025-02-28", "nothing: before the check month, no care type"},
        {"A", "100002", 100, "2025-05", "another warehouse"},
        {"GONE", "100001", 50, "2025-04", "goods no longer in the register"},
    };
    for (const Row& r : batches) batch(QLatin1String(r.goods), QLatin1String(r.wh), r.qty, QLatin1String(r.expiry));
    const QDate day(2025, 3, 5);
    struct Expect {
        gsp::Category c;
        double count;
        const char* line;
    };
    // The counts are sums of quantity, not numbers of batches: care has three batches but counts
    // 10 - 3 + 5 = 12. The categories overlap, as B's 5 stands in three of them, and D shows that
    // near-expiry does not depend on a care type.
    const Expect expected[] = {
        {gsp::Category::Care, 10 - 3 + 5, "A 10, A -3, B 5; C '不养护', D and E without a value"},
        {gsp::Category::Biological, 5, "B"},
        {gsp::Category::NearExpiry, -3 + 5 + 4, "A -3 (2025-03-01), B 5 (2025-09-30), D 4 (2025-09)"},
        {gsp::Category::Herbal, 7, "C"},
    };
    for (const Expect& e : expected) EXPECT_DOUBLE_EQ(gsp::CategoryCount(e.c, kBookW1, day), e.count) << e.line;
    // The combined call must give the same figures as the four single calls above, so a rule
    // changed in one way of counting but not in the other shows up here.
    const gsp::CategoryCounts all = gsp::CountCategories(kBookW1, day);
    EXPECT_DOUBLE_EQ(all.care, 12);
    EXPECT_DOUBLE_EQ(all.biological, 5);
    EXPECT_DOUBLE_EQ(all.nearExpiry, 6);
    EXPECT_DOUBLE_EQ(all.herbal, 7);
    // The month compared as text with the whole expiry left B out (2025-09-30
    // > 2025-09): the count would read 1.
    EXPECT_EQ(scalar("select sum(t.t_sl) from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn where t.ck_sn=? and "
                     "t.t_yxq>='2025-03' and t.t_yxq<='2025-09'",
                     {kBookW1}),
              QStringLiteral("1"));
    // A warehouse without batches counts nothing.
    const gsp::CategoryCounts none = gsp::CountCategories(QStringLiteral("100003"), day);
    EXPECT_EQ(none.care + none.biological + none.nearExpiry + none.herbal, 0);
}

// ------------------------------------------------------------------ records

TEST_F(GspBooksTest, HeaderSaveNumbersByDateKeepsItOnChangeAndRefusesWhatIsMissing) {
    // Both books run through the same steps. Each has its own header table, prefix and note
    // column, which is why the table name is put into the SQL and the numbering starts at 10001
    // again for the second book.
    for (const gsp::CheckBook* b : {&gsp::DisplayCheckBook(), &gsp::NearExpiryBook()}) {
        SCOPED_TRACE(b->prefix.toStdString());
        const qint64 id = addRecord(*b, QStringLiteral("2024-01-31"));
        const QString no = scalar(QStringLiteral("select gl_djh from %1 where id=?").arg(b->headerTable), {id});
        // The number is the prefix, the record's date as yyMMdd and a counter starting at 10001:
        // 2024-01-31 gives 240131 and then 10001. The next record of the same date gets 10002.
        EXPECT_EQ(no, b->prefix + QStringLiteral("24013110001"));
        EXPECT_EQ(addRecord(*b, QStringLiteral("2024-01-31")) - id, 1);
        EXPECT_EQ(scalar(QStringLiteral("select max(gl_djh) from %1").arg(b->headerTable)), b->prefix + QStringLiteral("24013110002"));
        // Re-dated by another operator: the number keeps its date, the record its operator.
        CurrentOperatorName = QStringLiteral("lisi");
        // The free-text column differs between the books. Sending the other book's column would
        // run into the rule, checked at the end of the loop, that a save accepts only the dialog's
        // own columns.
        const QString note = b->kind == gsp::BookKind::NearExpiry ? QStringLiteral("t_zt") : QStringLiteral("t_yhzl");
        ASSERT_TRUE(gsp::SaveCheckHeader(*b, {id, {{"t_rq", "2024-02-01"}, {"ck_sn", kBookW1}, {"u_sn", kBookChecker},
                                                   {note, QStringLiteral("  良好'ok  ")}}})
                        .ok());
        // The operator must be admin again before the next turn of the loop, whose new records are
        // expected to carry that name.
        CurrentOperatorName = QStringLiteral("admin");
        const auto r = rows(QStringLiteral("select gl_djh, t_rq, a_name, %2 from %1 where id=?").arg(b->headerTable, note), {id}).rows[0];
        EXPECT_EQ(r.value(0).toString(), no);
        EXPECT_EQ(r.value(1).toString(), QStringLiteral("2024-02-01"));
        EXPECT_EQ(r.value(2).toString(), QStringLiteral("admin"));
        // The outer blanks are trimmed and the rest goes through SanitizeInput. Comparing with
        // that function's own result keeps this test independent of how it treats the quote.
        EXPECT_EQ(r.value(3).toString(), SanitizeInput(QStringLiteral("良好'ok")));
        // Nothing saved without a warehouse or checker, or over a deleted record.
        const int before = countRows(b->headerTable);
        EXPECT_EQ(gsp::SaveCheckHeader(*b, {0, {{"t_rq", "2024-02-01"}, {"ck_sn", ""}, {"u_sn", kBookChecker}}}).text(), bookText("请选择仓库！"));
        EXPECT_EQ(gsp::SaveCheckHeader(*b, {0, {{"t_rq", "2024-02-01"}, {"ck_sn", kBookW1}, {"u_sn", ""}}}).text(), bookText("请选择检查人员！"));
        // An id without a record must end as Changed and must not fall back to inserting a new
        // row; the unchanged row count below proves it.
        EXPECT_EQ(gsp::SaveCheckHeader(*b, {id + 100, {{"t_rq", "2024-02-01"}, {"ck_sn", kBookW1}, {"u_sn", kBookChecker}}}).kind(),
                  Outcome::Kind::Changed);
        EXPECT_EQ(countRows(b->headerTable), before);
        // A column the dialog does not own is a mistake of the caller.
        EXPECT_FALSE(gsp::SaveCheckHeader(*b, {id, {{"gl_djh", "X"}}}).ok());
    }
}

TEST_F(GspBooksTest, ListKeepsRecordsOfDeletedWarehouseAndCheckerAndFollowsScoping) {
    const gsp::CheckBook& b = gsp::DisplayCheckBook();
    addRecord(b, QStringLiteral("2025-03-01"), kBookW1);
    addRecord(b, QStringLiteral("2025-03-02"), kBookW2);
    // Inserted directly so that the record points at a warehouse and a checker that do not exist.
    // This is the state left behind when both are deleted after a check was recorded.
    exec("insert into jxc_cljcd (gl_djh, t_rq, ck_sn, u_sn, a_name) values ('CL25030310001', '2025-03-03', '999', '999', 'x')");
    addRecord(b, QStringLiteral("2025-04-01"), kBookW1);  // outside the period
    const gsp::Statement s = gsp::HeaderListStatement(b, QDate(2025, 3, 1), QDate(2025, 3, 31));
    const auto shown = listed(s, {QStringLiteral("t_rq"), QStringLiteral("ck_name"), QStringLiteral("u_name")});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], (QVariantList{"2025-03-03", "", ""}));  // newest first, names gone
    EXPECT_EQ(shown[1][1].toString(), bookText("二号仓库"));
    // An inner join with the warehouse and the checker lost that record.
    EXPECT_EQ(scalar("select count(*) from jxc_cljcd h join jxc_ckxx c on c.ck_sn=h.ck_sn join jxc_user u on "
                     "u.u_sn=h.u_sn where h.t_rq between '2025-03-01' and '2025-03-31 23:59:59'"),
              QStringLiteral("2"));
    // An operator bound to the main warehouse sees its records only.
    cs_cgyh = QStringLiteral("1");
    // The binding setting and this role together turn scoping on. The statement has to be built
    // anew afterwards, because the one made earlier already holds its SQL and parameters.
    CurrentRoleCode = QStringLiteral("100002");
    const auto scoped = listed(gsp::HeaderListStatement(b, QDate(2025, 3, 1), QDate(2025, 3, 31)), {QStringLiteral("ck_sn")});
    // Of the three records in the period only the main warehouse's is left. Scoping also drops the
    // record of the unknown warehouse 999, which an unbound operator does see.
    EXPECT_EQ(scoped, (QVector<QVariantList>{{kBookW1}}));
    // The setting is a global, so it is cleared to leave no binding behind for later code.
    cs_cgyh.clear();
}

// Follows batches from the picker to the record: one is staged by hand with its own figures, the
// rest of the list is staged as held, and one save turns all of them into lines. G2 is entered
// before G1 on purpose, so the goods order seen later must come from sorting and not from the
// order of entry.
TEST_F(GspBooksTest, PickedBatchesBecomeLinesOfTheRecordOnce) {
    addGoods("G2", "乙药");
    addGoods("G1", "甲药", {{"gsp_name", bookText("生物制品")}});
    batch("G2", kBookW1, 8, "2025-06", "B2");
    batch("G1", kBookW1, 5, "2025-07", "B1");
    batch("G1", kBookW1, 3, "2025-07-15", "B3");
    batch("G1", kBookW2, 9, "2025-07", "B9");
    const gsp::CheckBook& b = gsp::NearExpiryBook();
    const qint64 id = addRecord(b, QStringLiteral("2025-03-05"));
    const gsp::CheckedBatch b1{QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("2025-07"), QStringLiteral("2024-01-01")};
    // A negative quantity is refused before anything is staged; otherwise the valid staging that
    // follows would be turned away as a duplicate.
    EXPECT_EQ(gsp::StageBatch(b1, -1, {}, {}).text(), bookText("数量不能为负数！"));
    ASSERT_TRUE(gsp::StageBatch(b1, 2, bookText(" 破损 "), bookText("退回")).ok());
    EXPECT_TRUE(gsp::BatchStaged(b1));
    EXPECT_EQ(gsp::StageBatch(b1, 1, {}, {}).text(), bookText("该商品已加入，不能重复加入！"));
    // Both ways of staging share the duplicate rule, so a batch entered by hand cannot come in a
    // second time with its stock quantity, nor have its figures overwritten.
    EXPECT_EQ(gsp::StageBatchAsHeld(kBookW1, b1).text(), bookText("该商品已加入，不能重复加入！"));
    // Another operator's picker is his own.
    CurrentOperatorName = QStringLiteral("lisi");
    // The same batch is accepted here because duplicates are looked for among the current
    // operator's staged rows only.
    ASSERT_TRUE(gsp::StageBatch(b1, 1, {}, {}).ok());
    CurrentOperatorName = QStringLiteral("admin");
    // Every batch the list gives, also those a keyword hides, the staged one left out.
    const gsp::Statement list = gsp::BatchListStatement(kBookW1, {}, false, {});
    // Goods come first in the order: B2 expires earliest, in 2025-06, yet stands last because it
    // belongs to G2. B1 is still listed although it is staged, and B9 is missing because it lies
    // in the other warehouse.
    EXPECT_EQ(listed(list, {QStringLiteral("t_ph")}), (QVector<QVariantList>{{"B1"}, {"B3"}, {"B2"}}));
    int staged = 0, skipped = 0;
    // Staging the whole list treats an already staged batch as skipped, not as a failure: of the
    // three listed, B3 and B2 are added and B1 is counted as skipped.
    ASSERT_TRUE(gsp::StageListedBatches(list, &staged, &skipped).ok());
    EXPECT_EQ(staged, 2);
    EXPECT_EQ(skipped, 1);
    // Biologicals only: the type narrows the list.
    EXPECT_EQ(listed(gsp::BatchListStatement(kBookW1, bookText("生物制品"), false, {}), {QStringLiteral("t_ph")}).size(), 2);
    // With the flag set, none of the three batches qualifies. The same call with false lists all
    // three, so it is the flag that empties the list.
    EXPECT_TRUE(listed(gsp::BatchListStatement(kBookW1, {}, true, {}), {QStringLiteral("t_ph")}).isEmpty());

    int saved = 0;
    ASSERT_TRUE(gsp::SaveStagedBatches(b, id, &saved).ok());
    // B1 staged by hand plus the two from the list. The other operator's staged B1 must not be
    // taken along, or this would be 4.
    EXPECT_EQ(saved, 3);
    // Lines are tied to their record by its number, not by its id, so the number is fetched first.
    const QString no = scalar("select gl_djh from jxc_jxqd where id=?", {id});
    const auto lines = rows("select g_sn, t_ph, t_sl, t_zlzk, t_clqk, a_name from jxc_jxqsp where gl_djh=? order by id", {no}).rows;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(0).toString() + lines[0].value(1).toString(), QStringLiteral("G1B1"));  // goods order
    EXPECT_EQ(lines[0].value(3).toString(), bookText("破损"));
    EXPECT_EQ(lines[0].value(4).toString(), bookText("退回"));
    // B3 was staged from the list without figures, so its line takes the stock of 3 as quantity
    // and 良好 as its state, while B1 keeps what was typed.
    EXPECT_EQ(lines[1].value(2).toDouble(), 3);  // as it stands: its stock
    EXPECT_EQ(lines[1].value(3).toString(), bookText("良好"));
    EXPECT_EQ(lines[2].value(0).toString(), QStringLiteral("G2"));
    // The save clears the staging of the operator who saved and leaves the other operator's pick
    // in place.
    EXPECT_EQ(countRows("jxc_tempspxf2", "a_name='admin'"), 0);
    EXPECT_EQ(countRows("jxc_tempspxf2", "a_name='lisi'"), 1);

    // A saved line changed and deleted on its own; the record deleted with its lines.
    const qint64 line = rows("select id from jxc_jxqsp where gl_djh=? order by id", {no}).rows[0].value(0).toLongLong();
    EXPECT_EQ(gsp::ChangeCheckLine(b, line, -2, {}, {}).text(), bookText("数量不能为负数！"));
    ASSERT_TRUE(gsp::ChangeCheckLine(b, line, 4, bookText("合格"), {}).ok());
    // Quantity and state are joined in SQL so one comparison covers both; 4 and 合格 read as one
    // text.
    EXPECT_EQ(scalar("select t_sl || t_zlzk from jxc_jxqsp where id=?", {line}), bookText("4合格"));
    ASSERT_TRUE(gsp::DeleteCheckLine(b, line).ok());
    EXPECT_EQ(countRows("jxc_jxqsp"), 2);
    ASSERT_TRUE(gsp::DeleteCheckRecord(b, id).ok());
    EXPECT_EQ(countRows("jxc_jxqsp"), 0);
    EXPECT_EQ(countRows("jxc_jxqd"), 0);
}

TEST_F(GspBooksTest, StagedBatchesAreRefusedByARecordDeletedMeanwhile) {
    addGoods("G1", "甲药");
    batch("G1", kBookW1, 5, "2025-07");
    const gsp::CheckBook& b = gsp::DisplayCheckBook();
    const qint64 id = addRecord(b, QStringLiteral("2025-03-05"));
    // The made date is left empty although the stock row has one. The batch is still found, with
    // its quantity of 5, as the print at the end confirms.
    ASSERT_TRUE(gsp::StageBatchAsHeld(kBookW1, {QStringLiteral("G1"), QStringLiteral("L1"), QStringLiteral("2025-07"), {}}).ok());
    // Another operator deletes the record while the picker is open.
    ASSERT_TRUE(gsp::DeleteCheckRecord(b, id).ok());
    const Outcome o = gsp::SaveStagedBatches(b, id);
    EXPECT_EQ(o.kind(), Outcome::Kind::Changed);
    EXPECT_EQ(countRows("jxc_cljcsp"), 0);  // no lines without their record
    // The refused save keeps the staged row, so the pick is not lost and can go into another
    // record, which is what the next steps do.
    EXPECT_EQ(countRows("jxc_tempspxf2"), 1);
    // The print of a record reads its lines with their goods.
    const qint64 kept = addRecord(b, QStringLiteral("2025-03-06"));
    ASSERT_TRUE(gsp::SaveStagedBatches(b, kept).ok());
    const auto printed = listed(gsp::PrintStatement(b, kept), {QStringLiteral("gl_djh"), QStringLiteral("g_name"), QStringLiteral("t_sl")});
    EXPECT_EQ(printed, (QVector<QVariantList>{{QStringLiteral("CL25030610001"), bookText("甲药"), 5}}));
}

// ------------------------------------------------------------------ climate

TEST_F(GspBooksTest, ReadingsAreSavedAsTypedAndRefusedWithoutFigures) {
    // One reading is reused for all cases. Its warehouse, date and time are valid from the start,
    // so each refusal can come only from the temperature or the humidity.
    gsp::Reading r;
    r.warehouse = kBookW1;
    r.date = QStringLiteral("2025-03-05");
    r.time = QStringLiteral("08:30");
    struct Case {
        const char *t, *h, *refusal;
    };
    // Emptiness is checked first, then whether both are numbers, then the humidity range. Text
    // such as inf needs its own refusal because Qt's number parsing accepts it, and a decimal
    // comma is not taken. Zero is a real reading and must not pass for a missing one, so the last
    // case expects success.
    const Case cases[] = {{"", "40", "温度、湿度不能为空！"},       {"20", " ", "温度、湿度不能为空！"},
                          {"2a", "40", "温度、湿度必须是数字！"},      {"20", "inf", "温度、湿度必须是数字！"},
                          {"2,5", "40", "温度、湿度必须是数字！"},     {"20", "200", "湿度必须在0到100之间！"},
                          {"20", "-1", "湿度必须在0到100之间！"},      {"20", "100.5", "湿度必须在0到100之间！"},
                          {"0", "0", nullptr}};
    for (const Case& c : cases) {
        r.temperature = QString::fromUtf8(c.t);
        r.humidity = QString::fromUtf8(c.h);
        const Outcome o = gsp::SaveReading(0, r);
        EXPECT_EQ(o.text(), c.refusal ? bookText(c.refusal) : QString()) << c.t << "/" << c.h;
    }
    EXPECT_EQ(countRows("jxc_ckwsd"), 1);  // only the reading of 0 and 0
    r.temperature = QStringLiteral("21.5");
    r.humidity = QStringLiteral("60");
    // The temperature after measures is free text, not a figure: it is not checked as a number,
    // only cut. The text has nine characters, so the last one goes.
    r.temperatureAfter = QStringLiteral("18.5度以下达标");
    r.recorder = QString(40, QLatin1Char('x'));
    r.measures = QStringLiteral("  开空调  ");
    qint64 id = 0;
    ASSERT_TRUE(gsp::SaveReading(0, r, &id).ok());
    // Another operator's change names him.
    CurrentOperatorName = QStringLiteral("lisi");
    r.humidity = QStringLiteral("55");
    // A change of a reading replaces the operator's name with that of whoever changed it, unlike a
    // check record, which keeps the name of its creator.
    ASSERT_TRUE(gsp::SaveReading(id, r).ok());
    CurrentOperatorName = QStringLiteral("admin");
    const auto row = rows("select cw_wd, cw_sd, cw_wd2, cw_jly, cw_cs, a_name from jxc_ckwsd where id=?", {id}).rows[0];
    EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 55);
    EXPECT_EQ(row.value(2).toString(), bookText("18.5度以下达"));  // eight characters
    EXPECT_EQ(row.value(3).toString().size(), 32);
    EXPECT_EQ(row.value(4).toString(), bookText("开空调"));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("lisi"));
    EXPECT_EQ(gsp::SaveReading(id + 9, r).kind(), Outcome::Kind::Changed);
    r.warehouse.clear();
    EXPECT_EQ(gsp::SaveReading(0, r).text(), bookText("请选择仓库！"));
}

// Four readings are inserted: one per warehouse within March, the unknown warehouse 999 among
// them, and one on the last day of February that must fall outside the period.
TEST_F(GspBooksTest, ReadingListKeepsDeletedWarehousesAndNarrowsToTheChosenOne) {
    for (const auto& [wh, day] : {std::pair{kBookW1, "2025-03-01"}, std::pair{kBookW2, "2025-03-02"}, std::pair{QStringLiteral("999"), "2025-03-03"},
                                  std::pair{kBookW1, "2025-02-28"}})
        exec("insert into jxc_ckwsd (ck_sn, cw_rq, cw_time, cw_wd, cw_sd, a_name) values (?, ?, '08:00', 20, 50, 'admin')",
             {wh, QLatin1String(day)});
    const QDate from(2025, 3, 1), to(2025, 3, 31);
    // The warehouse value -1 stands for all warehouses. The newest reading comes first, and the
    // one of warehouse 999 stays with an empty name.
    EXPECT_EQ(listed(gsp::ReadingListStatement(from, to, QStringLiteral("-1")), {QStringLiteral("cw_rq"), QStringLiteral("ck_name")}),
              (QVector<QVariantList>{{"2025-03-03", ""}, {"2025-03-02", bookText("二号仓库")}, {"2025-03-01", bookText("主仓库")}}));
    EXPECT_EQ(listed(gsp::ReadingListStatement(from, to, kBookW2), {QStringLiteral("ck_sn")}), (QVector<QVariantList>{{kBookW2}}));
    const qint64 id = rows("select id from jxc_ckwsd where ck_sn=?", {kBookW2}).rows[0].value(0).toLongLong();
    ASSERT_TRUE(gsp::DeleteReading(id).ok());
    EXPECT_EQ(countRows("jxc_ckwsd"), 3);
}

// ------------------------------------------------------------------ roster

ColumnValues rosterRow(const QString& name, const QString& dept = QStringLiteral("100002"), bool left = false) {
    // The position is padded with blanks to show that it is trimmed on saving, and the birth date
    // is empty to show that it may be. The left argument sets u_islz, which decides whether the
    // training picker offers the employee.
    return {{"u_name", name}, {"u_sex", bookText("女")}, {"u_duty", bookText(" 店长 ")}, {"u_csrq", ""}, {"u_gw", bookText("营业员")},
            {"u_islz", left ? 1 : 0}, {"u_isys", 1}, {"de_sn", dept}, {"fd_sn", "100001"}};
}

// Names are compared after trimming, and a change must not collide with the employee's own row.
// New employees get rising codes from 100001, and the quick code is made from the name, as ZL for
// 张丽.
TEST_F(GspBooksTest, RosterNamesAreRequiredAndUniqueWhateverTheirBlanks) {
    qint64 a = 0, b = 0;
    ASSERT_TRUE(gsp::SaveRosterEmployee(0, rosterRow(bookText("张丽")), &a).ok());
    ASSERT_TRUE(gsp::SaveRosterEmployee(0, rosterRow(bookText("王芳")), &b).ok());
    EXPECT_EQ(rows("select u_sn, u_jm, u_duty, u_csrq from jxc_yghmc where id=?", {a}).rows[0],
              (db::Row{QStringLiteral("100001"), QStringLiteral("ZL"), bookText("店长"), QString()}));
    EXPECT_EQ(scalar("select u_sn from jxc_yghmc where id=?", {b}), QStringLiteral("100002"));
    struct Case {
        qint64 id;
        QString name;
        const char* refusal;
    };
    // A new employee and a changed one are refused with different texts for the same clash. The
    // last case saves 张丽 over her own row with a trailing blank, which must pass because that row
    // is left out of the comparison.
    const Case cases[] = {{0, QStringLiteral("   "), "员工姓名必须填写！"},
                          {0, bookText(" 张丽 "), "员工姓名不能重复！"},
                          {b, bookText("张丽"), "员工姓名已存在，请重新输入！"},
                          {a, bookText("张丽 "), nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(gsp::SaveRosterEmployee(c.id, rosterRow(c.name)).text(), c.refusal ? bookText(c.refusal) : QString())
            << c.name.toStdString();
    EXPECT_EQ(countRows("jxc_yghmc"), 2);
    // Rows of a deleted department or branch stay listed with empty names.
    exec("delete from jxc_dept where de_sn='100002'");
    exec("update jxc_yghmc set fd_sn='999' where id=?", {b});
    const auto shown = listed(gsp::RosterListStatement({}), {QStringLiteral("u_name"), QStringLiteral("de_name"), QStringLiteral("fd_name")});
    ASSERT_EQ(shown.size(), 2);
    // This employee has lost both the department and the branch; an inner join with either would
    // drop the row.
    EXPECT_EQ(shown[1], (QVariantList{bookText("王芳"), "", ""}));
    // The keyword matches the name, quick code, code, sex, position or native place; wildcards literally.
    EXPECT_EQ(listed(gsp::RosterListStatement(QStringLiteral("WF")), {QStringLiteral("u_name")}), (QVector<QVariantList>{{bookText("王芳")}}));
    // Taken as a wildcard, the percent sign would list both employees; taken literally, it matches
    // none.
    EXPECT_TRUE(listed(gsp::RosterListStatement(QStringLiteral("%")), {QStringLiteral("u_name")}).isEmpty());
    ASSERT_TRUE(gsp::DeleteRosterEmployee(a).ok());
    EXPECT_EQ(countRows("jxc_yghmc"), 1);
}

// ------------------------------------------------------------------ training

ColumnValues planRow(const QString& subject) {
    return {{"u_rq", "2025-03-05"}, {"u_pxzt", subject}, {"u_pxmd", bookText("合规")}, {"u_js", bookText("李老师")},
            {"u_ydsj", "2025-06-01"}, {"u_bz", ""}};
}

// Walks the whole path: employees, staged trainees, one plan row for each, then records that point
// back to those rows by id2. The codes 100001 to 100004 follow from the order in which the four
// employees are saved, and the fourth is marked as departed.
TEST_F(GspBooksTest, APlanForThreeEmployeesIsThreeRowsEachItsOwnPlan) {
    qint64 ids[4] = {};
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(gsp::SaveRosterEmployee(0, rosterRow(bookText(names[i]), "100001", i == 3), &ids[i]).ok());
    // The departed employee is not offered.
    EXPECT_EQ(listed(gsp::TraineesStatement(), {QStringLiteral("u_sn")}),
              (QVector<QVariantList>{{"100001"}, {"100002"}, {"100003"}}));
    EXPECT_TRUE(gsp::SavePlansChecks(planRow(bookText("消防"))).refused());  // nobody staged
    int twice = 0;
    // The codes are given out of order, with 100001 twice and the departed 100004. The repeat is
    // counted in twice; the departed one is dropped without being counted, so three of the five
    // entries are staged.
    ASSERT_TRUE(gsp::StageTrainees({{"100003"}, {"100001"}, {"100002"}, {"100001"}, {"100004"}}, &twice).ok());
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(countRows("jxc_tempspxf"), 3);  // the departed one left out
    EXPECT_EQ(gsp::SavePlansChecks(planRow(QStringLiteral("  "))).refusal.text(), bookText("培训主题不能为空！"));
    // A valid plan passes without a refusal but still brings one question, so the checks separate
    // what blocks a save from what is only asked.
    const Checks ok = gsp::SavePlansChecks(planRow(bookText("消防")));
    EXPECT_FALSE(ok.refused());
    EXPECT_EQ(ok.questions.size(), 1);
    int saved = 0;
    ASSERT_TRUE(gsp::SavePlans(planRow(bookText(" 消防'演练 ")), &saved).ok());
    EXPECT_EQ(saved, 3);
    const auto planRows = rows("select id, id2, u_sn, u_pxzt, a_name from jxc_ygpxjh order by id").rows;
    ASSERT_EQ(planRows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each row carries its own id as id2, so changing or deleting one employee's plan leaves
        // the others alone.
        EXPECT_EQ(planRows[i].value(1), planRows[i].value(0));
        EXPECT_EQ(planRows[i].value(2).toString(), QStringLiteral("10000%1").arg(i + 1));  // code order
        EXPECT_EQ(planRows[i].value(3).toString(), SanitizeInput(bookText("消防'演练")));
    }
    EXPECT_EQ(countRows("jxc_tempspxf"), 0);

    // A change reaches one employee's row only.
    const qint64 first = planRows[0].value(0).toLongLong();
    EXPECT_EQ(gsp::ChangePlan(first, planRow(QString())).text(), bookText("培训主题不能为空！"));
    ASSERT_TRUE(gsp::ChangePlan(first, planRow(bookText("急救"))).ok());
    EXPECT_EQ(scalar("select count(*) from jxc_ygpxjh where u_pxzt=?", {bookText("急救")}), QStringLiteral("1"));

    // Records for two plan rows take their plan's id2.
    const auto offered = listed(gsp::PlanRowsStatement(), {QStringLiteral("id2"), QStringLiteral("u_sn")});
    ASSERT_EQ(offered.size(), 3);
    // Each entry pairs an employee with the id2 of the plan row offered for them; that link is
    // what the saved record keeps.
    ASSERT_TRUE(gsp::StageTrainees({{"100002", offered[1][0].toLongLong()}, {"100003", offered[2][0].toLongLong()}}).ok());
    EXPECT_EQ(gsp::SaveRecordsChecks({{"u_pxsj", "2025-06-01"}, {"u_pxbx", ""}}).refusal.text(), bookText("培训中表现不能为空！"));
    ASSERT_TRUE(gsp::SaveRecords({{"u_pxsj", "2025-06-01"}, {"u_pxbx", bookText("认真")}, {"u_cj", "90"}}).ok());
    // The rows are sorted in an inner select so that the joined text comes out in code order.
    EXPECT_EQ(scalar("select group_concat(u_sn || ':' || id2) from (select * from jxc_ygpxjl order by u_sn)"),
              QStringLiteral("100002:%1,100003:%2").arg(offered[1][0].toString(), offered[2][0].toString()));

    // A departed employee's, a deleted employee's and a deleted plan's rows stay listed.
    exec("update jxc_yghmc set u_islz=1 where u_sn='100002'");
    exec("delete from jxc_yghmc where u_sn='100001'");
    exec("delete from jxc_ygpxjh where u_sn='100003'");
    const QDate from(2025, 3, 1), to(2025, 12, 31);
    // The plan of 100003 is gone, which leaves two rows: the departed 100002 still has a name,
    // while the deleted 100001 shows an empty one.
    EXPECT_EQ(listed(gsp::PlanListStatement(from, to, {}), {QStringLiteral("u_sn"), QStringLiteral("u_name")}),
              (QVector<QVariantList>{{"100002", bookText("乙")}, {"100001", ""}}));
    // The subject is looked up through the plan and not copied into the record: it turns empty for
    // 100003, whose plan was deleted, and stays for 100002.
    EXPECT_EQ(listed(gsp::RecordListStatement(from, to, {}), {QStringLiteral("u_sn"), QStringLiteral("u_pxzt")}),
              (QVector<QVariantList>{{"100003", ""}, {"100002", SanitizeInput(bookText("消防'演练"))}}));
    EXPECT_EQ(listed(gsp::PlanListStatement(from, to, bookText("乙")), {QStringLiteral("u_sn")}), (QVector<QVariantList>{{"100002"}}));
    EXPECT_TRUE(listed(gsp::PlanListStatement(QDate(2025, 7, 1), to, {}), {QStringLiteral("u_sn")}).isEmpty());
}

}  // namespace
