// The log viewer and the shared period presets.
#include "platform/ui/periodpreset.h"
#include "test_admin_fixture.h"

#include <QAction>

namespace {
// Turns text such as 2025-03-05 into a date. A malformed text gives an invalid QDate, which equals
// no real date, so a typing error in a table row fails its check.
QDate D(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
}  // namespace

// Today is passed in as an argument, so month ends, leap years and the turn of the year can be
// tested without a clock. Both ends belong to the range: seven days back from 2025-03-05 is
// 2025-02-26, which makes eight days. The month presets step back whole months and then go to the
// 1st, so six months before 2025-03-05 gives 2024-09-01. AllTime ignores today.
TEST(PeriodPresets, RangesCountedFromToday) {
    struct Case {
        ui::PeriodPreset p;
        const char* today;
        const char* from;
        const char* to;
    } cases[] = {
        {ui::PeriodPreset::Today, "2025-03-05", "2025-03-05", "2025-03-05"},
        {ui::PeriodPreset::Yesterday, "2025-03-01", "2025-02-28", "2025-02-28"},
        {ui::PeriodPreset::DayBeforeYesterday, "2025-03-01", "2025-02-27", "2025-02-27"},
        {ui::PeriodPreset::LastSevenDays, "2025-03-05", "2025-02-26", "2025-03-05"},  // eight days
        {ui::PeriodPreset::LastMonth, "2025-03-31", "2025-02-01", "2025-03-31"},      // from the 1st
        {ui::PeriodPreset::LastMonth, "2025-01-10", "2024-12-01", "2025-01-10"},
        {ui::PeriodPreset::ThisMonth, "2025-03-05", "2025-03-01", "2025-03-05"},
        {ui::PeriodPreset::PreviousMonth, "2024-03-15", "2024-02-01", "2024-02-29"},
        {ui::PeriodPreset::PreviousMonth, "2025-01-01", "2024-12-01", "2024-12-31"},
        {ui::PeriodPreset::AllTime, "2025-03-05", "2000-01-01", "9999-12-31"},
        {ui::PeriodPreset::LastSixMonths, "2025-03-05", "2024-09-01", "2025-03-05"},
        {ui::PeriodPreset::LastTwelveMonths, "2025-03-31", "2024-03-01", "2025-03-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::PeriodCaption(c.p).toStdString() + " " + c.today);
        const ui::DateRange r = ui::PeriodRange(c.p, D(c.today));
        EXPECT_EQ(r.from, D(c.from));
        EXPECT_EQ(r.to, D(c.to));
    }
}

TEST(PeriodPresets, PopupHoldsTheEntriesInOrderWithTwoSeparators) {
    QWidget host;
    QMenu* m = ui::CreatePeriodMenu(&host, {});
    QStringList seen;
    // A separator is recorded as a dash, so its place in the order is checked along with the
    // captions.
    for (QAction* a : m->actions()) seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(seen, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "-", "最近七天(&W)", "最近一月(&X)", "-",
                                 "本月(&Y)", "上月(&Z)", "所有时间(&A)"}));
    // The six- and twelve-month entries only where a button asks for them.
    QMenu* months = ui::CreatePeriodMenu(&host, {}, true);
    QStringList longer;
    for (QAction* a : months->actions()) longer << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Compares only the last three entries: the two longer periods are put in just before the
    // entry for all time, which stays last.
    EXPECT_EQ(longer.mid(longer.size() - 3),
              (QStringList{"最近6个月(&6)", "最近12个月(&1)", "所有时间(&A)"}));
    // The button opens it 26 pixels below its top-left corner.
    ui::PeriodPresetButton b(&host);
    b.move(40, 10);
    // The expected point is mapped from the button's own corner, so the check holds wherever the
    // host window lies on the screen.
    EXPECT_EQ(b.popupPosition(), b.mapToGlobal(QPoint(0, 26)));
}

TEST(PeriodPresets, AButtonWithPagesFillsOnlyTheActivePagesPickers) {
    // Fixes today at 2025-03-05 for the button, which reads the clock itself; yesterday is
    // therefore 2025-03-04 below.
    testing_support::FixedClock clock(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    QWidget host;
    QDateEdit a1(&host), a2(&host), b1(&host), b2(&host);
    for (QDateEdit* e : {&a1, &a2, &b1, &b2}) e->setDate(QDate(2020, 1, 1));
    int page = 1, searchedA = 0, searchedB = 0;
    ui::PeriodPresetButton btn(&host);
    // Hands over the two pickers and the search to run for the active page. Page is 1 here, so the
    // b pair is filled and the a pair must keep its 2020-01-01.
    btn.setTargetResolver([&] {
        return page == 0 ? ui::PeriodTarget{&a1, &a2, [&] { ++searchedA; }}
                         : ui::PeriodTarget{&b1, &b2, [&] { ++searchedB; }};
    });
    btn.menu()->findChild<QAction*>(QStringLiteral("btnU1"))->trigger();
    EXPECT_EQ(b1.date(), QDate(2025, 3, 4));
    EXPECT_EQ(b2.date(), QDate(2025, 3, 4));
    EXPECT_EQ(a1.date(), QDate(2020, 1, 1));
    // The search runs exactly once, after both pickers are set, and not once for each date that
    // changes.
    EXPECT_EQ(searchedB, 1);
    EXPECT_EQ(searchedA, 0);
}

class ViewLogTest : public AdminTest {
protected:
    // The base fixture is set up first, because the rows go into the tables it prepares. The ten
    // rows sit on the edges of the periods: the first and last second of a day or month, and one
    // row dated tomorrow.
    void SetUp() override {
        AdminTest::SetUp();
        // Today is 2025-03-05 (the shell fixture's clock).
        const char* rows[][3] = {
            {"2024-12-31 12:00:00", "admin", "去年"},
            {"2025-02-01 00:00:00", "admin", "上月初"},
            {"2025-02-26 08:00:00", "张三", "七天前"},
            {"2025-02-28 23:59:59", "admin", "上月末"},
            {"2025-03-01 00:00:00", "admin", "本月初"},
            {"2025-03-03 10:00:00", "李四", "前天 保存销售单"},
            {"2025-03-04 23:59:30", "admin", "昨天深夜"},
            {"2025-03-05 00:00:00", "张三", "今天零点"},
            {"2025-03-05 09:00:00", "admin", "登录系统"},
            {"2025-03-06 00:00:00", "admin", "明天"},
        };
        for (const auto& r : rows)
            exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    TF_ViewLog* open() {
        TF_ViewLog* f = ui::ensureForm(F_ViewLog);
        f->FormActivate();
        return f;
    }
    // Reads through the global F_ViewLog, so a test has to open the form before calling this.
    static QStringList notes() { return column(F_ViewLog->listQuery(), QStringLiteral("log_note")); }
};

TEST_F(ViewLogTest, EachPresetListsItsPeriodNewestFirst) {
    TF_ViewLog* f = open();
    EXPECT_EQ(f->tdate11->date(), QDate(2025, 3, 1));
    EXPECT_EQ(f->tdate12->date(), QDate(2025, 3, 5));
    // The viewer opens on the current month up to today, so the row dated 2025-03-06 is missing
    // although it lies in the same month.
    EXPECT_EQ(notes(), (QStringList{"登录系统", "今天零点", "昨天深夜", "前天 保存销售单", "本月初"}));
    struct Case {
        // A pointer to the click handler, so each preset runs the same code as its button. The
        // expected notes also fix the edges: the previous month takes in 2025-02-28 23:59:59 but
        // not 2025-03-01 00:00:00.
        void (TF_ViewLog::*handler)();
        QStringList notes;
    } cases[] = {
        {&TF_ViewLog::btnT1Click, {"登录系统", "今天零点"}},
        {&TF_ViewLog::btnU1Click, {"昨天深夜"}},
        {&TF_ViewLog::btnV1Click, {"前天 保存销售单"}},
        {&TF_ViewLog::btnW1Click,
         {"登录系统", "今天零点", "昨天深夜", "前天 保存销售单", "本月初", "上月末", "七天前"}},
        {&TF_ViewLog::btnX1Click,
         {"登录系统", "今天零点", "昨天深夜", "前天 保存销售单", "本月初", "上月末", "七天前", "上月初"}},
        {&TF_ViewLog::btnY1Click, {"登录系统", "今天零点", "昨天深夜", "前天 保存销售单", "本月初"}},
        {&TF_ViewLog::btnZ1Click, {"上月末", "七天前", "上月初"}},
        {&TF_ViewLog::btnAllTimeClick,
         {"明天", "登录系统", "今天零点", "昨天深夜", "前天 保存销售单", "本月初", "上月末", "七天前", "上月初",
          "去年"}},
    };
    for (const Case& c : cases) {
        (f->*c.handler)();
        EXPECT_EQ(notes(), c.notes);
        EXPECT_EQ(f->footerText(), QStringLiteral("记录数：%1").arg(c.notes.size()));
    }
    // The popup's entries run the same presets.
    f->btnMenu1->menu()->findChild<QAction*>(QStringLiteral("btnV1"))->trigger();
    EXPECT_EQ(notes(), QStringList{"前天 保存销售单"});
}

TEST_F(ViewLogTest, TheSearchTextMatchesNotesAndOperatorsAnywhere) {
    TF_ViewLog* f = open();
    // Widens the period first, so that in the cases below only the search text decides what is
    // listed.
    f->btnAllTimeClick();
    struct Case {
        const char* key;
        // The expected notes show the rules of the search: spaces around the text are ignored,
        // ADMIN also finds admin, and a percent sign is looked for literally, so it finds nothing
        // instead of every row.
        QStringList notes;
    } cases[] = {
        {"张三", {"今天零点", "七天前"}},
        {"销售", {"前天 保存销售单"}},
        {" 深夜 ", {"昨天深夜"}},
        {"ADMIN", {"明天", "登录系统", "昨天深夜", "本月初", "上月末", "上月初", "去年"}},
        {"%", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        f->tname->setText(QString::fromUtf8(c.key));
        f->btnSearch1Click();
        EXPECT_EQ(notes(), c.notes);
    }
    // The text applies within the period.
    f->tname->setText(QStringLiteral("张三"));
    // A preset keeps the text already entered. The operator has two rows in all, but only the one
    // at midnight today lies within the period.
    f->btnT1Click();
    EXPECT_EQ(notes(), QStringList{"今天零点"});
}

TEST_F(ViewLogTest, ClearingNeedsItsRightAndRemovesEveryPeriod) {
    addRole(QStringLiteral("100002"), {{"qtcz", {14}}});
    addOperator(QStringLiteral("查看员"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    logInAs(QStringLiteral("查看员"));
    TF_ViewLog* f = open();
    // The form is never shown here, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the button itself has been hidden.
    EXPECT_FALSE(f->btn_Dele->isVisibleTo(f));
    // Calls the handler although its button is hidden, to prove that the right is checked there
    // too and not only by hiding the button.
    f->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "您没有权限进行清除日志！");
    EXPECT_EQ(scalar("select count(*) from jxc_log"), "10");
    ui::releaseForm(F_ViewLog);

    logInAs(QStringLiteral("admin"));
    f = open();
    EXPECT_TRUE(f->btn_Dele->isVisibleTo(f));
    // Narrows the list to today's two rows. Clearing must still remove all ten, as the question it
    // asks announces.
    f->btnT1Click();
    msgs->answer(ui::IDNO);
    f->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "将清除所有日志，并不能恢复，确认清除吗？");
    EXPECT_EQ(msgs->shown().back().title, ui::kTitleRemind);
    EXPECT_EQ(scalar("select count(*) from jxc_log"), "10");
    msgs->answer(ui::IDYES);
    f->btn_DeleClick();
    EXPECT_EQ(scalar("select count(*) from jxc_log"), "0");  // also rows outside the period
    EXPECT_EQ(f->footerText(), "记录数：0");
    // With nothing listed the button does nothing.
    msgs->clear();
    // The list is empty by now, so the handler returns without even asking.
    f->btn_DeleClick();
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(ViewLogTest, WithoutTheViewRightTheViewerDoesNotList) {
    // Entry 15 of qtcz does not include viewing; the test above uses entry 14, with which the
    // viewer could be opened.
    addRole(QStringLiteral("100002"), {{"qtcz", {15}}});
    addOperator(QStringLiteral("外人"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    logInAs(QStringLiteral("外人"));
    TF_ViewLog* f = open();
    EXPECT_EQ(msgs->last(), "您没有权限进行查看日志！");
    // Choosing a period must not get round the missing right: the query stays closed, not merely
    // empty.
    f->btnAllTimeClick();
    EXPECT_FALSE(F_ViewLog->listQuery()->active());
}
