/*
 * Lets members redeem gifts against their points, keeps the settings of goods that serve as gifts,
 * and maintains a separate catalogue of articles with its receipts. Redemption lines gather in
 * jxc_dhzp under a document number; once a row in jxc_dhd carries that number they are posted, and
 * SetLineQuantity, DeleteLine and DiscardLines leave them alone. PostRedemption checks the lines
 * and books points, expense, batches, ledger and stock in one transaction, and DeleteRedeemedLine
 * takes a single line back out of the same places. AddGift and PostRedemption may move the lines
 * to a fresh number, so a caller must go on with the number they return. The Statement functions
 * only build SQL with its bound values, in placeholder order.
 */
#include "services/members/gifts.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "platform/os/clock.h"

#include <QVector>
#include <algorithm>
#include <cmath>

using posting::Exec;
using posting::Refused;
using posting::Rows;
using posting::RunAtomically;
using posting::Sel;

namespace gifts {

namespace {

const QString kGiftHeaders = QStringLiteral("jxc_dhd");
const QString kGiftLines = QStringLiteral("jxc_dhzp");
const QString kGiftPrefix = QStringLiteral("DH");
// Redemptions without a card are booked to this member. giftReadMember leaves it out, so no card
// or phone number can select it as an ordinary member.
const QString kGiftWalkIn = QStringLiteral("100001");
// Expects jxc_goods under the alias g in the query it is pasted into.
const QString kGiftInUse = QStringLiteral("coalesce(g.g_iszp,0)<>0 and coalesce(g.g_sy,0)<>0");

// Must be called inside RunAtomically, which turns the exception into the Outcome and undoes what
// the block has written so far. Rows that vanished meanwhile are reported with Outcome::changed
// instead.
[[noreturn]] void giftRefuse(const QString& text) {
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

// Year first and zero-padded, so comparing the texts in SQL orders them as dates.
QString giftDateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Shared lookup behind FindMember and FindMemberByCard. The condition is put in parentheses so
// that its "or" parts cannot escape the status and walk-in tests, and the walk-in code is bound
// before the caller's params because its placeholder comes first. The left join still finds a
// member without a level. When several members match, the lowest id wins; with m null the call
// only answers whether one exists.
bool giftReadMember(const QString& where, const QVariantList& params, Member* m) {
    const Rows r = Sel(QStringLiteral("select h.hy_sn, h.hy_bh, h.hy_name, l.hl_name, h.hy_jf from jxc_hyxx h "
                                      "left join jxc_hyfl l on l.hl_sn=h.hl_sn "
                                      "where coalesce(h.hy_status,0)<>0 and h.hy_sn<>? and (") +
                           where + QStringLiteral(") order by h.id limit 1"),
                       QVariantList{kGiftWalkIn} + params);
    if (r.empty()) return false;
    if (m) {
        m->code = r.s(0, "hy_sn");
        m->cardNo = r.s(0, "hy_bh");
        m->name = r.s(0, "hy_name");
        m->level = r.s(0, "hl_name");
        m->points = r.d(0, "hy_jf");
    }
    return true;
}

// Another operator's lines or a posted header hold the number.
bool giftNumberTaken(const QString& number) {
    return !Sel(QStringLiteral("select 1 from jxc_dhzp where gl_djh=? and ") + OthersRows() + QStringLiteral(" limit 1"),
                QVariantList{number} + OwnParams())
                .empty() ||
           !Sel(QStringLiteral("select 1 from jxc_dhd where gl_djh=? limit 1"), {number}).empty();
}

// Moves this operator's lines of the number to a fresh number of today and
// returns it.
QString giftRenumber(const QString& number) {
    // Drawn over headers and lines together, because lines carry a number before any header does.
    // The headers alone would not show a number that unposted lines already use.
    const QString fresh = NextDocNoOverBoth(kGiftHeaders, kGiftLines, QStringLiteral("gl_djh"), kGiftPrefix,
                                            posting::Today());
    // Only this operator's rows move; another operator's lines stay under the old number.
    Exec(QStringLiteral("update jxc_dhzp set gl_djh=? where gl_djh=? and ") + OwnRows(),
         QVariantList{fresh, number} + OwnParams());
    return fresh;
}

// The batches a redeemed gift's quantity leaves: those with stock, earliest
// expiry first, as the till's scan takes them; what they lack comes off the
// last of them (or the goods' earliest batch row, or a row without a batch
// number), so the goods' stock and its batches stay equal.
struct GiftBatchPart {
    QString batch, expiry, production;
    double qty = 0;
};
QVector<GiftBatchPart> giftBatchesFor(const QString& goods, const QString& warehouse, double qty) {
    QVector<GiftBatchPart> parts;
    // What no batch has covered yet. With 5 to take and batches holding 2 and 1, the loop makes
    // parts of 2 and 1 and leaves 2; that is added to the last part, giving 2 and 3. The parts
    // thus add up to the full quantity even when the batches are short. The 0.0000005 keeps a
    // floating-point remainder from counting as a missing piece.
    double rest = qty;
    // A batch without an expiry reads as '' and so sorts before the dated ones; the id settles
    // equal expiries.
    const Rows b = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq, "
                                      "coalesce(t_sl,0) sl from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_sl,0)>0 "
                                      "order by coalesce(t_yxq,''), id"),
                       {goods, warehouse});
    for (int n = 0; n < b.size() && rest > 0.0000005; ++n) {
        const double take = std::min(rest, b.d(n, "sl"));
        parts.push_back({b.s(n, "ph"), b.s(n, "yxq"), b.s(n, "scrq"), take});
        rest -= take;
    }
    if (rest > 0.0000005) {
        if (!parts.isEmpty()) {
            parts.last().qty += rest;
        } else {
            // No batch has stock, so a row with zero or negative stock is accepted here, which the
            // first query leaves out.
            const Rows any = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, "
                                                "coalesce(t_scrq,'') scrq from jxc_tkc where g_sn=? and ck_sn=? "
                                                "order by coalesce(t_yxq,''), id limit 1"),
                                 {goods, warehouse});
            parts.push_back(any.empty() ? GiftBatchPart{{}, {}, {}, rest}
                                        : GiftBatchPart{any.s(0, "ph"), any.s(0, "yxq"), any.s(0, "scrq"), rest});
        }
    }
    return parts;
}

}  // namespace

// ------------------------------------------------------------------ members

bool FindMember(const QString& key, Member* member) {
    // Bound as typed: the stored numbers keep their hyphens and brackets.
    const QString k = key.trimmed();
    if (k.isEmpty()) return false;
    return giftReadMember(QStringLiteral("h.hy_bh=? or h.hy_tele=? or h.hy_mobile=?"), {k, k, k}, member);
}

// Matches the card number alone, unlike FindMember, which also accepts either phone number.
// PostRedemption relies on this to find the member again from the card it was given.
bool FindMemberByCard(const QString& cardNo, Member* member) {
    if (cardNo.trimmed().isEmpty()) return false;
    return giftReadMember(QStringLiteral("h.hy_bh=?"), {cardNo.trimmed()}, member);
}

// ---------------------------------------------------------- redemption entry

QString DocumentNumber() { return NextDocNo(kGiftHeaders, QStringLiteral("gl_djh"), kGiftPrefix); }

// The inner join lists only goods that have a stock row in this warehouse, even one at zero. The
// unary plus in the order keeps SQLite from walking an index on g_sn just to get the sorting,
// which would defeat the choice of the g_sy index.
Statement PickerStatement(const QString& warehouse) {
    // Few goods are gifts in use: read through the g_sy index (the planner
    // told so), not by a walk over every stock row of the warehouse.
    return {QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.g_zpjf, g.dw_name, g.gg_name, g.color_name, k.kc_sl "
                           "from jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                           "where likelihood(g.g_sy in (1,-1), 0.001) and coalesce(g.g_iszp,0)<>0 "
                           "and g.g_sn<>'00000000' order by +g.g_sn"),
            {warehouse}};
}

// Shows the operator's own lines only. The left join keeps a line visible, without a name, when
// its goods row is gone.
Statement LinesStatement(const QString& number) {
    return {QStringLiteral("select l.id, l.g_sn, g.g_name, l.dh_zpjf, l.dh_sl, l.dh_jf from jxc_dhzp l "
                           "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? and ") +
                OwnRows(QStringLiteral("l")) + QStringLiteral(" order by l.id"),
            QVariantList{number} + OwnParams()};
}

bool HasLines(const QString& number) {
    return !Sel(QStringLiteral("select 1 from jxc_dhzp where gl_djh=? and ") + OwnRows() + QStringLiteral(" limit 1"),
                QVariantList{number} + OwnParams())
                .empty();
}

// Adds one piece of a gift: the operator's existing line for the goods grows by one, otherwise a
// new line starts. A gift of 50 points added twice gives one line with quantity 2 and 100 points.
// The checks, a possible renumbering and the write share one transaction, so a refusal leaves the
// lines as they were.
AddResult AddGift(const QString& number, const QString& goods, const QString& warehouse, bool walkIn) {
    AddResult r;
    r.number = number;
    r.outcome = RunAtomically([&] {
        const Rows g = Sel(QStringLiteral("select g.g_zpjf, k.kc_sl, k.id as kid from jxc_goods g "
                                          "left join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                          "where g.g_sn=? and g.g_sn<>'00000000' and ") +
                               kGiftInUse + QStringLiteral(" order by g.id limit 1"),
                           {warehouse, goods});
        if (g.empty()) giftRefuse(QStringLiteral("该商品不是可兑换的赠品，不能兑换！"));
        // The left join yields no kid when the warehouse has no stock row for the goods, so that
        // case is refused together with less than one piece in stock.
        if (g.i(0, "kid") == 0 || g.d(0, "kc_sl") < 1) giftRefuse(QStringLiteral("该赠品数量不足，不能兑换！"));
        const double points = g.d(0, "g_zpjf");
        if (walkIn && points != 0) giftRefuse(QStringLiteral("普通顾客只能兑换积分为0的商品！"));
        // Another operator may be entering lines under the same number. Moving this operator's
        // lines first keeps the two documents apart, and everything below must use r.number rather
        // than number.
        if (!Sel(QStringLiteral("select 1 from jxc_dhzp where gl_djh=? and ") + OthersRows() + QStringLiteral(" limit 1"),
                 QVariantList{r.number} + OwnParams())
                 .empty())
            r.number = giftRenumber(r.number);
        // The points grow by the line's own dh_zpjf, not by the goods' present setting, so a line
        // keeps the price it was started with. The bound values follow the placeholders: number,
        // owner, goods.
        const int n = Exec(QStringLiteral("update jxc_dhzp set dh_sl=coalesce(dh_sl,0)+1, "
                                          "dh_jf=coalesce(dh_jf,0)+coalesce(dh_zpjf,0) "
                                          "where id=(select id from jxc_dhzp where gl_djh=? and ") +
                               OwnRows() + QStringLiteral(" and g_sn=? order by id limit 1)"),
                           QVariantList{r.number} + OwnParams() << goods);
        // No line for these goods yet; the first piece costs exactly the unit points, so both
        // point columns get the same value.
        if (n == 0)
            Exec(QStringLiteral("insert into jxc_dhzp (gl_djh, g_sn, dh_zpjf, dh_sl, dh_jf, a_name, a_inst) "
                                "values (?,?,?,1,?,?,?)"),
                 {r.number, goods, points, points, CurrentOperatorName, ProgramKey()});
    });
    // A failure also undid the renumbering, so the lines are still under the number the caller
    // passed in.
    if (!r.outcome.ok()) r.number = number;
    return r;
}

// Sets the quantity outright and recomputes the points from the line's stored unit points: 3
// pieces at 50 become 150. Zero, negative and fractional quantities are refused before the
// database is touched; 2.5, for instance, differs from its floor of 2.
Outcome SetLineQuantity(qint64 lineId, double quantity) {
    if (!(quantity > 0)) return Outcome::refused(QStringLiteral("数量必须大于0！"), Outcome::Icon::Information);
    const double q = std::floor(quantity);
    if (q != quantity) return Outcome::refused(QStringLiteral("数量必须是整数！"), Outcome::Icon::Information);
    return RunAtomically([&] {
        // The owner and header conditions sit in the update itself, so a line that belongs to
        // someone else or was posted meanwhile matches no row and is reported as gone.
        const int n = Exec(QStringLiteral("update jxc_dhzp set dh_sl=?, dh_jf=coalesce(dh_zpjf,0)*? "
                                          "where id=? and ") +
                               OwnRows() + QStringLiteral(" and gl_djh not in (select gl_djh from jxc_dhd)"),
                           QVariantList{q, q, lineId} + OwnParams());
        if (n != 1) throw Refused(Outcome::changed(QStringLiteral("该赠品信息已经不存在！")));
    });
}

// Deletes under the same conditions as SetLineQuantity, but says nothing when no row matches.
void DeleteLine(qint64 lineId) {
    Exec(QStringLiteral("delete from jxc_dhzp where id=? and ") + OwnRows() +
             QStringLiteral(" and gl_djh not in (select gl_djh from jxc_dhd)"),
         QVariantList{lineId} + OwnParams());
}

void DiscardLines(const QString& number) {
    // Only lines of no posted document: a number posted meanwhile by another
    // window of the operator keeps its lines.
    Exec(QStringLiteral("delete from jxc_dhzp where gl_djh=? and ") + OwnRows() +
             QStringLiteral(" and not exists (select 1 from jxc_dhd where gl_djh=?)"),
         QVariantList{number} + OwnParams() << number);
}

// Turns the operator's lines into a posted redemption. All lines are checked first, then the
// points are taken, the header and expense written, and each line's goods moved out of ledger,
// batches and stock; the month totals come last, when the rows they cover are in place. A refusal
// at any step undoes the earlier ones, including a renumbering.
PostResult PostRedemption(const Redemption& rd) {
    PostResult res;
    res.number = rd.number;
    res.outcome = RunAtomically([&] {
        const QString today = posting::Today();
        const QString wh = rd.warehouse;
        QString no = rd.number;
        if (!HasLines(no)) giftRefuse(QStringLiteral("单据中没有赠品信息，不能保存！"));
        // Done before the lines are read, since the reads and inserts below all go by no. A number
        // that got a header in the meantime is given up here instead of receiving a second one.
        if (giftNumberTaken(no)) no = giftRenumber(no);

        const Rows whRow = Sel(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {wh});
        if (whRow.empty()) giftRefuse(QStringLiteral("请选择仓库！"));

        // The goods' flags and the unit cost kc_cbj are read afresh, so a gift withdrawn after it
        // was added is caught. The cost is read before any stock moves, and the expense and the
        // ledger both use this one value.
        const Rows lines = Sel(
            QStringLiteral("select l.id, l.g_sn, l.dh_sl, l.dh_jf, l.a_name, g.g_name, g.g_iszp, g.g_sy, "
                           "k.id as kid, k.kc_cbj from jxc_dhzp l "
                           "left join jxc_goods g on g.g_sn=l.g_sn "
                           "left join jxc_kcsp k on k.g_sn=l.g_sn and k.ck_sn=? "
                           "where l.gl_djh=? and ") +
                OwnRows(QStringLiteral("l")) + QStringLiteral(" order by l.id"),
            QVariantList{wh, no} + OwnParams());
        double points = 0, quantity = 0, cost = 0;
        for (int n = 0; n < lines.size(); ++n) {
            const QString name = lines.s(n, "g_name").isEmpty() ? lines.s(n, "g_sn") : lines.s(n, "g_name");
            if (posting::Num(lines.v(n, "g_iszp")) == 0 || posting::Num(lines.v(n, "g_sy")) == 0)
                giftRefuse(QStringLiteral("赠品“") + name + QStringLiteral("”已经撤销，不能兑换！"));
            if (lines.i(n, "kid") == 0)
                giftRefuse(QStringLiteral("赠品“") + name + QStringLiteral("”在该仓库没有库存，不能兑换！"));
            if (!(lines.d(n, "dh_sl") > 0)) giftRefuse(QStringLiteral("数量必须大于0！"));
            points += lines.d(n, "dh_jf");
            quantity += lines.d(n, "dh_sl");
            cost += lines.d(n, "dh_sl") * lines.d(n, "kc_cbj");
        }
        // Rounded once over the whole document. With two decimals, 3 pieces at 1.25 and 2 at 0.40
        // make 4.55.
        cost = RoundToDecimals(cost, posting::AmountDec());

        Member m;
        // The walk-in has no points to spend, so the lines must total 0 and no balance is updated.
        // AddGift makes the same test for each gift, but walkIn is passed in anew here.
        if (rd.walkIn) {
            if (points != 0) giftRefuse(QStringLiteral("您只能兑换积分为0的商品！"));
            m.code = kGiftWalkIn;
            m.name = posting::ScalarText(QStringLiteral("select hy_name from jxc_hyxx where hy_sn=? limit 1"),
                                         {kGiftWalkIn});
        } else {
            if (rd.cardNo.trimmed().isEmpty()) giftRefuse(QStringLiteral("请选择会员！"));
            if (!FindMemberByCard(rd.cardNo, &m)) giftRefuse(QStringLiteral("该会员信息不存在，请重新输入！"));
            // The check sits in the update: of two windows spending the same
            // points the second finds them gone.
            const int n = Exec(QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)-? "
                                              "where hy_sn=? and coalesce(hy_jf,0)>=?"),
                               {points, m.code, points});
            if (n != 1) giftRefuse(QStringLiteral("积分不足，不能兑换！"));
        }

        const QString note = QStringLiteral("兑换");
        // From this insert on the lines count as posted. They are not copied: the rows in jxc_dhzp
        // that served the entry stay as the document's lines.
        Exec(QStringLiteral("insert into jxc_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, dh_note, a_name, ck_sn) "
                            "values (?,?,?,?,?,?,?,?)"),
             {no, m.code, os::Clock::nowText(), quantity, points, note, CurrentOperatorName, wh});

        // One expense row stands for the whole document, with the cost as a negative amount. Gifts
        // without cost get no row, so DeleteRedeemedLine has to cope with its absence.
        if (cost != 0)
            Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, "
                                "fy_flag, de_sn, fy_kmmc, fy_chk) values (?,?,?,?,?,?,?,?,'1','100001',?,'1')"),
                 {no, today, QStringLiteral("费用"), -cost, GetDefaultEmployeeCode(),
                  QStringLiteral("兑换赠品数量 ") + posting::NumText(quantity) + QStringLiteral(" 的成本费用"),
                  CurrentOperatorName, QStringLiteral("费用"), QStringLiteral("现金")});

        const int ad = posting::AmountDec();
        const QString handler = GetDefaultEmployeeName();
        for (int n = 0; n < lines.size(); ++n) {
            const double sl = lines.d(n, "dh_sl");
            const double cbj = lines.d(n, "kc_cbj");
            const QString goods = lines.s(n, "g_sn");
            // One ledger row per batch the gift leaves, carrying that batch,
            // so a reversal gives each part back to its own batch.
            for (const GiftBatchPart& part : giftBatchesFor(goods, wh, sl)) {
                // Rounded for each part, as each ledger row carries its own value.
                const double value = RoundToDecimals(part.qty * cbj, ad);
                // Selecting from jxc_goods copies the name, unit, spec and colour as they are now,
                // so later changes to the goods do not alter this row. A missing goods row inserts
                // nothing, which the count below turns into a refusal.
                const int written = Exec(
                    QStringLiteral(
                        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
                        "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, "
                        "gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, "
                        "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, t_ph, t_yxq, t_scrq) "
                        "select 'dh', ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, "
                        "g.gg_name, g.color_name, ?, '', 0, 0, ?, 0, ?, ?, 0, 0, ?, 0, ?, 0, ?, 0, ?, ?, ? "
                        "from jxc_goods g where g.g_sn=? order by g.id limit 1"),
                    {no, today, cbj, part.qty, value, handler, lines.v(n, "a_name"), wh, whRow.v(0, "ck_name"), m.code,
                     m.name, part.qty, cbj, CurrentOperatorName, today, note, cbj, value, part.batch, part.expiry,
                     part.production, goods});
                if (written != 1) giftRefuse(QStringLiteral("商品“") + goods + QStringLiteral("”不存在！"));
                // Read straight after the insert: any insert made by the calls that follow could
                // replace the last id.
                const qint64 rowId = posting::LastInsertId();
                DecreaseBatchStock(goods, wh, part.qty, part.expiry, part.batch, part.production);
                RecalcStockLedger(rowId, false);
            }
            // The stock row and the goods total move once per line by the full quantity, whereas
            // the batches moved part by part. Parts of 2 and 3 go with a single move of -5.
            posting::MoveStockRow(goods, wh, -sl, -sl, 0, cbj);
            posting::MoveGoodsStock(goods, -sl);
        }
        posting::LogGoodsCount(QStringLiteral("增加赠品兑换单"), no, lines.size());
        posting::RefreshMonthTotals(wh, today);
        res.number = no;
    });
    // The rollback put the lines back under the number they had, so a new number must not reach
    // the caller.
    if (!res.outcome.ok()) res.number = rd.number;
    return res;
}

// The inner join to the header means that only a posted document yields rows. hy_jf is the
// member's balance when the statement runs, not the one at the redemption.
Statement RedemptionPrintStatement(const QString& number) {
    return {QStringLiteral("select h.gl_djh, h.dh_dhrq, h.dh_note, h.a_name, m.hy_bh, m.hy_name, m.hy_jf, c.ck_name, "
                           "l.g_sn, g.g_name, g.dw_name, g.gg_name, l.dh_zpjf, l.dh_sl, l.dh_jf from jxc_dhd h "
                           "join jxc_dhzp l on l.gl_djh=h.gl_djh left join jxc_hyxx m on m.hy_sn=h.hy_sn "
                           "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                           "where h.gl_djh=? order by l.id"),
            {number}};
}

// --------------------------------------------------------------- history

Statement HistoryStatement(const QDate& from, const QDate& to, const QString& member, const QString& gift) {
    Statement s;
    s.sql = QStringLiteral(
        "select l.id, l.gl_djh, m.hy_bh, m.hy_name, l.g_sn, g.g_name, l.dh_sl, l.dh_jf, h.dh_dhrq, c.ck_name, "
        "l.a_name, h.hy_sn, h.ck_sn from jxc_dhd h join jxc_dhzp l on l.gl_djh=h.gl_djh "
        "left join jxc_hyxx m on m.hy_sn=h.hy_sn left join jxc_goods g on g.g_sn=l.g_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn where h.dh_dhrq>=? and h.dh_dhrq<=?");
    // dh_dhrq holds a time as well. The end of day is needed because a bare date sorts before any
    // time on that date, so a redemption at 18:20 on the last day would drop out.
    s.params << giftDateText(from) << giftDateText(to) + QStringLiteral(" 23:59:59");
    // ContainsAny takes s.params to add its values, so the calls must run in the order in which
    // their conditions join the SQL: dates, member, gift. An empty condition means there is
    // nothing to filter by.
    const QString mc =
        stock::ContainsAny({QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name")}, member.trimmed(),
                           s.params);
    if (!mc.isEmpty()) s.sql += QStringLiteral(" and ") + mc;
    const QString gc = stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")},
                                          gift.trimmed(), s.params);
    if (!gc.isEmpty()) s.sql += QStringLiteral(" and ") + gc;
    s.sql += QStringLiteral(" order by l.id desc");
    return s;
}

// Undoes one line of a posted redemption in a single transaction: header totals, member points,
// warehouse and goods stock, batches, ledger rows and expense. When no quantity is left on the
// document, its header and expense go too. The line is read before it is deleted, because its
// values drive every later step.
Outcome DeleteRedeemedLine(qint64 lineId) {
    return RunAtomically([&] {
        const Rows l = Sel(QStringLiteral("select l.gl_djh, l.g_sn, l.dh_sl, l.dh_jf, h.hy_sn, h.ck_sn, h.dh_dhrq "
                                          "from jxc_dhzp l join jxc_dhd h on h.gl_djh=l.gl_djh where l.id=? "
                                          "order by h.id limit 1"),
                           {lineId});
        // The inner join lets only posted lines through. The delete count also catches a line that
        // is no longer there to remove.
        if (l.empty() || Exec(QStringLiteral("delete from jxc_dhzp where id=?"), {lineId}) != 1)
            throw Refused(Outcome::changed(QStringLiteral("该兑换商品信息已经被删除！")));
        const QString no = l.s(0, "gl_djh");
        const QString goods = l.s(0, "g_sn");
        const QString wh = l.s(0, "ck_sn");
        const double sl = l.d(0, "dh_sl");
        const double jf = l.d(0, "dh_jf");

        // Has to precede the test for the last line, which reads the reduced dh_sl. From a header
        // of 5 with lines of 3 and 2, deleting the 3 leaves 2 and the header stays; deleting the 2
        // then gives 0 and the header goes.
        Exec(QStringLiteral("update jxc_dhd set dh_sl=coalesce(dh_sl,0)-?, dh_jf=coalesce(dh_jf,0)-? where gl_djh=?"),
             {sl, jf, no});
        Exec(QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)+? where hy_sn=?"), {jf, l.s(0, "hy_sn")});
        const bool last =
            posting::ScalarNum(QStringLiteral("select coalesce(sum(dh_sl),0) from jxc_dhd where gl_djh=?"), {no}) <= 0;
        if (last) {
            Exec(QStringLiteral("delete from jxc_dhd where gl_djh=?"), {no});
            Exec(QStringLiteral("delete from jxc_dhzp where gl_djh=?"), {no});
        }

        // The line's ledger rows: each part goes back to the batch it left,
        // and its cost comes back out of the expense.
        const Rows row = Sel(QStringLiteral("select id, gl_dj, gl_kdrq, coalesce(gl_sl,0) sl, coalesce(t_ph,'') ph, "
                                            "coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq from jxc_goodslist "
                                            "where gl_djh=? and g_sn=? and gl_flag='dh' order by id"),
                             {no, goods});
        // Taken from the ledger row and not from the present stock cost, so the goods return at
        // the cost they left with. Without a ledger row it is 0.
        const double unitCost = row.empty() ? 0 : row.d(0, "gl_dj");
        posting::MoveStockRow(goods, wh, sl, sl, 0, unitCost);
        posting::MoveGoodsStock(goods, sl);
        for (int n = 0; n < row.size(); ++n)
            IncreaseBatchStock(goods, wh, row.d(n, "sl"), row.s(n, "yxq"), row.s(n, "ph"), row.s(n, "scrq"));
        // Ledger rows are dropped last first: each drop re-walks the rows after it.
        for (int n = row.size() - 1; n >= 0; --n) posting::DropLedgerRow(row.i(n, "id"));

        const int ad = posting::AmountDec();
        if (last) {
            Exec(QStringLiteral("delete from jxc_yyfy where gl_djh=?"), {no});
        } else {
            // The expense is stored negative, so adding the line's cost brings it towards 0: -4.55
            // plus 3.75 leaves -0.80. Rounding the sum removes floating-point residue, without
            // which the comparison with 0 could miss. A row that reaches 0 is deleted, just as
            // PostRedemption writes none for a cost of 0.
            const double lineCost = RoundToDecimals(unitCost * sl, ad);
            const Rows fy = Sel(QStringLiteral("select id, fy_je from jxc_yyfy where gl_djh=? order by id limit 1"), {no});
            if (!fy.empty()) {
                const double left = RoundToDecimals(fy.d(0, "fy_je") + lineCost, ad);
                if (left == 0) Exec(QStringLiteral("delete from jxc_yyfy where id=?"), {fy.i(0, "id")});
                else Exec(QStringLiteral("update jxc_yyfy set fy_je=? where id=?"), {left, fy.i(0, "id")});
            }
        }
        // The totals are refreshed for the date the gift was booked, which may lie in an earlier
        // month than today.
        posting::RefreshMonthTotals(wh, row.empty() ? posting::Today() : row.s(0, "gl_kdrq"));
    });
}

// ---------------------------------------------------------- gift settings

Statement AvailableGoodsStatement(const QString& filter) {
    // Goods marked as gifts but not in use, the counterpart of GiftsInUseStatement. SetGiftPoints
    // with putInUse moves goods from this list to the other, and WithdrawGift moves them back.
    Statement s;
    s.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jm from jxc_goods g "
                           "where coalesce(g.g_jy,0)=0 and g.g_sn<>'00000000' and coalesce(g.g_iszp,0)<>0 "
                           "and coalesce(g.g_sy,0)=0");
    const QString c = stock::ContainsAny({QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"), QStringLiteral("g.g_sn")},
                                         filter.trimmed(), s.params);
    if (!c.isEmpty()) s.sql += QStringLiteral(" and ") + c;
    s.sql += QStringLiteral(" order by g.g_sn");
    return s;
}

Statement GiftsInUseStatement() {
    return {QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zpjf from jxc_goods g "
                           "where coalesce(g.g_jy,0)=0 and g.g_sn<>'00000000' and ") +
                kGiftInUse + QStringLiteral(" order by g.g_sn"),
            {}};
}

// found is set only when the goods exist; otherwise the default-constructed value comes back, so
// callers should test it first.
GiftGoods ReadGiftGoods(const QString& goods) {
    GiftGoods g;
    const Rows r = Sel(QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_zpjf "
                                      "from jxc_goods where g_sn=? order by id limit 1"),
                       {goods});
    if (r.empty()) return g;
    g.found = true;
    g.code = r.s(0, "g_sn");
    g.name = r.s(0, "g_name");
    g.spec = r.s(0, "gg_name");
    g.unit = r.s(0, "dw_name");
    g.maker = r.s(0, "g_sccs");
    g.colour = r.s(0, "color_name");
    g.stock = r.d(0, "g_kc");
    g.remark = r.s(0, "g_bz");
    g.points = r.d(0, "g_zpjf");
    return g;
}

// Without putInUse only the points change and g_sy stays as it is. Zero points are allowed, and
// such gifts are the ones a walk-in can take. Lines already entered keep the unit points they were
// started with.
Outcome SetGiftPoints(const QString& goods, double points, bool putInUse) {
    if (points < 0) return Outcome::refused(QStringLiteral("积分不能为负数！"), Outcome::Icon::Information);
    return RunAtomically([&] {
        const int n = putInUse ? Exec(QStringLiteral("update jxc_goods set g_zpjf=?, g_sy=1 where g_sn=?"), {points, goods})
                               : Exec(QStringLiteral("update jxc_goods set g_zpjf=? where g_sn=?"), {points, goods});
        if (n == 0) throw Refused(Outcome::changed(QStringLiteral("该商品已经不存在！")));
    });
}

// Open lines for the goods are not removed here; PostRedemption refuses them because g_sy is 0.
void WithdrawGift(const QString& goods) {
    Exec(QStringLiteral("update jxc_goods set g_zpjf=0, g_sy=0 where g_sn=?"), {goods});
}

// -------------------------------------------------------------- catalogue

namespace {

// Answers the first failing check only. Zero is accepted for both count and points.
Outcome articleChecks(const Article& a) {
    auto no = [](const QString& t) { return Outcome::refused(t, Outcome::Icon::Information); };
    if (a.code.trimmed().isEmpty()) return no(QStringLiteral("赠品编号必须填写！"));
    if (a.name.trimmed().isEmpty()) return no(QStringLiteral("赠品名称必须填写！"));
    if (a.count < 0) return no(QStringLiteral("赠品数量不能为负数！"));
    if (a.points < 0) return no(QStringLiteral("兑换积分不能为负数！"));
    return Outcome::done();
}

const QString kArticleTaken = QStringLiteral("赠品编号已经存在，请重新输入！");

}  // namespace

Statement ArticlesStatement(const QString& search) {
    Statement s;
    s.sql = QStringLiteral("select id, zp_sn, zp_name, zp_jm, zp_sl, zp_jf from jxc_zpxx");
    const QString c = stock::ContainsAny({QStringLiteral("zp_sn"), QStringLiteral("zp_name"), QStringLiteral("zp_jm")},
                                         search.trimmed(), s.params);
    if (!c.isEmpty()) s.sql += QStringLiteral(" where ") + c;
    s.sql += QStringLiteral(" order by id desc");
    return s;
}

// With a null, only tells whether the code exists; AddArticle and ModifyArticle use it that way.
bool ReadArticle(const QString& code, Article* a) {
    const Rows r = Sel(QStringLiteral("select zp_sn, zp_name, zp_sl, zp_jf from jxc_zpxx where zp_sn=? order by id limit 1"),
                       {code});
    if (r.empty()) return false;
    if (a) *a = Article{r.s(0, "zp_sn"), r.s(0, "zp_name"), r.d(0, "zp_sl"), r.d(0, "zp_jf")};
    return true;
}

// A receipt, as written by ReceiveArticle, pins the article: ModifyArticle then changes only its
// points and DeleteArticle refuses.
bool HasReceipts(const QString& code) {
    return !Sel(QStringLiteral("select 1 from jxc_zpjh where zp_sn=? limit 1"), {code}).empty();
}

Outcome AddArticle(const Article& a) {
    const Outcome c = articleChecks(a);
    if (!c.ok()) return c;
    // Cleaned before the lookup, so the test for a taken code compares the very text that will be
    // stored.
    const QString code = SanitizeName(a.code.trimmed());
    const QString name = SanitizeName(a.name.trimmed());
    return RunAtomically([&] {
        if (ReadArticle(code, nullptr)) giftRefuse(kArticleTaken);
        Exec(QStringLiteral("insert into jxc_zpxx (zp_sn, zp_name, zp_jm, zp_sl, zp_jf) values (?,?,?,?,?)"),
             {code, name, GetPinyinInitials(name), a.count, a.points});
    });
}

// Finds the article by oldCode, as the code itself may change. Once it has receipts, a new code,
// name or count in the entry is ignored without a message and only the points are stored, so the
// receipts keep matching their article and the count is not overwritten.
Outcome ModifyArticle(const QString& oldCode, const Article& a) {
    const Outcome c = articleChecks(a);
    if (!c.ok()) return c;
    const QString code = SanitizeName(a.code.trimmed());
    const QString name = SanitizeName(a.name.trimmed());
    return RunAtomically([&] {
        if (!ReadArticle(oldCode, nullptr)) throw Refused(Outcome::changed(QStringLiteral("该赠品信息已经不存在！")));
        if (HasReceipts(oldCode)) {
            Exec(QStringLiteral("update jxc_zpxx set zp_jf=? where zp_sn=?"), {a.points, oldCode});
            return;
        }
        // Leaves out the article's own code, so saving it unchanged is not taken for a duplicate.
        if (!Sel(QStringLiteral("select 1 from jxc_zpxx where zp_sn=? and zp_sn<>? limit 1"), {code, oldCode}).empty())
            giftRefuse(kArticleTaken);
        Exec(QStringLiteral("update jxc_zpxx set zp_sn=?, zp_name=?, zp_jm=?, zp_sl=?, zp_jf=? where zp_sn=?"),
             {code, name, GetPinyinInitials(name), a.count, a.points, oldCode});
    });
}

// Raises the count and records the receipt together, so neither exists without the other. A
// quantity of 0 passes and still writes a receipt row, after which HasReceipts answers true.
Outcome ReceiveArticle(const QString& code, double quantity) {
    if (quantity < 0) return Outcome::refused(QStringLiteral("进货数量不能为负数！"), Outcome::Icon::Information);
    return RunAtomically([&] {
        if (Exec(QStringLiteral("update jxc_zpxx set zp_sl=coalesce(zp_sl,0)+? where zp_sn=?"), {quantity, code}) == 0)
            throw Refused(Outcome::changed(QStringLiteral("该赠品信息已经不存在！")));
        Exec(QStringLiteral("insert into jxc_zpjh (zp_sn, zp_jhrq, zp_sl, zp_note, a_name) values (?,?,?,?,?)"),
             {code, posting::Today(), quantity, QStringLiteral("进货"), CurrentOperatorName});
    });
}

// The receipt test runs in the same transaction as the delete. A code that does not exist deletes
// nothing and is not refused.
Outcome DeleteArticle(const QString& code) {
    return RunAtomically([&] {
        if (HasReceipts(code)) giftRefuse(QStringLiteral("该赠品已经发生过业务，不能删除！"));
        Exec(QStringLiteral("delete from jxc_zpxx where zp_sn=?"), {code});
    });
}

// Joins three sources into one list: receipts with a positive quantity, then redemption lines and
// the jxc_zszp rows with a negative one. Ids come from different tables and can coincide, so kind
// sorts first and id only within it. The name subqueries stop at one row, so they cannot multiply
// the movements. The code is bound three times, once for each branch.
Statement MovementsStatement(const QString& code, const QDate& from, const QDate& to) {
    return {QStringLiteral(
                "select * from ("
                "select 1 as kind, j.id, j.zp_note, j.zp_jhrq, j.zp_sn, x.zp_name, j.zp_sl, j.a_name "
                "from jxc_zpjh j left join jxc_zpxx x on x.zp_sn=j.zp_sn "
                "where j.zp_sn=? and j.zp_jhrq>=? and j.zp_jhrq<=? "
                "union all "
                "select 2, l.id, h.dh_note, h.dh_dhrq, l.g_sn, (select zp_name from jxc_zpxx where zp_sn=l.g_sn limit 1), "
                "-l.dh_sl, l.a_name from jxc_dhzp l join jxc_dhd h on h.gl_djh=l.gl_djh where l.g_sn=? "
                "union all "
                "select 3, z.id, d.zp_note, d.zp_zsrq, z.zp_sn, (select zp_name from jxc_zpxx where zp_sn=z.zp_sn limit 1), "
                "-z.zp_sl, z.a_name from jxc_zszp z join jxc_zsd d on d.gl_djh=z.gl_djh where z.zp_sn=?"
                ") order by kind, id desc"),
            {code, giftDateText(from), giftDateText(to) + QStringLiteral(" 23:59:59"), code, code}};
}

}  // namespace gifts
