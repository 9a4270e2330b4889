// The running balances of the cash journal, the receivable ledger and the
// invoice ledger, as sales, receipts and their un-audits dated in and out
// of order leave them: each walk gives every row the balance the former
// walk (one statement: a running sum in a window joined back to the rows)
// gave it, to the last bit and as the same stored type; what the postings
// leave (a receipt's own day walked, the later rows moved together) equals
// it but for the last bits of a double.
#include "test_posting_fixture.h"

#include "services/finance/arap.h"

#include <cmath>

using namespace posting_test;

namespace {

// One running balance: its table, balance column, date column, the rows of
// one account or party and what each row moves it by.
struct Ledger {
    const char* table;
    const char* balance;
    const char* date;
    const char* scope;
    QVariantList params;
    const char* movement;
};

class BalanceWalkTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_kp = QStringLiteral("True");  // sales write invoice rows too
        cs_shdj = QStringLiteral("False");
        cs_shtc = QStringLiteral("False");
        openStock();
    }
    static QList<Ledger> ledgers() {
        return {{"jxc_xjyh", "xj_ljje", "xj_rq", "xj_kmmc=? and xj_chk='1'", {QStringLiteral("现金")}, "coalesce(xj_je,0)"},
                {"jxc_ysyfk", "k_ljje", "k_rq", "k_ghskh=? and k_type=?", {KH, QStringLiteral("kh")},
                 "coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)"},
                {"jxc_fpdjb", "fp_ljje", "fp_rq", "fp_ghskh=? and fp_type=? and fp_check<>0", {KH, QStringLiteral("kh")},
                 "coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0)"}};
    }
    // The ledger's balances as stored: id, value and the type it is stored as.
    static QStringList stored(const Ledger& l) {
        QStringList out;
        const QString sql = QStringLiteral("select id, %1, typeof(%1) from %2 where %3 order by id")
                                .arg(QLatin1String(l.balance), QLatin1String(l.table), QLatin1String(l.scope));
        for (const db::Row& r : testing_support::rows(sql, l.params).rows)
            out << QStringLiteral("%1:%2:%3").arg(r[0].toString(), QString::number(r[1].toDouble(), 'g', 17),
                                                  r[2].toString());
        return out;
    }
    // The former walk from `from`: the balance before the date carried into
    // the first row's movement, a running sum over the rows in (date, id)
    // order, written where it differs. Returns the last balance.
    static double formerWalk(const Ledger& l, const QString& from) {
        const QString t = QLatin1String(l.table), b = QLatin1String(l.balance), d = QLatin1String(l.date),
                      s = QLatin1String(l.scope), mv = QLatin1String(l.movement);
        QVariantList p = l.params;
        p << from;
        const double opening =
            num(QStringLiteral("select %1 from %2 where %3 and %4<? order by %4 desc, id desc limit 1").arg(b, t, s, d), p);
        const QVariant first = val(QStringLiteral("select id from %1 where %2 and %3>=? order by %3, id limit 1").arg(t, s, d), p);
        if (!first.isValid()) return opening;
        QVariantList up{first, opening};
        up += p;
        exec(QStringLiteral("update %1 set %2=w.b from (select id, sum(mv) over (order by %3, id rows unbounded preceding) b "
                            "from (select id, %3, case when id=? then ?+(%4) else (%4) end mv from %1 where %5 and %3>=?)) w "
                            "where %1.id=w.id and (%1.%2 is null or %1.%2<>w.b)")
                 .arg(t, b, d, mv, s),
             up);
        return num(QStringLiteral("select %1 from %2 where %3 and %4>=? order by %4 desc, id desc limit 1").arg(b, t, s, d), p);
    }
    // The walk the engine takes now, by the ledger's own entry point.
    static double walk(const Ledger& l, const QString& from) {
        if (QLatin1String(l.table) == QLatin1String("jxc_xjyh")) {
            RecalcAccountBalances(l.params[0].toString(), from);
            return num(QStringLiteral("select coalesce(%1, 0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' "
                                      "order by xj_rq desc, id desc limit 1").arg(QLatin1String(l.balance)), {l.params[0]});
        }
        if (QLatin1String(l.table) == QLatin1String("jxc_ysyfk")) {
            RecalcArApBalances(l.params[0].toString(), l.params[1].toString(), from);
            return num(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {l.params[0]});
        }
        RecalcInvoiceBalances(l.params[0].toString(), l.params[1].toString(), from);
        return num(QStringLiteral("select coalesce(fp_ljje, 0) from jxc_fpdjb where fp_ghskh=? and fp_type=? and fp_check<>0 "
                                  "order by fp_rq desc, id desc limit 1"), {l.params[0], l.params[1]});
    }
    // The same rows, stored as the same type, with balances equal but for
    // the last bits of a double.
    static void expectSameBalances(const QStringList& a, const QStringList& b) {
        ASSERT_EQ(a.size(), b.size());
        for (int n = 0; n < a.size(); ++n) {
            const QStringList x = a[n].split(QLatin1Char(':')), y = b[n].split(QLatin1Char(':'));
            EXPECT_EQ(x.value(0), y.value(0));
            EXPECT_EQ(x.value(2), y.value(2)) << "stored type of row " << x.value(0).toStdString();
            const double u = x.value(1).toDouble(), v = y.value(1).toDouble();
            EXPECT_NEAR(u, v, 1e-9 * std::max(1.0, std::fabs(v))) << "row " << x.value(0).toStdString();
        }
    }
    // Every ledger walked both ways from each date, with the balances from the
    // date on spoiled first (nulls, a wrong figure, a text): the same rows
    // and the same last balance.
    void expectWalksAgree() {
        for (const Ledger& l : ledgers()) {
            SCOPED_TRACE(l.table);
            const QStringList right = stored(l);
            ASSERT_GE(right.size(), 4);
            for (const QString& from : {QStringLiteral("2000-01-01"), QStringLiteral("2025-03-02"),
                                        QStringLiteral("2025-03-04"), QStringLiteral("2030-01-01")}) {
                SCOPED_TRACE(from.toStdString());
                const auto spoil = [&] {
                    QVariantList p = l.params;
                    p << from;
                    exec(QStringLiteral("update %1 set %2=case id % 3 when 0 then null when 1 then 12.5 else 'x' end "
                                        "where %3 and %4>=?")
                             .arg(QLatin1String(l.table), QLatin1String(l.balance), QLatin1String(l.scope),
                                  QLatin1String(l.date)),
                         p);
                };
                spoil();
                const double former = formerWalk(l, from);
                const QStringList formerRows = stored(l);
                spoil();
                const double now = walk(l, from);
                EXPECT_EQ(stored(l), formerRows);
                // The postings' own walks left what a walk from any date
                // gives: a receipt's day walked and the later rows moved by
                // one amount may differ from a whole walk in the last bits.
                expectSameBalances(right, formerRows);
                EXPECT_EQ(now, former);
            }
        }
    }
};

}  // namespace

// Sales and receipts of amounts that doubles cannot hold exactly, dated in
// and out of order, into the cash account, the customer's ledger and his
// invoices; then un-audits in the middle of the period.
TEST_F(BalanceWalkTest, EveryWalkGivesWhatTheFormerWalkGave) {
    struct Sale {
        const char* no;
        const char* date;
        double qty, price, received;
    } sales[] = {
        {"XS25030310001", "2025-03-03", 3, 0.1, 0.2},     {"XS25030210001", "2025-03-02", 1, 12.34, 10.01},
        {"XS25030510001", "2025-03-05", 7, 1.7, 3.3},     {"XS25030210002", "2025-03-02", 2, 33.33, 0},
        {"XS25030410001", "2025-03-04", 1, 100000.07, 99999.99}, {"XS25030110001", "2025-03-01", 9, 0.3, 2.7},
    };
    for (const Sale& s : sales) {
        saveSale(QString::fromLatin1(s.no), QString::fromLatin1(s.date), W1, {{G1, s.qty, s.price}}, s.received,
                 QStringLiteral("1"));
        exec("update jxc_lsxsd set ls_fpje=? where gl_djh=?", {s.qty * s.price / 3, QString::fromLatin1(s.no)});
        ASSERT_TRUE(audit(QStringLiteral("XS"), QString::fromLatin1(s.no)));
    }
    for (const auto& [date, amount] : {std::pair{"2025-03-04", 0.7}, std::pair{"2025-03-02", 5.55}}) {
        finance::ArApDocInput in;
        in.party = KH;
        in.date = QString::fromLatin1(date);
        in.amount = amount;
        in.handler = STAFF;
        in.account = QStringLiteral("现金");
        const finance::ArApSaveResult r = finance::SaveArApDocument(finance::ArApSide::Receivable, finance::ArApDocKind::Money, in);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(AuditArApDocument(r.id));
    }
    expectWalksAgree();

    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030210001")));
    ASSERT_TRUE(UnauditArApDocument(qint64(num("select id from jxc_ysyfk_dj where k_rq='2025-03-02'"))));
    expectWalksAgree();
}
