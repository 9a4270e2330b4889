// The transfer, loss and overflow forms' headless side: pending lists that
// keep documents whose warehouse or handler is gone, deletion of a pending
// document by the kind's entry right, the loss summary's stocktake
// condition, and what a quick add stages.
#include "test_posting_fixture.h"
#include "services/documents/docentry.h"
#include "services/finance/expenses.h"
#include "services/stock/stockdocs.h"
#include "services/stock/stocktake.h"
#include "services/stock/transferimport.h"

using namespace posting_test;

namespace {

class StockDocumentsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }
    static QStringList column(const stock::Statement& s, int field) {
        QStringList out;
        for (const auto& r : MainDb()->select(s.sql, s.params).rows) out << r[field].toString();
        return out;
    }
    static void header(const char* table, const QString& no, const QString& wh, const QString& handler, int status,
                       const QVariant& note = QString()) {
        const QString t = QString::fromLatin1(table);
        if (t == QLatin1String("jxc_kcdbd"))
            exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, db_note, a_name) "
                 "values (?,?,?,'2025-03-05',?,?,?,'admin')",
                 {no, W1, wh, status, handler, note});
        else {
            const QString p = t == QLatin1String("jxc_bsd") ? QStringLiteral("bs") : QStringLiteral("by");
            exec(QStringLiteral("insert into %1 (gl_djh, ck_sn, %2_%3, %2_status, u_sn, %2_note, a_name) "
                                "values (?,?,'2025-03-05',?,?,?,'admin')")
                     .arg(t, p, p == QLatin1String("bs") ? QStringLiteral("bsrq") : QStringLiteral("byrq")),
                 {no, wh, status, handler, note});
        }
    }
};

// A pending document whose warehouse or handler row is gone is still listed,
// with an empty name; audited documents are not; the search finds a
// warehouse by its name.
TEST_F(StockDocumentsTest, PendingListsKeepDocumentsWithMissingNames) {
    header("jxc_kcdbd", QStringLiteral("DB25030510001"), W2, STAFF, 0);
    header("jxc_kcdbd", QStringLiteral("DB25030510002"), QStringLiteral("999999"), QStringLiteral("999999"), 0);
    header("jxc_kcdbd", QStringLiteral("DB25030510003"), W2, STAFF, 1);
    const stock::Statement all = stock::PendingTransfersStatement(QString());
    EXPECT_EQ(column(all, 1), (QStringList{QStringLiteral("DB25030510001"), QStringLiteral("DB25030510002")}));
    EXPECT_EQ(column(all, 5), (QStringList{QStringLiteral("二号仓库"), QString()}));
    EXPECT_EQ(column(all, 7).value(1), QString());
    EXPECT_EQ(column(stock::PendingTransfersStatement(QStringLiteral("二号")), 1),
              QStringList{QStringLiteral("DB25030510001")});
    // A search text is a value, never SQL.
    EXPECT_TRUE(column(stock::PendingTransfersStatement(QStringLiteral("' or 1=1 --")), 1).isEmpty());

    header("jxc_bsd", QStringLiteral("BS25030510001"), QStringLiteral("999999"), STAFF, 0);
    header("jxc_byd", QStringLiteral("BY25030510001"), W2, QStringLiteral("999999"), 0);
    header("jxc_bsd", QStringLiteral("BS25030510002"), W1, STAFF, 1);
    const stock::Statement losses = stock::PendingLossesStatement(QString());
    EXPECT_EQ(column(losses, 1), (QStringList{QStringLiteral("BS25030510001"), QStringLiteral("BY25030510001")}));
    EXPECT_EQ(column(losses, 3), (QStringList{QStringLiteral("商品报损"), QStringLiteral("商品报溢")}));
    EXPECT_EQ(column(losses, 5), (QStringList{QString(), QStringLiteral("二号仓库")}));
}

// Deleting a pending document needs the entry right of its kind; an audited
// one is never deleted.
TEST_F(StockDocumentsTest, DeletePendingNeedsTheKindsRight) {
    header("jxc_kcdbd", QStringLiteral("DB25030510001"), W2, STAFF, 0);
    exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_zsl) values ('DB25030510001', ?, 1, 1)", {G1});
    header("jxc_bsd", QStringLiteral("BS25030510001"), W1, STAFF, 0);
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl) values ('BS25030510001', ?, 1)", {G1});
    exec("insert into jxc_role (r_sn, r_name, kcgl) values ('100077', 'clerk', '0000000000000000')");
    CurrentRoleCode = QStringLiteral("100077");
    for (const QString& no : {QStringLiteral("DB25030510001"), QStringLiteral("BS25030510001")}) {
        SCOPED_TRACE(no.toStdString());
        EXPECT_EQ(stock::DeletePendingStockDocument(no).kind(), Outcome::Kind::Refused);
    }
    EXPECT_EQ(count(QStringLiteral("jxc_dbsp")) + count(QStringLiteral("jxc_bssp")), 2);
    // The transfer right (kcgl 1) deletes transfers only.
    exec("update jxc_role set kcgl='1000000000000000' where r_sn='100077'");
    ASSERT_TRUE(stock::DeletePendingStockDocument(QStringLiteral("DB25030510001")).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_kcdbd")) + count(QStringLiteral("jxc_dbsp")), 0);
    EXPECT_EQ(stock::DeletePendingStockDocument(QStringLiteral("BS25030510001")).kind(), Outcome::Kind::Refused);
    exec("update jxc_role set kcgl='0010000000000000' where r_sn='100077'");
    ASSERT_TRUE(stock::DeletePendingStockDocument(QStringLiteral("BS25030510001")).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_bsd")) + count(QStringLiteral("jxc_bssp")), 0);
    CurrentRoleCode = QStringLiteral("100001");

    // Audited: its lines are the ledger's source and stay.
    header("jxc_byd", QStringLiteral("BY25030510001"), W2, STAFF, 0);
    exec("insert into jxc_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje) values ('BY25030510001', ?, 2, 3, 6)", {G2});
    ASSERT_TRUE(AuditOverflow(QStringLiteral("BY25030510001")).ok());
    EXPECT_EQ(stock::DeletePendingStockDocument(QStringLiteral("BY25030510001")).kind(), Outcome::Kind::Changed);
    EXPECT_EQ(count(QStringLiteral("jxc_bysp")), 1);
}

// The loss summary without the stocktake option counts losses whose note is
// empty (NULL) as well as typed notes; with it, only the stocktake notes.
TEST_F(StockDocumentsTest, LossSummaryTreatsAnEmptyNoteAsNoStocktakeNote) {
    const struct {
        const char* no;
        QVariant note;
        double qty;
    } docs[] = {{"BS25030510001", QVariant(), 1}, {"BS25030510002", QStringLiteral("破损"), 2},
                {"BS25030510003", QStringLiteral("盘点库存报损"), 4}};
    for (const auto& d : docs) {
        header("jxc_bsd", QString::fromLatin1(d.no), W1, STAFF, 1, d.note);
        exec("update jxc_bsd set bs_note=? where gl_djh=?", {d.note, QString::fromLatin1(d.no)});
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl) values (?,?,?)", {QString::fromLatin1(d.no), G1, d.qty});
    }
    stock::LossSummaryFilter f;
    f.from = QStringLiteral("2025-03-01");
    f.to = QStringLiteral("2025-03-31");
    EXPECT_EQ(column(stock::LossSummaryStatement(f), 7), QStringList{QStringLiteral("3")});
    f.stocktakeOnly = true;
    EXPECT_EQ(column(stock::LossSummaryStatement(f), 7), QStringList{QStringLiteral("4")});
}

// A quick add takes the batch's own expiry and production date (the earliest
// expiry text with stock), never invented dates; the unit and barcode come
// with the goods even without a batch; a transfer's price follows cs_dbdj.
TEST_F(StockDocumentsTest, QuickAddStagesTheEditorsValues) {
    exec("update jxc_goods set g_sptm='6901', g_sj=9, g_jj=4 where g_sn=?", {G1});
    exec("update jxc_tkc set t_scrq='2025-01-15' where g_sn=? and t_ph='B1'", {G1});
    stock::StagedLine l;
    ASSERT_TRUE(stock::QuickAddLine(QStringLiteral("BS"), G1, W1, QStringLiteral("2025-03-05"), &l).ok());
    EXPECT_EQ(l.batch, QStringLiteral("B1"));
    EXPECT_EQ(l.expiry, QStringLiteral("2026-01-01"));
    EXPECT_EQ(l.production, QStringLiteral("2025-01-15"));
    EXPECT_EQ(l.unit, QStringLiteral("盒"));
    EXPECT_EQ(l.barcode, QStringLiteral("6901"));
    EXPECT_NEAR(l.batchStock, 100, 1e-9);

    // No batch with stock: empty batch fields, not today's date.
    cs_kc = QStringLiteral("True");
    ASSERT_TRUE(stock::QuickAddLine(QStringLiteral("BS"), G1, W2, QStringLiteral("2025-03-05"), &l).ok());
    EXPECT_EQ(l.batch + l.expiry + l.production, QString());
    EXPECT_EQ(l.unit, QStringLiteral("盒"));
    // ... and refused when stock may not go negative, except for an overflow.
    cs_kc = QStringLiteral("False");
    EXPECT_EQ(stock::QuickAddLine(QStringLiteral("DB"), G1, W2, QStringLiteral("2025-03-05"), &l).kind(),
              Outcome::Kind::Refused);
    EXPECT_TRUE(stock::QuickAddLine(QStringLiteral("BY"), G1, W2, QStringLiteral("2025-03-05"), &l).ok());

    const struct {
        const char* dbdj;
        double price, amount;
    } prices[] = {{"0", 5.5, 5.5}, {"1", 5.5, 9}, {"2", 4, 4}};
    for (const auto& p : prices) {
        SCOPED_TRACE(p.dbdj);
        cs_dbdj = QString::fromLatin1(p.dbdj);
        ASSERT_TRUE(stock::QuickAddLine(QStringLiteral("DB"), G1, W1, QStringLiteral("2025-03-05"), &l).ok());
        EXPECT_NEAR(l.price, p.price, 1e-9);
        EXPECT_NEAR(l.amount, p.amount, 1e-9);
        EXPECT_NEAR(l.salePrice, 9, 1e-9);
    }
    EXPECT_EQ(stock::QuickAddLine(QStringLiteral("DB"), QStringLiteral("99999999"), W1, QString(), &l).kind(),
              Outcome::Kind::Refused);
}

// A scanned barcode stages the unit it stands for, priced as the editor
// prices it, with the stock check of quick adds.
TEST_F(StockDocumentsTest, BarcodeStagesItsUnitWithTheEditorsPrice) {
    exec("update jxc_goods set g_sptm='6901', g_sj=9 where g_sn=?", {G1});
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) values (?, '中盒', '6902', 10, 40, 80)", {G1});
    cs_fzdw = QStringLiteral("True");
    cs_dbdj = QStringLiteral("0");
    cs_kc = QStringLiteral("False");
    stock::StagedLine l;
    ASSERT_TRUE(stock::BarcodeLine(QStringLiteral("DB"), QStringLiteral("6901"), W1, QStringLiteral("2025-03-05"), &l).ok());
    EXPECT_EQ(l.goods, G1);
    EXPECT_EQ(l.unit, QStringLiteral("盒"));
    EXPECT_NEAR(l.baseQty, 1, 1e-9);
    EXPECT_NEAR(l.price, 5.5, 1e-9);
    ASSERT_TRUE(stock::BarcodeLine(QStringLiteral("DB"), QStringLiteral("6902"), W1, QStringLiteral("2025-03-05"), &l).ok());
    EXPECT_EQ(l.unit, QStringLiteral("中盒"));
    EXPECT_NEAR(l.baseQty, 10, 1e-9);
    EXPECT_NEAR(l.price, 55, 1e-9);
    EXPECT_NEAR(l.amount, 55, 1e-9);
    EXPECT_EQ(l.batch, QStringLiteral("B1"));
    cs_dbdj = QStringLiteral("2");
    ASSERT_TRUE(stock::BarcodeLine(QStringLiteral("DB"), QStringLiteral("6902"), W1, QStringLiteral("2025-03-05"), &l).ok());
    EXPECT_NEAR(l.price, 40, 1e-9);
    EXPECT_EQ(stock::BarcodeLine(QStringLiteral("DB"), QStringLiteral("0000"), W1, QString(), &l).kind(),
              Outcome::Kind::Refused);
    // A batch of 5 cannot give a pack of 10 while stock may not go negative.
    exec("update jxc_tkc set t_sl=5 where g_sn=? and ck_sn=? and t_ph='B1'", {G1, W1});
    exec("update jxc_tkc set t_sl=0 where g_sn=? and ck_sn=? and t_ph='B2'", {G1, W1});
    EXPECT_EQ(stock::BarcodeLine(QStringLiteral("BS"), QStringLiteral("6902"), W1, QString(), &l).kind(),
              Outcome::Kind::Refused);
    EXPECT_TRUE(stock::BarcodeLine(QStringLiteral("BY"), QStringLiteral("6902"), W1, QString(), &l).ok());
}

// The transfer import counts the truth (rows passed over are not imported
// rows; rows refused at writing failed) and fills each line as the editor
// does, so the audit posts it.
TEST_F(StockDocumentsTest, TransferImportFillsLinesAndCountsTruthfully) {
    cs_kc = QStringLiteral("False");
    cs_dbdj = QStringLiteral("0");
    imports::Sheet sheet;
    sheet.titles = stock::TransferImportLayout().titles;
    const QString g1 = QStringLiteral("阿莫西林胶囊"), g2 = QStringLiteral("维生素C片");
    const QString box = QStringLiteral("盒"), spec = QStringLiteral("10粒");
    sheet.appendRow(2, {G1, g1, box, spec, QString(), QStringLiteral("10")});
    sheet.appendRow(3, {QString(), QStringLiteral("空编号"), box, spec, QString(), QStringLiteral("1")});
    sheet.appendRow(4, {G2, g2, QStringLiteral("瓶"), spec, QString(), QStringLiteral("5")});  // none in W1
    sheet.appendRow(5, {QStringLiteral("99999999"), g1, box, spec, QString(), QStringLiteral("1")});
    sheet.appendRow(6, {G1, g1, box, spec, QString(), QString()});
    sheet.appendRow(7, {G1, g1, box, spec, QString(), QStringLiteral("0")});
    const imports::StageResult staged = stock::StageTransferSheet(sheet);
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    EXPECT_EQ(staged.total, 5);
    EXPECT_EQ(staged.refused, 3);
    EXPECT_EQ(text("select group_concat(ts_dzl||':'||ts_note, '|') from (select * from jxc_tempspxf order by id)"),
              QStringLiteral("0:可顺利导入|1:单位不一致|2:商品不存在|2:数量不能为空|2:数量不能为零或负数"));

    QString no = QStringLiteral("DB25030510001");
    const imports::RunResult r = stock::ImportTransferLines(&no, QStringLiteral("2025-03-05"), W1);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.total, 5);
    EXPECT_EQ(r.counts.imported, 1);
    EXPECT_EQ(r.counts.failed, 4);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), 0);
    EXPECT_EQ(text("select g_sn||'/'||db_sl||'/'||db_zsl||'/'||db_dj||'/'||db_zje||'/'||dw_name||'/'||t_ph||'/'||t_yxq "
                   "from jxc_dbsp where gl_djh=?",
                   {no}),
              G1 + QStringLiteral("/10/10/5.5/55/盒/B1/2026-01-01"));

    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) "
         "values (?,?,?,'2025-03-05',0,?,'admin')",
         {no, W1, W2, STAFF});
    ASSERT_TRUE(AuditTransfer(no).ok());
    EXPECT_NEAR(kcSl(G1, W2), 10, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 90, 1e-9);
}

// A document may be dated a year ahead at most (today 2025-03-05: up to
// 2026-03-05): a loss, a stocktake, a pending document re-dated and an
// expense dated later are refused in words and nothing is written.
TEST_F(StockDocumentsTest, ADateMoreThanAYearAheadIsRefused) {
    const auto refusal = [](const QString& date) {
        return QStringLiteral("单据日期：") + date +
               QStringLiteral("，\r\n\r\n比计算机的当前日期：2025-03-05 晚一年以上，\r\n\r\n不能作为单据日期！");
    };
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, a_name, t_ph, t_yxq, t_scrq) "
         "values ('BS26030510001', ?, 1, 5, 5, 'admin', 'B1', '2026-01-01', '')",
         {G1});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
         "values ('PD26030610001', ?, 100, 100, 5, 0, 100, 'admin', 'B1', '2026-01-01', '')",
         {G1});
    header("jxc_bsd", QStringLiteral("BS25030510009"), W1, STAFF, 0);
    const qint64 pending = qint64(num("select id from jxc_bsd where gl_djh='BS25030510009'"));
    const auto before = snapshot();
    for (const QString& date : {QStringLiteral("2026-03-06"), QStringLiteral("6901-12-18")}) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(stock::SaveStockEntry(QStringLiteral("BS"), {QStringLiteral("BS26030510001"), date, W1, {}, STAFF, {}}, true)
                      .outcome.text(),
                  refusal(date));
        EXPECT_EQ(stock::SaveStocktake({QStringLiteral("PD26030610001"), date, W1, STAFF, {}}, false).outcome.text(),
                  refusal(date));
        QString no;
        EXPECT_EQ(ChangePendingHeader(QStringLiteral("BS"), pending, {date, {}, {}, {}, {}}, &no).text(), refusal(date));
        EXPECT_EQ(finance::AddExpense(finance::ExpenseKind::Expense,
                                      {QStringLiteral("房租"), STAFF, QStringLiteral("100001"), finance::kNoAccount, date, {}, 100})
                      .outcome.text(),
                  refusal(date));
    }
    expectSame(before, snapshot());
    const stock::StockEntrySave saved =
        stock::SaveStockEntry(QStringLiteral("BS"), {QStringLiteral("BS26030510001"), QStringLiteral("2026-03-05"), W1, {}, STAFF, {}}, false);
    ASSERT_TRUE(saved.outcome.ok()) << saved.outcome.text().toStdString();
    EXPECT_EQ(text("select bs_bsrq from jxc_bsd where id=?", {saved.id}), QStringLiteral("2026-03-05"));
}

}  // namespace
