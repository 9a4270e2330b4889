// The till's rules without widgets: scale barcodes, pricing, the look-up
// roads, the line panel's checks and split, gifts, herbal doses, function
// keys, the shift start, held tickets (with two tills at once) and the open
// ticket noted beside the program.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/password.h"
#include "services/posting/stockledger.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/scale.h"
#include "services/terminal/till.h"
#include "services/terminal/tillkeys.h"
#include "support/fixtures.h"

#include <QFile>
#include <cmath>
#include <limits>

using namespace testing_support;

namespace {

const QString W = QStringLiteral("100001");
const QString G1 = QStringLiteral("10000001");
const QString G2 = QStringLiteral("10000002");
const QString G3 = QStringLiteral("10000003");

class TillTest : public OperatorFixture {
protected:
    void SetUp() override {
        OperatorFixture::SetUp();
        settings();
        addGoods(G1, QStringLiteral("阿莫西林胶囊"),
                 {{"g_sptm", QStringLiteral("6901")}, {"g_sj", 10}, {"g_lsj", 12}, {"g_dzll", 1}, {"dw_name", QStringLiteral("盒")},
                  {"g_jm", QStringLiteral("AMXL")}, {"g_pjjj", 6}, {"g_xzsl", 0}});
        addGoods(G2, QStringLiteral("阿司匹林片"),
                 {{"g_sptm", QStringLiteral("6902")}, {"g_sj", 5}, {"g_lsj", 5}, {"g_dzll", 1}, {"dw_name", QStringLiteral("盒")},
                  {"g_jm", QStringLiteral("ASPL")}, {"g_xzsl", 0}});
        // A goods whose code is also a fragment of others' barcodes.
        addGoods(G3, QStringLiteral("复方甘草片"),
                 {{"g_sptm", QStringLiteral("10000001888")}, {"g_sj", 8}, {"g_lsj", 8}, {"g_dzll", 1},
                  {"dw_name", QStringLiteral("瓶")}, {"g_xzsl", 2}});
        batch(G1, QStringLiteral("A"), QStringLiteral("2026-01"), 1);
        batch(G1, QStringLiteral("B"), QStringLiteral("2026-06"), 10);
        batch(G2, QStringLiteral("C"), QStringLiteral("2027-01"), 20);
        batch(G3, QStringLiteral("D"), QStringLiteral("2027-01"), 20);
        ticket = till::NewTicketNumber();
    }
    static void settings() {
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_kc = QStringLiteral("False");
        cs_fzdw = QStringLiteral("True");
        cs_jews = QStringLiteral("2");
        cs_zjews = QStringLiteral("False");
        cs_xsdj = QStringLiteral("0");
        cs_zdzk = QStringLiteral("0.8");
        cs_poshooktoday = QStringLiteral("True");
        IsMemberDay.clear();
    }
    static void batch(const QString& g, const QString& ph, const QString& yxq, double qty) {
        exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?,?,?,?,?,?)"),
             {g, W, ph, yxq, QStringLiteral("2024-01-01"), qty});
    }
    // Scans a text the way the screen does when it has one candidate.
    Outcome scan(const QString& text, const till::MemberShown& m = {}, const till::Registration& reg = {}) {
        const till::Lookup l = till::FindGoods(text, W, ticket);
        if (l.rows.rows.size() != 1) return Outcome::refused(QStringLiteral("candidates: %1").arg(l.rows.rows.size()));
        const bool restricted = l.rows.rows.at(0).value(l.rows.fieldIndex(QStringLiteral("g_xzsl"))).toDouble() > 0;
        return till::AddTicketLine(till::LineFromCandidate(l.rows, 0, W, m, reg, restricted), &ticket);
    }
    db::ResultSet lines() const {
        return rows(QStringLiteral("select id, g_sn, t_ph, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_dhdj, ls_zje, t_zp, t_cfsm, "
                                   "ls_xm, ls_cardno, dw_name, g_zhxs, ls_cbj2 from jxc_lsxssp where gl_djh=? and a_name=? "
                                   "order by id"),
                    {ticket, CurrentOperatorName});
    }
    static QString f(const db::ResultSet& rs, int row, const char* field) {
        return rs.rows.at(row).value(rs.fieldIndex(QLatin1String(field))).toString();
    }
    static double d(const db::ResultSet& rs, int row, const char* field) {
        return rs.rows.at(row).value(rs.fieldIndex(QLatin1String(field))).toDouble();
    }
    QString ticket;
};

// ------------------------------------------------------------ scale barcodes

TEST(TillScale, DecoderLayouts) {
    struct Case {
        int layout;
        const char* code;
        double price, factor;
        double qty, unitPrice, amount, outFactor;
    } cases[] = {
        // 1: weight 1.250 kg at 12.00 -> 15.00
        {1, "2400123012507", 12, 1, 1.25, 12, 15, 1},
        // 2: amount 15.00 at 6.00 -> 2.5; a price of 0 sells one
        {2, "2400123015007", 6, 1, 2.5, 6, 15, 1},
        {2, "2400123015007", 0, 1, 1, 0, 15, 1},
        // 3: weight then amount; weight 0 makes the amount the price
        {3, "240012301250015000", 12, 0.9, 1.25, 12, 15, 1},
        {3, "240012300000015000", 12, 1, 0, 15, 15, 1},
        // 4: weight then price, the level's factor applies
        {4, "240012301250012000", 99, 0.9, 1.25, 12, 1.25 * 12 * 0.9, 0.9},
        // 5: amount then weight; 6: price then weight
        {5, "240012301500012500", 12, 1, 1.25, 12, 15, 1},
        {6, "240012301200012500", 99, 1, 1.25, 12, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " layout " + std::to_string(c.layout));
        till::PosSettings s;
        s.tmlx = c.layout;
        s.jzqz = QStringLiteral("24");
        s.jsqz = QStringLiteral("25");
        s.zlws = 3;
        s.jews = 2;
        s.djws = 2;
        const QString code = QString::fromLatin1(c.code);
        EXPECT_TRUE(till::IsScaleBarcode(code, s));
        const till::ScaleFigures r = till::DecodeScaleBarcode(code, s, c.price, c.factor);
        EXPECT_NEAR(r.quantity, c.qty, 1e-9);
        EXPECT_NEAR(r.price, c.unitPrice, 1e-9);
        EXPECT_NEAR(r.amount, c.amount, 1e-9);
        EXPECT_NEAR(r.factor, c.outFactor, 1e-9);
    }
    till::PosSettings s;
    s.tmlx = 1;
    s.jzqz = QStringLiteral("24");
    s.jsqz = QStringLiteral("25");
    EXPECT_TRUE(till::IsScaleBarcode(QStringLiteral("2500123012507"), s));
    EXPECT_FALSE(till::IsScaleBarcode(QStringLiteral("240012301250"), s));     // 12 characters
    EXPECT_FALSE(till::IsScaleBarcode(QStringLiteral("2600123012507"), s));    // another prefix
    s.tmlx = 0;
    EXPECT_FALSE(till::IsScaleBarcode(QStringLiteral("2400123012507"), s));    // no layout
    EXPECT_NEAR(till::ScaleField(QStringLiteral("01234"), 3), 1.234, 1e-12);
    EXPECT_NEAR(till::ScaleField(QStringLiteral("01234"), 0), 1234, 1e-12);
    // A letter in a field the layout reads is a misread label, never 0.
    s.tmlx = 1;
    EXPECT_TRUE(till::DecodeScaleBarcode(QStringLiteral("2400123012507"), s, 12, 1).valid);
    EXPECT_FALSE(till::DecodeScaleBarcode(QStringLiteral("24001230A2507"), s, 12, 1).valid);
    s.tmlx = 3;
    EXPECT_FALSE(till::DecodeScaleBarcode(QStringLiteral("2400123012500150X0"), s, 12, 1).valid);
    // A label that weighs nothing sells nothing: refused, never a line of 0.
    for (const auto& [layout, code] : {std::pair{1, "2400123000007"}, std::pair{3, "240012300000015000"},
                                       std::pair{2, "2400123000007"}, std::pair{6, "240012301200000000"}}) {
        SCOPED_TRACE(code);
        s.tmlx = layout;
        const till::ScaleFigures f = till::DecodeScaleBarcode(QString::fromLatin1(code), s, 12, 1);
        EXPECT_FALSE(f.valid);
        EXPECT_TRUE(f.nothingWeighed);
    }
}

// Whoever calls them, the till's services refuse amounts that are no number
// or beyond any till's range: nothing is written.
TEST_F(TillTest, ServicesRefuseNonFiniteAndAbsurdAmounts) {
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    const qint64 id = lines().rows.at(0).value(0).toLongLong();
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        till::LineChange change;
    } cases[] = {
        {"NaN quantity", {id, nan, 10, 1, 10}},
        {"infinite price", {id, 1, 10, 1, inf}},
        {"1e12 price", {id, 1, 10, 1, 1e12}},
        {"NaN factor", {id, 1, 10, nan, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = till::ChangeTicketLine(ticket, W, c.change);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_NEAR(d(lines(), 0, "ls_sl"), 1, 1e-9);
    }
    till::TicketLine bad;
    bad.goods = G1;
    bad.price = nan;
    EXPECT_FALSE(till::AddTicketLine(bad, &ticket).ok());
    EXPECT_EQ(lines().rows.size(), 1);
}

TEST_F(TillTest, ScaleGoodsByUnitBarcodeSellsBaseUnits) {
    exec(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?,?,?,?,?,?)"),
         {G2, QStringLiteral("箱"), QStringLiteral("00777"), 10, 45, 50});
    const till::ScaleGoods sg = till::FindScaleGoods(QStringLiteral("00777"), W);
    ASSERT_TRUE(sg.found);
    EXPECT_EQ(sg.goods, G2);
    EXPECT_EQ(sg.factor, 10);
    till::PosSettings s;
    s.tmlx = 1;
    s.zlws = 0;
    const till::ScaleFigures fig = till::DecodeScaleBarcode(QStringLiteral("2400777000027"), s, sg.price, 1);
    till::TicketLine l;
    l.goods = sg.goods;
    l.unit = sg.unit;
    l.factor = sg.factor;
    l.quantity = fig.quantity;
    l.price = fig.price;
    l.amount = fig.amount;
    ASSERT_TRUE(till::AddTicketLine(l, &ticket));
    const db::ResultSet rs = lines();
    EXPECT_NEAR(d(rs, 0, "ls_zsl"), 20, 1e-9);
    EXPECT_NEAR(d(rs, 0, "ls_zje"), 90, 1e-9);
    EXPECT_FALSE(till::FindScaleGoods(QStringLiteral("99999"), W).found);
}

// ------------------------------------------------------------ pricing

TEST(TillPricing, RulesInOrder) {
    const QString now = QStringLiteral("2025-03-05 09:30:00");
    const till::MemberShown none;
    const till::MemberShown member{QStringLiteral("HY001"), QStringLiteral("0.9")};
    till::GoodsPricing plain;
    till::GoodsPricing own;
    own.dzll = 0.8;
    till::GoodsPricing special;
    special.tjsp = true;
    special.tj = 7;
    special.hyj = 6;
    till::GoodsPricing ended = special;
    ended.tjqx = true;
    ended.ks = QStringLiteral("2025-01-01 00:00:00");
    ended.js = QStringLiteral("2025-03-01 00:00:00");
    till::GoodsPricing zero;
    zero.dzll = 0;
    struct Case {
        const char* what;
        till::GoodsPricing g;
        till::MemberShown m;
        std::optional<double> level;
        bool memberDay;
        double price, factor;
    } cases[] = {
        {"member day with member", own, member, std::nullopt, true, 10, 0.95},
        {"member day without member", own, none, std::nullopt, true, 10, 1},
        {"level 0.9 beats goods 0.8", own, member, std::nullopt, false, 10, 0.9},
        {"goods 0.8 without member", own, none, std::nullopt, false, 10, 0.8},
        {"per-level discount overrides", own, member, 0.7, false, 10, 0.7},
        {"per-level discount without member", plain, none, 0.85, false, 10, 0.85},
        {"special price without member", special, none, std::nullopt, false, 7, 1},
        {"member special price", special, member, std::nullopt, false, 6, 1},
        {"per-level discount beats special", special, member, 0.7, false, 10, 0.7},
        {"ended special not applied", ended, none, std::nullopt, false, 10, 1},
        {"goods discount 0 is none", zero, none, std::nullopt, false, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const till::Priced p = till::ApplyPricingRules(10, c.g, c.m, c.level, c.memberDay, 0.95, now);
        EXPECT_NEAR(p.price, c.price, 1e-9);
        EXPECT_NEAR(p.factor, c.factor, 1e-9);
    }
}

TEST_F(TillTest, UnitPricesAndExpiredSpecialsCleared) {
    exec(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?,?,?,?,?,?)"),
         {G2, QStringLiteral("中盒"), QStringLiteral("U6902"), 2, 9, 9.5});
    ASSERT_TRUE(scan(QStringLiteral("U6902")));
    const db::ResultSet rs = lines();
    EXPECT_EQ(f(rs, 0, "dw_name"), QStringLiteral("中盒"));
    EXPECT_NEAR(d(rs, 0, "g_zhxs"), 2, 1e-9);
    EXPECT_NEAR(d(rs, 0, "ls_zsl"), 2, 1e-9);
    EXPECT_NEAR(d(rs, 0, "ls_dj"), 9, 1e-9);

    exec(QStringLiteral("update jxc_goods set g_tjsp=1, g_tjqx=1, g_tj=3, g_ks='2025-01-01 00:00:00', g_js=? "
                        "where g_sn=?"),
         {QStringLiteral("2025-03-04 23:59:59"), G1});
    exec(QStringLiteral("update jxc_goods set g_tjsp=1, g_tjqx=1, g_tj=3, g_ks='2025-01-01 00:00:00', g_js=? "
                        "where g_sn=?"),
         {QStringLiteral("2025-03-05 23:59:59"), G2});
    EXPECT_EQ(till::ClearExpiredSpecialPrices(QStringLiteral("2025-03-05")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(g_tjsp,0) || '/' || coalesce(g_js,'-') from jxc_goods where g_sn=?"), {G1}),
              QStringLiteral("0/-"));
    EXPECT_EQ(scalar(QStringLiteral("select g_tjsp from jxc_goods where g_sn=?"), {G2}), QStringLiteral("1"));
}

// ------------------------------------------------------------ look-up roads

TEST_F(TillTest, OneBarcodeTwiceTakesTheNextBatch) {
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    const db::ResultSet rs = lines();
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(f(rs, 0, "t_ph"), QStringLiteral("A"));  // the earliest expiry, one in stock
    EXPECT_EQ(f(rs, 1, "t_ph"), QStringLiteral("B"));
    EXPECT_NEAR(d(rs, 1, "ls_sl"), 1, 1e-9);
    EXPECT_NEAR(d(rs, 0, "ls_cbj2"), GetCostPriceAt(G1, W, os::Clock::todayText()), 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), 20, 1e-9);
    EXPECT_EQ(till::TicketLineCount(ticket), 2);
}

TEST_F(TillTest, ExactCodeBeatsFragmentsAndCandidatesOtherwise) {
    // G1's code is also part of G3's barcode: the code wins.
    const till::Lookup exact = till::FindGoods(G1, W, ticket);
    EXPECT_EQ(exact.road, till::Road::Code);
    ASSERT_EQ(exact.rows.rows.size(), 1);
    // A name fragment lists every goods and batch.
    const till::Lookup frag = till::FindGoods(QStringLiteral("阿"), W, ticket);
    EXPECT_EQ(frag.road, till::Road::Fragment);
    EXPECT_EQ(frag.rows.rows.size(), 3);  // G1 batches A and B, G2 batch C
    EXPECT_EQ(till::FindGoods(QStringLiteral("aspl"), W, ticket).rows.rows.size(), 1);  // quick code, any case
    // An extra barcode sells the base unit and notes the barcode.
    exec(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm, g_tmbz) values (?,?,?)"),
         {G2, QStringLiteral("X6902"), QStringLiteral("赠品装")});
    ASSERT_TRUE(scan(QStringLiteral("X6902")));
    EXPECT_EQ(scalar(QStringLiteral("select g_tmbz from jxc_lsxssp where gl_djh=?"), {ticket}), QStringLiteral(" 赠品装"));
    // Nothing anywhere.
    EXPECT_EQ(till::FindGoods(QStringLiteral("NOSUCH"), W, ticket).road, till::Road::None);
    // The only batch fully on the ticket: the code road finds nothing, the
    // fragment search still offers it.
    exec(QStringLiteral("update jxc_tkc set t_sl=1 where g_sn=?"), {G2});
    const till::Lookup after = till::FindGoods(QStringLiteral("6902"), W, ticket);
    EXPECT_EQ(after.road, till::Road::Fragment);
}

TEST_F(TillTest, ExpiryAndRegistrationNote) {
    EXPECT_TRUE(till::BatchExpired(QStringLiteral("A"), QStringLiteral("2026-12-31"), QStringLiteral("2027-01")));
    EXPECT_FALSE(till::BatchExpired(QStringLiteral("A"), QStringLiteral("2026-12-31"), QStringLiteral("2026-12")));
    EXPECT_FALSE(till::BatchExpired(QString(), QStringLiteral("2020-01"), QStringLiteral("2026-12")));
    EXPECT_FALSE(till::BatchExpired(QStringLiteral("A"), QStringLiteral("0000-00"), QStringLiteral("2026-12")));
    // A registration left with Esc (no name and card) does not mark the line
    // as registered; a full one does, and every later line carries it.
    ASSERT_TRUE(scan(G3, {}, till::Registration{}));
    till::Registration reg{QStringLiteral("张三"), QStringLiteral("110101199001011234"), {}, {}, {}, {}};
    ASSERT_TRUE(scan(G3, {}, reg));
    const db::ResultSet rs = lines();
    EXPECT_EQ(f(rs, 0, "t_cfsm"), QString());
    EXPECT_EQ(f(rs, 1, "t_cfsm"), till::kRegisteredNote);
    EXPECT_EQ(f(rs, 1, "ls_cardno"), QStringLiteral("110101199001011234"));
}

TEST_F(TillTest, LineWriteMovesTicketAnotherOperatorHolds) {
    exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, a_name) values (?,?,1,'other')"), {ticket, G2});
    const QString before = ticket;
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    EXPECT_NE(ticket, before);
    EXPECT_EQ(countRows(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=? and a_name='other'"), {before}), 1);
    EXPECT_EQ(till::NotedOpenTicket(CurrentOperatorName), ticket);
}

// A till stopped after a renumbered scan was written but before its number
// was noted: the next start still finds the line under its new number.
TEST_F(TillTest, RenumberedLineFoundAtTheNextStartWithoutItsNote) {
    exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, a_name) values (?,?,1,'other')"), {ticket, G2});
    const QString before = ticket;
    till::NoteOpenTicket(CurrentOperatorName, before);
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    ASSERT_NE(ticket, before);
    till::NoteOpenTicket(CurrentOperatorName, before);  // the note as the stopped till left it
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), ticket);
    till::NoteOpenTicket(CurrentOperatorName, QString());  // or no note at all
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), ticket);
}

// One cashier logged in at two tills: each till keeps its own ticket, even
// under one number, and neither reads, prices, pays or deletes the other's
// lines.
TEST_F(TillTest, OneCashierAtTwoTillsKeepsTwoTickets) {
    SetProgramKeyFrom(QStringLiteral("till-a"));
    const QString first = till::NewTicketNumber();
    ticket = first;
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    const QString a = ticket;
    SetProgramKeyFrom(QStringLiteral("till-b"));
    ticket = first;  // the second till draws the same next number
    ASSERT_TRUE(scan(QStringLiteral("6902")));
    const QString b = ticket;
    EXPECT_NE(a, b);
    EXPECT_EQ(till::TicketLineCount(b), 1);
    EXPECT_NEAR(till::TicketTotal(b), 5, 1e-9);
    EXPECT_EQ(till::TicketLineCount(a), 0);
    EXPECT_TRUE(till::DeleteTicketLines(a));
    SetProgramKeyFrom(QStringLiteral("till-a"));
    EXPECT_EQ(till::TicketLineCount(a), 1);
    EXPECT_EQ(till::TicketLineCount(b), 0);
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), a);
    EXPECT_EQ(countRows(QStringLiteral("jxc_lsxssp"), QStringLiteral("a_inst<>''")), 2);
}

// ------------------------------------------------------------ line panel

TEST_F(TillTest, LinePanelChecksAndSplit) {
    batch(G2, QStringLiteral("E"), QStringLiteral("2028-01"), 10);
    exec(QStringLiteral("update jxc_tkc set t_sl=5 where g_sn=? and t_ph='C'"), {G2});
    ASSERT_TRUE(scan(QStringLiteral("6902")));
    const qint64 id = lines().rows.at(0).value(0).toLongLong();
    till::LineChange c{id, 8, 5, 1, 5};
    // Refusals leave the line as it was.
    struct Refusal {
        const char* what;
        double qty, factor;
        const char* text;
    } refusals[] = {
        {"zero quantity", 0, 1, "数量必须大于0"},
        {"under the lowest discount", 1, 0.5, "商品的最低折扣为：“0.8”"},
        {"above all stock", 16, 1, "库存数量不足，不能出库！"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        till::LineChange bad = c;
        bad.quantity = r.qty;
        bad.factor = r.factor;
        const Outcome o = till::ChangeTicketLine(ticket, W, bad);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_TRUE(o.text().contains(QString::fromUtf8(r.text))) << o.text().toStdString();
        EXPECT_EQ(lines().rows.size(), 1);
        EXPECT_NEAR(d(lines(), 0, "ls_sl"), 1, 1e-9);
    }
    // 8 over a batch of 5: 5 stay, 3 come from the next batch.
    ASSERT_TRUE(till::ChangeTicketLine(ticket, W, c));
    const db::ResultSet rs = lines();
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_NEAR(d(rs, 0, "ls_sl"), 5, 1e-9);
    EXPECT_EQ(f(rs, 1, "t_ph"), QStringLiteral("E"));
    EXPECT_NEAR(d(rs, 1, "ls_sl"), 3, 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), 40, 1e-9);
}

// 3 of a 10.00 goods at 0.9 over batches of 1 and 10: every line keeps the
// price 10, the factor 0.9 and the discounted price 9, and is priced once:
// 9 + 18 = 27.00.
TEST_F(TillTest, DiscountedQuantitySplitOverBatchesIsDiscountedOnce) {
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    const qint64 id = lines().rows.at(0).value(0).toLongLong();
    ASSERT_TRUE(till::ChangeTicketLine(ticket, W, till::LineChange{id, 3, 10, 0.9, 9}));
    const db::ResultSet rs = lines();
    ASSERT_EQ(rs.rows.size(), 2);
    const struct {
        const char* batch;
        double qty, amount;
    } want[] = {{"A", 1, 9}, {"B", 2, 18}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(want[i].batch);
        EXPECT_EQ(f(rs, i, "t_ph"), QString::fromLatin1(want[i].batch));
        EXPECT_NEAR(d(rs, i, "ls_sl"), want[i].qty, 1e-9);
        EXPECT_NEAR(d(rs, i, "ls_dj"), 10, 1e-9);
        EXPECT_NEAR(d(rs, i, "ls_dzl"), 0.9, 1e-9);
        EXPECT_NEAR(d(rs, i, "ls_dhdj"), 9, 1e-9);
        EXPECT_NEAR(d(rs, i, "ls_zje"), want[i].amount, 1e-9);
    }
    EXPECT_NEAR(till::TicketTotal(ticket), 27, 1e-9);
}

// Without a member the goods' discount row of the empty level applies: a
// goods at 10.00 with its own factor 0.8 and an empty-level row of 0.95 is
// sold at 9.50, by the scan and by the price rule the scale road uses; a
// member's level has its own row or none.
TEST_F(TillTest, EmptyLevelDiscountWithoutAMember) {
    exec(QStringLiteral("update jxc_goods set g_sj=10, g_dzll=0.8 where g_sn=?"), {G1});
    exec(QStringLiteral("insert into jxc_dxdz (g_sn, hl_sn, hl_dxzk) values (?, '', 0.95)"), {G1});
    const till::Priced p = till::PriceFor(G1, 10, {});
    EXPECT_NEAR(p.price * p.factor, 9.5, 1e-9);
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    EXPECT_NEAR(d(lines(), 0, "ls_dzl"), 0.95, 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), 9.5, 1e-9);
    // A row stored without a level counts as the empty level too.
    exec(QStringLiteral("update jxc_dxdz set hl_sn=null"));
    EXPECT_NEAR(till::PriceFor(G1, 10, {}).factor, 0.95, 1e-9);
}

TEST_F(TillTest, MaximumPerSaleCountsEveryLineOfTheBatch) {
    ASSERT_TRUE(scan(G3, {}, {QStringLiteral("李四"), QStringLiteral("1"), {}, {}, {}, {}}));
    ASSERT_TRUE(scan(G3, {}, {QStringLiteral("李四"), QStringLiteral("1"), {}, {}, {}, {}}));
    const qint64 second = lines().rows.at(1).value(0).toLongLong();
    const Outcome o = till::ChangeTicketLine(ticket, W, {second, 2, 8, 1, 8});
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_EQ(o.text(), QStringLiteral("当前药品每次最多销售数量为“2”，不能超过这个数量！"));
    // The split lines carry the registration of the edited line.
    EXPECT_TRUE(till::ChangeTicketLine(ticket, W, {second, 1, 8, 0.9, 7.2}));
    EXPECT_NEAR(d(lines(), 1, "ls_zje"), 7.2, 1e-9);
}

TEST_F(TillTest, PanelFieldsWholeTicketGiftAndDoses) {
    EXPECT_NEAR(till::PriceForFactor(9.99, 0.85), 8.49, 1e-9);
    EXPECT_NEAR(till::FactorForPrice(9.99, 8.49), 0.8498, 1e-9);
    EXPECT_NEAR(till::FactorForPrice(0, 8.49), 1, 1e-9);
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    ASSERT_TRUE(scan(QStringLiteral("6902")));
    const db::ResultSet before = lines();
    // The whole ticket at 0.9, the edited line too.
    ASSERT_TRUE(till::ChangeTicketLine(ticket, W, {before.rows.at(1).value(0).toLongLong(), 1, 5, 0.9, 4.5, false, true}));
    EXPECT_NEAR(till::TicketTotal(ticket), 13.5, 1e-9);
    // A gift keeps its quantity and adds nothing.
    ASSERT_TRUE(till::MakeGift(ticket, before.rows.at(1).value(0).toLongLong()));
    db::ResultSet rs = lines();
    EXPECT_EQ(f(rs, 1, "t_zp"), QStringLiteral("(赠品)"));
    EXPECT_NEAR(d(rs, 1, "ls_sl"), 1, 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), 9, 1e-9);
    // Doses 3, twice.
    EXPECT_EQ(till::MultiplyDoses(ticket, 0).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(till::MultiplyDoses(ticket, 3));
    ASSERT_TRUE(till::MultiplyDoses(ticket, 3));
    rs = lines();
    EXPECT_NEAR(d(rs, 0, "ls_sl"), 9, 1e-9);
    EXPECT_NEAR(d(rs, 0, "ls_zsl"), 9, 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), 81, 1e-9);
    // Permanent price change.
    ASSERT_TRUE(till::ChangeTicketLine(ticket, W, {rs.rows.at(0).value(0).toLongLong(), 9, 10, 0.8, 8, true, false}));
    EXPECT_EQ(scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {G1}), QStringLiteral("8"));
    EXPECT_EQ(till::TicketLineCount(ticket), 3);  // the rest of 9 split off batch A
    ASSERT_TRUE(till::DeleteTicketLine(ticket, rs.rows.at(0).value(0).toLongLong()));
    EXPECT_EQ(till::TicketLineCount(ticket), 2);
    ASSERT_TRUE(till::DeleteTicketLines(ticket));
    EXPECT_EQ(till::TicketLineCount(ticket), 0);
}

TEST_F(TillTest, AmountsRoundedWhenTheSettingsSaySo) {
    exec(QStringLiteral("update jxc_goods set g_sj=3.3333 where g_sn=?"), {G2});
    ASSERT_TRUE(scan(QStringLiteral("6902")));
    till::RoundTicketAmounts(ticket);
    EXPECT_NEAR(till::TicketTotal(ticket), 3.3333, 1e-9);
    cs_zjews = QStringLiteral("True");
    till::RoundTicketAmounts(ticket);
    EXPECT_NEAR(till::TicketTotal(ticket), 3.33, 1e-9);
}

// ------------------------------------------------------------ checkout entry and supervisors

TEST_F(TillTest, CheckoutChecksAndSupervisors) {
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    EXPECT_FALSE(till::CheckoutChecks(ticket, W).refused());
    exec(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn=? and t_ph='A'"), {G1});
    EXPECT_TRUE(till::CheckoutChecks(ticket, W).refused());
    cs_kc = QStringLiteral("True");
    const Checks asked = till::CheckoutChecks(ticket, W);
    EXPECT_FALSE(asked.refused());
    EXPECT_EQ(asked.questions.size(), 1);

    exec(QStringLiteral("update jxc_admin set a_pos=0"));
    // A supervisor's password with the characters the old clean-up changed.
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pos, a_pwd) values ('100009','柜长','100001',1,?)"),
         {passwords::StoredPasswordForm(QStringLiteral("a-b/c(d)+e"))});
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pos, a_pwd) values ('100010','收银','100001',0,'')"));
    EXPECT_EQ(till::SupervisorNames(), QStringList{QStringLiteral("柜长")});
    QString role;
    EXPECT_TRUE(till::CheckSupervisor(QStringLiteral("柜长"), QStringLiteral("a-b/c(d)+e"), QStringLiteral("修改售价-柜长授权"), &role));
    EXPECT_EQ(role, QStringLiteral("100001"));
    EXPECT_FALSE(till::CheckSupervisor(QStringLiteral("柜长"), QStringLiteral("wrong"), QStringLiteral("x")));
    EXPECT_FALSE(till::CheckSupervisor(QStringLiteral("收银"), QString(), QStringLiteral("x")));
    EXPECT_EQ(countRows(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("修改售价-柜长授权%柜长%")}), 1);
}

// ------------------------------------------------------------ keys

TEST_F(TillTest, KeyNamesAndAssignments) {
    struct Name {
        int code;
        const char* name;
    } names[] = {{32, "Space"}, {34, "Page Down"}, {37, "←"}, {46, "Delete"}, {112, "F1"}, {123, "F12"},
                 {187, "="},    {220, "\\"},       {38, ""},  {65, ""},       {48, ""},   {13, ""}};
    for (const Name& n : names) EXPECT_EQ(till::KeyCodeToName(n.code), QString::fromUtf8(n.name)) << n.code;
    EXPECT_EQ(till::VirtualKeyOf(Qt::Key_F8, false), 119);
    EXPECT_EQ(till::VirtualKeyOf(Qt::Key_Minus, true), 109);
    EXPECT_EQ(till::VirtualKeyOf(Qt::Key_Equal, false), 187);

    EXPECT_EQ(till::GetFunctionKeyName(QStringLiteral("挂单")), QStringLiteral("F8"));
    struct Refusal {
        int code;
        const char* holder;
    } taken[] = {{116, "付款结账"}, {112, "帮助"}, {118, "修改折扣"}, {119, "挂单"}};
    for (const Refusal& r : taken) {
        const till::KeyAssignment a = till::AssignFunctionKey(QStringLiteral("挂单"), r.code);
        EXPECT_FALSE(a.stored);
        EXPECT_EQ(a.refusal, QStringLiteral("该键已设置为 “") + QString::fromUtf8(r.holder) +
                                 QStringLiteral("” 的快捷键，\r\n\r\n请选择其它键！"));
    }
    const till::KeyAssignment letter = till::AssignFunctionKey(QStringLiteral("挂单"), 65);
    EXPECT_FALSE(letter.stored);
    EXPECT_TRUE(letter.refusal.isEmpty());
    ASSERT_TRUE(till::AssignFunctionKey(QStringLiteral("挂单"), 114).stored);
    EXPECT_EQ(till::FunctionKeyCode(QStringLiteral("挂单")), 114);
    EXPECT_EQ(till::GetFunctionKeyName(QStringLiteral("挂单")), QStringLiteral("F3"));
    // A function without a row gets one.
    exec(QStringLiteral("delete from jxc_gnb where gn_name=?"), {QStringLiteral("设为赠品")});
    EXPECT_EQ(till::FunctionKeyCode(QStringLiteral("设为赠品")), 0);
    EXPECT_EQ(till::GetFunctionKeyName(QStringLiteral("设为赠品")), QString());
    ASSERT_TRUE(till::AssignFunctionKey(QStringLiteral("设为赠品"), 123).stored);
    EXPECT_EQ(till::FunctionKeyCode(QStringLiteral("设为赠品")), 123);
}

// ------------------------------------------------------------ shift start

TEST_F(TillTest, ShiftStart) {
    const QDateTime now = os::Clock::now();
    auto receipt = [](const QString& op, const QString& at) {
        exec(QStringLiteral("insert into jxc_posxsd (gl_djh, a_name, pos_xsrq) values ('x',?,?)"), {op, at});
    };
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), os::dateTimeText(now));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-04 08:00:00"));  // yesterday
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05 08:01:00"));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05 08:05:00"));
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), QStringLiteral("2025-03-05 08:01:00"));
    receipt(QStringLiteral("other"), QStringLiteral("2025-03-05 08:30:00"));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05 09:00:00"));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05 09:10:00"));
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), QStringLiteral("2025-03-05 09:00:00"));
    // A held ticket stores a date only; it is never taken.
    receipt(QStringLiteral("other"), QStringLiteral("2025-03-05 09:20:00"));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05"));
    receipt(QStringLiteral("admin"), QStringLiteral("2025-03-05 09:25:00"));
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), os::dateTimeText(now));
}

// A second handover of the day after a restart: the shift starts where the
// cashier's last handover of today ended, never at the day's first sale.
TEST_F(TillTest, ShiftStartsAfterTheLastHandoverOfToday) {
    const QDateTime now = os::Clock::now();
    auto receipt = [](const QString& at) {
        exec(QStringLiteral("insert into jxc_posxsd (gl_djh, a_name, pos_xsrq) values ('x','admin',?)"), {at});
    };
    receipt(QStringLiteral("2025-03-05 08:01:00"));
    receipt(QStringLiteral("2025-03-05 08:20:00"));
    exec(QStringLiteral("insert into jxc_poshb (jb_begintime, jb_endtime, a_name) values "
                        "('2025-03-04 08:00:00','2025-03-04 20:00:00','admin'), "
                        "('2025-03-05 08:01:00','2025-03-05 08:30:00','admin'), "
                        "('2025-03-05 08:00:00','2025-03-05 09:00:00','other')"));
    receipt(QStringLiteral("2025-03-05 08:45:00"));
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), QStringLiteral("2025-03-05 08:30:00"));
    // Yesterday's handover alone does not move today's start.
    exec(QStringLiteral("delete from jxc_poshb where jb_endtime like '2025-03-05%'"));
    EXPECT_EQ(till::ShiftStartTime(QStringLiteral("admin"), now), QStringLiteral("2025-03-05 08:01:00"));
}

// ------------------------------------------------------------ held tickets

TEST_F(TillTest, HeldTicketWithMemberAndRegistrationResumedByAnotherCashier) {
    exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('9001','金卡',0.9)"));
    exec(QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hy_jf, hy_zhje) values "
                        "('900001','HY001','王五','9001',12,88.5)"));
    till::Registration reg{QStringLiteral("张三"), QStringLiteral("110101199001011234"), QStringLiteral("CF1"),
                           QStringLiteral("某路1号"), QStringLiteral("13800000000"), QString()};
    ASSERT_TRUE(scan(G3, {QStringLiteral("HY001"), QStringLiteral("0.9")}, reg));
    ASSERT_TRUE(scan(QStringLiteral("6901"), {QStringLiteral("HY001"), QStringLiteral("0.9")}, reg));
    const double total = till::TicketTotal(ticket);
    EXPECT_NEAR(total, 8 * 0.9 + 9, 1e-9);
    EXPECT_EQ(till::HoldTicket(QStringLiteral("XS-empty"), {}).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(till::HoldTicket(ticket, {QStringLiteral("900001"), QStringLiteral("100001"), W, total}));
    EXPECT_EQ(till::TicketLineCount(ticket), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=? and pos_note='gd'"), {ticket}), 1);
    // The held number is not given out again.
    EXPECT_NE(till::NewTicketNumber(), ticket);

    // Listed by part of the member's name; a held ticket without a member
    // only for an empty search text.
    const QString today = os::Clock::todayText();
    EXPECT_EQ(rows(till::HeldListSql(), till::HeldListParams(today, today, QStringLiteral("王"))).rows.size(), 1);
    EXPECT_EQ(rows(till::HeldListSql(), till::HeldListParams(today, today, QStringLiteral("赵"))).rows.size(), 0);
    EXPECT_EQ(rows(till::HeldLinesSql(), till::HeldLinesParams(ticket)).rows.size(), 2);

    // Another cashier with lines on the screen is refused, then resumes.
    const QString held = ticket;
    CurrentOperatorName = QStringLiteral("cashier2");
    ticket = till::NewTicketNumber();
    ASSERT_TRUE(scan(QStringLiteral("6902")));
    EXPECT_EQ(till::ResumeHeldTicket(held, ticket).outcome.text(), QStringLiteral("系统处于销售状态，不能解挂！"));
    ASSERT_TRUE(till::DeleteTicketLines(ticket));
    const till::Resumed r = till::ResumeHeldTicket(held, ticket);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_EQ(r.member, QStringLiteral("900001"));
    EXPECT_EQ(r.reg.idCard, QStringLiteral("110101199001011234"));
    const till::MemberRecord m = till::ReadMember(r.member);
    EXPECT_EQ(m.number, QStringLiteral("HY001"));
    EXPECT_EQ(m.levelFactor, QStringLiteral("0.9"));
    EXPECT_EQ(m.balance, QStringLiteral("88.5"));
    ticket = held;
    const db::ResultSet rs = lines();
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_NEAR(d(rs, 0, "ls_dzl"), 0.9, 1e-9);  // the held member price
    EXPECT_EQ(f(rs, 0, "t_cfsm"), till::kRegisteredNote);
    EXPECT_EQ(f(rs, 0, "ls_xm"), QStringLiteral("张三"));
    EXPECT_NEAR(d(rs, 1, "ls_cbj2"), GetCostPriceAt(G1, W, today), 1e-9);
    EXPECT_NEAR(till::TicketTotal(ticket), total, 1e-9);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxssp"), QStringLiteral("gl_djh=?"), {held}), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {held}), 0);
}

TEST_F(TillTest, TwoTillsResumingOneHeldTicket) {
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    ASSERT_TRUE(till::HoldTicket(ticket, {{}, {}, W, 10}));
    TF_DataModule* a = m_dm;
    auto* b = new TF_DataModule(nullptr, true);
    ASSERT_TRUE(b->ADOConn()->connected());
    F_DataModule = b;
    CurrentOperatorName = QStringLiteral("till-b");
    const till::Resumed first = till::ResumeHeldTicket(ticket, QStringLiteral("XS-B"));
    F_DataModule = a;
    CurrentOperatorName = QStringLiteral("till-a");
    const till::Resumed second = till::ResumeHeldTicket(ticket, QStringLiteral("XS-A"));
    delete b;
    F_DataModule = a;
    EXPECT_TRUE(first.outcome);
    EXPECT_EQ(second.outcome.kind(), Outcome::Kind::Changed);
    EXPECT_EQ(countRows(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=? and a_name='till-b'"), {ticket}), 1);
}

TEST_F(TillTest, PurgeOfOldHeldTickets) {
    auto held = [](const QString& no, const QString& day) {
        exec(QStringLiteral("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_note, a_name) values (?,?,'gd','admin')"), {no, day});
        exec(QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_sl) values (?,?,1)"), {no, G1});
    };
    held(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"));
    held(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"));
    cs_poshooktoday = QStringLiteral("0");
    EXPECT_EQ(till::PurgeOldHeldTickets(QStringLiteral("2025-03-05")), 0);
    EXPECT_EQ(rows(till::HeldListSql(), till::HeldListParams(QStringLiteral("2025-03-04"), QStringLiteral("2025-03-04"), {}))
                  .rows.size(),
              1);
    cs_poshooktoday.clear();  // empty counts as on
    EXPECT_EQ(till::PurgeOldHeldTickets(QStringLiteral("2025-03-05")), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxssp")), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd")), 1);
}

// ------------------------------------------------------------ the open ticket after a kill

TEST_F(TillTest, NotedOpenTicketComesBackOnlyWithItsLines) {
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), QString());
    ASSERT_TRUE(scan(QStringLiteral("6901")));
    EXPECT_TRUE(QFile::exists(os::programPath(QStringLiteral("tillara.ini"))));
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), ticket);
    EXPECT_EQ(till::TicketToReopen(QStringLiteral("other")), QString());
    // A sale saved under the number: nothing to reopen.
    exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values (?, 'admin')"), {ticket});
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), QString());
    till::NoteOpenTicket(CurrentOperatorName, QString());
    EXPECT_EQ(till::NotedOpenTicket(CurrentOperatorName), QString());
}

}  // namespace

namespace {

// The fragment search's rows as SQL finds them: every goods that may be
// sold with the text in its code, name, quick code or barcode (LIKE, so
// ASCII letters in any case), with its batches in the warehouse.
QStringList fragmentRowsInSql(const QString& text, bool negativeStock, int* total) {
    QString like = text;
    like.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    like = QLatin1Char('%') + like + QLatin1Char('%');
    const QString from = QStringLiteral(
        " from jxc_goods g join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=? where g.g_sn<>'00000000' and "
        "coalesce(g.g_jy,0)=0 and (g.g_sn like ? escape '\\' or g.g_name like ? escape '\\' or g.g_jm like ? escape '\\' "
        "or g.g_sptm like ? escape '\\')") + (negativeStock ? QString() : QStringLiteral(" and coalesce(t.t_sl,0)>0"));
    const QVariantList params{W, like, like, like, like};
    *total = scalar(QStringLiteral("select count(*)") + from, params).toInt();
    QStringList out;
    const db::ResultSet rs = rows(QStringLiteral("select g.g_sn || '/' || t.t_ph as k") + from +
                                      QStringLiteral(" order by g.g_sn, coalesce(t.t_yxq,''), t.id limit 1000"),
                                  params);
    for (const db::Row& r : rs.rows) out << r.value(0).toString();
    return out;
}

QStringList keysOf(const db::ResultSet& rs) {
    QStringList out;
    const int g = rs.fieldIndex(QStringLiteral("g_sn"));
    const int ph = rs.fieldIndex(QStringLiteral("t_ph"));
    for (const db::Row& r : rs.rows) out << r.value(g).toString() + QLatin1Char('/') + r.value(ph).toString();
    return out;
}

}  // namespace

// The fragment search matches the goods in memory and reads only their
// batches: it shows the rows SQL finds, in the same order, up to the first
// thousand, whatever the text and however many goods it finds; goods
// written since the last look-up (here or by another program) are found.
TEST_F(TillTest, FragmentSearchShowsEveryRowSqlFinds) {
    // 2,000 goods more, codes 2xxxxxxx in a different order from their ids:
    // a batch each in the till's warehouse (every third one empty), one in
    // another warehouse, every 97th goods disabled.
    exec(QStringLiteral(
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000) "
        "insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_jy, g_sj, dw_name) select '2' || printf('%07d', 2001 - x), "
        "'板蓝根颗粒' || x, 'BLG' || x, '69' || printf('%08d', x), case when x % 97 = 0 then 1 else 0 end, 3, '袋' from c"));
    exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_sl) select g_sn, ?, 'P' || id, '2027-0' || (id % 9 + 1), "
                        "id % 3 from jxc_goods where g_sn like '2%'"),
         {W});
    exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_sl) select g_sn, '100002', 'Q' || id, '2027-01', 5 "
                        "from jxc_goods where g_sn like '2%'"));
    exec(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sj) values ('00000000', '板蓝根折扣', 'BLGZK', 0)"));
    exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_sl) values ('00000000', ?, 'Z', 9)"), {W});

    struct Case {
        const char* text;
        bool negativeStock;
    };
    const Case cases[] = {
        {"板蓝根", false},  // 2,000 goods: the first thousand rows, over several blocks of goods
        {"板蓝根", true},   // empty batches too
        {"blg12", false},   // a quick code typed in lower case
        {"6900000", true},  // barcode digits
        {"20001", false},   // code digits
        {"阿", false},      // the fixture's goods, two batches of one
        {"%", true},        // taken as it stands: nothing
        {"根颗粒13", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int total = 0;
        const QStringList expected = fragmentRowsInSql(text, c.negativeStock, &total);
        const QStringList got = keysOf(till::FragmentCandidates(text, W, c.negativeStock));
        EXPECT_EQ(got, expected) << c.text << " negative " << c.negativeStock;
        EXPECT_EQ(got.size(), qMin(total, till::kMostFragmentRows)) << c.text;
    }
    int total = 0;
    EXPECT_EQ(fragmentRowsInSql(QStringLiteral("板蓝根"), false, &total).size(), 1000);
    EXPECT_GT(total, 1000);

    // A goods this connection adds after the goods were read, and one another
    // program adds: both found by the next look-up.
    addGoods(QStringLiteral("30000001"), QStringLiteral("新到板蓝根"), {{"g_jm", QStringLiteral("XDBLG")}});
    batch(QStringLiteral("30000001"), QStringLiteral("N1"), QStringLiteral("2027-01"), 4);
    EXPECT_EQ(keysOf(till::FragmentCandidates(QStringLiteral("新到"), W, false)), QStringList{QStringLiteral("30000001/N1")});
    {
        db::SqlConnection other(QStringLiteral("other_program"));
        other.open(dataPath(QStringLiteral("jxc.mdb")));
        other.exec(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm) values ('30000002', '他处板蓝根', 'TCBLG')"), {});
        other.exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_sl) values ('30000002', ?, 'N2', 1)"), {W});
    }
    EXPECT_EQ(keysOf(till::FragmentCandidates(QStringLiteral("他处"), W, false)), QStringList{QStringLiteral("30000002/N2")});
    // A goods renamed here is found by its new name only.
    exec(QStringLiteral("update jxc_goods set g_name='改名板蓝根' where g_sn='30000001'"));
    EXPECT_TRUE(till::FragmentCandidates(QStringLiteral("新到"), W, false).rows.isEmpty());
    EXPECT_EQ(till::FragmentCandidates(QStringLiteral("改名"), W, false).rows.size(), 1);
}
