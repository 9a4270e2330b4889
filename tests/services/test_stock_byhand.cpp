// Stock by month, loans and the goods-out figures worked by hand, step by
// step, over the posting fixture; every step then checks the fixture's
// invariants (ledger, batches, money ledgers, the newest month row of each
// warehouse equal to its stock rows summed).
//
// A month's stock in the statistics is the ledger's closing stock and value
// at the month's last day, whatever order the documents were entered in.
// A loan's usable deposit is what is left of the deposit after the rent used
// and what the line's returns paid back, never below 0.
#include "test_posting_fixture.h"

#include "platform/format/gridformat.h"
#include "services/reports/finstatements.h"
#include "services/reports/inoutreports.h"
#include "services/posting/stockledger.h"
#include "services/reports/stockanalysis.h"
#include "services/sales/saleaudit.h"
#include "services/salessupport/lending.h"
#include "services/stock/splitbundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace posting_test;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

class StockByHandTest : public PostingTest {
protected:
    static void setNow(int month, int day, int hour = 10) {
        os::Clock::setFixed(QDateTime(QDate(2025, month, day), QTime(hour, 0, 0)));
    }
    static db::ResultSet run(const reports::Statement& s) { return MainDb()->select(s.sql, s.params); }
    static double field(const db::ResultSet& rs, int row, const char* name) {
        return rs.rows[row].value(rs.fieldIndex(QString::fromLatin1(name))).toDouble();
    }
    static QVariant cell(const db::ResultSet& rs, int row, const char* name) {
        return rs.rows[row].value(rs.fieldIndex(QString::fromLatin1(name)));
    }
    // ts_zje of a balance-sheet row at the end of `day`.
    static double balanceRow(const QString& day, const char* code) {
        for (const auto& r : run(reports::BuildBalanceSheet(day)).rows)
            if (r.value(0).toString() == QLatin1String(code)) return r.value(2).toDouble();
        return kNone;
    }

    // ------------------------------------------------------------ stock documents
    static void receipt(const QString& no, const QString& date, const QVector<Line>& lines) {
        saveReceipt(no, date, W1, lines, amount(lines));
        const Outcome o = audit(QStringLiteral("CJ"), no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    static void sale(const QString& no, const QString& date, const QVector<Line>& lines, double cost) {
        saveSale(no, date, W1, lines, amount(lines), QStringLiteral("0"), cost);
        const Outcome o = audit(QStringLiteral("XS"), no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    static void loss(const QString& no, const QString& date, const QString& goods, double qty, double price,
                     const QString& batch) {
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, a_name) "
             "values (?,?,?,0,'','',?,'破损','admin')",
             {no, W1, date, STAFF});
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,?,?,?,'破损','admin',?,'2026-01-01','')",
             {no, goods, qty, price, qty * price, batch});
        const Outcome o = AuditLoss(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // A split (CF: `goods` split out of `batch`) or a bundle (KB: `goods`
    // made, batch `batch`) of `qty` in W1 with its one line, entered, saved
    // and audited as the window does.
    static void splitOrBundle(const QString& kind, const QString& date, const QString& goods, double qty,
                              const QString& batch, const stock::SplitBundleLine& line) {
        QString no = kind + QString(date).remove(QLatin1Char('-')).mid(2) + QStringLiteral("10001");
        const Outcome stored = stock::StoreSplitBundleLine(kind, LineStore::Entry, line, &no, date, 0);
        ASSERT_TRUE(stored.ok()) << stored.text().toStdString();
        stock::SplitBundleEntry e;
        e.kind = kind;
        e.proposedNo = no;
        e.date = date;
        e.warehouse = W1;
        e.goods = goods;
        e.qty = qty;
        e.handler = STAFF;
        e.batch = batch;
        e.expiry = QStringLiteral("2026-01-01");
        SavedDocument saved;
        const Outcome o = stock::SaveSplitBundle(e, true, &saved);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
        const Outcome a = stock::AuditSplitBundle(kind, saved.id);
        ASSERT_TRUE(a.ok()) << a.text().toStdString();
    }
    static stock::SplitBundleLine partLine(const QString& goods, double qty, double price, const QString& batch) {
        stock::SplitBundleLine l;
        l.goods = goods;
        l.warehouse = W1;
        l.qty = qty;
        l.price = price;
        l.batch = batch;
        l.expiry = QStringLiteral("2026-01-01");
        return l;
    }

    // ------------------------------------------------------------ lending
    static lending::BorrowLine borrowLine(const char* qty, const char* rent, const char* deposit, const char* batch) {
        lending::BorrowLine l;
        l.goods = G1;
        l.qty = QString::fromLatin1(qty);
        l.rent = QString::fromLatin1(rent);
        l.deposit = QString::fromLatin1(deposit);
        l.account = QStringLiteral("现金");
        l.batch = QString::fromLatin1(batch);
        l.expiry = batch == QByteArray("B1") ? QStringLiteral("2026-01-01") : QStringLiteral("2026-06-01");
        return l;
    }
    // A one-line borrow of W1 for the customer on `date`, saved and audited;
    // the id of its line.
    static qint64 lend(const QString& date, const lending::BorrowLine& l, QString* number) {
        EXPECT_TRUE(lending::StageBorrowLine(l, W1, date).ok());
        QString no = QStringLiteral("JH") + QString(date).remove(QLatin1Char('-')).mid(2) + QStringLiteral("10001");
        EXPECT_TRUE(lending::CopyStagedBorrowLines(&no, date).ok());
        const lending::BorrowSave s = lending::SaveBorrowDocument({no, date, KH, W1, STAFF, QStringLiteral("借用")}, false);
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        const Outcome a = AuditCustomerBorrow(s.number);
        EXPECT_TRUE(a.ok()) << a.text().toStdString();
        *number = s.number;
        return qint64(num("select id from jxc_khjhsp where gl_djh=?", {s.number}));
    }
    // The first scratch row of a return of the line started at the clock.
    static qint64 startReturn(const QString& borrowNo, qint64 lineId) {
        const lending::ReturnStart s = lending::StartBorrowReturn({borrowNo, lineId}, os::Clock::now());
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        const auto rows = lending::ReturnScratchLines();
        const db::ResultSet rs = MainDb()->select(rows.sql, rows.params);
        return rs.rows.isEmpty() ? 0 : rs.rows[0].value(0).toLongLong();
    }
    static QString saveReturn(const QString& date) {
        QString no;
        const Outcome o = lending::SaveBorrowReturn({date, STAFF, QStringLiteral("还回")}, &no);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return no;
    }
    // The usable deposit of an open line: what its next return proposes and
    // the return editor and the conversion show; NaN for a line not open.
    static double usableDeposit(const QString& borrowNo, qint64 lineId) {
        const lending::ConversionStart c = lending::StartConversion(lineId, os::Clock::now());
        if (!c.outcome.ok()) return kNone;
        const qint64 scratch = startReturn(borrowNo, lineId);
        lending::ReturnLineInfo info;
        EXPECT_TRUE(lending::ReadReturnLine(scratch, &info));
        EXPECT_DOUBLE_EQ(info.usable, c.availableDeposit) << "return editor and conversion";
        EXPECT_DOUBLE_EQ(num("select jh_yj from jxc_khjhsptmp where id=?", {scratch}), c.availableDeposit)
            << "the return's proposal";
        return c.availableDeposit;
    }
    static QString lineState(qint64 id) {
        return text("select jh_hhsl||'/'||jh_xssl||'/'||jh_yj2 from jxc_khjhsp where id=?", {id});
    }
    static QString monthRow(const QString& wh, const QString& month) {
        return text("select js_sl||'/'||js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {wh, month});
    }
};

// ---------------------------------------------------------------------------
// A shop over February to April, its documents entered out of order: an
// April sale goes in before a late March receipt, a March loss, and a split
// and a bundle dated into March. W1 only; W2 stays empty.
//
// G1 in W1 by date (moving average P, value Q x P):
//   02-10 receipt 100 at 5             100  P 5     500
//   02-20 sale 10 (cost 5)              90         450
//   03-05 receipt 60 at 7              150  P 5.8   870      (450 + 420) / 150
//   03-25 receipt 30 at 8.2 (late)     180  P 6.2  1116      (870 + 246) / 180
//   03-28 loss 5 (late)                175         1085
//   03-30 split 2 into G2 (late)       173         1072.6    a split-out keeps P
//   03-31 bundle: 1 made from G2 (late) 174 P 6.2  1078.8    (1072.6 + 6.2) / 174
//   04-03 sale 20 (cost 5.8)           154          954.8
// G2 in W1: 03-30 split product 20 at 0.62 (12.4); 03-31 bundle part -10:
// 10 at 0.62 (6.2).
struct MonthEnds {
    double feb[2], mar[2], apr[2];
};
struct EntryStep {
    const char* what;
    std::function<void()> enter;
    MonthEnds expect;
};

TEST_F(StockByHandTest, MonthsAreTheLedgersMonthEndsWhateverTheEntryOrder) {
    setNow(5, 2);
    exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});
    const QString feb = QStringLiteral("2025-02-28"), mar = QStringLiteral("2025-03-31"), apr = QStringLiteral("2025-04-30");
    const EntryStep steps[] = {
        {"nothing yet", [] {}, {{0, 0}, {0, 0}, {0, 0}}},
        {"receipt 02-10",
         [] { receipt(QStringLiteral("CJ25021010001"), QStringLiteral("2025-02-10"), {{G1, 100, 5, QStringLiteral("B1")}}); },
         {{100, 500}, {100, 500}, {100, 500}}},
        {"sale 02-20",
         [] { sale(QStringLiteral("XS25022010001"), QStringLiteral("2025-02-20"), {{G1, 10, 8, QStringLiteral("B1")}}, 5); },
         {{90, 450}, {90, 450}, {90, 450}}},
        {"receipt 03-05",
         [] { receipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), {{G1, 60, 7, QStringLiteral("B2")}}); },
         {{90, 450}, {150, 870}, {150, 870}}},
        {"sale 04-03 entered before March is complete",
         [] { sale(QStringLiteral("XS25040310001"), QStringLiteral("2025-04-03"), {{G1, 20, 9, QStringLiteral("B1")}}, 5.8); },
         {{90, 450}, {150, 870}, {130, 754}}},
        {"receipt 03-25 entered late",
         [] { receipt(QStringLiteral("CJ25032510001"), QStringLiteral("2025-03-25"), {{G1, 30, 8.2, QStringLiteral("B3")}}); },
         {{90, 450}, {180, 1116}, {160, 992}}},
        {"loss 03-28 entered late",
         [] { loss(QStringLiteral("BS25032810001"), QStringLiteral("2025-03-28"), G1, 5, 6.2, QStringLiteral("B1")); },
         {{90, 450}, {175, 1085}, {155, 961}}},
        {"split 03-30 entered late",
         [] { splitOrBundle(QStringLiteral("CF"), QStringLiteral("2025-03-30"), G1, 2, QStringLiteral("B1"),
                            partLine(G2, 20, 0.62, QStringLiteral("S1"))); },
         {{90, 450}, {193, 1085}, {173, 961}}},
        {"bundle 03-31 entered late",
         [] { splitOrBundle(QStringLiteral("KB"), QStringLiteral("2025-03-31"), G1, 1, QStringLiteral("K1"),
                            partLine(G2, 10, 0.62, QStringLiteral("S1"))); },
         {{90, 450}, {184, 1085}, {164, 961}}},
    };
    // The months of the statement (newest first) and the balance sheet's
    // stock at each month's end, and before any movement.
    const auto expectMonths = [&](const MonthEnds& expect) {
        expectInvariants();
        const db::ResultSet rs = run(reports::MonthlyStockStatement(QStringLiteral("2025-02"), QStringLiteral("2025-04"),
                                                                    QStringLiteral("-1")));
        QStringList months;
        for (int i = 0; i < rs.rows.size(); ++i) months << cell(rs, i, "js_rq").toString();
        // Every month of the range from the first month row up to this month.
        ASSERT_EQ(months, (QStringList{QStringLiteral("2025-04"), QStringLiteral("2025-03"), QStringLiteral("2025-02")}));
        const double* figures[] = {expect.apr, expect.mar, expect.feb};
        for (int i = 0; i < rs.rows.size(); ++i) {
            SCOPED_TRACE(months[i].toStdString());
            EXPECT_NEAR(field(rs, i, "sl"), figures[i][0], 1e-9);
            EXPECT_NEAR(field(rs, i, "zje"), figures[i][1], 1e-9);
        }
        EXPECT_NEAR(balanceRow(QStringLiteral("2025-01-31"), "101"), 0, 1e-9) << "balance sheet before any movement";
        EXPECT_NEAR(balanceRow(feb, "101"), expect.feb[1], 1e-9) << "balance sheet at " << feb.toStdString();
        EXPECT_NEAR(balanceRow(mar, "101"), expect.mar[1], 1e-9) << "balance sheet at " << mar.toStdString();
        EXPECT_NEAR(balanceRow(apr, "101"), expect.apr[1], 1e-9) << "balance sheet at " << apr.toStdString();
    };
    for (const EntryStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.enter();
        if (HasFatalFailure()) return;
        expectMonths(step.expect);
        if (HasFatalFailure()) return;
    }

    // The stock rows and batches the ledger ends with; the newest month row.
    expectStock({{G1, W1, 154, 6.2}, {G2, W1, 10, 0.62}});
    expectBatches({{G1, W1, QStringLiteral("B1"), 63}, {G1, W1, QStringLiteral("B2"), 60}, {G1, W1, QStringLiteral("B3"), 30},
                   {G1, W1, QStringLiteral("K1"), 1}, {G2, W1, QStringLiteral("S1"), 10}});
    EXPECT_EQ(monthRow(W1, QStringLiteral("2025-04")), QStringLiteral("164/961"));
    EXPECT_EQ(monthRow(W2, QStringLiteral("2025-04")), QStringLiteral("0/0"));

    // Every column of the months: the month's net purchases and sales from
    // the ledger beside its closing stock; cost = amount - profit, margin
    // profit x 100 / amount in per cent, two decimals.
    struct MonthColumns {
        const char* month;
        double sl, zje, cgsl, cgje, xssl, xsje, xslr, xscb, lrl;  // kNone: no movement of that side
    };
    const MonthColumns columns[] = {
        {"2025-04", 164, 961, kNone, kNone, 20, 180, 64, 116, 35.56},
        {"2025-03", 184, 1085, 90, 666, kNone, kNone, kNone, kNone, 0},
        {"2025-02", 90, 450, 100, 500, 10, 80, 30, 50, 37.5},
    };
    const db::ResultSet rs =
        run(reports::MonthlyStockStatement(QStringLiteral("2025-02"), QStringLiteral("2025-04"), QStringLiteral("-1")));
    ASSERT_EQ(rs.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const MonthColumns& m = columns[i];
        SCOPED_TRACE(m.month);
        EXPECT_EQ(cell(rs, i, "js_rq").toString(), QLatin1String(m.month));
        EXPECT_EQ(cell(rs, i, "ckname").toString(), QStringLiteral("所有仓库"));
        const struct {
            const char* name;
            double want;
        } checks[] = {{"sl", m.sl},       {"zje", m.zje},       {"cgsl", m.cgsl},     {"cgje", m.cgje},
                      {"cgje3", m.cgje},  {"xssl", m.xssl},     {"xsje", m.xsje},     {"xsje3", m.xsje},
                      {"xslr", m.xslr},   {"xscb", m.xscb},     {"xscb2", m.xscb},    {"lrl", m.lrl}};
        for (const auto& c : checks) {
            const QVariant v = cell(rs, i, c.name);
            if (std::isnan(c.want)) EXPECT_TRUE(v.isNull() || v.toDouble() == 0) << c.name;
            else EXPECT_NEAR(v.toDouble(), c.want, 1e-9) << c.name;
        }
    }
    // One warehouse: W1 holds everything, W2 nothing.
    const db::ResultSet w1 = run(reports::MonthlyStockStatement(QStringLiteral("2025-03"), QStringLiteral("2025-03"), W1));
    ASSERT_EQ(w1.rows.size(), 1);
    EXPECT_NEAR(field(w1, 0, "sl"), 184, 1e-9);
    EXPECT_NEAR(field(w1, 0, "zje"), 1085, 1e-9);
    const db::ResultSet w2 = run(reports::MonthlyStockStatement(QStringLiteral("2025-03"), QStringLiteral("2025-03"), W2));
    ASSERT_EQ(w2.rows.size(), 1);
    EXPECT_NEAR(field(w2, 0, "sl"), 0, 1e-9);
    EXPECT_NEAR(field(w2, 0, "zje"), 0, 1e-9);

    // The balance sheet at each month's end: stock, cash (receipts paid out,
    // sales taken in, all in cash), nothing owed either way.
    const struct {
        QString day;
        double stock, cash;
    } sheets[] = {{feb, 450, -420}, {mar, 1085, -1086}, {apr, 961, -906}};
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.day.toStdString());
        EXPECT_NEAR(balanceRow(s.day, "101"), s.stock, 1e-9);
        EXPECT_NEAR(balanceRow(s.day, "103"), s.cash, 1e-9);
        EXPECT_NEAR(balanceRow(s.day, "109"), 0, 1e-9);
        EXPECT_NEAR(balanceRow(s.day, "100"), s.stock + s.cash, 1e-9);
    }

    // The business sheet of the three months: documents, the stock now of
    // goods in use, the ledger's sales cost, profit and margin.
    const reports::Period all{QStringLiteral("2025-02-01"), QStringLiteral("2025-04-30")};
    reports::BusinessSheet b = reports::BuildBusinessSheet(all, QStringLiteral("-1"));
    EXPECT_NEAR(b.cgds, 3, 1e-9);
    EXPECT_NEAR(b.cgsl, 190, 1e-9);
    EXPECT_NEAR(b.cgje, 1166, 1e-9);
    EXPECT_NEAR(b.xsds, 2, 1e-9);
    EXPECT_NEAR(b.xssl, 30, 1e-9);
    EXPECT_NEAR(b.xsje, 260, 1e-9);
    EXPECT_NEAR(b.bsds, 1, 1e-9);
    EXPECT_NEAR(b.bssl, 5, 1e-9);
    EXPECT_NEAR(b.bsje, 31, 1e-9);
    EXPECT_NEAR(b.xscb, 166, 1e-9);
    EXPECT_NEAR(b.xslr, 94, 1e-9);
    EXPECT_NEAR(b.xsmll, 36.15, 1e-9);
    EXPECT_NEAR(b.kczl, 164, 1e-9);
    EXPECT_NEAR(b.kczj, 961, 1e-9);

    // G2 marked not in use: the balance sheet still counts its stock, the
    // business sheet's stock leaves it out.
    exec("update jxc_goods set g_jy=1 where g_sn=?", {G2});
    EXPECT_NEAR(balanceRow(mar, "101"), 1085, 1e-9);
    EXPECT_NEAR(balanceRow(apr, "101"), 961, 1e-9);
    b = reports::BuildBusinessSheet(all, QStringLiteral("-1"));
    EXPECT_NEAR(b.kczl, 154, 1e-9);
    EXPECT_NEAR(b.kczj, 954.8, 1e-9);
    exec("update jxc_goods set g_jy=0 where g_sn=?", {G2});

    // The late loss taken back: G1 at 03-31 179 (1109.8 at 6.2), at 04-30 159
    // (985.8); G2 10 (6.2) at both.
    {
        SCOPED_TRACE("the loss of 03-28 un-audited");
        const Outcome o = UnauditLoss(QStringLiteral("BS25032810001"));
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
        expectMonths({{90, 450}, {189, 1116}, {169, 992}});
        EXPECT_EQ(monthRow(W1, QStringLiteral("2025-04")), QStringLiteral("169/992"));
    }
}

// Documents in January and March and none in February: February is listed
// with January's closing stock and empty purchase and sales cells, and the
// months run on to this month (April), not to the end of the range.
// By hand: 01-10 receipt of G1 100 at 5 and G2 10 at 2 (520); 03-15 sale of
// 30 G1 at 8, cost 5: 80 (370). February has no month totals, as a shop that
// did nothing in February has none. Read in one part or in several side by
// side (G1 and G2 apart), the stock of each month's end is the same.
TEST_F(StockByHandTest, EveryMonthFromTheFirstLedgerRowIsListed) {
    exec("delete from jxc_kcjs");
    setNow(1, 10);
    receipt(QStringLiteral("CJ25011010001"), QStringLiteral("2025-01-10"),
            {{G1, 100, 5, QStringLiteral("B1")}, {G2, 10, 2, QStringLiteral("B1")}});
    setNow(3, 15);
    sale(QStringLiteral("XS25031510001"), QStringLiteral("2025-03-15"), {{G1, 30, 8, QStringLiteral("B1")}}, 5);
    setNow(4, 2);
    expectInvariants();
    ASSERT_EQ(num("select count(*) from jxc_kcjs where js_rq='2025-02'"), 0);

    struct Month {
        const char* month;
        double sl, zje, cgsl, xssl, xsje;  // kNone: nothing moved
    };
    const Month want[] = {
        {"2025-04", 80, 370, kNone, kNone, kNone},
        {"2025-03", 80, 370, kNone, 30, 240},
        {"2025-02", 110, 520, kNone, kNone, kNone},
        {"2025-01", 110, 520, 110, kNone, kNone},
    };
    for (const QString& wh : {QStringLiteral("-1"), W1}) {
        SCOPED_TRACE(wh.toStdString());
        const db::ResultSet rs = run(reports::MonthlyStockStatement(QStringLiteral("2025-01"), QStringLiteral("2025-12"), wh));
        ASSERT_EQ(rs.rows.size(), int(std::size(want)));
        for (int i = 0; i < rs.rows.size(); ++i) {
            const Month& m = want[i];
            SCOPED_TRACE(m.month);
            EXPECT_EQ(cell(rs, i, "js_rq").toString(), QLatin1String(m.month));
            for (const auto& [name, figure] : {std::pair{"sl", m.sl}, std::pair{"zje", m.zje}, std::pair{"cgsl", m.cgsl},
                                               std::pair{"xssl", m.xssl}, std::pair{"xsje", m.xsje}}) {
                if (std::isnan(figure)) EXPECT_TRUE(cell(rs, i, name).isNull()) << name;
                else EXPECT_NEAR(field(rs, i, name), figure, 1e-9) << name;
            }
        }
    }
    // Within the range only. W2, without a ledger row, has the month totals
    // every warehouse gets (January, March): its months from January to
    // this month, at 0.
    EXPECT_EQ(run(reports::MonthlyStockStatement(QStringLiteral("2025-02"), QStringLiteral("2025-02"), QStringLiteral("-1")))
                  .rows.size(),
              1);
    const db::ResultSet w2 = run(reports::MonthlyStockStatement(QStringLiteral("2025-01"), QStringLiteral("2025-12"), W2));
    ASSERT_EQ(w2.rows.size(), 4);
    for (int i = 0; i < w2.rows.size(); ++i) EXPECT_NEAR(field(w2, i, "zje"), 0, 1e-9);

    const QStringList ends{QStringLiteral("2025-01-31"), QStringLiteral("2025-02-28"), QStringLiteral("2025-03-31"),
                           QStringLiteral("2025-04-30")};
    for (int parts = 1; parts <= 4; ++parts) {
        SCOPED_TRACE(parts);
        const QVector<StockTotal> t = StockTotalsAtDays(ends, {}, {}, parts);
        ASSERT_EQ(t.size(), 4);
        const double qty[] = {110, 110, 80, 80}, value[] = {520, 520, 370, 370};
        for (int d = 0; d < 4; ++d) {
            EXPECT_NEAR(t[d].quantity, qty[d], 1e-9);
            EXPECT_NEAR(t[d].value, value[d], 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------
// A loan through a return, its conversion to a sale and every un-audit back.
// W1 holds G1 150 at 5.5 (825): B1 100, B2 50; the month row 2025-03 150/825.
// Borrowed 10 of B1 on 03-03, rent 0.5 a day and unit, deposit 60 in cash,
// at the cost of the day 5.5 (55). Today is 03-05: 3 rent days.
// Return of 4: rent 3 x 4 x 0.5 = 6, the customer takes back 20 of the
// deposit, so 60 - 6 - 20 = 34 stays usable. Conversion of the 6 left at 12
// (72 paid in cash), rent 3 x 6 x 0.5 = 9 charged out of the deposit and its
// last 25 paid back: the line is settled.
struct LoanStep {
    const char* what;
    std::function<void()> act;
    double stock, b1;
    const char* month;  // the month row of W1 2025-03
    const char* line;   // returned / sold / deposit used
    double usable;      // NaN: the line is not open
    double income;      // rent booked for the loan
};

TEST_F(StockByHandTest, ALoanReturnedSoldAndTakenBack) {
    openStock();
    QString borrowNo, firstReturn, conversionReturn, saleNo;
    qint64 line = 0;
    const auto unchanged = [](const std::function<Outcome()>& refused) {
        const auto before = snapshot();
        const Outcome o = refused();
        EXPECT_FALSE(o.ok());
        EXPECT_NE(o.kind(), Outcome::Kind::Done);
        expectSame(before, snapshot());
    };
    const auto saleId = [&] { return qint64(num("select id from jxc_lsxsd where gl_djh=?", {saleNo})); };
    const LoanStep steps[] = {
        {"opening stock", [] {}, 150, 100, "150/825", nullptr, kNone, 0},
        {"borrow 10 audited",
         [&] { line = lend(QStringLiteral("2025-03-03"), borrowLine("10", "0.5", "60", "B1"), &borrowNo); },
         140, 90, "140/770", "0/0/0", 60, 0},
        {"return 4 with rent 6 and 20 paid back",
         [&] {
             const qint64 scratch = startReturn(borrowNo, line);
             // The whole open 10 proposed: 3 x 10 x 0.5 = 15 of the 60, 45 back.
             EXPECT_EQ(text("select jh_hhsl||'/'||jh_ts||'/'||jh_zzj||'/'||jh_yj||'/'||jh_thyj from jxc_khjhsptmp "
                            "where id=?",
                            {scratch}),
                       QStringLiteral("10/3/15/60/45"));
             EXPECT_TRUE(lending::ChangeReturnLine(scratch, {"4", "0.5", "3", "6", "60", "20", QStringLiteral("现金")}).ok());
             firstReturn = saveReturn(QStringLiteral("2025-03-05"));
             EXPECT_EQ(text("select jh_flag||'/'||jh_hhsl||'/'||jh_dj||'/'||jh_zje||'/'||jh_yj||'/'||jh_yj2||'/'||jh_zzj||'/'||"
                            "jh_thyj from jxc_khjhsp where gl_djh=?",
                            {firstReturn}),
                       QStringLiteral("还货/4/5.5/22/60/6/6/20"));
         },
         144, 94, "144/792", "4/0/6", 34, 6},
        {"the borrow's un-audit refused while a return stands",
         [&] { unchanged([&] { return UnauditCustomerBorrow(borrowNo); }); }, 144, 94, "144/792", "4/0/6", 34, 6},
        {"the rest converted to a sale at 12 with rent 9",
         [&] {
             const lending::ConversionStart s = lending::StartConversion(line, os::Clock::now());
             ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
             EXPECT_DOUBLE_EQ(s.soldQty, 6);
             EXPECT_EQ(s.days, 3);
             lending::Conversion c;
             c.borrowLineId = line;
             c.soldQty = 6;
             c.date = QStringLiteral("2025-03-05");
             c.handler = STAFF;
             c.account = QStringLiteral("现金");
             c.price = QStringLiteral("12");
             c.paid = QStringLiteral("72");
             c.deducted = QStringLiteral("9");
             c.days = 3;
             const lending::ConversionResult r = lending::ConvertBorrowToSale(c);
             ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
             conversionReturn = r.returnNo;
             saleNo = r.saleNo;
             EXPECT_EQ(text("select jh_flag||'/'||jh_hhsl||'/'||jh_xssl||'/'||jh_sl2||'/'||jh_zje||'/'||jh_yj||'/'||jh_yj2||'/'||"
                            "jh_thyj from jxc_khjhsp where gl_djh=?",
                            {conversionReturn}),
                       QStringLiteral("销售/0/6/6/33/34/9/25"));  // the 25 left of the deposit paid back
             EXPECT_EQ(text("select gl_sl||'/'||gl_zje||'/'||gl_je||'/'||gl_zcb||'/'||gl_lr from jxc_goodslist where gl_djh=? "
                            "and gl_flag='xs'",
                            {saleNo}),
                       QStringLiteral("6/72/72/33/39"));
         },
         144, 94, "144/792", "4/6/15", kNone, 15},
        {"the conversion's return un-audit refused under its audited sale",
         [&] { unchanged([&] { return UnauditBorrowReturn(conversionReturn); }); }, 144, 94, "144/792", "4/6/15", kNone, 15},
        {"the sale un-audited",
         [&] {
             const Outcome o = UnauditSale(saleNo);
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
         },
         150, 100, "150/825", "4/6/15", kNone, 15},
        {"the conversion's return un-audit refused under its pending sale",
         [&] { unchanged([&] { return UnauditBorrowReturn(conversionReturn); }); }, 150, 100, "150/825", "4/6/15", kNone, 15},
        {"the sale audited again while its return stands",
         [&] {
             const Outcome o = AuditSale(saleNo);
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
         },
         144, 94, "144/792", "4/6/15", kNone, 15},
        {"the sale un-audited and deleted",
         [&] {
             ASSERT_TRUE(UnauditSale(saleNo).ok());
             const Outcome o = DeletePendingSale(saleId());
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
             EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=?"), {saleNo}), 0);
         },
         150, 100, "150/825", "4/6/15", kNone, 15},
        {"the conversion's return un-audited",
         [&] {
             const Outcome o = UnauditBorrowReturn(conversionReturn);
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
             EXPECT_EQ(count(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh=?"), {conversionReturn}), 0);
         },
         144, 94, "144/792", "4/0/6", 34, 6},
        {"the first return un-audited",
         [&] {
             const Outcome o = UnauditBorrowReturn(firstReturn);
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
         },
         140, 90, "140/770", "0/0/0", 60, 0},
        {"the borrow un-audited",
         [&] {
             const Outcome o = UnauditCustomerBorrow(borrowNo);
             ASSERT_TRUE(o.ok()) << o.text().toStdString();
             EXPECT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {borrowNo}), QStringLiteral("0"));
             EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {borrowNo}), 0);
         },
         150, 100, "150/825", "0/0/0", kNone, 0},
    };
    for (const LoanStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (HasFatalFailure()) return;
        expectInvariants();
        expectStock({{G1, W1, step.stock, 5.5}});
        expectBatches({{G1, W1, QStringLiteral("B1"), step.b1}, {G1, W1, QStringLiteral("B2"), 50}});
        EXPECT_EQ(monthRow(W1, QStringLiteral("2025-03")), QString::fromLatin1(step.month));
        if (step.line) EXPECT_EQ(lineState(line), QString::fromLatin1(step.line));
        EXPECT_NEAR(num("select coalesce(sum(fy_je),0) from jxc_yyfy where fy_sc='收入'"), step.income, 1e-9);
        if (line && !std::isnan(step.usable)) EXPECT_DOUBLE_EQ(usableDeposit(borrowNo, line), step.usable);
        else if (line && step.line) EXPECT_TRUE(std::isnan(usableDeposit(borrowNo, line))) << "line not open";
    }
}

// ---------------------------------------------------------------------------
// A first return whose rent goes beyond the deposit, then another return.
// Borrowed 10 of B2 on 03-03, rent 1 a day and unit, deposit 20.
// On 03-05 (3 days) 8 come back: rent 24, above the 20 usable: nothing paid
// back, 20 of the rent out of the deposit and 4 paid apart, the whole 24
// booked. On 03-06 (4 days) the 2 left are proposed for rent 8 against a
// usable deposit of 20 - 20 - 0 = 0; 1 comes back for rent 4 with a usable
// deposit of 0, paid apart.
struct ReturnEdit {
    const char* what;
    lending::ReturnLine line;
    const char* refusal;  // nullptr: taken
};

TEST_F(StockByHandTest, ARentAboveTheDepositThenAnotherReturn) {
    openStock();
    QString borrowNo;
    const qint64 line = lend(QStringLiteral("2025-03-03"), borrowLine("10", "1", "20", "B2"), &borrowNo);
    const QString cash = QStringLiteral("现金");
    const char* tooMuch = "可用押金不能大于剩余押金，重新输入！";
    struct Round {
        int day;
        const char* proposal;  // hhsl/ts/zzj/yj/thyj of the scratch row
        double usable, used, paidBack, maxQty;
        QVector<ReturnEdit> edits;  // the last one is saved
        const char* stored;         // hhsl/yj/yj2/zzj/thyj of the return line
        const char* borrowLine;     // hhsl/xssl/yj2
        double stock, b2, income;
    };
    const Round rounds[] = {
        {5, "10/3/30/20/0", 20, 0, 0, 10,
         {{"one cent above the deposit", {"8", "1", "3", "24", "20.01", "0", cash}, tooMuch},
          {"more than is open", {"11", "1", "3", "33", "20", "0", cash}, "还货数量不能超过：10"},
          {"8 for rent 24", {"8", "1", "3", "24", "20", "0", cash}, nullptr}},
         "8/20/20/24/0", "8/0/20", 148, 48, 24},
        {6, "2/4/8/0/0", 0, 20, 0, 2,
         {{"a usable deposit below 0", {"1", "1", "4", "4", "-4", "0", cash}, "*"},
          {"one cent above what is left", {"1", "1", "4", "4", "0.01", "0", cash}, tooMuch},
          {"1 for rent 4, usable 0", {"1", "1", "4", "4", "0", "0", cash}, nullptr}},
         "1/0/0/4/0", "9/0/20", 149, 49, 28},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.day);
        setNow(3, r.day);
        const qint64 scratch = startReturn(borrowNo, line);
        EXPECT_EQ(text("select jh_hhsl||'/'||jh_ts||'/'||jh_zzj||'/'||jh_yj||'/'||jh_thyj from jxc_khjhsptmp where id=?",
                       {scratch}),
                  QString::fromLatin1(r.proposal));
        lending::ReturnLineInfo info;
        ASSERT_TRUE(lending::ReadReturnLine(scratch, &info));
        EXPECT_DOUBLE_EQ(info.usable, r.usable);
        EXPECT_DOUBLE_EQ(info.deposit, 20);
        EXPECT_DOUBLE_EQ(info.usedDeposit, r.used);
        EXPECT_DOUBLE_EQ(info.paidBack, r.paidBack);
        EXPECT_DOUBLE_EQ(info.maxQty, r.maxQty);
        for (const ReturnEdit& e : r.edits) {
            SCOPED_TRACE(e.what);
            const Outcome o = lending::ChangeReturnLine(scratch, e.line);
            if (!e.refusal) EXPECT_TRUE(o.ok()) << o.text().toStdString();
            else {
                EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
                if (QByteArray(e.refusal) != "*") EXPECT_EQ(o.text(), QString::fromUtf8(e.refusal));
            }
        }
        const QString no = saveReturn(QStringLiteral("2025-03-0") + QString::number(r.day));
        EXPECT_EQ(text("select jh_hhsl||'/'||jh_yj||'/'||jh_yj2||'/'||jh_zzj||'/'||jh_thyj from jxc_khjhsp where gl_djh=?",
                       {no}),
                  QString::fromLatin1(r.stored));
        EXPECT_EQ(lineState(line), QString::fromLatin1(r.borrowLine));
        expectStock({{G1, W1, r.stock, 5.5}});
        expectBatches({{G1, W1, QStringLiteral("B1"), 100}, {G1, W1, QStringLiteral("B2"), r.b2}});
        EXPECT_NEAR(num("select coalesce(sum(fy_je),0) from jxc_yyfy where fy_sc='收入'"), r.income, 1e-9);
        expectInvariants();
    }
    // One unit still open, nothing of the deposit left to use.
    EXPECT_DOUBLE_EQ(usableDeposit(borrowNo, line), 0);
}

// ---------------------------------------------------------------------------
// Sales timed within one day: the goods-out day report and the analysis by
// day show one row for the day; the margin is a per cent with two decimals.
// On 04-15: 10 at 20 (cost 12.7) at 09:00:05, 10 at 30 (cost 12.7) at
// 11:30:00, 15 at 20 (cost 13) at 16:45:10: 35 for 800, cost 127 + 127 + 195
// = 449, profit 351, margin 351 x 100 / 800 = 43.875 -> 43.88. On 04-16
// (no time) 2 at 20 (cost 5.5) and a customer return of 1 of them: 1 for
// 20, cost 5.5, profit 14.5, margin 72.5. The month: 36 for 820, cost 454.5,
// profit 365.5, margin 44.57.
TEST_F(StockByHandTest, TimedSalesOfOneDayMakeOneRow) {
    openStock();
    setNow(4, 20);
    const struct {
        const char* no;
        const char* date;
        double qty, price, cost;
    } sales[] = {{"XS25041510001", "2025-04-15 09:00:05", 10, 20, 12.7},
                 {"XS25041510002", "2025-04-15 11:30:00", 10, 30, 12.7},
                 {"XS25041510003", "2025-04-15 16:45:10", 15, 20, 13},
                 {"XS25041610001", "2025-04-16", 2, 20, 5.5}};
    for (const auto& s : sales)
        sale(QString::fromLatin1(s.no), QString::fromLatin1(s.date), {{G1, s.qty, s.price, QStringLiteral("B1")}}, s.cost);
    saveCustomerReturn(QStringLiteral("XT25041610001"), QStringLiteral("2025-04-16"), W1, {{G1, 1, 20, QStringLiteral("B1")}}, 20,
                       5.5);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25041610001")).ok());
    expectInvariants();

    reports::InOutFilter f;
    f.goodsOut = true;
    f.period = {QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30")};
    f.fromMonth = f.toMonth = QStringLiteral("2025-04");
    const struct {
        const char* day;
        double sl, je, zje, zcb, lr;
    } days[] = {{"2025-04-16", 1, 20, 20, 5.5, 14.5}, {"2025-04-15", 35, 800, 800, 449, 351}};
    const db::ResultSet day = run(reports::InOutDaySummary(f));
    ASSERT_EQ(day.rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(days[i].day);
        EXPECT_EQ(cell(day, i, "gl_kdrq").toString(), QLatin1String(days[i].day));
        EXPECT_EQ(cell(day, i, "g_sn").toString(), G1);
        EXPECT_EQ(cell(day, i, "ghs_sn").toString(), KH);
        EXPECT_NEAR(field(day, i, "sl"), days[i].sl, 1e-9);
        EXPECT_NEAR(field(day, i, "je"), days[i].je, 1e-9);
        EXPECT_NEAR(field(day, i, "zje"), days[i].zje, 1e-9);
        EXPECT_NEAR(field(day, i, "taxje"), 0, 1e-9);
        EXPECT_NEAR(field(day, i, "zcb"), days[i].zcb, 1e-9);
        EXPECT_NEAR(field(day, i, "lr"), days[i].lr, 1e-9);
    }
    // The three timed ledger rows behind the day row.
    EXPECT_EQ(run(reports::InOutDayLines(f, KH, G1, QStringLiteral("2025-04-15"))).rows.size(), 3);
    const db::ResultSet month = run(reports::InOutMonthSummary(f));
    ASSERT_EQ(month.rows.size(), 1);
    EXPECT_EQ(cell(month, 0, "tjrq").toString(), QStringLiteral("2025-04"));
    EXPECT_NEAR(field(month, 0, "sl"), 36, 1e-9);
    EXPECT_NEAR(field(month, 0, "zje"), 820, 1e-9);
    EXPECT_NEAR(field(month, 0, "zcb"), 454.5, 1e-9);
    EXPECT_NEAR(field(month, 0, "lr"), 365.5, 1e-9);

    // The analysis by day, days ascending, and its margin column's text.
    const db::ResultSet daily = run(reports::DailyAnalysisStatement({QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30")}));
    ASSERT_EQ(daily.rows.size(), 2);
    const struct {
        const char* day;
        double sl, je, lr, cb;
        const char* margin;
    } analysis[] = {{"2025-04-15", 35, 800, 351, 449, "43.88"}, {"2025-04-16", 1, 20, 14.5, 5.5, "72.5"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(analysis[i].day);
        EXPECT_EQ(cell(daily, i, "rq").toString(), QLatin1String(analysis[i].day));
        EXPECT_NEAR(field(daily, i, "xssl"), analysis[i].sl, 1e-9);
        EXPECT_NEAR(field(daily, i, "xsje"), analysis[i].je, 1e-9);
        EXPECT_NEAR(field(daily, i, "xszje"), analysis[i].je, 1e-9);
        EXPECT_NEAR(field(daily, i, "xslr"), analysis[i].lr, 1e-9);
        EXPECT_NEAR(field(daily, i, "xscb"), analysis[i].cb, 1e-9);
        EXPECT_EQ(ui::plainText(cell(daily, i, "lrl")), QLatin1String(analysis[i].margin));
    }
    // The business sheet of the day and the month's margin.
    const reports::BusinessSheet b =
        reports::BuildBusinessSheet({QStringLiteral("2025-04-15"), QStringLiteral("2025-04-15")}, QStringLiteral("-1"));
    EXPECT_NEAR(b.xsds, 3, 1e-9);
    EXPECT_NEAR(b.xssl, 35, 1e-9);
    EXPECT_NEAR(b.xsje, 800, 1e-9);
    EXPECT_NEAR(b.xscb, 449, 1e-9);
    EXPECT_NEAR(b.xslr, 351, 1e-9);
    EXPECT_NEAR(b.xsmll, 43.88, 1e-9);
    const db::ResultSet m = run(reports::MonthlyStockStatement(QStringLiteral("2025-04"), QStringLiteral("2025-04"), QStringLiteral("-1")));
    ASSERT_EQ(m.rows.size(), 1);
    EXPECT_EQ(ui::plainText(cell(m, 0, "lrl")), QStringLiteral("44.57"));  // 365.5 x 100 / 820 = 44.573
    // W1 150 - 36 = 114 at 5.5 (627) beside W2's 40 at 3 (120).
    EXPECT_NEAR(field(m, 0, "sl"), 154, 1e-9);
    EXPECT_NEAR(field(m, 0, "zje"), 747, 1e-9);
}

}  // namespace
