// Returns at the till, the shift handover and the cash moves: the refund's
// rounding and caps, quantities, tenders, what a posted return writes, a
// return that fails at any of its statements leaving nothing behind, and
// handover totals that agree with the rows they summarise.
#include "test_posting_fixture.h"

#include "services/core/context.h"
#include "services/terminal/handover.h"
#include "services/terminal/heldtickets.h"
#include "services/core/entryowner.h"
#include "services/terminal/tillreturn.h"
#include "services/terminal/posticket.h"
#include "services/documents/printlines.h"
#include "platform/report/report.h"
#include "support/fixtures.h"
#include "data/datamodule.h"
#include "support/harness.h"

#include <cmath>
#include <csignal>
#include <unistd.h>

using namespace posting_test;

namespace {

// The sale that stage() returns when a test names none. A posted return carries this number in
// th_fdmc, which is how the tests find the returns of a sale again.
const QString kSale = QStringLiteral("XS25030510001");

// Tests share the member `no`: stage() sets it, and lineOf() and the checks read it. A test
// therefore has to stage a return before it asks for a line, and staging again moves `no` on, even
// when the sale is refused.
class TillReturnTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        // A plain global of this process, so the killed child below has to set it again for
        // itself.
        cs_posfkws = QStringLiteral("2");
    }

    // A paid till sale as checkout leaves it: the audited sales document,
    // the till's receipt lines and its payment row.
    // A sale as the till leaves it: its payment row (cash, and `wechat` of
    // it by WeChat) and copies written, then audited, booking its tenders.
    static void tillSale(const QString& no, const QVector<Line>& lines, double paid, const QString& member = {},
                         const QString& zftype = {}, const QString& time = QStringLiteral("2025-03-05 09:10:00"),
                         const QString& note = {}, double wechat = 0) {
        // The sales document has to exist first: the update marks its header, and the receipt
        // lines are selected from its lines.
        saveSale(no, QStringLiteral("2025-03-05"), W1, lines, paid);
        exec("update jxc_lsxsd set hy_sn=?, ls_dhbz=1 where gl_djh=?", {member, no});
        // Copied from the document's own lines in id order, so receipt and document agree on
        // price, quantity, batch and expiry and list the goods in the same sequence.
        exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, a_name, t_ph, t_yxq, t_zp) "
             "select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, a_name, t_ph, t_yxq, '' from jxc_lsxssp "
             "where gl_djh=? order by id",
             {no});
        // Cash is what is left of `paid` after WeChat: 200 paid with 200 by WeChat stores cash 0.
        // Due and received are both `paid` and the change is 0; the stored-value tender is 0 too,
        // so a member's balance plays no part in such a sale.
        exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, kh_sn, ck_sn, u_sn, pos_yfje, pos_sfje, pos_mlje, a_name, "
             "pos_note, pos_zffs, pos_xj, pos_czk, pos_yhk, pos_djq, pos_wxje, pos_zfbje, pos_zlje, pos_zftype) "
             "values (?,?,?,?,?,?,?,?,0,'admin',?,1,?,0,0,0,?,0,0,?)",
             {no, member, time, KH, W1, STAFF, paid, paid, note, paid - wechat, wechat, zftype});
        // The audit comes last because it books the tenders from the payment row. A failed
        // assertion leaves this helper but not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(AuditSale(no));
    }

    // Stages the whole of what can still be returned under a newly drawn number. The assignment
    // comes before any check of the outcome, so `no` follows the last call whether it was accepted
    // or refused.
    till::StagedReturn stage(const QString& sale = kSale) {
        const till::StagedReturn s = till::StageSaleReturn(sale, till::NewReturnNumber());
        no = s.returnNo;
        return s;
    }
    // Finds the row id that SetReturnQuantity and DeleteReturnLine take. It goes by goods code
    // within the current return, which is enough as long as a sale in these tests has one line per
    // goods item.
    qint64 lineOf(const QString& goods) const {
        return val(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn=?"), {no, goods}).toLongLong();
    }
    static till::RefundTenders cash(double v) {
        till::RefundTenders t;
        t.cash = v;
        return t;
    }

    // Number of the return last staged, set by stage() alone. SaveReturn posts under this same
    // number, so it also finds the posted rows afterwards.
    QString no;
};

TEST_F(TillReturnTest, RefundRoundsUpToTheTillsDecimals) {
    const struct {
        double total;
        const char* decimals;
        double refund;
    } cases[] = {
        {12.341, "2", 12.35}, {12.34, "2", 12.34}, {12.34, "1", 12.4}, {12.3, "1", 12.3},
        {12.01, "0", 13},     {12, "0", 12},       {0.001, "2", 0.01}, {7, "2", 7},
    };
    // Anything beyond the last decimal goes up a whole unit: 12.01 at 0 decimals becomes 13. An
    // amount already at that precision must stay, 12.34 at 2 remaining 12.34, so a tiny binary
    // excess in the double must not be taken for a further digit.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(till::RoundRefundUp(c.total, QLatin1String(c.decimals)), c.refund)
            << c.total << " at " << c.decimals;
}

TEST_F(TillReturnTest, TheSaleToReturnMustBeAPaidSaleOfTheTill) {
    tillSale(kSale, {{G1, 3, 10}}, 30);
    // The last argument puts '1' into pos_zftype. That alone sets this sale apart in kind from the
    // first one, and it is what the third refusal below rests on.
    tillSale(QStringLiteral("XS25030510002"), {{G1, 1, 10}}, 10, {}, QStringLiteral("1"));
    // A held ticket has a payment row with the note 'gd' but no sales document, and it is answered
    // like a number that does not exist.
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_note, a_name) values "
         "('XS25030510009','2025-03-05',40,'gd','admin')");
    const struct {
        const char* sale;
        const char* text;
    } refused[] = {
        {"XS25030519999", "该销售单不存在！"},
        {"XS25030510009", "该销售单不存在！"},  // a held ticket
        {"XS25030510002", "该销售单使用了消费赠送金额，不能退货！"},
        {"", "该销售单不存在！"},
    };
    for (const auto& c : refused) {
        const till::StagedReturn s = stage(QLatin1String(c.sale));
        EXPECT_EQ(s.outcome.text(), QString::fromUtf8(c.text)) << c.sale;
        // A refusal must also leave the source unloaded, so a caller that looks at the source
        // instead of the outcome does not take it for a sale.
        EXPECT_FALSE(s.source.loaded());
    }
    // Checked after all the refusals and before the first accepted staging, since that one writes
    // lines to this table.
    EXPECT_EQ(count(QStringLiteral("jxc_xsthsp")), 0);

    const till::StagedReturn s = stage();
    ASSERT_TRUE(s.outcome) << s.outcome.text().toStdString();
    EXPECT_EQ(s.source.saleNo, kSale);
    EXPECT_EQ(s.source.warehouse, W1);
    EXPECT_DOUBLE_EQ(s.source.paid, 30);
    EXPECT_EQ(till::ReturnLineCount(no), 1);
    // th_zhje is a quantity here in spite of its ending: the most that may still come back. For 3
    // boxes at 10 the line starts with quantity 3, limit 3 and amount 30.
    EXPECT_EQ(text("select th_sl || '/' || th_zhje || '/' || th_zje from jxc_xsthsp where gl_djh=?", {no}),
              QStringLiteral("3/3/30"));
}

// Follows one sale of 3 G1 at 10 and 1 G2 at 4 through two returns. The limit of a line is what
// was sold less what earlier returns took back.
TEST_F(TillReturnTest, QuantitiesStayWithinWhatWasSold) {
    tillSale(kSale, {{G1, 3, 10}, {G2, 1, 4}}, 34);
    ASSERT_TRUE(stage().outcome);
    const qint64 id = lineOf(G1);
    EXPECT_EQ(till::SetReturnQuantity(no, id, 0).text(), QStringLiteral("数量必须大于0！"));
    EXPECT_EQ(till::SetReturnQuantity(no, id, -1).text(), QStringLiteral("数量必须大于0！"));
    EXPECT_EQ(till::SetReturnQuantity(no, id, 4).text(), QStringLiteral("退货数量不能大于销售数量！"));
    ASSERT_TRUE(till::SetReturnQuantity(no, id, 2));
    // Changing the quantity recomputes the amount and the cost with it: 2 boxes at 10 give 20, and
    // at a cost of 5 a box they give 10.
    EXPECT_EQ(text("select th_sl || '/' || th_zje || '/' || th_zcb from jxc_xsthsp where id=?", {id}),
              QStringLiteral("2/20/10"));
    // A lowered line can be raised again, because the limit is the returnable quantity and not the
    // quantity the line has at the moment.
    ASSERT_TRUE(till::SetReturnQuantity(no, id, 3));
    ASSERT_TRUE(till::SetReturnQuantity(no, id, 2));
    ASSERT_TRUE(till::DeleteReturnLine(no, lineOf(G2)));
    EXPECT_EQ(till::ReturnLineCount(no), 1);
    // Calls StageSaleReturn directly to keep the number. The edited lines are replaced, not added
    // to: the refund is 3 x 10 + 1 x 4 = 34 again.
    const till::ReturnSource src = till::StageSaleReturn(kSale, no).source;  // staged again: the whole sale
    EXPECT_DOUBLE_EQ(till::ReturnRefund(no, src), 34);
    ASSERT_TRUE(till::SetReturnQuantity(no, lineOf(G1), 2));
    ASSERT_TRUE(till::DeleteReturnLine(no, lineOf(G2)));
    // `src` was read before these edits, yet the refund is 2 x 10 = 20: it is worked out from the
    // lines staged under the number at the time of the call.
    EXPECT_DOUBLE_EQ(till::ReturnRefund(no, src), 20);
    const till::SavedReturn r = till::SaveReturn(no, src, cash(20));
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    // The sign differs by table: the till's receipt lines hold a returned quantity as negative,
    // the return document's lines hold it as positive.
    EXPECT_EQ(text("select pos_sl from jxc_posxssp where gl_djh=?", {r.returnNo}), QStringLiteral("-2"));
    EXPECT_EQ(text("select th_sl from jxc_xsthsp where gl_djh=?", {r.returnNo}), QStringLiteral("2"));

    // A later return of the same sale offers what is left: 1 of G1, all of G2.
    ASSERT_TRUE(stage().outcome);
    // Of 3 sold 2 are back, so the line offers 1 for 10.
    EXPECT_EQ(text("select th_zhje || '/' || th_zje from jxc_xsthsp where gl_djh=? and g_sn=?", {no, G1}),
              QStringLiteral("1/10"));
    // A quantity of 2 was fine in the first return and is refused now, because the posted return
    // has lowered the limit to 1.
    EXPECT_EQ(till::SetReturnQuantity(no, lineOf(G1), 2).text(), QStringLiteral("退货数量不能大于销售数量！"));
    const till::SavedReturn rest = till::SaveReturn(no, stage().source, cash(14));
    ASSERT_TRUE(rest.outcome) << rest.outcome.text().toStdString();
    // The one G1 left at 10 and the G2 at 4.
    EXPECT_DOUBLE_EQ(rest.refund, 14);
    // Nothing is left to return.
    EXPECT_EQ(stage().outcome.text(), QStringLiteral("该销售单的商品已全部退货，不能再退货！"));
    // Adds up the returns of this sale through their headers, so lines that are staged without a
    // header do not count. 2 in the first return and 1 + 1 in the second make the 4 that were
    // sold.
    EXPECT_EQ(num("select sum(th_sl) from jxc_xsthsp h join jxc_xsthd d on d.gl_djh=h.gl_djh where d.th_fdmc=?",
                  {kSale}),
              4);
}

TEST_F(TillReturnTest, TendersMustPayTheRefundOut) {
    const struct {
        double cash, bank, stored;
        double refund;
        bool member;
        const char* text;  // "" accepted
    } cases[] = {
        {50, 30, 0, 80, false, ""},
        {50, 30, 0, 90, false, "付款金额不足，不能保存！"},
        {-1, 81, 0, 80, false, "付款金额不能为负数，不能保存！"},
        {0, 0, 80, 80, false, "该销售单没有会员，不能退到储值卡！"},
        {0, 0, 80, 80, true, ""},
        {0, 0, 90, 80, true, "储值卡金额不能大于退货金额！"},
    };
    for (const auto& c : cases) {
        till::RefundTenders t;
        t.cash = c.cash;
        t.bank = c.bank;
        t.stored = c.stored;
        // The row with cash -1 and bank 81 adds up to the refund of 80, so a check of the sum
        // alone would accept it; the sign is looked at for itself. Stored value needs a member and
        // may not exceed the refund, 90 against 80. An empty text means accepted.
        EXPECT_EQ(till::CheckRefundTenders(t, c.refund, c.member).text(), QString::fromUtf8(c.text))
            << c.cash << "+" << c.bank << "+" << c.stored << " against " << c.refund;
    }
}

TEST_F(TillReturnTest, APostedReturnWritesTheTillRowsTheHeaderAndTheStock) {
    tillSale(kSale, {{G1, 3, 10}}, 30);
    const double before = batchQty(G1, W1, QStringLiteral("B1"));
    const till::StagedReturn s = stage();
    ASSERT_TRUE(till::SetReturnQuantity(no, lineOf(G1), 2));
    // Cash 15 and bank 10 make 25 against a refund of 20; the 5 too much is accepted and recorded
    // as change.
    till::RefundTenders t = cash(15);
    t.bank = 10;
    t.note = QStringLiteral(" 破损 ");
    const till::SavedReturn r = till::SaveReturn(no, s.source, t);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_EQ(r.returnNo, no);
    EXPECT_DOUBLE_EQ(r.refund, 20);
    // Amounts of a return are negative and the change is positive, so the row balances: -15 - 10 +
    // 5 = -20. The blanks around the note are trimmed before it is stored.
    EXPECT_EQ(text("select pos_yfje || '/' || pos_sfje || '/' || pos_xj || '/' || pos_yhk || '/' || pos_zlje || '/' "
                   "|| pos_note || '/' || ck_sn from jxc_posxsd where gl_djh=?",
                   {no}),
              QStringLiteral("-20/-20/-15/-10/5/破损/") + W1);
    EXPECT_EQ(text("select th_status || '/' || th_sfje || '/' || th_fdmc || '/' || th_checker from jxc_xsthd "
                   "where gl_djh=?",
                   {no}),
              QStringLiteral("1/-20/") + kSale + QStringLiteral("/admin"));
    EXPECT_EQ(text("select pos_sl || '/' || pos_zje from jxc_posxssp where gl_djh=?", {no}), QStringLiteral("-2/-20"));
    // Without this check the next one would pass on no rows at all, since it counts just the rows
    // that are not marked '99'.
    EXPECT_GT(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {no}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and coalesce(gl_fdmc,'')<>'99'"), {no}),
              0);
    // `before` was read after the sale had been audited, so the two returned boxes show as exactly
    // +2 in the batch they were sold from.
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), before + 2);
    // The document's lines are still in their table. ReturnLineCount counts lines that wait to be
    // posted, so it falls to 0 with the save.
    EXPECT_EQ(till::ReturnLineCount(no), 0);  // posted, no longer staged
    expectInvariants();
}

TEST_F(TillReturnTest, TheRefundNeverExceedsWhatTheSaleTook) {
    // Lines of 12.341 paid with 12.34: rounded up it would be 12.35.
    tillSale(kSale, {{G1, 1, 12.341}}, 12.34);
    const till::StagedReturn s = stage();
    // The cap must already be in the amount shown to the cashier, not just in the saved refund.
    // Otherwise the tenders would be asked to cover 12.35 while 12.34 is posted.
    EXPECT_DOUBLE_EQ(till::ReturnRefund(no, s.source), 12.34);
    const till::SavedReturn r = till::SaveReturn(no, s.source, cash(12.34));
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_DOUBLE_EQ(r.refund, 12.34);
}

TEST_F(TillReturnTest, AMembersStoredValueComesBackAndItsPointsGo) {
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn) "
         "values ('200001','8001','张三',100,50,50,300,3,'100001')");
    tillSale(kSale, {{G1, 3, 10}}, 30, QStringLiteral("200001"));
    const till::StagedReturn s = stage();
    ASSERT_TRUE(s.source.hasMember());
    // The source carries the member's hy_bh, 8001, while the sale refers to the member by hy_sn,
    // 200001. The two must not be mixed up.
    EXPECT_EQ(s.source.memberNo, QStringLiteral("8001"));
    till::RefundTenders t;
    // The sale was paid in cash and the refund goes to the card: the way the money goes back need
    // not be the way it came in.
    t.stored = 30;
    const till::SavedReturn r = till::SaveReturn(no, s.source, t);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    // The sale took nothing from the card, so the balance was still 100 and the return makes it
    // 130. The member's total spending falls by the same 30, from 300 to 270.
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn='200001'"), 130);
    EXPECT_DOUBLE_EQ(num("select hy_zje from jxc_hyxx where hy_sn='200001'"), 270);
    EXPECT_EQ(text("select pos_czk from jxc_posxsd where gl_djh=?", {no}), QStringLiteral("-30"));
}

// The return's ticket says it is a return and how the money went back; the
// member's balance it shows is the one after the return, also when it is
// printed again after a later top-up; the sale's payment line stays off it.
TEST_F(TillReturnTest, TheReturnTicketNamesItsRefundAndKeepsItsBalance) {
    installShippedTemplates();
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn) "
         "values ('200001','8001','张三',100,50,50,300,3,'100001')");
    tillSale(kSale, {{G1, 3, 10}}, 30, QStringLiteral("200001"));
    const till::StagedReturn s = stage();
    till::RefundTenders t = cash(10);
    t.stored = 20;
    ASSERT_TRUE(till::SaveReturn(no, s.source, t).outcome);
    // The payment row keeps the balance as it stood right after the return, 100 + 20. The ticket
    // has to read it from here, because the member's own row moves on.
    EXPECT_DOUBLE_EQ(num("select pos_hyye from jxc_posxsd where gl_djh=?", {no}), 120);
    exec("update jxc_hyxx set hy_zhje=hy_zhje+50 where hy_sn='200001'");  // a later top-up

    report::Report r;
    till::PreparePosTicket(r, no, till::ReadTicketSettings());
    EXPECT_EQ(r.variable(QStringLiteral("title")), QStringLiteral("退货小票"));
    EXPECT_EQ(r.variable(QStringLiteral("tkfs")), QStringLiteral("联合退款"));
    // The member's row now says 170 after the top-up; the ticket must still show 120.
    EXPECT_EQ(r.variable(QStringLiteral("hyye")), QStringLiteral("120"));
    const report::Prepared pr = r.prepare();
    EXPECT_TRUE(pr.containsText(QStringLiteral("退货小票")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("退款方式：联合退款")));
    EXPECT_FALSE(pr.containsText(QStringLiteral("付款方式：")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("会员：张三 8001")));
    // The PDF is written just for looking at, and not unless the environment variable names a
    // directory for it.
    if (!qEnvironmentVariableIsEmpty("STOCKARA_SHOTS"))
        r.exportPdf(qEnvironmentVariable("STOCKARA_SHOTS") + QStringLiteral("/till-return-ticket.pdf"));
    F_DataModule->Q_GoodsPrin()->close();

    // Back to the stored value alone: the tender's own name.
    const double tenders[6] = {0, -30, 0, 0, 0, 0};
    // Both calls get the same tenders. The return number with -30 yields a refund name, the sale
    // number with 30 yields none, so a sale's ticket never shows a refund line by way of this
    // text.
    EXPECT_EQ(PosPaymentTextsOf(QStringLiteral("XT25030510001"), -30, 0, tenders).refundKind, QStringLiteral("储值卡退款"));
    EXPECT_EQ(PosPaymentTextsOf(QStringLiteral("XS25030510001"), 30, 0, tenders).refundKind, QString());
}

// Whatever statement of the save fails, the database afterwards is the one
// before it, the lines still staged; the save then goes through.
TEST_F(TillReturnTest, AReturnIsNeverHalfPosted) {
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn) "
         "values ('200001','8001','张三',100,50,50,300,3,'100001')");
    jf_mfje = QStringLiteral("1");
    tillSale(kSale, {{G1, 3, 10}, {G2, 2, 4}}, 38, QStringLiteral("200001"));
    const till::StagedReturn s = stage();
    ASSERT_TRUE(s.outcome);
    // 30 in cash and 8 to the card cover the 38 of the two lines, so the save has to write the
    // member's balance as well as the till, document and stock rows.
    till::RefundTenders t = cash(30);
    t.stored = 8;

    // Count the writes of a save that succeeds, on a copy of the state.
    db::SqlConnection* c = MainDb();
    int writes = 0;
    {
        // SaveReturn has to work inside a transaction that is already open. As nothing commits
        // this one, its end undoes the save and the lines are staged again for the loop below.
        db::Transaction probe(c);
        // Counts statements that change rows by their first word; reads and transaction commands
        // pass uncounted. The loop below uses the same test, so its k-th write is the k-th counted
        // here.
        c->setStatementObserver([&](const QString& sql, const QVariantList&) {
            const QString verb = sql.trimmed().left(6).toLower();
            if (verb == QLatin1String("insert") || verb == QLatin1String("update") || verb == QLatin1String("delete"))
                ++writes;
        });
        ASSERT_TRUE(till::SaveReturn(no, s.source, t).outcome);
        c->setStatementObserver({});
    }  // rolled back
    // If the observer counted nothing, the loop below would not run once and the test would pass
    // without having tried a failure.
    ASSERT_GT(writes, 8);

    const auto before = snapshot();
    for (int k = 1; k <= writes; ++k) {
        int seen = 0;
        // The error is thrown at the k-th write and not at later ones, so whatever the save does
        // to undo its work can still reach the database.
        c->setStatementObserver([&](const QString& sql, const QVariantList&) {
            const QString verb = sql.trimmed().left(6).toLower();
            if (verb == QLatin1String("insert") || verb == QLatin1String("update") || verb == QLatin1String("delete"))
                if (++seen == k) throw db::Error(QStringLiteral("disk gone at write %1").arg(k));
        });
        const till::SavedReturn r = till::SaveReturn(no, s.source, t);
        // Taken off before the snapshot, and because the lambda refers to `seen`, which ends with
        // this round.
        c->setStatementObserver({});
        EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed) << "write " << k;
        expectSame(before, snapshot());
        // Stops at the first difference: the following rounds would start from a changed database
        // and report failures that say nothing about their own write.
        if (HasFailure()) {
            ADD_FAILURE() << "half-posted after a failure at write " << k;
            return;
        }
    }
    // Uses the same number and the source read before all the failures, as a cashier would who
    // simply presses save again.
    const till::SavedReturn r = till::SaveReturn(no, s.source, t);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn='200001'"), 108);
    expectInvariants();
}

// Shared by the test and its child process, so that "the k-th write" means the same statement in
// both. The text is trimmed and lowered first, so "  INSERT into" counts as an insert.
bool tillReturnIsWrite(const QString& sql) {
    const QString verb = sql.trimmed().left(6).toLower();
    return verb == QLatin1String("insert") || verb == QLatin1String("update") || verb == QLatin1String("delete");
}

// The child till: posts the staged return of the given sale and is killed
// at its k-th write (or, past the last, once the return was committed).
const testing_support::ChildRoutineRegistrar killedReturnChild(
    QStringLiteral("till-return-killed"), [](const QStringList& args) {
        // The arguments are the program directory, the return's number, the sale's number and the
        // write to be killed at.
        if (args.size() < 4) return 2;
        // The same text as in the test, so both processes work with the same key on the same
        // database.
        SetProgramKeyFrom(QStringLiteral("till-return-kill"));
        return runPostingChild(args[0], args[0] + QStringLiteral("/go"), [&] {
            cs_posfkws = QStringLiteral("2");
            const int killAt = args[3].toInt();
            int seen = 0;
            MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
                // SIGKILL cannot be caught, so no destructor and no rollback runs in this process.
                // What the test finds afterwards is what the database itself makes of the
                // unfinished transaction.
                if (tillReturnIsWrite(sql) && ++seen == killAt) ::kill(::getpid(), SIGKILL);
            });
            till::ReturnSource src;
            // The child fills in the sale's number and leaves the other fields of the source at
            // their defaults; the run that is killed after the commit shows that the save goes
            // through with that.
            src.saleNo = args[2];
            till::RefundTenders t;
            t.cash = 38;
            const till::SavedReturn r = till::SaveReturn(args[1], src, t);
            MainDb()->setStatementObserver({});
            // A successful save also ends in a kill. An exit code of 0 is therefore left for a
            // save that was refused, and the test treats that as a failure.
            if (r.outcome.ok()) ::kill(::getpid(), SIGKILL);
            std::printf("%s\n", r.outcome.text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
    });

// A till killed at every write of a return: the database holds the return
// staged (nothing posted), or, killed after the commit, posted whole.
TEST_F(TillReturnTest, TillKilledAtEveryWriteOfAReturn) {
    SetProgramKeyFrom(QStringLiteral("till-return-kill"));
    tillSale(kSale, {{G1, 3, 10}, {G2, 2, 4}}, 38);
    const till::StagedReturn s = stage();
    ASSERT_TRUE(s.outcome);
    {
        // Created before the first child starts, so no child has to wait for it: they run one
        // after the other, and nothing here depends on two acting at once.
        QFile go(programDir() + QStringLiteral("/go"));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }
    int writes = 0;
    {
        db::Transaction probe(MainDb());
        MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (tillReturnIsWrite(sql)) ++writes;
        });
        // Pays 38 in cash like the child. Other tenders could lead to another number of writes,
        // and the k of the loop would no longer fit.
        ASSERT_TRUE(till::SaveReturn(no, s.source, cash(38)).outcome);
        MainDb()->setStatementObserver({});
    }
    ASSERT_GT(writes, 8);
    const auto before = snapshot();
    for (int k = 1; k <= writes; k += 1) {
        SCOPED_TRACE(k);
        testing_support::ChildProcess child(QStringLiteral("till-return-killed"),
                                            {programDir(), no, kSale, QString::number(k)});
        EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
        // Not 0 means the child was killed and did not come to its normal end.
        EXPECT_NE(child.finish(), 0);
        // Writes 1 to k-1 of the killed save must be gone, and the lines must still be staged for
        // the next child to post.
        expectSame(before, snapshot());
        if (HasFailure()) return;
    }
    // No write has the number writes + 1, so the child gets through the save and is killed right
    // after it.
    testing_support::ChildProcess child(QStringLiteral("till-return-killed"),
                                        {programDir(), no, kSale, QString::number(writes + 1)});
    EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
    EXPECT_NE(child.finish(), 0);
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("1"));
    // One stock row for each of the two goods lines, which shows that the return was posted whole.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_fdmc='99'"), {no}), 2);
    EXPECT_EQ(till::ReturnLineCount(no), 0);
    expectInvariants();
}

// ------------------------------------------------------------ handover

TEST_F(TillReturnTest, HandoverTotalsAgreeWithTheTicketsAndCashMovesTheySummarise) {
    const QString start = QStringLiteral("2025-03-05 08:00:00"), end = QStringLiteral("2025-03-05 18:00:00");
    // Sales 500: cash 300 and WeChat 200.
    tillSale(kSale, {{G1, 30, 10}}, 300);
    // WeChat pays the full 200, which leaves 0 in cash. The time is written out because the
    // arguments after it are needed.
    tillSale(QStringLiteral("XS25030510002"), {{G2, 20, 10}}, 200, {}, {}, QStringLiteral("2025-03-05 09:10:00"), {},
             200);
    // A return of 50 through the till.
    const till::StagedReturn back = stage();
    ASSERT_TRUE(till::SetReturnQuantity(no, lineOf(G1), 5));
    ASSERT_TRUE(till::SaveReturn(no, back.source, cash(50)).outcome);
    EXPECT_DOUBLE_EQ(num("select pos_yfje from jxc_posxsd where gl_djh=?", {no}), -50);
    // Cash in 100, out 80 (the numbers count within jxc_crk alone).
    // No number, or beyond any till's range: refused, nothing written.
    for (const double bad : {std::nan(""), 1e12, -1e12})
        EXPECT_FALSE(till::SaveCashMove(till::CashMove::In, bad).outcome.ok()) << bad;
    // The refused saves also used up no number: the first document accepted below gets serial
    // 0001.
    EXPECT_EQ(count(QStringLiteral("jxc_crk")), 0);
    const till::SavedCashMove in = till::SaveCashMove(till::CashMove::In, 100);
    ASSERT_TRUE(in.outcome);
    EXPECT_EQ(in.number, QStringLiteral("RK25030510001"));
    // A cash-in of 0 moves no money: refused, as the back office refuses it.
    EXPECT_EQ(till::SaveCashMove(till::CashMove::In, 0).outcome.text(), QStringLiteral("金额不能为0，请重新输入！"));
    EXPECT_EQ(count(QStringLiteral("jxc_crk")), 1);
    const till::SavedCashMove out = till::SaveCashMove(till::CashMove::Out, 80);
    // Cash-in and cash-out are numbered apart, so this is 0001 as well although RK25030510001
    // exists.
    EXPECT_EQ(out.number, QStringLiteral("CK25030510001"));
    // The amount is stored as entered, positive for a cash-out; the flag 'c' gives its direction.
    // With no cashier passed, the document goes to the current user, admin.
    EXPECT_EQ(text("select crk_flag || '/' || crk_je || '/' || a_name from jxc_crk where gl_djh=?", {out.number}),
              QStringLiteral("c/80/admin"));
    // A top-up of 200; a released gift instalment is no money taken.
    exec("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_xj, xf_xyk, xf_wxje, xf_zfbje, xf_zlje, a_name, hs_zsfs) "
         "values ('XF25030510001','100001','2025-03-05 10:00:00',200,150,50,0,0,0,'admin',0), "
         "('XS25030510001','100001','2025-03-05 10:00:00',20,0,0,0,0,0,'admin',-2)");
    // Not this cashier's, not this shift's, not business: left out.
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_note, a_name) values "
         "('XS25030510007','2025-03-05 10:00:00',70,70,70,'','other'), "
         "('XS25030510008','2025-03-05 19:00:00',70,70,70,'','admin'), "
         "('XS25030510009','2025-03-05 10:00:00',40,0,0,'gd','admin')");
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values "
         "('RK25030510099','2025-03-05 10:00:00',1000,'r','other')");

    const till::HandoverTotals t = till::ComputeHandoverTotals(QStringLiteral("admin"), start, end);
    // The return is not taken off the sales or the cash; it stands in its own total of -50. Sales
    // are 300 + 200 and cash stays 300.
    EXPECT_DOUBLE_EQ(t.sales, 500);
    EXPECT_DOUBLE_EQ(t.cash, 300);
    EXPECT_DOUBLE_EQ(t.wechat, 200);
    EXPECT_DOUBLE_EQ(t.returns, -50);
    EXPECT_DOUBLE_EQ(t.cashIn, 100);
    EXPECT_DOUBLE_EQ(t.cashOut, 80);
    // The top-up's 150 in cash and 50 by bank. The row of 20 with hs_zsfs -2 is the gift
    // instalment and stays out.
    EXPECT_DOUBLE_EQ(t.topUp, 200);
    EXPECT_DOUBLE_EQ(t.topUpCash, 150);
    EXPECT_DOUBLE_EQ(t.topUpBank, 50);
    // 500 sales - 50 returned + 100 in - 80 out + 200 topped up = 670, whatever the tender: the
    // WeChat 200 is part of it.
    EXPECT_DOUBLE_EQ(t.due(), 670);

    // The record written is the record printed, even when another till
    // wrote one after it.
    till::HandoverRecord rec{start, end, QStringLiteral("admin"), t, 660, QStringLiteral("少10元")};
    const till::SavedHandover saved = till::SaveHandover(rec);
    ASSERT_TRUE(saved.outcome);
    // Makes the newest row another cashier's. The ticket must be read by the id SaveHandover gave
    // back, and not by taking the last record.
    exec("insert into jxc_poshb (a_name, jb_yjje) values ('other', 1)");
    const auto vars = till::HandoverTicketVariables(saved.id);
    QMap<QString, QString> v;
    for (const auto& p : vars) v.insert(p.first, p.second);
    EXPECT_EQ(v.value(QStringLiteral("aname")), QStringLiteral("admin"));
    EXPECT_EQ(v.value(QStringLiteral("yjje")), QStringLiteral("670"));
    EXPECT_EQ(v.value(QStringLiteral("sjje")), QStringLiteral("660"));
    EXPECT_EQ(v.value(QStringLiteral("thje")), QStringLiteral("-50"));
    EXPECT_EQ(v.value(QStringLiteral("xsje2")), QStringLiteral("200"));
    EXPECT_EQ(v.value(QStringLiteral("stime")), start);
    // Counts the list and not the map, in which two entries of the same name would have become
    // one.
    EXPECT_EQ(vars.size(), 24);

    // An empty shift: nothing anywhere.
    const till::HandoverTotals none =
        till::ComputeHandoverTotals(QStringLiteral("admin"), QStringLiteral("2025-03-06 00:00:00"),
                                    QStringLiteral("2025-03-06 23:59:59"));
    // With no rows to add up the totals must come out as 0.
    EXPECT_DOUBLE_EQ(none.due(), 0);
    EXPECT_DOUBLE_EQ(none.sales + none.cashIn + none.topUp, 0);
}

TEST_F(TillReturnTest, CashierDetailNetsReturnsAndHistoryShowsOnlyOwnHandovers) {
    tillSale(kSale, {{G1, 3, 10}, {G2, 2, 4}}, 38);
    const till::StagedReturn s = stage();
    ASSERT_TRUE(till::SetReturnQuantity(no, lineOf(G1), 1));
    ASSERT_TRUE(till::DeleteReturnLine(no, lineOf(G2)));
    ASSERT_TRUE(till::SaveReturn(no, s.source, cash(10)).outcome);
    // Both ends of the period are the same date, and the sale and the return of that day must be
    // found. The result has one row per goods item, quantity in column 2 and amount in column 3,
    // with returns taken off.
    const db::ResultSet d = testing_support::rows(till::CashierDetailSql(),
                                 till::CashierDetailParams(QStringLiteral("admin"), QStringLiteral("2025-03-05"),
                                                           QStringLiteral("2025-03-05")));
    ASSERT_EQ(d.rows.size(), 2);
    EXPECT_EQ(d.rows.at(0).value(0).toString(), G2);  // by code, descending
    // G2's line was deleted from the return before it was saved, so both of its boxes remain sold.
    EXPECT_DOUBLE_EQ(d.rows.at(0).value(2).toDouble(), 2);
    EXPECT_DOUBLE_EQ(d.rows.at(1).value(2).toDouble(), 2);   // 3 sold, 1 returned
    // 30 sold less 10 returned.
    EXPECT_DOUBLE_EQ(d.rows.at(1).value(3).toDouble(), 20);

    exec("insert into jxc_poshb (jb_begintime, a_name) values ('2025-03-05 08:00:00','admin'), "
         "('2025-03-05 09:00:00','other')");
    // The operator is given to the statement and to its parameters alike, since the two must
    // match; with an empty one in both, the handovers of every cashier are listed.
    EXPECT_EQ(testing_support::rows(till::HandoverHistorySql(QStringLiteral("admin")),
                   till::HandoverHistoryParams(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05"),
                                               QStringLiteral("admin")))
                  .rows.size(),
              1);
    EXPECT_EQ(testing_support::rows(till::HandoverHistorySql({}),
                   till::HandoverHistoryParams(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05"), {}))
                  .rows.size(),
              2);
    CurrentRoleCode = QStringLiteral("100002");
    // With this role the list of operators is cut down to the current user, although 'other' has a
    // handover on record too.
    EXPECT_EQ(till::HandoverOperators(), QStringList{QStringLiteral("admin")});
}

}  // namespace
