// Month totals kept by difference: random sequences of purchase receipts and
// sales audited and un-audited in dates over four months, in any order,
// against what rewriting the totals from the stock rows gives after each
// step.
#include "test_posting_fixture.h"

#include <QRandomGenerator>

using namespace posting_test;

namespace {

class MonthTotalsTest : public PostingTest {
protected:
    // Month rows: (month, warehouse) -> (js_sl, js_zje).
    using Totals = QMap<QPair<QString, QString>, QPair<double, double>>;

    static Totals totals() {
        Totals t;
        const db::ResultSet rs = MainDb()->select(QStringLiteral("select js_rq, ck_sn, js_sl, js_zje from jxc_kcjs"), {});
        for (const auto& r : rs.rows) t[{r[0].toString(), r[1].toString()}] = {r[2].toDouble(), r[3].toDouble()};
        return t;
    }
    // The warehouse's stock rows summed: what the rewrite puts in a month row.
    static QPair<double, double> stockOf(const QString& wh) {
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select coalesce(sum(kc_sl),0), coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) "
                           "from jxc_kcsp where ck_sn=?"),
            {wh});
        return {rs.rows[0][0].toDouble(), rs.rows[0][1].toDouble()};
    }
    static bool hasStock(const QString& wh) { return count(QStringLiteral("jxc_kcsp"), QStringLiteral("ck_sn=?"), {wh}) > 0; }

    // What the rewrite of the totals makes of `before` for a posting of the
    // month in the warehouse: every warehouse's row of a month not seen
    // before, the warehouse's own row otherwise.
    static Totals rewritten(Totals before, const QString& month, const QString& wh) {
        bool firstTouch = false;
        for (const QString& w : {W1, W2})
            if (!before.contains({month, w})) firstTouch = true;
        for (const QString& w : {W1, W2}) {
            if (firstTouch) before[{month, w}] = hasStock(w) ? stockOf(w) : qMakePair(0.0, 0.0);
        }
        if (before.contains({month, wh})) before[{month, wh}] = stockOf(wh);
        return before;
    }
};

}  // namespace

TEST_F(MonthTotalsTest, RandomPostingsKeepTheTotalsTheRewriteGives) {
    const QStringList months = {QStringLiteral("2025-01"), QStringLiteral("2025-02"), QStringLiteral("2025-03"),
                                QStringLiteral("2025-04")};
    for (quint32 seed : {7u, 11u, 2025u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        struct Doc {
            QString kind, no, date, wh;
        };
        QVector<Doc> audited;
        int serial = 0;
        for (int step = 0; step < 40; ++step) {
            const Totals before = totals();
            QString month, wh;
            bool backDated = false;
            QString what;
            const int choice = int(rng.bounded(10));
            if (choice < 3 && !audited.isEmpty()) {
                const Doc d = audited.takeAt(int(rng.bounded(audited.size())));
                const Outcome o = d.kind == QLatin1String("CJ") ? UnauditPurchaseReceipt(d.no) : UnauditSale(d.no);
                ASSERT_TRUE(o) << o.text().toStdString();
                month = d.date.left(7);
                wh = d.wh;
                what = QStringLiteral("un-audit ") + d.no;
            } else {
                month = months[int(rng.bounded(months.size()))];
                const QString date = month + QStringLiteral("-%1").arg(1 + rng.bounded(28), 2, 10, QChar('0'));
                wh = rng.bounded(2) ? W1 : W2;
                const bool receipt = choice < 7;
                const QString kind = receipt ? QStringLiteral("CJ") : QStringLiteral("XS");
                const QString no = kind + QStringLiteral("%1%2").arg(QString(date).remove(QLatin1Char('-')).mid(2))
                                              .arg(10000 + ++serial);
                QVector<Line> lines;
                for (const QString& g : {G1, G2})
                    if (rng.bounded(3) > 0)
                        lines.push_back({g, double(1 + rng.bounded(20)), 2.5 + rng.bounded(40) / 4.0});
                if (lines.isEmpty()) lines.push_back({G1, 3, 4.75});
                if (receipt)
                    saveReceipt(no, date, wh, lines, 0, QStringLiteral("1"));
                else
                    saveSale(no, date, wh, lines, 0, QStringLiteral("1"));
                const Outcome o = audit(kind, no);
                ASSERT_TRUE(o) << o.text().toStdString();
                audited.push_back({kind, no, date, wh});
                what = QStringLiteral("audit ") + no;
            }
            SCOPED_TRACE(what.toStdString());
            const Totals expected = rewritten(before, month, wh);
            QString newest;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (it.key().second == wh && it.key().first > newest) newest = it.key().first;
            backDated = newest != month;

            // Every row as the rewrite leaves it, except one: after a posting
            // dated back, the warehouse's newest month keeps following its
            // stock rows instead of waiting for its next posting.
            const Totals actual = totals();
            ASSERT_EQ(actual.keys(), expected.keys());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const bool followsStock = backDated && it.key() == qMakePair(newest, wh);
                const QPair<double, double> want = followsStock ? stockOf(wh) : it.value();
                const QPair<double, double> got = actual.value(it.key());
                EXPECT_NEAR(got.first, want.first, 1e-6) << it.key().first.toStdString() << " " << it.key().second.toStdString();
                EXPECT_NEAR(got.second, want.second, 1e-6) << it.key().first.toStdString() << " " << it.key().second.toStdString();
            }
            // The newest month of each warehouse is its stock.
            for (const QString& w : {W1, W2}) {
                QString last;
                for (auto it = actual.cbegin(); it != actual.cend(); ++it)
                    if (it.key().second == w && it.key().first > last) last = it.key().first;
                EXPECT_NEAR(actual.value({last, w}).first, stockOf(w).first, 1e-6) << w.toStdString();
                EXPECT_NEAR(actual.value({last, w}).second, stockOf(w).second, 1e-6) << w.toStdString();
            }
        }
    }
}
