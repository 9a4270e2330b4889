// Today's events, the reminder dialog and list, and the check at program
// start, driven as the user drives them.
#include "platform/excel/excelconn.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "shell/shellhooks.h"
#include "shell/office/sjtx.h"
#include "shell_fixture.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Collects one field from each record in the query's order, so a single comparison covers which
// rows were found, how many and in what order.
QStringList sjtxColumn(db::Query& q, const QString& field) {
    QStringList out;
    for (int i = 0; i < q.recordCount(); ++i) out << q.value(i, field).toString();
    return out;
}

}  // namespace

// Works as administrator on a day fixed at 2025-03-05, a Wednesday. Rows are inserted first and
// the window activated afterwards, because activation runs the searches.
class SjtxTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        logInAs(QStringLiteral("admin"));
        // The shipped templates of the reminder reports.
        QDir().mkpath(QDir(programDir()).filePath(QStringLiteral("report")));
        // The folder has to exist already, since QFile::copy does not create it; a template that
        // is already there is left as it is.
        for (const char* t : {"spsjtxjl.fr3", "kcbjsp.fr3", "spgqcx.fr3", "sjtxb.fr3"})
            QFile::copy(QStringLiteral(STOCKARA_SOURCE_DIR "/report/") + QLatin1String(t),
                        QDir(programDir()).filePath(QStringLiteral("report/") + QLatin1String(t)));
    }
    void TearDown() override {
        ui::releaseForm(F_Sjtx);
        ui::releaseForm(F_Sjtxgl2);
        ui::releaseForm(F_Sjtxgl_Add);
        ui::releaseForm(F_Sjtxgl_Modi);
        // A global that one test fills for the add dialog; left set, it would hand the goods to
        // the next test.
        SelectedGoodsCode.clear();
        ShellTest::TearDown();
    }
    static void goods(const QString& sn, const QString& name, double stock, int minimum) {
        // The code doubles as the short name. Stock and minimum decide the stock reminder: 2 of 5
        // is reported, 9 of 5 is not.
        exec("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_zdkc, g_jy, dw_name, gg_name) "
             "values (?, ?, ?, ?, ?, 0, '盒', '10片')",
             {sn, name, sn, stock, minimum});
    }
    static void reminder(const QString& recipient, int kind, const QString& when, const QString& goods = "G1") {
        // Status '0' means not yet reminded. The 30 in tx_ts is the number of days that the window
        // later takes over as its default.
        exec("insert into jxc_tx (tx_dx, tx_fs, tx_fstxt, tx_sj, tx_zt, tx_tjsj, g_sn, tx_flag, tx_ts, tx_note) "
             "values (?, ?, '', ?, '0', '2025-03-01', ?, '2', '30', '商品过期提醒')",
             {recipient, kind, when, goods});
    }
    TF_Sjtx* openEvents() {
        TF_Sjtx* f = ui::ensureForm(F_Sjtx);
        // Activation loads the pages, so whatever a test wants to see must be in the tables before
        // this call.
        f->FormActivate();
        return f;
    }
};

TEST_F(SjtxTest, StartupCheckOpensTheWindowAndMarksWhatWasDue) {
    // Asserted, because calling an empty std::function throws.
    ASSERT_TRUE(static_cast<bool>(shell::mainFormHooks().startupReminders));
    reminder("全体人员", reminders::Once, "2025-03-05");
    // Two reminders due today, one for everybody and one for another operator. Only the first
    // concerns the administrator who is logged in.
    reminder("clerk", reminders::Once, "2025-03-05");
    // Seeded: the window opens at every start; nothing is marked.
    {
        testing_support::ScriptedModals modals;
        shell::mainFormHooks().startupReminders();
        EXPECT_EQ(modals.opened(), QStringList({"TF_Sjtx"}));
    }
    EXPECT_EQ(scalar("select count(*) from jxc_tx where tx_zt = '1'"), "0");
    // Only when due: opens, and the due once-reminder is marked after closing.
    exec("update jxc_txdisp set t_sjtx = '1'");
    {
        testing_support::ScriptedModals modals;
        shell::mainFormHooks().startupReminders();
        EXPECT_EQ(modals.opened(), QStringList({"TF_Sjtx"}));
    }
    // Just the reminder shown to this operator is marked; the clerk's stays open for his own
    // start.
    EXPECT_EQ(scalar("select tx_dx from jxc_tx where tx_zt = '1'"), "全体人员");
    // Nothing due any more: nothing opens.
    testing_support::ScriptedModals modals;
    shell::mainFormHooks().startupReminders();
    // The clerk's reminder is still unmarked and due, yet it does not open the window for the
    // administrator.
    EXPECT_TRUE(modals.opened().isEmpty());
}

TEST_F(SjtxTest, OpeningSearchesThePagesAndShowsWhatWasFound) {
    goods("G1", QStringLiteral("阿莫西林胶囊"), 2, 5);
    // A batch expiring on the 20th of the month 30 days from today.
    exec("insert into jxc_tkc (g_sn, t_yxq, t_sl, t_ph, ck_sn) values ('G1', '2025-04-20', 3, 'P2504', '100001'), "
         "('G1', '2025-05-01', 3, 'P2505', '100001')");
    reminder("全体人员", reminders::Daily, "程序启动时");
    TF_Sjtx* f = openEvents();
    // Comes from the 30 days of the reminder inserted above.
    EXPECT_EQ(f->tGqts->text(), "30");  // from the newest expiry reminder
    EXPECT_EQ(f->tGhsts->text(), "30");
    // 30 days from 2025-03-05 is 2025-04-04, and the search reaches to the end of that month: the
    // batch of 2025-04-20 is found, that of 2025-05-01 is not.
    EXPECT_EQ(sjtxColumn(f->Q_Spbzq, "t_ph"), QStringList({"P2504"}));
    // Found because the stock of 2 is below the minimum of 5.
    EXPECT_EQ(sjtxColumn(f->Q_Sjtx2, "g_sn"), QStringList({"G1"}));
    EXPECT_EQ(f->Q_Sjtx3.recordCount(), 1);
    EXPECT_EQ(f->lblKcbj->text(), "库存提醒：1 条");
    EXPECT_EQ(f->lblSptx->text(), "商品提醒：1 条");
    EXPECT_EQ(f->lblGqtx->text(), "过期提醒：1 条");
    EXPECT_EQ(f->PageControl1->currentIndex(), TF_Sjtx::PageExpiry);
    EXPECT_EQ(f->comCk1->itemText(0), "所有仓库");
    // Days are whole numbers: letters have no effect.
    f->tGqts->clear();
    QTest::keyClicks(f->tGqts, QStringLiteral("1x5"));
    EXPECT_EQ(f->tGqts->text(), "15");
    f->tGqts->clear();
    // One day on is still in March, and the batches expire in April and May, so nothing is left.
    f->searchExpiry();  // empty: one day
    EXPECT_TRUE(f->Q_Spbzq.isEmpty());

    // The print of the expiry page.
    f->tGqts->setText(QStringLiteral("30"));
    // Searches again, since the empty field above left no rows to print or export.
    f->searchExpiry();
    report::Report r;
    ASSERT_TRUE(f->prepareReport(r));
    const report::Prepared p = r.prepare();
    EXPECT_TRUE(p.containsText(QStringLiteral("查询还有30天过期的商品")));
    EXPECT_TRUE(p.containsText(QStringLiteral("P2504")));

    // The export writes what the page's grid shows.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("过期.xlsx"));
    {
        testing_support::ScriptedModals modals;
        modals.on("QFileDialog", [&](QDialog* d) {
            // Stands in for the user's choice of a file; the folder is removed with its contents
            // when dir goes out of scope.
            static_cast<QFileDialog*>(d)->selectFile(file);
            return int(QDialog::Accepted);
        });
        f->btnExportClick();
    }
    excel::ExcelConnection book;
    book.setFile(file);
    // The sheet is read like a table, its first line giving the field names, so the header is not
    // among the rows counted below.
    const db::ResultSet rows = book.select(QStringLiteral("select * from [商品过期提醒$]"), {});
    EXPECT_EQ(rows.fields.value(0), "商品编号");
    ASSERT_EQ(rows.rows.size(), 2);  // the batch and the footer
    EXPECT_EQ(rows.rows[0].value(rows.fieldIndex(QStringLiteral("生产批号"))).toString(), "P2504");
    EXPECT_EQ(rows.rows[1].value(0).toString(), "商品合计：1");

    // Closing keeps the choice about the start.
    f->chkNoShow->setChecked(true);
    f->reject();
    EXPECT_EQ(scalar("select t_sjtx from jxc_txdisp"), "1");
}

TEST_F(SjtxTest, RemindersAreAddedModifiedAndDeletedFromTheWindow) {
    goods("G1", QStringLiteral("阿莫西林胶囊"), 9, 5);
    // The add dialog takes its goods from this global, so it must be set before the dialog opens;
    // the saved row below shows G1.
    SelectedGoodsCode = QStringLiteral("G1");
    TF_Sjtx* f = openEvents();
    EXPECT_EQ(f->PageControl1->currentIndex(), TF_Sjtx::PageReminders);
    {
        testing_support::ScriptedModals modals;
        modals.on("TF_Sjtxgl_Add", [](QDialog* d) {
            auto* a = static_cast<TF_Sjtxgl_Add*>(d);
            a->FormActivate();
            // EXPECT and not ASSERT in these handlers: ASSERT returns without a value, which does
            // not compile in a lambda that must return the result.
            EXPECT_TRUE(a->rbGqtx->isChecked());
            EXPECT_EQ(a->tTs->value(), 10);
            EXPECT_EQ(a->comDx->currentText(), "全体人员");
            a->rbKcbj->click();
            // Days belong to expiry reminders, so the field is locked for a stock reminder.
            EXPECT_FALSE(a->tTs->isEnabled());
            a->comFs->setCurrentIndex(2);  // weekly
            // Ticked in reverse on purpose of the check below: boxes 2 and 0 are saved as "1,3",
            // numbered from one and in the order of the week, not of the clicks.
            a->chkWeek[2]->setChecked(true);
            a->chkWeek[0]->setChecked(true);
            a->btnOKClick();
            return a->result();
        });
        f->btnAddClick();
    }
    EXPECT_EQ(scalar("select tx_sj || '|' || tx_flag || '|' || g_sn || '|' || a_name from jxc_tx"), "每周1,3|1|G1|admin");
    EXPECT_EQ(f->Q_Sjtx3.recordCount(), 1);  // Wednesday: listed at once
    {
        testing_support::ScriptedModals modals;
        modals.on("TF_Sjtxgl_Modi", [](QDialog* d) {
            auto* m = static_cast<TF_Sjtxgl_Modi*>(d);
            m->FormActivate();
            EXPECT_TRUE(m->rbKcbj->isChecked());
            EXPECT_EQ(m->comFs->currentIndex(), 2);
            // The dialog has to take "每周1,3" apart again: box 0 is Monday and ticked, box 1 is
            // Tuesday and not.
            EXPECT_TRUE(m->chkWeek[0]->isChecked());
            EXPECT_FALSE(m->chkWeek[1]->isChecked());
            m->comFs->setCurrentIndex(3);
            // Index 4 is the fifth day, saved with two digits as "每月05日".
            m->comDay->setCurrentIndex(4);
            m->btnOKClick();
            return m->result();
        });
        f->btnModiClick();
    }
    EXPECT_EQ(scalar("select tx_sj from jxc_tx"), "每月05日");
    EXPECT_EQ(f->Q_Sjtx3.recordCount(), 1);  // the 5th: still listed
    // No comes first, while there is still a row to keep; Yes then removes it and the list is
    // searched again.
    msgs->answer(ui::IDNO);
    f->btnDelClick();
    EXPECT_EQ(msgs->last(), "您确定要删除该提醒信息吗！");
    EXPECT_EQ(scalar("select count(*) from jxc_tx"), "1");
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(scalar("select count(*) from jxc_tx"), "0");
    EXPECT_TRUE(f->Q_Sjtx3.isEmpty());
}

TEST_F(SjtxTest, ReceivablesWithTheCustomerPicker) {
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn) values ('200001', '仁和诊所', 'RHZS', 0, '-1'), "
         "('200002', '康泰药店', 'KTYD', 0, '-1')");
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_ljje, gl_djh) values ('200001', 'kh', '2025-03-01', 120, 'XS1'), "
         "('200002', 'kh', '2025-03-02', 80, 'XS2')");
    TF_Sjtx* f = openEvents();
    ASSERT_TRUE(f->PageControl1->isTabVisible(TF_Sjtx::PageReceivables));  // the administrator has the right
    f->PageControl1->setCurrentIndex(TF_Sjtx::PageReceivables);
    // Both customers owe something, 120 and 80, which gives the footer's 200.00.
    EXPECT_EQ(f->Q_Sjtx1.recordCount(), 2);
    EXPECT_EQ(f->lblQk->text(), "欠款提醒：2 条");
    EXPECT_EQ(f->gridSktx->footerText(QStringLiteral("k_ljje")), "单据合计：200.00");
    // Typing opens the picker filtered by what is typed; F5 takes the customer.
    f->show();
    QTest::keyClicks(f->tKh, QStringLiteral("KT"));
    EXPECT_FALSE(f->pnlKh->isHidden());
    // "KT" matches the short name KTYD and not RHZS, so one customer remains.
    EXPECT_EQ(f->gridKh->rowCount(), 1);
    // queryRow turns the number of a record into the grid's own row, which need not be the same.
    f->gridKh->setCurrentRow(f->gridKh->queryRow(0));
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_TRUE(f->pnlKh->isHidden());
    EXPECT_EQ(f->tKh->text(), "康泰药店");
    // Taking the customer also searches again, without a further click.
    EXPECT_EQ(sjtxColumn(f->Q_Sjtx1, "kh_sn"), QStringList({"200002"}));
    // Esc closes the picker first, then the window.
    QTest::keyClicks(f->tKh, QStringLiteral("R"));
    EXPECT_FALSE(f->pnlKh->isHidden());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(f->pnlKh->isHidden());
    // The picker used up the first Esc. With it closed, the second one further down reaches the
    // window.
    EXPECT_TRUE(f->isVisible());
    f->btnAllKhClick();
    EXPECT_EQ(f->Q_Sjtx1.recordCount(), 2);
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(SjtxTest, ReminderListOfTheMonthWithItsPrint) {
    goods("G1", QStringLiteral("阿莫西林胶囊"), 9, 5);
    reminder("全体人员", reminders::Daily, "程序启动时");
    reminder("admin", reminders::Monthly, "每月05日");
    // Kind 4 is the monthly reminder, so one row counts as reminded and the other does not.
    exec("update jxc_tx set tx_zt = '1' where tx_fs = 4");
    // Added in January, outside the month that the list starts with, so it must not appear or be
    // counted.
    exec("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_tjsj, tx_note) values ('admin', 1, '2025-01-09', '2025-01-02', 'old')");
    TF_Sjtxgl2* f = ui::ensureForm(F_Sjtxgl2);
    f->FormActivate();
    EXPECT_EQ(f->period.from->date(), QDate(2025, 3, 1));
    db::Query* q = f->grid()->query();
    // Asserted, because the pointer is dereferenced from here on.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sjtxColumn(*q, "zt"), QStringList({"已提醒", "未提醒"}));  // newest first
    EXPECT_EQ(f->grid()->footerText(QStringLiteral("tx_sj")), "数量：2");
    report::Report r;
    ASSERT_TRUE(f->prepareReport(r));
    const report::Prepared p = r.prepare();
    EXPECT_TRUE(p.containsText(QStringLiteral("事件提醒表")));
    EXPECT_TRUE(p.containsText(QStringLiteral("每月05日")));
    EXPECT_TRUE(p.containsText(QStringLiteral("2025-03-01")));
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(msgs->last(), "您确定要删除当前事件提醒吗！");
    // One of the two listed reminders is gone; q is the grid's own query, so it shows the list
    // after the deletion.
    EXPECT_EQ(q->recordCount(), 1);
}
