// Goods reminders: how a reminder is written, which are due at start-up, and
// the lists of the today's-events window and the reminder list.
#include "shell/office/reminders.h"
#include "shell_fixture.h"

using namespace reminders;

namespace {

// The expected lists are worked out from this day: weekday 3, day of the month 05, and 30 days on
// it is 2025-04-04. Moving it changes the weekly, monthly, expiry and licence results.
const QDate kToday(2025, 3, 5);  // a Wednesday (3), as the fixture's clock

// Runs the statement and returns one field of each row as text, in row order. A comparison with
// the result therefore checks the sorting as well as which rows were found.
QStringList column(const SqlStatement& s, const QString& field) {
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList out;
    for (const db::Row& r : rs.rows) out << r.value(rs.fieldIndex(field)).toString();
    return out;
}

}  // namespace

// The helpers write rows straight into the tables, so a test can set up states that the reminder
// functions would not write themselves, such as a reminder already shown.
class RemindersTest : public ShellTest {
protected:
    // The goods code also fills g_jm. stock goes to g_kc, the total over the warehouses, and
    // minimum to g_zdkc; a test that needs stock per warehouse adds jxc_kcsp rows itself.
    static void goods(const QString& sn, const QString& name, double stock, int minimum, int disabled = 0) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_zdkc, g_jy, dw_name) values (?, ?, ?, ?, ?, ?, '盒')",
             {sn, name, sn, stock, minimum, disabled});
    }
    // Inserts a stock-independent expiry reminder (flag 2, 10 days) and returns its id. tx_fstxt
    // is left unset, so a test that searches by that text has to fill it first.
    static qint64 reminder(const QString& recipient, int kind, const QString& when, const QString& shown = "0",
                           const QString& entered = "2025-03-01", const QString& goods = "G1") {
        exec("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_zt, tx_tjsj, g_sn, tx_flag, tx_ts, tx_note) "
             "values (?, ?, ?, ?, ?, ?, '2', '10', '商品过期提醒')",
             {recipient, kind, when, shown, entered, goods});
        // Read directly after the insert, since a later insert on the same connection would change
        // it.
        return MainDb()->lastInsertId().toLongLong();
    }
};

TEST_F(RemindersTest, WrittenAsTheDialogChoseAndReadBack) {
    Reminder r;
    r.kind = Weekly;
    // Unsorted and with 3 twice on purpose: the text must come out sorted and without the repeat,
    // as 1,3,5.
    r.weekdays = {5, 1, 3, 3};
    EXPECT_EQ(TimeText(r), "每周1,3,5");
    r.weekdays.clear();
    // Without a weekday the text is empty, not the bare prefix, so an incomplete choice can be
    // told from a complete one.
    EXPECT_EQ(TimeText(r), "");
    r.kind = Monthly;
    r.monthDay = 5;
    // The day is padded to two digits; the due check below finds the 5th as 每月05日.
    EXPECT_EQ(TimeText(r), "每月05日");
    r.kind = Daily;
    EXPECT_EQ(TimeText(r), "程序启动时");
    r.kind = Once;
    // A once-reminder with no date set gives an empty text, as the weekly one without days does.
    EXPECT_EQ(TimeText(r), "");
    r.date = QDate(2025, 3, 9);
    EXPECT_EQ(TimeText(r), "2025-03-09");

    // The monthDay of 5 set above is still in r, but only the field that belongs to the kind
    // reaches tx_sj. The test sets neither expiry nor days, yet the row holds flag 2, the expiry
    // note and 10 days.
    r.recipient = QStringLiteral("admin");
    const qint64 id = AddReminder(r, QStringLiteral("G1"), QStringLiteral("admin"));
    // Joining with || gives null as soon as one part is null, so this also proves that each of
    // these columns was filled.
    EXPECT_EQ(scalar("select tx_dx || '|' || tx_fs || '|' || tx_fstxt || '|' || tx_sj || '|' || tx_note || '|' || "
                     "tx_flag || '|' || tx_ts || '|' || tx_zt || '|' || tx_tjsj || '|' || a_name || '|' || tx_lb || "
                     "'|' || g_sn from jxc_tx where id = ?",
                     {id}),
              "admin|1|提醒一次|2025-03-09|商品过期提醒|2|10|0|2025-03-05|admin|0|G1");

    // Marked as shown first, so that the 0 expected below can only come from the change: a
    // modified reminder counts as not yet shown.
    exec("update jxc_tx set tx_zt = '1' where id = ?", {id});
    Reminder m;
    m.kind = Monthly;
    m.monthDay = 31;
    // A stock alarm has no number of days: flag 1 goes with an empty or null tx_ts, which is why
    // the query below needs coalesce.
    m.expiry = false;
    // No recipient was set in m, and the row then names all staff. The goods code is not passed,
    // so G1 has to survive the change.
    ModifyReminder(id, m, QStringLiteral("clerk"));
    EXPECT_EQ(scalar("select tx_dx || '|' || tx_fs || '|' || tx_sj || '|' || tx_note || '|' || tx_flag || '|' || "
                     "coalesce(tx_ts, '') || '|' || tx_zt || '|' || tx_tjsj || '|' || a_name || '|' || g_sn "
                     "from jxc_tx where id = ?",
                     {id}),
              "全体人员|4|每月31日|库存报警提醒|1||0|2025-03-05|clerk|G1");
    // The way back from the stored columns: flag 1 gives expiry false, and the day 31 is read out
    // of the text 每月31日. The empty number of days belongs to the stock alarm.
    const Reminder back = FromRow("1", 4, QStringLiteral("每月31日"), QString(), kAllStaff);
    EXPECT_EQ(back.kind, Monthly);
    EXPECT_EQ(back.monthDay, 31);
    EXPECT_FALSE(back.expiry);
    // The weekdays come from the digits after the prefix and the days from tx_ts, here 15.
    const Reminder weekly = FromRow("2", 3, QStringLiteral("每周1,3,5"), QStringLiteral("15"), kAllStaff);
    EXPECT_EQ(weekly.weekdays, QVector<int>({1, 3, 5}));
    EXPECT_EQ(weekly.days, 15);
}

// A reminder is due when it is addressed to the operator or to all staff and its time fits the
// day. The shown mark holds back only the once-reminders; daily, weekly and monthly ones come up
// again although they carry it.
TEST_F(RemindersTest, DueAtStartForTheOperatorOrAllStaff) {
    // 每月15日 differs from the due 每月05日 only in the first digit, so it catches a match on the last
    // digit alone. A weekly reminder with an empty text is due on no day.
    struct Case {
        const char* what;
        QString recipient;
        int kind;
        QString when;
        QString shown;
        bool due;
    } cases[] = {
        {"daily", "全体人员", Daily, "程序启动时", "1", true},
        {"once today", "admin", Once, "2025-03-05", "0", true},
        {"once today, shown", "admin", Once, "2025-03-05", "1", false},
        {"once tomorrow", "admin", Once, "2025-03-06", "0", false},
        {"weekly on Wednesday", "全体人员", Weekly, "每周1,3", "1", true},
        {"weekly on Monday", "全体人员", Weekly, "每周1", "0", false},
        {"weekly, no day", "全体人员", Weekly, "", "0", false},
        {"monthly on the 5th", "admin", Monthly, "每月05日", "1", true},
        {"monthly on the 15th", "admin", Monthly, "每月15日", "0", false},
        {"another operator", "clerk", Daily, "程序启动时", "0", false},
    };
    QVector<qint64> expected;
    // The ids grow in the order of the table, and the due list is compared in that order too. Due
    // are the daily, the once, the Wednesday and the 5th, in this sequence.
    for (const Case& c : cases) {
        const qint64 id = reminder(c.recipient, c.kind, c.when, c.shown);
        if (c.due) expected << id;
    }
    EXPECT_EQ(DueReminderIds(QStringLiteral("admin"), kToday), expected);
    // Marks just the ids handed over. The clerk's reminder was stored as not shown and must still
    // be so at the end.
    MarkShown(expected);
    // The once-reminder is shown now; the repeating ones stay due.
    expected.removeAt(1);
    // Index 1 was the once-reminder; the daily, weekly and monthly ids remain although they are
    // marked as shown.
    EXPECT_EQ(DueReminderIds(QStringLiteral("admin"), kToday), expected);
    EXPECT_EQ(scalar("select count(*) from jxc_tx where tx_dx = 'clerk' and tx_zt = '1'"), "0");
}

// Expiry is compared by year and month only. Batches without a usable expiry, without stock or
// without a batch number stay out, and one that has already expired is still listed.
TEST_F(RemindersTest, ExpiringBatchesAreMatchedByTheirExpiryMonth) {
    goods("G1", QStringLiteral("阿莫西林胶囊"), 10, 0);
    // A second warehouse, so that the query over all warehouses and the one for 100001 must give
    // different lists.
    exec("insert into jxc_ckxx (ck_sn, ck_name) values ('100002', '二号库')");
    struct Batch {
        const char* what;
        const char* expiry;
        double qty;
        const char* lot;
        const char* warehouse;
        bool listed;
    } batches[] = {
        {"month only", "2025-04", 5, "L1", "100001", true},
        {"full date in the limit month", "2025-04-20", 5, "L2", "100001", true},
        {"earlier, expired", "2024-12-31", 1, "L3", "100001", true},
        {"next month", "2025-05-01", 5, "L4", "100001", false},
        {"no expiry", "", 5, "L5", "100001", false},
        {"zero expiry", "0000-00-00", 5, "L6", "100001", false},
        {"no stock", "2025-04-01", 0, "L7", "100001", false},
        {"no batch number", "2025-04-01", 5, "", "100001", false},
        {"other warehouse", "2025-04-02", 5, "L9", "100002", true},
    };
    // all ends up as L1, L2, L3, L9 and main as L1, L2, L3. This is the insert order, not the
    // expiry order: L3 expires first but stands third.
    QStringList all, main;
    for (const Batch& b : batches) {
        exec("insert into jxc_tkc (g_sn, t_yxq, t_sl, t_ph, ck_sn) values ('G1', ?, ?, ?, ?)",
             {b.expiry, b.qty, b.lot, b.warehouse});
        if (b.listed) all << b.lot;
        if (b.listed && QLatin1String(b.warehouse) == QLatin1String("100001")) main << b.lot;
    }
    // 30 days from 2025-03-05 fall in April 2025.
    EXPECT_EQ(ExpiryLimitMonth(kToday, 30), "2025-04");
    EXPECT_EQ(column(ExpirySql("-1", "", kToday, 30), "t_ph"), all);
    EXPECT_EQ(column(ExpirySql("100001", "", kToday, 30), "t_ph"), main);
    // The search text is matched against part of the goods name. All batches belong to G1, so a
    // search finds the whole list or nothing.
    EXPECT_EQ(column(ExpirySql("-1", "阿莫", kToday, 30), "t_ph"), all);
    EXPECT_TRUE(column(ExpirySql("-1", "布洛芬", kToday, 30), "t_ph").isEmpty());
    // One day on is 2025-03-06, so the limit month is 2025-03 and only the batch of 2024-12 lies
    // within it.
    EXPECT_EQ(column(ExpirySql("-1", "", kToday, 1), "t_ph"), QStringList({"L3"}));
}

// The code -1 compares the total in jxc_goods with the minimum; a warehouse code compares that
// warehouse's own quantity in jxc_kcsp.
TEST_F(RemindersTest, StockAlarmOverAllWarehousesOrOne) {
    goods("A", QStringLiteral("甲"), 2, 5);
    goods("B", QStringLiteral("乙"), 9, 5);
    goods("C", QStringLiteral("丙"), -1, 0);  // minimum 0: only with negative stock
    goods("D", QStringLiteral("丁"), 0, 0);
    goods("E", QStringLiteral("戊"), 1, 5, 1);  // disabled
    // Chosen to turn the result round: in warehouse 100001 B has 4, below its minimum of 5, and A
    // has 6, above it, while the totals 9 and 2 say the opposite.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('B', '100001', 4), ('A', '100001', 6)");
    // C with -1 comes before A with 2. D with stock 0 and minimum 0 is not short, and E is short
    // but disabled.
    EXPECT_EQ(column(StockAlarmSql("-1", ""), "g_sn"), QStringList({"C", "A"}));
    EXPECT_EQ(column(StockAlarmSql("100001", ""), "g_sn"), QStringList({"B"}));
    EXPECT_EQ(column(StockAlarmSql("-1", "甲"), "g_sn"), QStringList({"A"}));
}

// A customer's balance is the k_ljje of his last row, by date and then by id, and he is listed
// only if that balance is not zero.
TEST_F(RemindersTest, ReceivablesTakeEachCustomersLastRow) {
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_forbid, ck_sn) values ('200001', '乙客户', 0, '-1'), "
         "('200002', '丙客户', 1, '-1'), ('200003', '丁客户', 0, '100009')");
    // The ids grow with the calls, and the last-row rule depends on that for two rows of the same
    // day.
    auto row = [](const char* customer, const char* date, double balance) {
        exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_ljje, gl_djh) values (?, 'kh', ?, ?, 'D')",
             {customer, date, balance});
    };
    row("100001", "2025-03-01", 50);
    row("100001", "2025-03-02", 0);  // settled: not listed though older rows owed
    row("200001", "2025-03-02", 30);
    row("200001", "2025-03-02", 80);  // same day, higher id: the last row
    // Inserted last but with an older date: picking by id alone would take this 0 and drop the
    // customer, so the date has to be compared first.
    row("200001", "2025-02-01", 0);
    row("200002", "2025-03-01", 10);  // disabled customer
    row("200003", "2025-03-01", 10);
    // Same code, but a row of the type ghs with a later date. It must not replace the settled
    // customer row, or 99 would show up as owed.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_ljje) values ('100001', 'ghs', '2025-03-03', 99)");
    // 80 belongs to 200001 and 10 to 200003, whose warehouse does not matter yet because no
    // operator limit is set.
    EXPECT_EQ(column(ReceivablesSql({}), "k_ljje"), QStringList({"80", "10"}));
    EXPECT_EQ(column(ReceivablesSql("200003"), "kh_name"), QStringList({"丁客户"}));
    // Bound to warehouses: customer 200003's warehouse is not the operator's.
    exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100009', 'clerk', '100002')");
    // The limit needs this setting together with the operator and role below. Customer 200001 has
    // the warehouse -1 and stays visible, while 200003 with 100009 drops out.
    cs_shtc = QStringLiteral("1");
    CurrentOperatorCode = QStringLiteral("100009");
    CurrentRoleCode = QStringLiteral("100002");
    EXPECT_EQ(column(ReceivablesSql({}), "kh_sn"), QStringList({"200001"}));
    // A global, so it is emptied again to keep the limit from reaching beyond this test.
    cs_shtc.clear();
}

// Once-reminders are picked by their date, daily ones always, and weekly and monthly ones by
// whether the range holds their day. No operator is passed, so reminders to admin and to all staff
// appear together.
TEST_F(RemindersTest, GoodsRemindersOfTheRangeAndTheReminderList) {
    goods("G1", QStringLiteral("阿莫西林胶囊"), 10, 0);
    const qint64 once = reminder("全体人员", Once, "2025-03-05");
    const qint64 onceOld = reminder("admin", Once, "2025-02-01");
    const qint64 daily = reminder("admin", Daily, "程序启动时");
    const qint64 wed = reminder("全体人员", Weekly, "每周3");
    const qint64 fri = reminder("全体人员", Weekly, "每周5");
    const qint64 fifth = reminder("全体人员", Monthly, "每月05日");
    // The ids of this row and the next are not kept, because neither may appear in any list below,
    // not even in the one with the open range.
    reminder("nobody", Daily, "程序启动时");                              // no such operator
    reminder("全体人员", Daily, "程序启动时", "0", "2025-03-01", "GONE");  // goods gone
    // Turns the id column into numbers, so the lists can be compared with the ids from the
    // inserts, order included.
    auto ids = [](const SqlStatement& s) {
        QVector<qint64> out;
        for (const QString& v : column(s, "id")) out << v.toLongLong();
        return out;
    };
    // The range is the single day 2025-03-05, a Wednesday and the 5th, so the Friday reminder and
    // the old once-reminder are left out.
    EXPECT_EQ(ids(GoodsRemindersSql("", kToday, kToday, kToday)), QVector<qint64>({once, daily, wed, fifth}));
    // A week or more: every weekly reminder; a month or more: every monthly one.
    EXPECT_EQ(ids(GoodsRemindersSql("", kToday.addDays(-7), kToday, kToday)),
              QVector<qint64>({once, daily, wed, fri, fifth}));
    // The open range is the only one here to take in onceOld of 2025-02-01.
    EXPECT_EQ(ids(GoodsRemindersSql("", QDate(2000, 1, 1), QDate(9999, 12, 31), kToday)),
              QVector<qint64>({once, onceOld, daily, wed, fri, fifth}));
    EXPECT_TRUE(ids(GoodsRemindersSql("布洛芬", kToday, kToday, kToday)).isEmpty());

    // The time of day is there to test the end of the range: as plain text 2025-03-05 10:00:00
    // sorts after 2025-03-05, yet the row must count as entered on that last day.
    exec("update jxc_tx set tx_tjsj = '2025-03-05 10:00:00', tx_fstxt = '每周提醒' where id = ?", {fri});
    exec("update jxc_tx set tx_zt = '1' where id = ?", {wed});
    // Starts on 2025-03-01, the date the helper enters by default, so the first day of the range
    // is included as well.
    const SqlStatement list = ReminderListSql("", QDate(2025, 3, 1), kToday);
    EXPECT_EQ(ids(ReminderListSql("每周", QDate(2025, 3, 5), kToday)), QVector<qint64>({fri}));
    const db::ResultSet rs = MainDb()->select(list.sql, list.params);
    // Column 0 has to be the id; the loop below relies on this to find the one reminder marked as
    // shown.
    EXPECT_EQ(rs.rows.first().value(0).toLongLong(), ids(list).first());
    EXPECT_GT(ids(list).first(), ids(list).last());  // newest first
    for (const db::Row& r : rs.rows)
        EXPECT_EQ(r.value(rs.fieldIndex("zt")).toString(), r.value(0).toLongLong() == wed ? "已提醒" : "未提醒");
}

// A licence or certificate counts only if it has both a number and a date, and the date is not
// after today plus the given days. The limit is 2025-04-04 for 30 days.
TEST_F(RemindersTest, SupplierLicencesRunningOut) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid, ghs_yyzzh, ghs_yyrq, ghs_gsp, ghs_gsprq) values "
         "('200001', '甲药业', 0, 'Y1', '2025-03-20', '', '2025-03-01'), "  // licence expires within 30 days
         "('200002', '乙药业', 0, 'Y2', '2025-06-01', 'G2', ''), "          // far off; a number without a date
         "('200003', '丙药业', 1, 'Y3', '2025-03-06', '', ''), "            // disabled
         "('200004', '丁药业', 0, '', '2025-03-06', 'G4', '2025-04-04')");  // only the certificate counts
    // 200004 is listed through its certificate of 2025-04-04, exactly the limit day, so the limit
    // is included.
    EXPECT_EQ(column(SupplierLicencesSql("", kToday, 30), "ghs_sn"), QStringList({"200001", "200004"}));
    // The limit is now 2025-03-06. 200003 has that date but is disabled, and 200004 has it on a
    // licence without a number, so nothing is left.
    EXPECT_EQ(column(SupplierLicencesSql("", kToday, 1), "ghs_sn"), QStringList());
    EXPECT_EQ(column(SupplierLicencesSql("甲", kToday, 30), "ghs_sn"), QStringList({"200001"}));
}

TEST_F(RemindersTest, ExpiryPageStartsFromTheNewestReminderNotYetShown) {
    // Without any reminder the page falls back to 1 day.
    EXPECT_EQ(DefaultExpiryDays(), "1");
    reminder("全体人员", Daily, "程序启动时", "0");
    // Has no condition, so it must run before the second insert. That newer reminder keeps its 10
    // days but is already shown, and the answer has to be 15.
    exec("update jxc_tx set tx_ts = '15'");
    reminder("全体人员", Daily, "程序启动时", "1");
    EXPECT_EQ(DefaultExpiryDays(), "15");
}
