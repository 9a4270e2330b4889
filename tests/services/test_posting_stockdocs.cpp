// Transfers, losses and overflows: each audit's ledger rows, stock rows,
// goods totals, batches, month totals and expense rows worked by hand over
// the fixture's opening stock; the un-audit gives every table back; a
// document that cannot be posted whole is refused with nothing written.
//
// Opening stock of the fixture (2025-03-01): G1 in W1 100 of batch B1 at 5 and
// 50 of B2 at 6.5 (average 5.5); G2 in W2 40 of batch C1 at 3.
#include "test_posting_fixture.h"
#include "services/posting/posting_internal.h"

using namespace posting_test;

namespace {

// Only goods, quantity and price have to be given. The default batch and expiry are those of B1,
// so a line for another batch names both. The amount is not a field: the save helpers store qty x
// price.
struct DocLine {
    QString goods;
    QVariant qty;        // in the line's unit; null as an import left it
    double price;        // per line unit
    QString batch = QStringLiteral("B1");
    QString expiry = QStringLiteral("2026-01-01");
    // Left invalid, it makes saveTransfer copy qty into db_zsl. A typed null is still valid to
    // QVariant, so it is stored as null, which is how a case gets a line with a quantity but no
    // base quantity.
    QVariant baseQty = {};  // db_zsl when it is not qty x 1
};

class StockDocTest : public PostingTest {
protected:
    // The opening stock goes in after the base fixture is ready and before each test, so every
    // worked figure below starts from the same 150 of G1 and 40 of G2.
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }

    // A transfer saved unaudited the way its form saves it.
    static void saveTransfer(const QString& no, const QString& out, const QString& in, const QVector<DocLine>& lines,
                             const QString& handler = STAFF) {
        // Status 0 with an empty checker and check date is the unaudited state the audits start
        // from. The document date lies in 2025-03, the month that month() reads.
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
             "a_name) values (?,?,?,'2025-03-05',0,'','',?,'月中调货','admin')",
             {no, out, in, handler});
        // db_sl and db_dj are per line unit while db_zsl counts base units: 2 packs at 24 with
        // baseQty 24 store an amount of 48, which the ledger then shows as 24 pieces at 2.
        for (const DocLine& l : lines)
            exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, "
                 "t_yxq, t_scrq) values (?,?,?,?,0,?,?,'盒','admin',?,?,'')",
                 {no, l.goods, l.qty, l.price, l.qty.toDouble() * l.price, l.baseQty.isValid() ? l.baseQty : l.qty,
                  l.batch, l.expiry});
    }
    // A loss (BS) or overflow (BY) saved unaudited.
    static void saveLossOrOverflow(const QString& no, const QString& wh, const QVector<DocLine>& lines,
                                   const QString& handler = STAFF) {
        // The number's prefix alone picks the kind: whatever does not start with BS is written to
        // the overflow tables.
        const bool loss = no.startsWith(QLatin1String("BS"));
        const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
        // Table and column names cannot be bound as parameters, so they are put in by arg(). %3 is
        // the column prefix, bs or by, and %2 the date column, whose name does not follow from the
        // prefix alone.
        exec(QStringLiteral("insert into %1 (gl_djh, ck_sn, %2, %3_status, %3_checker, %3_chkrq, u_sn, %3_note, a_name) "
                            "values (?,?,'2025-03-05',0,'','',?,'过期','admin')")
                 .arg(loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd"),
                      loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"), p),
             {no, wh, handler});
        // These lines have one quantity column and no base quantity, so baseQty is ignored here
        // and qty is taken as it stands.
        for (const DocLine& l : lines)
            exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name, t_ph, t_yxq, "
                                "t_scrq) values (?,?,?,?,?,'破损','admin',?,?,'')")
                     .arg(loss ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp"), p),
                 {no, l.goods, l.qty, l.price, l.qty.toDouble() * l.price, l.batch, l.expiry});
    }
    // For a loss or an overflow the target warehouse is ignored, so those cases leave it empty.
    // The handler is STAFF for every document saved this way.
    static void save(const QString& no, const QString& wh, const QString& in, const QVector<DocLine>& lines) {
        if (no.startsWith(QLatin1String("DB"))) saveTransfer(no, wh, in, lines);
        else saveLossOrOverflow(no, wh, lines);
    }
    // Matches the prefixes save() uses. A number that is neither DB nor BS is audited as an
    // overflow.
    static Outcome auditOf(const QString& no) {
        if (no.startsWith(QLatin1String("DB"))) return AuditTransfer(no);
        if (no.startsWith(QLatin1String("BS"))) return AuditLoss(no);
        return AuditOverflow(no);
    }
    // Reads one figure of the warehouse's 2025-03 row. The column name goes straight into the
    // statement, so it has to be a literal such as js_sl or js_zje.
    static double month(const QString& wh, const char* col) {
        return num(QStringLiteral("select %1 from jxc_kcjs where ck_sn=? and js_rq='2025-03'").arg(QLatin1String(col)),
                   {wh});
    }
};

// A change of the month row, not its final figure: the test subtracts what the row held before the
// document was saved.
struct MonthMove {
    QString wh;
    double sl, zje;
};
struct StockPostCase {
    const char* name;
    QString no, wh, in;
    QVector<DocLine> lines;
    QVector<LedgerRow> ledger;  // in id order
    QVector<StockFigure> stock;
    // Totals over both warehouses, so a transfer leaves them at 150 and 40 while a loss of 3
    // brings G1 to 147.
    double g1Total, g2Total;    // g_kc after the audit
    QVector<BatchFigure> batches;
    QVector<MonthMove> months;
    // Invalid means more than no row for this document: the test then expects the whole expense
    // table to be empty.
    QVariant expense;           // fy_je, or invalid for no row
};

// Each kind over the fixture, then back: the figures after the audit, and
// every table as before after the un-audit.
TEST_F(StockDocTest, AuditPostsWorkedFiguresAndUnauditRestoresEveryRow) {
    const QString DB = QStringLiteral("DB25030510001"), BS = QStringLiteral("BS25030510001"),
                  BY = QStringLiteral("BY25030510001");
    const QString in = QStringLiteral("调拨入库"), out = QStringLiteral("调拨出库");
    // Ledger rows carry the document's price, month rows the stock's cost. The loss of 3 at 2.50
    // has a ledger amount and an expense of -7.5, but the month loses 3 x 5.5 = 16.5. The overflow
    // at price 0 has a ledger amount of 0, yet the month gains 5 x 3 = 15 because W2's average
    // stays 3. In a ledger row the quantity in line units comes after the amount, then the stock
    // and the average cost after that row: 2 packs, 24 pieces, cost 2.
    const StockPostCase cases[] = {
        {"transfer into a warehouse without the goods", DB, W1, W2, {{G1, 10, 5.5}},
         {{W2, G1, 10, 5.5, 55, 10, 10, 5.5, in}, {W1, G1, -10, 5.5, -55, 10, 140, 5.5, out}},
         {{G1, W1, 140, 5.5}, {G1, W2, 10, 5.5}}, 150, 40,
         {{G1, W1, QStringLiteral("B1"), 90}, {G1, W2, QStringLiteral("B1"), 10}},
         {{W1, -10, -55}, {W2, 10, 55}}, {}},
        {"transfer of packs of 12 at 24 a pack", DB, W2, W1,
         {{G2, 2, 24, QStringLiteral("C1"), QStringLiteral("2027-01-01"), 24}},
         {{W1, G2, 24, 2, 48, 2, 24, 2, in}, {W2, G2, -24, 2, -48, 2, 16, 3, out}},
         {{G2, W1, 24, 2}, {G2, W2, 16, 3}}, 150, 40,
         {{G2, W2, QStringLiteral("C1"), 16}, {G2, W1, QStringLiteral("C1"), 24}},
         // The month rows follow the stock rows' value: W2 gives 24 at its
         // cost of 3.
         {{W1, 24, 48}, {W2, -24, -72}}, {}},
        {"transfer of two lines, ins before outs", DB, W1, W2,
         {{G1, 4, 5, QStringLiteral("B1")}, {G1, 6, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
         // W2's average after 4 at 5 and 6 at 6.5: 59 / 10.
         {{W2, G1, 4, 5, 20, 4, 4, 5, in}, {W2, G1, 6, 6.5, 39, 6, 10, 5.9, in},
          {W1, G1, -4, 5, -20, 4, 146, 5.5, out}, {W1, G1, -6, 6.5, -39, 6, 140, 5.5, out}},
         {{G1, W1, 140, 5.5}, {G1, W2, 10, 5.9}}, 150, 40,
         {{G1, W1, QStringLiteral("B1"), 96}, {G1, W1, QStringLiteral("B2"), 44}, {G1, W2, QStringLiteral("B2"), 6}},
         {{W1, -10, -55}, {W2, 10, 59}}, {}},
        {"loss of 3 at 2.50", BS, W1, {}, {{G1, 3, 2.5}},
         {{W1, G1, -3, 2.5, -7.5, 3, 147, 5.5, QStringLiteral("商品报损")}}, {{G1, W1, 147, 5.5}}, 147, 40,
         {{G1, W1, QStringLiteral("B1"), 97}}, {{W1, -3, -16.5}}, -7.5},
        {"overflow into a batch that did not exist", BY, W2, {}, {{G2, 5, 3, QStringLiteral("C9")}},
         {{W2, G2, 5, 3, 15, 5, 45, 3, QStringLiteral("商品报溢")}}, {{G2, W2, 45, 3}}, 150, 45,
         {{G2, W2, QStringLiteral("C9"), 5}, {G2, W2, QStringLiteral("C1"), 40}}, {{W2, 5, 15}}, 15},
        {"overflow at price 0 books no income", BY, W2, {}, {{G2, 5, 0, QStringLiteral("C1")}},
         {{W2, G2, 5, 0, 0, 5, 45, 3, QStringLiteral("商品报溢")}}, {{G2, W2, 45, 3}}, 150, 45,
         {{G2, W2, QStringLiteral("C1"), 45}}, {{W2, 5, 15}}, {}},
    };
    for (const StockPostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two snapshots are kept: this one, without the document, is what the cleanup at the end
        // must return to, and the one taken after saving is what the un-audit must return to.
        const QMap<QString, QStringList> before = snapshot();
        // Read before the audit because the expected month figures are differences from these.
        const double m1 = month(W1, "js_sl"), m1v = month(W1, "js_zje"), m2 = month(W2, "js_sl"),
                     m2v = month(W2, "js_zje");
        save(c.no, c.wh, c.in, c.lines);
        const QMap<QString, QStringList> saved = snapshot();
        const Outcome o = auditOf(c.no);
        // A failed audit ends the whole test here, since the figures below would mean nothing and
        // the document would be left in the next case's way.
        ASSERT_TRUE(o.ok()) << o.text().toStdString();

        // Checks the worked rows and hands back the extra columns in the order they are named, so
        // r[0] is gl_checker and r[4] is g_name.
        for (const QVariantList& r : expectLedger(c.no, c.ledger, QStringLiteral("gl_checker, gl_chkrq, u_name, gl_note, g_name"))) {
            EXPECT_EQ(r[0].toString(), QStringLiteral("admin"));
            // The check date is the day the audit runs, not the document's own date of 2025-03-05.
            EXPECT_EQ(r[1].toString(), posting::Today());
            // The saved header holds only the handler's code, so a name here shows that the audit
            // looked it up.
            EXPECT_FALSE(r[2].toString().isEmpty()) << "handler name";
            EXPECT_FALSE(r[3].toString().isEmpty()) << "header note";
            EXPECT_FALSE(r[4].toString().isEmpty()) << "goods name";
        }
        expectStock(c.stock);
        EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), c.g1Total, 1e-9);
        EXPECT_NEAR(goodsField(G2, QStringLiteral("g_kc")), c.g2Total, 1e-9);
        expectBatches(c.batches);
        for (const MonthMove& m : c.months) {
            // The baseline is picked by warehouse: W1 has its own, and anything else is measured
            // against W2's.
            EXPECT_NEAR(month(m.wh, "js_sl") - (m.wh == W1 ? m1 : m2), m.sl, 1e-9) << m.wh.toStdString();
            EXPECT_NEAR(month(m.wh, "js_zje") - (m.wh == W1 ? m1v : m2v), m.zje, 1e-9) << m.wh.toStdString();
        }
        if (c.expense.isValid()) {
            const bool loss = c.no.startsWith(QLatin1String("BS"));
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {c.no}), 1);
            EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {c.no}), c.expense.toDouble(), 1e-9);
            // One comparison covers four columns. In SQL a null in any of them makes the whole
            // concatenation null, so a missing value fails here too.
            EXPECT_EQ(text("select fy_flag||fy_lx||fy_sc||fy_note from jxc_yyfy where gl_djh=?", {c.no}),
                      (loss ? QStringLiteral("1费用费用报损单") : QStringLiteral("2收入收入报溢单")) + c.no +
                          QStringLiteral("成本差额"));
        } else {
            // Counting the whole table works because each earlier case was un-audited and so took
            // its expense row away again.
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy")), 0);
        }
        expectInvariants();

        ASSERT_TRUE(UnauditDocument(c.no).ok());
        // Compared with the state after saving, so the document must still be there, unaudited,
        // with its header and lines unchanged.
        expectSame(saved, snapshot());
        expectInvariants();
        // Clean the pending document away for the next case.
        exec(QStringLiteral("delete from %1 where gl_djh=?").arg(QLatin1String(posting::DocTableOf(c.no.left(2))->header)), {c.no});
        exec(QStringLiteral("delete from %1 where gl_djh=?")
                 .arg(c.no.startsWith(QLatin1String("DB"))   ? QStringLiteral("jxc_dbsp")
                      : c.no.startsWith(QLatin1String("BS")) ? QStringLiteral("jxc_bssp")
                                                              : QStringLiteral("jxc_bysp")),
             {c.no});
        expectSame(before, snapshot());
    }
}

// A document that cannot be posted whole is refused and leaves every table,
// its own status included, as it was.
TEST_F(StockDocTest, RefusalsLeaveNoTrace) {
    // With this setting a batch may not go below zero. Under "True" an audit can post such a loss,
    // as ShortBatchAsksOrRefusesByTheSetting shows, and the shortage cases below would not be
    // refused.
    cs_kc = QStringLiteral("False");
    struct Refusal {
        const char* name;
        // A function rather than a saved document, so that each case writes its rows only when its
        // turn comes.
        std::function<void()> save;
        QString no;
        QString says;
    };
    const QString DB = QStringLiteral("DB25030510001"), BS = QStringLiteral("BS25030510001"),
                  BY = QStringLiteral("BY25030510001");
    const QString nowhere = QStringLiteral("999999");
    // The shortage cases are short in the batch, not in the warehouse: W1 holds 150 of G1, but 101
    // is more than the 100 of B1 and 60 more than the 50 of B2. In the case of deleted goods the
    // first line is good, so it also shows that a valid line is not posted on its own.
    const Refusal cases[] = {
        {"transfer to its own warehouse", [&] { saveTransfer(DB, W1, W1, {{G1, 10, 5.5}}); }, DB,
         QStringLiteral("调出仓库和调入仓库相同")},
        {"transfer from a deleted warehouse", [&] { saveTransfer(DB, nowhere, W2, {{G1, 10, 5.5}}); }, DB,
         QStringLiteral("调出仓库不存在")},
        {"transfer into a deleted warehouse", [&] { saveTransfer(DB, W1, nowhere, {{G1, 10, 5.5}}); }, DB,
         QStringLiteral("调入仓库不存在")},
        {"transfer by a deleted handler", [&] { saveTransfer(DB, W1, W2, {{G1, 10, 5.5}}, nowhere); }, DB,
         QStringLiteral("经办人不存在")},
        {"transfer of deleted goods", [&] { saveTransfer(DB, W1, W2, {{G1, 1, 5.5}, {QStringLiteral("99999999"), 1, 1}}); },
         DB, QStringLiteral("商品“99999999”不存在")},
        {"imported transfer line without base quantity",
         [&] {
             // The typed null counts as valid in saveTransfer, so db_zsl is stored as null
             // although db_sl is 10.
             saveTransfer(DB, W1, W2, {{G1, 10, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01"),
                                        QVariant(QMetaType::fromType<double>())}});
         },
         DB, QStringLiteral("没有数量")},
        {"transfer of a batch that ran out since it was picked", [&] { saveTransfer(DB, W1, W2, {{G1, 101, 5.5}}); }, DB,
         QStringLiteral("不能出库")},
        {"transfer of a batch the warehouse never had",
         [&] { saveTransfer(DB, W1, W2, {{G1, 1, 5.5, QStringLiteral("ZZ")}}); }, DB, QStringLiteral("不能出库")},
        {"loss above the batch's stock", [&] { saveLossOrOverflow(BS, W1, {{G1, 60, 6.5, QStringLiteral("B2"),
                                                                             QStringLiteral("2026-06-01")}}); },
         BS, QStringLiteral("不能报损")},
        {"loss in a deleted warehouse", [&] { saveLossOrOverflow(BS, nowhere, {{G1, 1, 5}}); }, BS,
         QStringLiteral("仓库不存在")},
        {"loss of a negative quantity", [&] { saveLossOrOverflow(BS, W1, {{G1, -3, 5}}); }, BS,
         QStringLiteral("没有数量")},
        {"overflow without lines", [&] { saveLossOrOverflow(BY, W2, {}); }, BY, QStringLiteral("没有商品")},
        {"overflow by a deleted handler", [&] { saveLossOrOverflow(BY, W2, {{G2, 1, 3}}, nowhere); }, BY,
         QStringLiteral("经办人不存在")},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        c.save();
        // Taken after saving, so the comparison below covers the refused document's own header and
        // lines as well.
        const QMap<QString, QStringList> saved = snapshot();
        const Outcome o = StockDocTest::auditOf(c.no);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << o.text().toStdString();
        EXPECT_TRUE(o.text().contains(c.says)) << o.text().toStdString();
        expectSame(saved, snapshot());
        // Emptying the tables of all three kinds saves working out which one the case used, and
        // frees its number for the next case.
        for (const char* t : {"jxc_kcdbd", "jxc_dbsp", "jxc_bsd", "jxc_bssp", "jxc_byd", "jxc_bysp"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

// With stock allowed to go negative the batch check is the form's question
// and the audit goes on; without, the checks step refuses before the audit.
TEST_F(StockDocTest, ShortBatchAsksOrRefusesByTheSetting) {
    const QString no = QStringLiteral("BS25030510001");
    // B2 holds 50, so the batch is 10 short while the warehouse, with 150 in all, is not.
    saveLossOrOverflow(no, W1, {{G1, 60, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}});
    cs_kc = QStringLiteral("False");
    Checks c = CheckStockAudit(no);
    EXPECT_TRUE(c.refused());
    EXPECT_TRUE(c.refusal.text().contains(QStringLiteral("不能报损")));
    cs_kc = QStringLiteral("True");
    c = CheckStockAudit(no);
    EXPECT_FALSE(c.refused());
    // Stops the test unless there is exactly one question, as the next line reads the first.
    ASSERT_EQ(c.questions.size(), 1);
    EXPECT_TRUE(c.questions[0].contains(QStringLiteral("负库存")));
    // The audit is given no answer to the question: under this setting it posts the shortage by
    // itself.
    ASSERT_TRUE(AuditLoss(no).ok());
    // 50 - 60 leaves the batch at -10, and 150 - 60 leaves the stock row at 90.
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), -10, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 90, 1e-9);
    expectInvariants();
}

// The second of two audits of one document changes nothing; a header the
// entry left twice under the number is posted once, by its id.
TEST_F(StockDocTest, SecondAuditChangesNothing) {
    const QString no = QStringLiteral("DB25030510001");
    saveTransfer(no, W1, W2, {{G1, 10, 5.5}});
    // The audit can be called by header id or by number, and both ways are tried on the audited
    // document below.
    const qint64 id = qint64(num("select id from jxc_kcdbd where gl_djh=?", {no}));
    ASSERT_TRUE(AuditTransfer(id).ok());
    const QMap<QString, QStringList> audited = snapshot();
    const Outcome again = AuditTransfer(no);
    // Changed, not Refused: nothing is wrong with the document's content, it is just no longer
    // unaudited.
    EXPECT_EQ(again.kind(), Outcome::Kind::Changed);
    EXPECT_EQ(AuditTransfer(id).kind(), Outcome::Kind::Changed);
    expectSame(audited, snapshot());
    EXPECT_EQ(CheckStockAudit(no).refusal.kind(), Outcome::Kind::Changed);

    // A stray second unaudited header of an audited number would post the
    // same lines again: the audit drops it.
    const QString no2 = QStringLiteral("BY25030510001");
    saveLossOrOverflow(no2, W2, {{G2, 5, 3}});
    // Same number and status but another a_name, and no lines of its own, since lines hang on the
    // number and not on the header's id.
    exec("insert into jxc_byd (gl_djh, ck_sn, by_byrq, by_status, u_sn, a_name) values (?,?,'2025-03-05',0,?,'other')",
         {no2, W2, STAFF});
    ASSERT_TRUE(AuditOverflow(no2).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_byd"), QStringLiteral("gl_djh=?"), {no2}), 1);
    // One line gives one ledger row. Posting under both headers would give two, and a stock of 50
    // instead of 40 + 5 = 45.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {no2}), 1);
    EXPECT_NEAR(kcSl(G2, W2), 45, 1e-9);
}

}  // namespace
