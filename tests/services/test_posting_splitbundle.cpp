// Splits (CF) and bundles (KB): the audits' ledger rows, stock rows, goods
// totals and averages, batches, month totals and expense rows worked by hand
// over the fixture's opening stock; the un-audit gives every table back; the
// entry's save and its refusals; a document that cannot be posted whole is
// refused with nothing written.
//
// Opening stock of the fixture (2025-03-01): G1 in W1 100 of batch B1 at 5 and
// 50 of B2 at 6.5 (average 5.5); G2 in W2 40 of batch C1 at 3. G1 is a box
// that splits into 10 of G2.
#include "test_posting_fixture.h"
#include "services/stock/splitbundle.h"
#include "services/stock/stockdocs.h"

using namespace posting_test;

namespace {

const QString CF = QStringLiteral("CF25030510001");
const QString KB = QStringLiteral("KB25030510001");
const QString DATE = QStringLiteral("2025-03-05");

struct Part {
    QString goods, wh;
    double qty, price;
    QString batch, expiry = QStringLiteral("2026-01-01"), production = {};
    QString owner = QStringLiteral("admin");
};
struct Head {
    QString goods, wh;
    double qty, cost;
    QString batch, expiry, production = {};
    QString owner = QStringLiteral("admin");
};

class SplitBundleTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});
        exec("update jxc_goods set g_clxs=0 where g_sn=?", {G2});
    }

    // A split or bundle saved unaudited the way the window saves it.
    static void saveDoc(const QString& no, const Head& h, const QVector<Part>& lines, const QString& handler = STAFF) {
        const bool split = no.startsWith(QLatin1String("CF"));
        const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
        exec(QStringLiteral("insert into %1 (gl_djh, ck_sn, %2, g_sn, %3_cbj, %3_sl, %3_status, %3_checker, %3_chkrq, "
                            "u_sn, a_name, %3_note, t_ph, t_scrq, t_yxq) values (?,?,?,?,?,?,0,'','',?,?,'整盒拆零',?,?,?)")
                 .arg(split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"),
                      split ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq"), p),
             {no, h.wh, DATE, h.goods, h.cost, h.qty, handler, h.owner, h.batch, h.production, h.expiry});
        for (const Part& l : lines)
            exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2_dj, %2_sl, %2_zje, ck_sn, a_name, t_ph, t_scrq, t_yxq) "
                                "values (?,?,?,?,?,?,?,?,?,?)")
                     .arg(split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"), p),
                 {no, l.goods, l.price, l.qty, l.qty * l.price, l.wh, l.owner, l.batch, l.production, l.expiry});
    }
    static Outcome auditOf(const QString& no) { return no.startsWith(QLatin1String("CF")) ? AuditSplit(no) : AuditBundle(no); }
    static double month(const QString& wh, const char* col) {
        return num(QStringLiteral("select %1 from jxc_kcjs where ck_sn=? and js_rq='2025-03'").arg(QLatin1String(col)),
                   {wh});
    }
    static void clearDocs() {
        for (const char* t : {"jxc_cfd", "jxc_cfsp", "jxc_kbd", "jxc_kbsp"}) exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // The entry the window holds for a split of G1 from W1's batch B1.
    static stock::SplitBundleEntry splitEntry(double qty, const QString& batch = QStringLiteral("B1"),
                                              const QString& expiry = QStringLiteral("2026-01-01")) {
        stock::SplitBundleEntry e;
        e.kind = QStringLiteral("CF");
        e.proposedNo = CF;
        e.date = DATE;
        e.warehouse = W1;
        e.goods = G1;
        e.qty = qty;
        e.handler = STAFF;
        e.note = QStringLiteral("拆零");
        e.batch = batch;
        e.expiry = expiry;
        return e;
    }
};

using Figure = StockFigure;
struct PostCase {
    const char* name;
    QString no;
    Head head;
    QVector<Part> lines;
    QVector<LedgerRow> ledger;  // in id order
    QVector<Figure> stock;
    double g1Total, g2Total;    // g_kc after the audit
    double g1Avg, g2Avg;        // g_pjjj after the audit
    QVector<BatchFigure> batches;
    double w1Sl, w1Zje, w2Sl, w2Zje;  // month totals' change
    QVariant expense;                 // fy_je, or invalid for no row
};

// Each case over the fixture, then back: the figures after the audit, and
// every table as before after the un-audit.
TEST_F(SplitBundleTest, AuditPostsWorkedFiguresAndUnauditRestoresEveryRow) {
    const QString out = QStringLiteral("被拆分出库"), in = QStringLiteral("拆分入库");
    const QString bin = QStringLiteral("捆绑入库"), bout = QStringLiteral("被捆绑出库");
    const PostCase cases[] = {
        // 2 boxes of G1 at 5.5 (11.00) into 20 of G2 at 0.60 (12.00): W2's G2
        // averages (120 + 12) / 60 = 2.2, which its g_pjjj takes; 1.00 more came
        // in than went out.
        {"split of 2 boxes into 20 units", CF,
         {G1, W1, 2, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
         {{G2, W2, 20, 0.6, QStringLiteral("C2"), QStringLiteral("2027-06")}},
         {{W1, G1, -2, 5.5, -11, 2, 148, 5.5, out}, {W2, G2, 20, 0.6, 12, 20, 60, 2.2, in}},
         {{G1, W1, 148, 5.5}, {G2, W2, 60, 2.2}},
         148, 60, 5.5, 2.2,
         {{G1, W1, QStringLiteral("B1"), 98}, {G2, W2, QStringLiteral("C2"), 20}, {G2, W2, QStringLiteral("C1"), 40}},
         -2, -11, 20, 12, 1.0},
        // A split into a warehouse without the product: its stock row is made at
        // the line's cost; G2's average over both warehouses is
        // (40 x 3 + 10 x 0.5) / 50 = 2.5; 0.50 less came in: an expense of -0.50.
        {"split into a warehouse without the product", CF,
         {G1, W1, 1, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")},
         {{G2, W1, 10, 0.5, QStringLiteral("C9"), QStringLiteral("2027-01")}},
         {{W1, G1, -1, 5.5, -5.5, 1, 149, 5.5, out}, {W1, G2, 10, 0.5, 5, 10, 10, 0.5, in}},
         {{G1, W1, 149, 5.5}, {G2, W1, 10, 0.5}, {G2, W2, 40, 3}},
         149, 50, 5.5, 2.5,
         {{G1, W1, QStringLiteral("B2"), 49}, {G2, W1, QStringLiteral("C9"), 10}},
         9, -0.5, 0, 0, -0.5},
        // 3 of G2 made in W1 from 2 + 1 of G1 at 5.5 (16.50): the product comes
        // in at 5.5 and keeps its goods' average 3; nothing to book.
        {"bundle from two batches", KB,
         {G2, W1, 3, 5.5, QStringLiteral("KB1"), QStringLiteral("2027-03"), QStringLiteral("2025-03-05")},
         {{G1, W1, 2, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}, {G1, W1, 1, 5.5, QStringLiteral("B1")}},
         {{W1, G2, 3, 5.5, 16.5, 3, 3, 5.5, bin}, {W1, G1, -2, 5.5, -11, 2, 148, 5.5, bout},
          {W1, G1, -1, 5.5, -5.5, 1, 147, 5.5, bout}},
         {{G2, W1, 3, 5.5}, {G1, W1, 147, 5.5}},
         147, 43, 5.5, 3,
         {{G2, W1, QStringLiteral("KB1"), 3}, {G1, W1, QStringLiteral("B2"), 48}, {G1, W1, QStringLiteral("B1"), 99}},
         0, 0, 0, 0, {}},
        // The header's cost above the parts': 2 x 6 = 12 came in for 11 that went out.
        {"bundle booked above its parts", KB,
         {G2, W2, 2, 6, QStringLiteral("C1"), QStringLiteral("2027-01-01")},
         {{G1, W1, 2, 5.5, QStringLiteral("B1")}},
         // W2's G2: (120 + 12) / 42 = 3.142857 -> 3.14.
         {{W2, G2, 2, 6, 12, 2, 42, 3.14, bin}, {W1, G1, -2, 5.5, -11, 2, 148, 5.5, bout}},
         {{G2, W2, 42, 3.14}, {G1, W1, 148, 5.5}},
         148, 42, 5.5, 3,
         {{G2, W2, QStringLiteral("C1"), 42}, {G1, W1, QStringLiteral("B1"), 98}},
         // The month rows follow the stock rows' value: W2 holds 42 at 3.14
         // (131.88) where it held 40 at 3.
         -2, -11, 2, 11.88, 1.0},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QStringList> before = snapshot();
        const double m1 = month(W1, "js_sl"), m1v = month(W1, "js_zje"), m2 = month(W2, "js_sl"),
                     m2v = month(W2, "js_zje");
        saveDoc(c.no, c.head, c.lines);
        const QMap<QString, QStringList> saved = snapshot();
        const Outcome o = auditOf(c.no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();

        for (const QVariantList& r :
             expectLedger(c.no, c.ledger, QStringLiteral("gl_flag, gl_checker, u_name, gl_note, ck_name, gl_kdrq"))) {
            EXPECT_EQ(r[0].toString(), c.no.left(2).toLower());
            EXPECT_EQ(r[1].toString(), QStringLiteral("admin"));
            EXPECT_FALSE(r[2].toString().isEmpty()) << "handler name";
            EXPECT_EQ(r[3].toString(), QStringLiteral("整盒拆零"));
            EXPECT_FALSE(r[4].toString().isEmpty()) << "warehouse name";
            EXPECT_EQ(r[5].toString(), DATE);
        }
        expectStock(c.stock);
        EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), c.g1Total, 1e-9);
        EXPECT_NEAR(goodsField(G2, QStringLiteral("g_kc")), c.g2Total, 1e-9);
        EXPECT_NEAR(goodsField(G1, QStringLiteral("g_pjjj")), c.g1Avg, 1e-9);
        EXPECT_NEAR(goodsField(G2, QStringLiteral("g_pjjj")), c.g2Avg, 1e-9);
        expectBatches(c.batches);
        EXPECT_NEAR(month(W1, "js_sl") - m1, c.w1Sl, 1e-9);
        EXPECT_NEAR(month(W1, "js_zje") - m1v, c.w1Zje, 1e-9);
        EXPECT_NEAR(month(W2, "js_sl") - m2, c.w2Sl, 1e-9);
        EXPECT_NEAR(month(W2, "js_zje") - m2v, c.w2Zje, 1e-9);
        if (c.expense.isValid()) {
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {c.no}), 1);
            EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {c.no}), c.expense.toDouble(), 1e-9);
            EXPECT_EQ(text("select fy_flag||fy_lx||fy_sc||fy_note from jxc_yyfy where gl_djh=?", {c.no}),
                      QStringLiteral("1费用费用") + (c.no.startsWith(QLatin1String("CF")) ? QStringLiteral("拆分单")
                                                                                            : QStringLiteral("捆绑单")) +
                          c.no + QStringLiteral("成本差额"));
        } else {
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy")), 0);
        }
        EXPECT_EQ(text(QStringLiteral("select %1_status from %2 where gl_djh=?")
                           .arg(c.no.left(2).toLower(), c.no.startsWith(QLatin1String("CF")) ? QStringLiteral("jxc_cfd")
                                                                                            : QStringLiteral("jxc_kbd")),
                       {c.no}),
                  QStringLiteral("1"));
        expectInvariants();

        ASSERT_TRUE(UnauditDocument(c.no).ok());
        expectSame(saved, snapshot());
        expectInvariants();
        clearDocs();
        expectSame(before, snapshot());
    }
}

// The bundle product keeps its g_pjjj through the audit and the un-audit, even
// when it is not the average of its stock rows (a cost set by hand); the parts'
// averages follow their stock.
TEST_F(SplitBundleTest, BundleProductKeepsItsAverageBothWays) {
    exec("update jxc_goods set g_pjjj=3.3 where g_sn=?", {G2});
    saveDoc(KB, {G2, W2, 2, 5.5, QStringLiteral("C1"), QStringLiteral("2027-01-01")},
            {{G1, W1, 2, 5.5, QStringLiteral("B1")}});
    ASSERT_TRUE(AuditBundle(KB).ok());
    EXPECT_NEAR(goodsField(G2, QStringLiteral("g_pjjj")), 3.3, 1e-9);
    ASSERT_TRUE(UnauditBundle(KB).ok());
    EXPECT_NEAR(goodsField(G2, QStringLiteral("g_pjjj")), 3.3, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_pjjj")), 5.5, 1e-9);
}

// Refused with nothing written, the header's status included.
TEST_F(SplitBundleTest, RefusalsLeaveNoTrace) {
    cs_kc = QStringLiteral("False");
    const QString nowhere = QStringLiteral("999999");
    struct Refusal {
        const char* name;
        QString no;
        Head head;
        QVector<Part> lines;
        QString handler;
        QString says;
    };
    const Head split{G1, W1, 2, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01")};
    const Head bundle{G2, W1, 1, 5.5, QStringLiteral("K1"), QStringLiteral("2027-01")};
    const QVector<Part> product{{G2, W2, 20, 0.5, QStringLiteral("C2")}};
    const QVector<Part> part{{G1, W1, 1, 5.5, QStringLiteral("B1")}};
    const Refusal cases[] = {
        {"split above its batch (B2 holds 50, W1 150)", CF,
         {G1, W1, 60, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}, product, STAFF, QStringLiteral("不能拆分")},
        {"split of a batch the warehouse never had", CF, {G1, W1, 1, 5.5, QStringLiteral("ZZ"), {}}, product, STAFF,
         QStringLiteral("不能拆分")},
        {"bundle whose part is short", KB, bundle, {{G1, W1, 51, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
         STAFF, QStringLiteral("不能捆绑")},
        {"split into the goods itself", CF, split, {{G1, W1, 20, 0.5, QStringLiteral("B1")}}, STAFF,
         QStringLiteral("不能拆分成它自己")},
        {"bundle of its own product", KB, bundle, {{G2, W2, 1, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}},
         STAFF, QStringLiteral("不能捆绑成它自己")},
        {"split of no quantity", CF, {G1, W1, 0, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01")}, product, STAFF,
         QStringLiteral("没有数量")},
        {"bundle part of no quantity", KB, bundle, {{G1, W1, 0, 5.5, QStringLiteral("B1")}}, STAFF,
         QStringLiteral("没有数量")},
        {"split without products", CF, split, {}, STAFF, QStringLiteral("没有商品")},
        {"split of deleted goods", CF, {QStringLiteral("99999999"), W1, 1, 1, {}, {}}, product, STAFF,
         QStringLiteral("“99999999”")},
        {"product into a deleted warehouse", CF, split, {{G2, nowhere, 20, 0.5, QStringLiteral("C2")}}, STAFF,
         QStringLiteral("仓库不存在")},
        {"bundle into a deleted warehouse", KB, {G2, nowhere, 1, 5.5, {}, {}}, part, STAFF, QStringLiteral("仓库不存在")},
        {"split by a deleted handler", CF, split, product, nowhere, QStringLiteral("经办人不存在")},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        saveDoc(c.no, c.head, c.lines, c.handler);
        const QMap<QString, QStringList> saved = snapshot();
        const Outcome o = auditOf(c.no);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << o.text().toStdString();
        EXPECT_TRUE(o.text().contains(c.says)) << o.text().toStdString();
        expectSame(saved, snapshot());
        clearDocs();
    }
}

// A short batch is the checks step's question when stock may go negative and
// the audit then posts it; otherwise a refusal.
TEST_F(SplitBundleTest, ShortBatchAsksOrRefusesByTheSetting) {
    saveDoc(KB, {G2, W1, 1, 5.5, QStringLiteral("K1"), QStringLiteral("2027-01")},
            {{G1, W1, 51, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}});
    cs_kc = QStringLiteral("False");
    EXPECT_TRUE(CheckStockAudit(KB).refused());
    cs_kc = QStringLiteral("True");
    const Checks c = CheckStockAudit(KB);
    ASSERT_FALSE(c.refused());
    ASSERT_EQ(c.questions.size(), 1);
    EXPECT_TRUE(c.questions[0].contains(QStringLiteral("捆绑将会出现负库存")));
    ASSERT_TRUE(AuditBundle(KB).ok());
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), -1, 1e-9);
    expectInvariants();
}

// Another operator's pending document under the number is renumbered with
// its lines, never deleted; a stray copy of the operator's own header goes.
TEST_F(SplitBundleTest, AuditNeverDeletesAnotherOperatorsDocument) {
    saveDoc(CF, {G1, W1, 1, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
            {{G2, W2, 10, 0.5, QStringLiteral("C2")}});
    saveDoc(CF, {G1, W1, 3, 5.5, QStringLiteral("B2"), QStringLiteral("2026-06-01"), {}, QStringLiteral("other")},
            {{G2, W2, 30, 0.5, QStringLiteral("C3"), {}, {}, QStringLiteral("other")}});
    exec("insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, cf_status, u_sn, a_name) "
         "values (?,?,?,?,5.5,1,0,?,'admin')",
         {CF, W1, DATE, G1, STAFF});
    ASSERT_TRUE(AuditSplit(CF).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_cfd"), QStringLiteral("gl_djh=?"), {CF}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {CF}), 2);
    EXPECT_NEAR(kcSl(G2, W2), 50, 1e-9);
    const QString moved = text("select gl_djh from jxc_cfd where a_name='other'");
    EXPECT_TRUE(moved.startsWith(QLatin1String("CF250305"))) << moved.toStdString();
    EXPECT_NE(moved, CF);
    EXPECT_EQ(text("select cf_status from jxc_cfd where a_name='other'"), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh=? and a_name='other'"), {moved}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh=?"), {CF}), 1);
    // The other operator's document audits under its own number.
    ASSERT_TRUE(AuditSplit(moved).ok());
    EXPECT_NEAR(kcSl(G2, W2), 80, 1e-9);
}

// ------------------------------------------------------------ the entry

// The entry from the first line to the audit: the product line follows the
// split quantity (factor x quantity), the save takes the stock row's cost and
// settles the number, the audit posts it.
TEST_F(SplitBundleTest, SplitEntrySavedAndAudited) {
    using namespace stock;
    QString no = CF;
    // The product line the editor proposes for a split of 2: 10 x 2, at W2's cost.
    const SplitBundleLine proposed = ProposeSplitLine(G2, W2, DATE, 10, 2, true, DATE);
    EXPECT_NEAR(proposed.qty, 20, 1e-9);
    EXPECT_NEAR(proposed.price, 3, 1e-9);
    EXPECT_EQ(proposed.batch, QStringLiteral("C1"));
    EXPECT_NEAR(proposed.batchStock, 40, 1e-9);
    // The quick add: the same quantity, no batch.
    const SplitBundleLine quick = ProposeSplitLine(G2, W2, DATE, 10, 2, false, DATE);
    EXPECT_NEAR(quick.qty, 20, 1e-9);
    EXPECT_EQ(quick.expiry, QStringLiteral("0000-00"));

    SplitBundleLine l = proposed;
    l.price = 0.6;
    l.batch = QStringLiteral("C2");
    l.expiry = QStringLiteral("2027-06");
    ASSERT_TRUE(StoreSplitBundleLine(QStringLiteral("CF"), LineStore::Entry, l, &no, DATE, 0).ok());
    // The split quantity goes to 3: the line follows with 30 and 18.00.
    ASSERT_TRUE(FollowSplitQuantity(&no, DATE, 10, 3).ok());
    EXPECT_NEAR(num("select cf_sl from jxc_cfsp where gl_djh=?", {no}), 30, 1e-9);
    EXPECT_NEAR(num("select cf_zje from jxc_cfsp where gl_djh=?", {no}), 18, 1e-9);

    stock::SplitBundleEntry e = splitEntry(3);
    e.proposedNo = no;
    ASSERT_TRUE(CheckSplitBundleEntry(e).ok()) << CheckSplitBundleEntry(e).text().toStdString();
    ASSERT_TRUE(BuildSplitBundlePreview(e).ok());
    const db::ResultSet pv = MainDb()->select(
        QStringLiteral("select g_sn, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc from jxc_cfsptmp "
                       "where a_name='admin' order by id"),
        {});
    ASSERT_EQ(pv.rows.size(), 2);
    EXPECT_EQ(pv.rows[0][0].toString(), G1);
    EXPECT_NEAR(pv.rows[0][1].toDouble(), 3, 1e-9);
    EXPECT_NEAR(pv.rows[0][2].toDouble(), 16.5, 1e-9);
    EXPECT_NEAR(pv.rows[0][5].toDouble(), 100, 1e-9);  // batch B1
    EXPECT_NEAR(pv.rows[0][6].toDouble(), 97, 1e-9);
    EXPECT_NEAR(pv.rows[1][3].toDouble(), 30, 1e-9);
    EXPECT_NEAR(pv.rows[1][4].toDouble(), 18, 1e-9);
    EXPECT_NEAR(pv.rows[1][5].toDouble(), 40, 1e-9);
    EXPECT_NEAR(pv.rows[1][6].toDouble(), 70, 1e-9);

    // Another operator's lines took the number meanwhile: the save settles a
    // fresh one and the entry's lines follow.
    exec("insert into jxc_cfsp (gl_djh, g_sn, cf_sl, ck_sn, a_name) values (?,?,1,?,'other')", {no, G2, W2});
    SavedDocument saved;
    ASSERT_TRUE(SaveSplitBundle(e, true, &saved).ok());
    EXPECT_NE(saved.number, no);
    EXPECT_EQ(count(QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh=? and a_name='admin'"), {saved.number}), 1);
    EXPECT_NEAR(num("select cf_cbj from jxc_cfd where id=?", {saved.id}), 5.5, 1e-9);
    EXPECT_EQ(text("select t_ph||'|'||t_yxq||'|'||u_sn||'|'||cf_status from jxc_cfd where id=?", {saved.id}),
              QStringLiteral("B1|2026-01-01|") + STAFF + QStringLiteral("|0"));
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"),
                    {QStringLiteral("增加未审核拆分单") + saved.number + QStringLiteral("，共1种商品")}),
              1);
    ASSERT_TRUE(AuditSplitBundle(QStringLiteral("CF"), saved.id).ok());
    // The audit's log counts its ledger rows: the split goods and its one product.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"),
                    {QStringLiteral("增加已审核商品拆分单") + saved.number + QStringLiteral("，共2种商品")}),
              1);
    EXPECT_NEAR(kcSl(G1, W1), 147, 1e-9);
    EXPECT_NEAR(kcSl(G2, W2), 70, 1e-9);
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {saved.number}), 1.5, 1e-9);
}

// A bundle entered through its lines: the product's cost is its parts' total
// over the quantity made, at save and on a pending document after a change.
TEST_F(SplitBundleTest, BundleCostFollowsItsParts) {
    using namespace stock;
    QString no = KB;
    SplitBundleLine part;
    ASSERT_TRUE(ProposeBundlePart(G1, W1, DATE, false, &part).ok());
    EXPECT_EQ(part.batch, QStringLiteral("B2"));  // the editor: the newest batch with stock
    part.qty = 4;
    ASSERT_TRUE(StoreSplitBundleLine(QStringLiteral("KB"), LineStore::Entry, part, &no, DATE, 0).ok());
    stock::SplitBundleEntry e;
    e.kind = QStringLiteral("KB");
    e.proposedNo = no;
    e.date = DATE;
    e.warehouse = W1;
    e.goods = G2;
    e.qty = 2;
    e.handler = STAFF;
    e.batch = QStringLiteral(" K'1 ");
    e.expiry = QStringLiteral("2027-03");
    e.production = DATE;
    EXPECT_NEAR(BundleCostOf(no, 2, true), 11, 1e-9);
    SavedDocument saved;
    ASSERT_TRUE(SaveSplitBundle(e, false, &saved).ok());
    EXPECT_NEAR(num("select kb_cbj from jxc_kbd where id=?", {saved.id}), 11, 1e-9);
    EXPECT_FALSE(text("select t_ph from jxc_kbd where id=?", {saved.id}).contains(QLatin1Char('\'')));

    // A pending part changed to 2: the header's cost follows, 11 / 2.
    const qint64 line = qint64(num("select id from jxc_kbsp where gl_djh=?", {saved.number}));
    SplitBundleLine l = ReadSplitBundleLine(QStringLiteral("KB"), LineStore::Pending, line);
    l.qty = 2;
    ASSERT_TRUE(StoreSplitBundleLine(QStringLiteral("KB"), LineStore::Pending, l, nullptr, {}, saved.id).ok());
    EXPECT_NEAR(num("select kb_cbj from jxc_kbd where id=?", {saved.id}), 5.5, 1e-9);
    // Its last line deleted: the document goes.
    bool gone = false;
    ASSERT_TRUE(DeleteSplitBundleLine(QStringLiteral("KB"), LineStore::Pending, line, saved.id, &gone).ok());
    EXPECT_TRUE(gone);
    EXPECT_EQ(count(QStringLiteral("jxc_kbd")), 0);
}

// The entry's refusals, in the order the user meets them; nothing is saved.
TEST_F(SplitBundleTest, EntryRefusals) {
    using namespace stock;
    QString no = CF;
    SplitBundleLine product = ProposeSplitLine(G2, W2, DATE, 10, 2, true, DATE);
    ASSERT_TRUE(StoreSplitBundleLine(QStringLiteral("CF"), LineStore::Entry, product, &no, DATE, 0).ok());
    struct Case {
        const char* name;
        std::function<void(SplitBundleEntry&)> change;
        QString says;
    };
    const Case cases[] = {
        {"no warehouse", [](SplitBundleEntry& e) { e.warehouse.clear(); }, QStringLiteral("请添加仓库信息！")},
        {"no goods chosen", [](SplitBundleEntry& e) { e.goods.clear(); }, QStringLiteral("被拆分商品不存在")},
        {"a goods of split factor 0", [](SplitBundleEntry& e) { e.goods = G2; e.warehouse = W2; },
         QStringLiteral("拆分系数为0")},
        {"quantity 0", [](SplitBundleEntry& e) { e.qty = 0; }, QStringLiteral("拆分数量必须大于0！")},
        // The chosen batch B2 holds 50 although the warehouse holds 150.
        {"above the chosen batch", [](SplitBundleEntry& e) {
             e.qty = 60;
             e.batch = QStringLiteral("B2");
             e.expiry = QStringLiteral("2026-06-01");
         },
         QStringLiteral("拆分数量不允许大于库存数量！")},
        {"no handler", [](SplitBundleEntry& e) { e.handler.clear(); }, QStringLiteral("请选择经办人！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitBundleEntry e = splitEntry(2);
        e.proposedNo = no;
        c.change(e);
        SavedDocument saved;
        const Outcome o = SaveSplitBundle(e, true, &saved);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_TRUE(o.text().contains(c.says)) << o.text().toStdString();
        EXPECT_EQ(count(QStringLiteral("jxc_cfd")), 0);
    }
    // A line of the goods itself.
    SplitBundleLine self = ProposeSplitLine(G1, W1, DATE, 10, 2, false, DATE);
    ASSERT_TRUE(StoreSplitBundleLine(QStringLiteral("CF"), LineStore::Entry, self, &no, DATE, 0).ok());
    SplitBundleEntry e = splitEntry(2);
    e.proposedNo = no;
    EXPECT_TRUE(CheckSplitBundleEntry(e).text().contains(QStringLiteral("不能是被拆分商品本身")));

    // A bundle part above its chosen batch is refused when written, whatever
    // the warehouse holds; the quick add takes the batch that expires first.
    SplitBundleLine part;
    ASSERT_TRUE(ProposeBundlePart(G1, W1, DATE, true, &part).ok());
    EXPECT_EQ(part.batch, QStringLiteral("B1"));
    part.batch = QStringLiteral("B2");
    part.expiry = QStringLiteral("2026-06-01");
    part.qty = 51;
    EXPECT_EQ(LineRefusal(QStringLiteral("KB"), part), QStringLiteral("被捆绑商品的数量不能大于库存数量！"));
    part.qty = 50;
    EXPECT_TRUE(LineRefusal(QStringLiteral("KB"), part).isEmpty());
    // A cost below zero is refused for either kind, with its caption.
    part.price = -1;
    EXPECT_EQ(LineRefusal(QStringLiteral("KB"), part), QStringLiteral("捆绑成本不能为负数！"));
    EXPECT_EQ(LineRefusal(QStringLiteral("CF"), part), QStringLiteral("拆分成本不能为负数！"));
    part.price = 0;
    monthRowsFollowStock = false;  // the shelf set by hand
    exec("update jxc_kcsp set kc_sl=0.5 where g_sn=? and ck_sn=?", {G2, W2});
    SplitBundleLine none;
    EXPECT_EQ(ProposeBundlePart(G2, W2, DATE, true, &none).text(), QStringLiteral("被捆绑商品的数量不不足，不能添加！"));
}

// The pickers' search is a bound contains-predicate: any character may be
// typed and matches itself.
TEST_F(SplitBundleTest, PickerSearchTakesAnyCharacter) {
    using namespace stock;
    addGoods(QStringLiteral("10000003"), QStringLiteral("50%葡萄糖[大]'"), 1);
    addGoods(QStringLiteral("10000004"), QStringLiteral("50ml葡萄糖"), 1);
    monthRowsFollowStock = false;  // stock rows set by hand
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000003',?,1,1,1,0), "
         "('10000004',?,1,1,1,0)",
         {W1, W1});
    for (const QString& kind : {QStringLiteral("CF"), QStringLiteral("KB")})
        for (const QString& typed : {QStringLiteral("50%"), QStringLiteral("[大]'"), QStringLiteral("%葡萄糖[")}) {
            SCOPED_TRACE((kind + QLatin1Char(' ') + typed).toStdString());
            const stock::Statement s = PickerGoodsStatement(kind, W1, {}, {}, typed);
            const db::ResultSet rs = MainDb()->select(s.sql, s.params);
            ASSERT_EQ(rs.rows.size(), 1);
            EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("10000003"));
        }
    // A class keeps its own goods and its subclasses'.
    exec("update jxc_goods set gc_sn='1001' where g_sn='10000003'");
    exec("update jxc_goods set gc_sn='100101' where g_sn='10000004'");
    for (const auto& [cls, n] : {std::pair{QStringLiteral("1001"), 2}, std::pair{QStringLiteral("100101"), 1}}) {
        const stock::Statement s = PickerGoodsStatement(QStringLiteral("KB"), W1, {}, cls, {});
        EXPECT_EQ(MainDb()->select(s.sql, s.params).rows.size(), n) << cls.toStdString();
    }
}

// Lists: pending by the goods' texts, audited within the period (its last day
// included) and by warehouse and handler; deleting a pending document needs the right.
TEST_F(SplitBundleTest, ListsAndDeletion) {
    using namespace stock;
    saveDoc(CF, {G1, W1, 1, 5.5, QStringLiteral("B1"), QStringLiteral("2026-01-01")}, {{G2, W2, 10, 0.5, QStringLiteral("C2")}});
    auto rows = [](const stock::Statement& s) { return MainDb()->select(s.sql, s.params).rows.size(); };
    SplitBundleListFilter f;
    f.kind = QStringLiteral("CF");
    f.search = QStringLiteral("阿莫西林");
    EXPECT_EQ(rows(SplitBundleListStatement(f)), 1);
    f.search = CF;  // the number is not a goods text
    EXPECT_EQ(rows(SplitBundleListStatement(f)), 0);
    ASSERT_TRUE(AuditSplit(CF).ok());
    f = {QStringLiteral("CF"), true, {}, QStringLiteral("2025-03-01"), DATE, QStringLiteral("-1"), QStringLiteral("-1")};
    EXPECT_EQ(rows(SplitBundleListStatement(f)), 1);
    f.to = QStringLiteral("2025-03-04");
    EXPECT_EQ(rows(SplitBundleListStatement(f)), 0);
    f.to = DATE;
    f.warehouse = W2;
    EXPECT_EQ(rows(SplitBundleListStatement(f)), 0);

    saveDoc(KB, {G2, W1, 1, 5.5, {}, {}}, {{G1, W1, 1, 5.5, QStringLiteral("B1")}});
    exec("insert into jxc_role (r_sn, r_name, kcgl) values ('100077', 'clerk', '1111011111111111')");
    CurrentRoleCode = QStringLiteral("100077");
    EXPECT_EQ(DeletePendingStockDocument(KB).kind(), Outcome::Kind::Refused);
    exec("update jxc_role set kcgl='0000100000000000' where r_sn='100077'");
    ASSERT_TRUE(DeletePendingStockDocument(KB).ok());
    CurrentRoleCode = QStringLiteral("100001");
    EXPECT_EQ(count(QStringLiteral("jxc_kbd")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_kbsp")), 0);
    EXPECT_EQ(DeletePendingStockDocument(CF).kind(), Outcome::Kind::Changed);
}

}  // namespace
