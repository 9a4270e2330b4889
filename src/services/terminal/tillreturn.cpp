/*
 * Takes goods of a paid sale back at the till and refunds the customer. NewReturnNumber gives a
 * number, StageSaleReturn copies what is left of the sale into jxc_xsthsp as rows tied to their
 * owner (OwnRows), SetReturnQuantity and DeleteReturnLine edit those rows, and SaveReturn turns
 * them into a receipt, an audited header and their postings in one transaction. Until the header
 * exists the rows are only staged and DiscardReturn can drop them. The ReturnSource handed out at
 * staging is a snapshot: SaveReturn reads the sale and works out the refund again.
 */
#include "services/terminal/tillreturn.h"

#include "data/dbo.h"
#include "services/core/moneyrange.h"

#include "platform/os/clock.h"
#include "services/terminal/till.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"
#include "services/documents/docsave.h"
#include "services/posting/members_post.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <algorithm>
#include <cmath>

namespace till {

namespace {

// The lines of a sale with what is left of each to return: the sold
// quantity less what audited returns of that sale (th_fdmc) took back of the
// same goods, batch, unit and price, those taken back from the first such
// lines first. Binds the sale's number twice.
const QString kTillReturnLeftLines = QStringLiteral(
    "with s as (select l.*, coalesce(sum(l.ls_sl) over (partition by l.g_sn, coalesce(l.t_ph,''), "
    "coalesce(l.t_yxq,''), coalesce(l.dw_name,''), coalesce(l.ls_dj,0) order by l.id "
    "rows between unbounded preceding and 1 preceding),0) as prev from jxc_lsxssp l where l.gl_djh=?), "
    "b as (select r.g_sn, coalesce(r.t_ph,'') as ph, coalesce(r.t_yxq,'') as yxq, coalesce(r.dw_name,'') as dw, "
    "coalesce(r.th_dj,0) as dj, sum(r.th_sl) as q from jxc_xsthsp r join jxc_xsthd h on h.gl_djh=r.gl_djh "
    "where h.th_fdmc=? and coalesce(h.th_status,0)=1 group by 1,2,3,4,5) "
    "select s.*, s.ls_sl-min(s.ls_sl, max(0, coalesce(b.q,0)-s.prev)) as lft from s left join b on b.g_sn=s.g_sn "
    "and b.ph=coalesce(s.t_ph,'') and b.yxq=coalesce(s.t_yxq,'') and b.dw=coalesce(s.dw_name,'') "
    "and b.dj=coalesce(s.ls_dj,0)");

// The refunds of earlier audited returns of a sale, as a positive amount.
double tillReturnRefundedBefore(const QString& saleNo) {
    // SaveReturn writes the refund negated into pos_sfje, so the sum is turned round here: earlier
    // returns of -20 and -10 give 30. A sale without returns gives 0.
    return -svc::scalar(QStringLiteral("select coalesce(sum(d.pos_sfje),0) from jxc_posxsd d "
                                       "join jxc_xsthd h on h.gl_djh=d.gl_djh "
                                       "where h.th_fdmc=? and coalesce(h.th_status,0)=1"),
                        {saleNo})
                .toDouble();
}

// The payment row of a paid till sale; refused for a held ticket, a return
// and a number no sale has.
Outcome tillReturnReadSource(const QString& saleNo, ReturnSource* s) {
    // Returns sit in the same table with their refund negated in pos_yfje, hence the >=0 test. The
    // left join keeps a sale without a member, whose hy_bh and hy_sn then come back as ''.
    const db::ResultSet rs = svc::select(
        QStringLiteral("select d.gl_djh, d.pos_xsrq, coalesce(h.hy_bh,'') as hy_bh, coalesce(d.hy_sn,'') as hy_sn, "
                       "d.u_sn, d.ck_sn, d.kh_sn, coalesce(d.pos_sfje,0) as pos_sfje, coalesce(d.pos_zftype,'') as zftype "
                       "from jxc_posxsd d left join jxc_hyxx h on h.hy_sn=d.hy_sn "
                       "where d.gl_djh=? and coalesce(d.pos_note,'')<>'gd' and coalesce(d.pos_yfje,0)>=0 "
                       "order by d.id limit 1"),
        {saleNo});
    if (saleNo.isEmpty() || rs.rows.isEmpty())
        return Outcome::refused(QStringLiteral("该销售单不存在！"), Outcome::Icon::Information);
    const auto f = [&](const char* name) { return svc::field(rs, 0, QLatin1String(name)); };
    // A sale taken back in the back office keeps its payment, but has
    // nothing to return until it is audited again.
    if (svc::scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? and coalesce(ls_status,0)=1 limit 1"), {saleNo})
            .isEmpty())
        return Outcome::refused(QStringLiteral("该销售单已取消审核，不能退货！"), Outcome::Icon::Information);
    if (f("zftype") == QLatin1String("1"))
        return Outcome::refused(QStringLiteral("该销售单使用了消费赠送金额，不能退货！"), Outcome::Icon::Information);
    // The source is written only from here on, after the last refusal, so a refused sale leaves it
    // as the caller passed it.
    s->saleNo = f("gl_djh");
    s->date = f("pos_xsrq");
    s->memberNo = f("hy_bh");
    s->member = f("hy_sn");
    s->guide = f("u_sn");
    s->warehouse = f("ck_sn");
    s->customer = f("kh_sn");
    s->paid = rs.rows.at(0).value(rs.fieldIndex(QStringLiteral("pos_sfje"))).toDouble();
    s->refundedBefore = tillReturnRefundedBefore(saleNo);
    return Outcome::done();
}

// The values for "gl_djh=? and " followed by OwnRows(): the number comes first, then the owner's.
// A statement with further placeholders must put theirs before or after this group, in the order
// of its text.
QVariantList tillReturnOwn(const QString& returnNo) { return QVariantList{returnNo} + OwnParams(); }

// Sums the amounts of all staged lines of the return, the "00000000" line included, so the sale's
// rounding-off or discount is already in the refund before it is rounded and capped.
double tillReturnStagedTotal(const QString& returnNo) {
    return svc::scalar(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where gl_djh=? and ") + OwnRows(),
                       tillReturnOwn(returnNo))
        .toDouble();
}

// Holds all refunds of a sale together to what was paid for it. With 100 paid and 30 refunded
// before, the cap is 70: a refund of 80 becomes 70, one of 50 stays. Where earlier refunds exceed
// the payment the cap is 0, not negative. Rounding to 6 decimals takes the binary residue off the
// difference.
double tillReturnCapped(double refund, const ReturnSource& s) {
    const double cap = std::max(0.0, RoundToDecimals(s.paid - s.refundedBefore, 6));
    return std::min(refund, cap);
}

}  // namespace

// The number is sought among the headers, which staged lines do not have yet. An abandoned return
// may therefore have left lines under the same number, and they are cleared before it is handed
// out.
QString NewReturnNumber() {
    const QString no = NextDocNo(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    DiscardReturn(no);
    return no;
}

// Stages one line per sale line with something left. Two like lines of 3 and 2 pieces with 4
// already taken back: the first has 3 - min(3, 4) = 0 left and is skipped, the second has 2 -
// min(2, 4 - 3) = 1 left. Amounts follow the share: 3 sold for 12.00 with 2 left are staged at 12
// * 2 / 3 = 8.00. A refusal returns an empty source.
StagedReturn StageSaleReturn(const QString& saleNo, const QString& returnNo) {
    StagedReturn r;
    r.returnNo = returnNo;
    try {
        db::Transaction tx(svc::mainConn());
        r.outcome = tillReturnReadSource(saleNo, &r.source);
        if (!r.outcome.ok()) {
            r.source = {};
            return r;
        }
        // The lines are staged under the settled number, which need not be the one passed in.
        // Callers must go on with the returnNo of the result.
        r.returnNo = SettleDocNo(QStringLiteral("XT"), returnNo, os::Clock::todayText());
        // Staging replaces what this owner had under the number; without this, reading the same
        // sale twice would double its lines.
        svc::exec(QStringLiteral("delete from jxc_xsthsp where gl_djh=? and ") + OwnRows(), tillReturnOwn(r.returnNo));
        // Each line with something left to return, at what is left: the
        // amounts in proportion to the sold quantity (the whole line keeps
        // its own amounts), the cost at the line's cost price. The sale's
        // "00000000" line (its rounding-off or discount) comes along whole
        // until a return of the sale took it back, so a full return gives
        // back what the sale took, no more.
        const int staged = svc::exec(
            QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_zje, th_dzl, th_zhje, a_name, a_inst, "
                           "th_je, th_tax, th_taxdj, th_taxje, th_lsj, th_cbj, th_zcb, th_zsl, t_yxq, t_ph, t_scrq, "
                           "dw_name, g_sptm, g_zhxs) "
                           "select ?, g_sn, ls_dj, lft, case when lft=ls_sl then ls_zje else ls_zje*lft/ls_sl end, "
                           "ls_dzl, lft, ?, ?, case when lft=ls_sl then ls_je else ls_je*lft/ls_sl end, ls_tax, "
                           "ls_taxdj, case when lft=ls_sl then ls_taxje else ls_taxje*lft/ls_sl end, ls_lsj, ls_cbj, "
                           "case when lft=ls_sl then ls_zcb else coalesce(ls_cbj,0)*lft end, "
                           "lft*(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end), "
                           "t_yxq, t_ph, t_scrq, dw_name, g_sptm, g_zhxs from (") +
                kTillReturnLeftLines +
                QStringLiteral(") where (lft>0.0000005 and ls_sl>0) or (g_sn='00000000' and not exists ("
                               "select 1 from jxc_xsthsp r join jxc_xsthd h on h.gl_djh=r.gl_djh where h.th_fdmc=? "
                               "and coalesce(h.th_status,0)=1 and r.g_sn='00000000')) order by id"),
            {r.returnNo, CurrentOperatorName, ProgramKey(), r.source.saleNo, r.source.saleNo, r.source.saleNo});
        // The "00000000" line can be staged by itself when all goods are already back, so the rows
        // inserted do not prove that there is something to return. Only the goods lines are
        // counted.
        const int goodsStaged =
            staged == 0 ? 0
                        : svc::scalar(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and ") + OwnRows() +
                                          QStringLiteral(" and g_sn<>'00000000'"),
                                      tillReturnOwn(r.returnNo))
                              .toInt();
        if (goodsStaged == 0) {
            r.outcome = Outcome::refused(QStringLiteral("该销售单的商品已全部退货，不能再退货！"), Outcome::Icon::Information);
            r.source = {};
            return r;  // rolled back: what was staged before stays
        }
        // The deletion of the old lines and the new ones take effect together here; both refusals
        // above leave before it.
        tx.commit();
    } catch (const db::Error& e) {
        r.outcome = TillFailure(e);
        r.source = {};
    }
    return r;
}

// Changes the quantity of one staged line and reworks its amounts. The line must belong to this
// return and this owner; otherwise it counts as gone.
Outcome SetReturnQuantity(const QString& returnNo, qint64 lineId, double qty) {
    // Written as a negation so that NaN is refused along with zero and negative numbers.
    if (!(qty > 0)) return Outcome::refused(QStringLiteral("数量必须大于0！"), Outcome::Icon::Information);
    try {
        db::Transaction tx(svc::mainConn());
        const QVariantList own = QVariantList{lineId, returnNo} + OwnParams();
        // th_zhje was set to the quantity left when the line was staged, and the update below does
        // not touch it. A quantity lowered from 5 to 2 can therefore be raised to 5 again, but not
        // above.
        const QString cap =
            svc::scalar(QStringLiteral("select th_zhje from jxc_xsthsp where id=? and gl_djh=? and ") + OwnRows(), own);
        if (cap.isEmpty()) return Outcome::changed(QStringLiteral("该退货商品已不存在！"));
        // The margin is half a unit of the sixth decimal, there for binary residue: with 2 left,
        // 2.0000001 passes and 2.000001 is refused.
        if (qty > cap.toDouble() + 0.0000005)
            return Outcome::refused(QStringLiteral("退货数量不能大于销售数量！"), Outcome::Icon::Information);
        // The amounts are worked out anew from price, th_dzl and quantity, not scaled from the
        // staged ones: price 10, th_dzl 0.9 and quantity 2 give 18. A missing th_dzl counts as 1,
        // and so does a g_zhxs of 0 or null. The five copies of qty feed the five placeholders of
        // the set list, ahead of the three conditions bound by own.
        svc::exec(QStringLiteral("update jxc_xsthsp set th_sl=?, th_zje=coalesce(th_dj,0)*coalesce(th_dzl,1)*?, "
                                 "th_je=coalesce(th_dj,0)*coalesce(th_dzl,1)*?, "
                                 "th_zsl=?*(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end), "
                                 "th_zcb=coalesce(th_cbj,0)*? where id=? and gl_djh=? and ") +
                      OwnRows(),
                  QVariantList{qty, qty, qty, qty, qty} + own);
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// The number of deleted rows is not looked at: a line that is already gone, or belongs to another
// owner, also ends as done.
Outcome DeleteReturnLine(const QString& returnNo, qint64 lineId) {
    try {
        svc::exec(QStringLiteral("delete from jxc_xsthsp where id=? and gl_djh=? and ") + OwnRows(),
                  QVariantList{lineId, returnNo} + OwnParams());
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Succeeds without deleting anything when no lines are staged or the return has its header, so
// calling it again does no harm. The number is bound twice, the second time for the header test.
Outcome DiscardReturn(const QString& returnNo) {
    try {
        // Only lines still staged: a posted return's lines carry its header.
        svc::exec(QStringLiteral("delete from jxc_xsthsp where gl_djh=? and ") + OwnRows() +
                      QStringLiteral(" and not exists (select 1 from jxc_xsthd where gl_djh=?)"),
                  tillReturnOwn(returnNo) << returnNo);
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Counts with the same conditions as DiscardReturn, so it tells how many lines that call would
// delete. Once the return is saved the count is 0, although its lines remain in the table.
int ReturnLineCount(const QString& returnNo) {
    return svc::scalar(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and ") + OwnRows() +
                           QStringLiteral(" and not exists (select 1 from jxc_xsthd where gl_djh=?)"),
                       tillReturnOwn(returnNo) << returnNo)
        .toInt();
}

double RoundRefundUp(double lineTotal, const QString& decimals) {
    const QString t = svc::shortNumber(lineTotal, 6);
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString d = decimals.trimmed();
    if (d == QLatin1String("0")) {
        if (dot < 0) return t.toDouble();
        const double whole = std::trunc(lineTotal);
        return lineTotal > whole ? whole + 1 : whole;
    }
    bool ok = false;
    int n = d.toInt(&ok);
    // An empty, unreadable or negative setting counts as two decimals.
    if (!ok || n < 0) n = 2;
    if (dot < 0) return t.toDouble();
    // Cuts the text after n decimals. When it has fewer, left() returns it whole, cut equals the
    // amount and the next line returns it unchanged.
    const double cut = t.left(dot + 1 + n).toDouble();
    if (cut >= t.toDouble() || lineTotal < 0) return cut;
    // The sum of the cut amount and one unit of the last place can carry binary residue, so it
    // goes through the text once more at n decimals.
    return svc::shortNumber(cut + std::pow(10.0, -n), n).toDouble();
}

// The refund for display, by the same steps as in SaveReturn but with the snapshot passed in. If
// another till has refunded part of the sale since, SaveReturn arrives at a lower cap and a
// smaller refund.
double ReturnRefund(const QString& returnNo, const ReturnSource& source) {
    return tillReturnCapped(RoundRefundUp(tillReturnStagedTotal(returnNo), cs_posfkws), source);
}

// Checks how the refund is paid out and reports the first rule broken. SaveReturn calls it again
// with the refund it has worked out itself, so passing here with an older amount does not settle
// the matter.
Outcome CheckRefundTenders(const RefundTenders& t, double refund, bool hasMember) {
    {
        const Outcome range = money::CheckAmounts({refund, t.cash, t.stored, t.bank, t.medical, t.wechat, t.alipay});
        if (!range.ok()) return range;
    }
    for (double v : {t.cash, t.stored, t.bank, t.medical, t.wechat, t.alipay})
        if (v < 0) return Outcome::refused(QStringLiteral("付款金额不能为负数，不能保存！"), Outcome::Icon::Information);
    if (t.stored != 0 && !hasMember)
        return Outcome::refused(QStringLiteral("该销售单没有会员，不能退到储值卡！"), Outcome::Icon::Information);
    // Only the stored-value amount is held to the refund by itself. An excess in the total of the
    // tenders is allowed and becomes change in SaveReturn.
    if (t.stored > refund + 0.0000005)
        return Outcome::refused(QStringLiteral("储值卡金额不能大于退货金额！"), Outcome::Icon::Information);
    // Compared at two decimals: with a refund of 12.35, tenders of 12.34 are 0.01 short and
    // refused, while a shortfall of 0.004 rounds to 0 and passes.
    if (RoundToDecimals(t.total() - refund, 2) < 0)
        return Outcome::refused(QStringLiteral("付款金额不足，不能保存！"), Outcome::Icon::Information);
    return Outcome::done();
}

// Finds out after a failed commit whether the return reached the file, by reopening the database
// and looking for its audited header. The outcome is uncertain in each case and only the text
// differs; r is marked as saved only when the header is found.
Outcome tillReturnLookAgain(const QString& failure, const QString& no, double refund, SavedReturn* r) {
    QString text = failure + QStringLiteral("\r\n\r\n无法确定退货单 ") + no + QStringLiteral(" 是否已经保存，");
    try {
        ReopenMainDb();
        if (!svc::scalar(QStringLiteral("select 1 from jxc_xsthd where gl_djh=? and th_status=1 limit 1"), {no})
                 .isEmpty()) {
            r->returnNo = no;
            r->refund = refund;
            r->saved = true;
            return Outcome::uncertain(text + QStringLiteral("重新读取后，该退货单已经保存。"));
        }
        // No header means that nothing of the return was kept, since its receipt, header and
        // postings share one transaction. The user can make the return again without refunding
        // twice.
        return Outcome::uncertain(text + QStringLiteral("重新读取后，该退货单没有保存，请重新退货！"));
    } catch (const std::exception&) {
        // Without a readable database the question stays open: r remains unsaved, although the
        // return may be on disk, and the text tells the user to look for it after a restart.
        return Outcome::uncertain(text + QStringLiteral("数据库暂时不能重新读取，请检查磁盘后重新启动收银台，"
                                                        "再查看该退货单是否已经保存！"));
    }
}

// Checks come first, then receipt, header, member and audit, all in one transaction. A return
// before the commit, or an error thrown on the way, leaves the staged lines as they were and
// r.saved false, so the user can correct the entry and save again.
SavedReturn SaveReturn(const QString& returnNo, const ReturnSource& given, const RefundTenders& t) {
    SavedReturn r;
    r.returnNo = returnNo;
    try {
        db::Transaction tx(svc::mainConn());
        // The sale read again inside the transaction: another till may have
        // returned some of it since the lines were staged.
        ReturnSource s;
        // Of given only the sale number is used. Payment, earlier refunds, member and warehouse
        // come from this reading, which also refuses a sale whose audit was cancelled in the
        // meantime.
        r.outcome = tillReturnReadSource(given.saleNo, &s);
        if (!r.outcome.ok()) return r;
        const QString today = os::Clock::todayText();
        const QString no = SettleDocNo(QStringLiteral("XT"), returnNo, today);
        const QVariantList own = tillReturnOwn(no);
        // mine and own belong together: a statement containing mine must bind own at that place,
        // as the quantity check does ahead of its two sale numbers.
        const QString mine = QStringLiteral("gl_djh=? and ") + OwnRows();
        if (svc::scalar(QStringLiteral("select count(*) from jxc_xsthsp where ") + mine, own).toInt() == 0) {
            r.outcome = Outcome::refused(QStringLiteral("没有退货商品，不能保存！"), Outcome::Icon::Information);
            return r;
        }
        // Per goods, batch, unit and price: staged no more than is left.
        const QString over = svc::scalar(
            QStringLiteral("select coalesce(g.g_name, r.g_sn) from (select g_sn, coalesce(t_ph,'') as ph, "
                           "coalesce(t_yxq,'') as yxq, coalesce(dw_name,'') as dw, coalesce(th_dj,0) as dj, "
                           "sum(th_sl) as q from jxc_xsthsp where ") +
                mine +
                QStringLiteral(" group by 1,2,3,4,5) r left join (select g_sn, coalesce(t_ph,'') as ph, "
                               "coalesce(t_yxq,'') as yxq, coalesce(dw_name,'') as dw, coalesce(ls_dj,0) as dj, "
                               "sum(lft) as q from (") +
                kTillReturnLeftLines +
                QStringLiteral(") group by 1,2,3,4,5) k on k.g_sn=r.g_sn and k.ph=r.ph and k.yxq=r.yxq and k.dw=r.dw "
                               "and k.dj=r.dj left join jxc_goods g on g.g_sn=r.g_sn "
                               "where r.q>coalesce(k.q,0)+0.0000005 limit 1"),
            own + QVariantList{s.saleNo, s.saleNo});
        // The name of the first goods over the limit, or its code when it has no goods record.
        // Staged and remaining quantities are summed per group, because several like lines draw on
        // the same remainder: 5 staged in lines of 3 and 2 are refused once another till has taken
        // back 1. A group with no counterpart in the sale has 0 left. Lines match because staging
        // copied price, batch and unit from the sale.
        if (!over.isEmpty()) {
            r.outcome = Outcome::refused(QStringLiteral("“") + over +
                                         QStringLiteral("”的退货数量超过该销售单可退的数量，请重新读取销售单！"));
            return r;
        }
        // Worked out from the staged rows and the sale just read, never taken from the caller, so
        // the tenders are checked against what may still be refunded now.
        const double refund = tillReturnCapped(RoundRefundUp(tillReturnStagedTotal(no), cs_posfkws), s);
        r.outcome = CheckRefundTenders(t, refund, s.hasMember());
        if (!r.outcome.ok()) return r;
        // What the tenders exceed the refund by: 100 in cash against 99.50 gives 0.50. The check
        // above has ruled out a negative value.
        const double change = RoundToDecimals(t.total() - refund, 2);

        // The negative copies of the lines in the till's receipt lines.
        svc::exec(QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, "
                                 "a_name, t_yxq, t_ph, t_scrq, pos_cbj, pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, "
                                 "g_zhxs, t_zp) "
                                 "select gl_djh, g_sn, th_dj, -th_sl, -th_zje, th_dzl, -th_zje, a_name, t_yxq, t_ph, "
                                 "t_scrq, th_cbj, -th_zcb, th_lsj, -th_zsl, dw_name, g_sptm, g_zhxs, '' "
                                 "from jxc_xsthsp where ") +
                      mine + QStringLiteral(" order by id"),
                  own);
        // What the lines' discounts took off the plain price, negated like the other amounts of a
        // return: price 10, quantity 2 and amount 18 give -2.
        const double discount = -svc::scalar(QStringLiteral("select coalesce(sum(coalesce(th_dj,0)*coalesce(th_sl,0)"
                                                            "-coalesce(th_zje,0)),0) from jxc_xsthsp where ") +
                                                 mine,
                                             own)
                                     .toDouble();
        // Refund and tenders are stored negated, the change positive, so the row adds up: cash
        // -100 and change 0.50 make -99.50. tillReturnReadSource and tillReturnRefundedBefore
        // depend on these signs. The note is cut to 32 characters.
        svc::exec(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, kh_sn, ck_sn, u_sn, pos_xsrq, pos_yfje, "
                                 "pos_sfje, pos_mlje, pos_yhje, pos_yhzkje, a_name, pos_note, pos_zffs, pos_xj, pos_czk, "
                                 "pos_yhk, pos_djq, pos_wxje, pos_zfbje, pos_zlje, pos_zjf, pos_bcjf, pos_jfye) "
                                 "values (?,?,?,?,?,?,?,?,0,0,?,?,?,1,?,?,?,?,?,?,?,0,0,0)"),
                  {no, s.member, s.customer, s.warehouse, s.guide, os::Clock::nowText(), -refund, -refund, discount,
                   CurrentOperatorName, t.note.trimmed().left(32), -t.cash, -t.stored, -t.bank, -t.medical, -t.wechat,
                   -t.alipay, change});
        // The header, audited below (which sets th_status).
        svc::exec(QStringLiteral("insert into jxc_xsthd (gl_djh, hy_sn, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, "
                                 "th_fpje, th_note, a_name, th_status, th_checker, th_chkrq, th_fpno, th_jsfs, th_hkje, "
                                 "th_kmmc, th_qk, th_fdmc) values (?,?,?,?,?,?,?,?,?,'',?,0,?,?,'',1,0,'现金',1,?)"),
                  {no, s.member, s.customer, s.warehouse, s.guide, today, -refund, -refund, -refund,
                   CurrentOperatorName, CurrentOperatorName, today, s.saleNo});
        // Must be read straight after the header's insert: the member postings and the audit may
        // insert rows of their own, and the id would then be that of another row.
        const qint64 headerId = svc::mainConn()->lastInsertId().toLongLong();
        // Skipping this without a member loses no money, since CheckRefundTenders has refused a
        // stored-value amount for such a sale. KeepBalanceAfter comes last so that the refund is
        // already on the member's row when it runs.
        if (s.hasMember()) {
            posting_steps::PostMemberSale(no, s.member, QStringLiteral("XT"));
            if (t.stored != 0)
                svc::exec(QStringLiteral("update jxc_hyxx set ") + posting::KeptBalance("hy_zhje", "+?") +
                              QStringLiteral(" where hy_sn=?"),
                          {t.stored, s.member});
            KeepBalanceAfter(no, s.member);
        }
        // The audit books the refund by tender and marks the ledger rows as the till's ("99").
        const Outcome audit = AuditCustomerReturn(headerId);
        // An audit that failed is reported the way a thrown database error is; any other refusal
        // keeps its own text for the user.
        if (!audit.ok()) {
            r.outcome = audit.kind() == Outcome::Kind::Failed ? TillFailure(db::Error(audit.text())) : audit;
            return r;  // the transaction goes back whole
        }
        WriteLog(QStringLiteral("POS顾客退货：") + no + QStringLiteral("，原销售单 ") + s.saleNo);
        try {
            tx.commit();
        } catch (const db::Error& e) {
            // Other kinds of error go on to the outer handler and are reported as an ordinary
            // failure, with the return not saved.
            if (e.kind() != db::Error::IoError) throw;
            // The disk failed as the return was committed: whether it was
            // saved is read again from the file.
            r.outcome = tillReturnLookAgain(e.message(), no, refund, &r);
            return r;
        }
        // Set only after the commit, so a caller that sees saved true can rely on the number and
        // refund beside it.
        r.returnNo = no;
        r.refund = refund;
        r.saved = true;
        r.outcome = Outcome::done();
    } catch (const db::Error& e) {
        r.outcome = TillFailure(e);
    }
    return r;
}

// The staged lines for the grid, to be run with ReturnGridParams. The owner condition takes the
// alias r because of the join with the goods. Goods without a record still show, with empty names.
// There is no header test here, unlike in ReturnLineCount.
QString ReturnGridSql() {
    return QStringLiteral(
        "select r.id, r.g_sn, g.g_name, r.dw_name, g.gg_name, g.g_jm, g.color_name, r.th_dj, r.th_dzl, r.th_zhje, "
        "r.th_sl, r.th_zje, r.t_ph, r.t_scrq, r.t_yxq from jxc_xsthsp r left join jxc_goods g on g.g_sn=r.g_sn "
        "where r.gl_djh=? and ") +
           OwnRows(QStringLiteral("r")) + QStringLiteral(" order by r.id");
}
QVariantList ReturnGridParams(const QString& returnNo) { return tillReturnOwn(returnNo); }

// Lists till sales to choose from, without held tickets and returns, by the same two conditions as
// tillReturnReadSource. The search key matches anywhere in the sale number or in the member's
// name, number or code; an empty key switches the search off. limitWarehouses adds one placeholder
// at the end, so SaleListParams must be given the same flag.
QString SaleListSql(bool limitWarehouses) {
    return QStringLiteral(
               "select d.id, d.pos_xsrq, d.gl_djh, d.pos_sfje, d.pos_xj, d.pos_czk, d.pos_yhk, d.pos_wxje, d.pos_zfbje, "
               "coalesce(h.hy_bh,'') as hy_bh, coalesce(h.hy_name,'') as hy_name, u.u_name, c.ck_name "
               "from jxc_posxsd d left join jxc_user u on u.u_sn=d.u_sn left join jxc_ckxx c on c.ck_sn=d.ck_sn "
               "left join jxc_hyxx h on h.hy_sn=d.hy_sn "
               "where coalesce(d.pos_note,'')<>'gd' and coalesce(d.pos_yfje,0)>=0 and d.pos_xsrq>=? and d.pos_xsrq<=? "
               "and (?='' or instr(d.gl_djh,?)>0 or instr(coalesce(h.hy_name,''),?)>0 "
               "or instr(coalesce(h.hy_bh,''),?)>0 or instr(coalesce(d.hy_sn,''),?)>0)") +
           (limitWarehouses ? QStringLiteral(" and instr(coalesce(c.ck_asn,''),?)>0") : QString()) +
           QStringLiteral(" order by d.gl_djh desc");
}

QVariantList SaleListParams(const QString& from, const QString& to, const QString& key, bool limitWarehouses) {
    QString k = key.trimmed();
    // An empty key has to arrive as empty text: as a database NULL it would make each of the five
    // comparisons NULL and the list would come back empty.
    if (k.isNull()) k = QStringLiteral("");
    // The end day is extended to its last second because pos_xsrq carries a time. The key follows
    // five times, once for the empty test and once for each of the four searched columns.
    QVariantList p{from, to + QStringLiteral(" 23:59:59"), k, k, k, k, k};
    if (limitWarehouses) p << CurrentOperatorCode;
    return p;
}

// Shows a sale from the till's receipt lines (jxc_posxssp), whereas staging reads jxc_lsxssp. The
// name is built with coalesce because joining a null with || would make the whole name null.
QString SaleLinesSql() {
    return QStringLiteral(
        "select s.gl_djh, s.g_sn, coalesce(g.g_name,'') || coalesce(s.t_zp,'') as g_name, s.pos_dj, s.pos_sl, "
        "s.pos_zje, s.dw_name, g.gg_name from jxc_posxssp s left join jxc_goods g on g.g_sn=s.g_sn "
        "where s.gl_djh=? order by s.id");
}
QVariantList SaleLinesParams(const QString& saleNo) { return {saleNo}; }

}  // namespace till
