/*
 * Moves a ticket between the open lines in jxc_lsxssp and the receipt tables, where a header
 * marked 'gd' keeps it apart from sales. The ticket keeps its number both ways. Open lines are
 * picked by number and owner, with OwnParams bound after the number wherever OwnRows stands in the
 * SQL, while held lines are found by number alone, which lets another operator resume them.
 * Besides this it supplies the queries for the held list and reads the member shown at the till.
 */
#include "services/terminal/heldtickets.h"

#include "platform/os/clock.h"
#include "services/terminal/till.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"

namespace till {

// Lines, header and the emptying of the open ticket share one transaction, so the ticket is not
// left in both places or in neither. The total is stored as the caller gives it and is not
// compared with the lines.
Outcome HoldTicket(const QString& ticket, const HoldHeader& h) {
    try {
        db::Transaction tx(svc::mainConn());
        // One parameter list serves both the copy and the delete below, so exactly the copied rows
        // are removed.
        const QVariantList owner = QVariantList{ticket} + OwnParams();
        // Copied in id order, because the new ids then keep the order of the lines, which resuming
        // and the line list sort by. Columns without a counterpart in jxc_posxssp, such as ls_dhdj
        // or ls_cbj2, are lost here and worked out again by ResumeHeldTicket.
        const int copied = svc::exec(
            QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, "
                           "t_yxq, t_ph, t_scrq, pos_cbj, pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp, "
                           "g_tmbz, t_cfsm, pos_xm, pos_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi) "
                           "select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, t_yxq, t_ph, t_scrq, "
                           "ls_cbj, ls_zcb, ls_lsj, ls_zsl, dw_name, g_sptm, g_zhxs, t_zp, g_tmbz, t_cfsm, ls_xm, "
                           "ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi from jxc_lsxssp "
                           "where gl_djh=? and ") + OwnRows() + QStringLiteral(" order by id"),
            owner);
        if (copied == 0) return Outcome::refused(QStringLiteral("当前单据没有商品，不能挂单！"), Outcome::Icon::Information);
        // The date is stored without a time, and PurgeOldHeldTickets relies on this when it
        // compares it with today. The received amount pos_sfje is 0, and the 'gd' mark is what
        // keeps the row out of the handover totals.
        svc::exec(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_note, a_name, "
                                 "u_sn, ck_sn) values (?,?,?,?,0,'gd',?,?,?)"),
                  {ticket, h.member, os::Clock::todayText(), h.total, CurrentOperatorName, h.guide, h.warehouse});
        svc::exec(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and ") + OwnRows(), owner);
        WriteLog(QStringLiteral("POS挂单：") + ticket);
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// The order matters: check that the current ticket is empty, read the member, claim the header,
// then move the lines. The early returns leave before the commit.
Resumed ResumeHeldTicket(const QString& heldNo, const QString& currentTicket) {
    Resumed r;
    try {
        db::Transaction tx(svc::mainConn());
        if (!svc::scalar(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and ") + OwnRows() +
                             QStringLiteral(" limit 1"),
                         QVariantList{currentTicket} + OwnParams())
                 .isEmpty()) {
            r.outcome = Outcome::refused(QStringLiteral("系统处于销售状态，不能解挂！"), Outcome::Icon::Information);
            return r;
        }
        // The member's code stands only in the header, so it must be read before the claim deletes
        // that row.
        r.member = svc::scalar(
            QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=? and pos_note='gd' order by id limit 1"), {heldNo});
        // The claim: only the till that removes the held header takes the ticket.
        if (svc::exec(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note='gd'"), {heldNo}) == 0) {
            r.outcome = Outcome::changed(QStringLiteral("该挂单已被其他收银台解挂或删除！"));
            return r;
        }
        // Operator and program key are set to the current ones, so OwnRows finds the lines even
        // when someone else held them. The discounted price is rebuilt as price times factor, 20 *
        // 0.9 = 18, and ls_cbj2 as cost divided by g_zhxs, 60 / 12 = 5, where a g_zhxs of 0 or
        // null divides by 1. The tax columns start at 0.
        svc::exec(QStringLiteral(
                      "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_taxdj, ls_sl, ls_cksl, ls_zje, ls_zhje, ls_je, "
                      "ls_dzl, ls_dhdj, a_name, a_inst, t_yxq, t_ph, t_scrq, ls_cbj, ls_cbj2, ls_zcb, ls_lsj, ls_zsl, dw_name, "
                      "g_sptm, g_zhxs, t_zp, g_tmbz, ls_tax, ls_taxje, t_cfsm, ls_xm, ls_cardno, t_cfhm, t_addr, "
                      "t_mobile, t_yaoshi) "
                      "select gl_djh, g_sn, pos_dj, pos_dj, pos_sl, pos_sl, pos_zje, pos_zje, pos_zje, pos_dzl, "
                      "coalesce(pos_dj,0)*coalesce(pos_dzl,0), ?, ?, t_yxq, t_ph, t_scrq, pos_cbj, "
                      "coalesce(pos_cbj,0)/coalesce(nullif(g_zhxs,0),1), pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, "
                      "g_zhxs, t_zp, g_tmbz, 0, 0, t_cfsm, pos_xm, pos_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi "
                      "from jxc_posxssp where gl_djh=? order by id"),
                  {CurrentOperatorName, ProgramKey(), heldNo});
        // The number stays in use, so held lines left behind would be doubled if the same ticket
        // were held again.
        svc::exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {heldNo});
        // Not every line need carry the registration, so it is taken from the first one with a
        // name. The order of the columns must match the order of the fields in Registration.
        const db::ResultSet reg = svc::select(
            QStringLiteral("select ls_xm, ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi from jxc_lsxssp where gl_djh=? "
                           "and ") + OwnRows() + QStringLiteral(" and coalesce(ls_xm,'')<>'' order by id limit 1"),
            QVariantList{heldNo} + OwnParams());
        if (!reg.rows.isEmpty()) {
            const QVariantList& v = reg.rows.at(0);
            r.reg = {v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
                     v.value(3).toString(), v.value(4).toString(), v.value(5).toString()};
        }
        WriteLog(QStringLiteral("POS解挂：") + heldNo);
        tx.commit();
        // Done only after the commit, so a failed resume is not noted as the open ticket.
        NoteOpenTicket(CurrentOperatorName, heldNo);
        r.outcome = Outcome::done();
    } catch (const db::Error& e) {
        r.outcome = TillFailure(e);
        // The member may have been read before the error and must not be shown for a ticket that
        // was not resumed.
        r.member.clear();
    }
    return r;
}

Outcome DeleteHeldTicket(const QString& heldNo) {
    try {
        db::Transaction tx(svc::mainConn());
        svc::exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {heldNo});
        svc::exec(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note='gd'"), {heldNo});
        WriteLog(QStringLiteral("POS删除挂单：") + heldNo);
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// The lines go first, because the subquery finds them through their headers; the other way round
// they would stay behind. A ticket held yesterday goes, one held today stays, and one without a
// date counts as old. The result counts headers, not lines. Unlike the functions above, it lets a
// db::Error reach the caller.
int PurgeOldHeldTickets(const QString& today) {
    if (cs_poshooktoday == QLatin1String("0") || cs_poshooktoday == QLatin1String("False")) return 0;
    db::Transaction tx(svc::mainConn());
    const QString old = QStringLiteral("select gl_djh from jxc_posxsd where pos_note='gd' and coalesce(pos_xsrq,'')<?");
    svc::exec(QStringLiteral("delete from jxc_posxssp where gl_djh in (") + old + QStringLiteral(")"), {today});
    const int n = svc::exec(QStringLiteral("delete from jxc_posxsd where pos_note='gd' and coalesce(pos_xsrq,'')<?"), {today});
    tx.commit();
    return n;
}

// The last condition, ?='', switches the search off for an empty key. Tickets without a known
// member then appear as well; with a key they drop out, since their name and number are empty
// text.
QString HeldListSql() {
    return QStringLiteral(
        "select d.id, d.gl_djh, d.pos_xsrq, coalesce(h.hy_bh,'') as hybh, coalesce(h.hy_name,'') as hyname, d.pos_yfje, "
        "d.pos_sfje, d.a_name, d.hy_sn from jxc_posxsd d left join jxc_hyxx h on h.hy_sn=d.hy_sn "
        "where d.pos_note='gd' and d.pos_xsrq>=? and d.pos_xsrq<=? and "
        "(instr(coalesce(h.hy_name,''),?)>0 or instr(coalesce(h.hy_bh,''),?)>0 or ?='') order by d.id");
}

// The key is bound three times: for name, number and the test for empty. A null there would make
// all three conditions null in SQL, and the list would come back empty instead of complete.
QVariantList HeldListParams(const QString& from, const QString& to, const QString& key) {
    QString k = key.trimmed();
    if (k.isNull()) k = QStringLiteral("");  // bound as an empty text, not as null
    return {from, to + QStringLiteral(" 23:59:59"), k, k, k};
}

// Each part of the name is protected by coalesce, because joining text with a null gives null and
// would blank the whole name. The discounted price is computed, as the held lines do not store it.
QString HeldLinesSql() {
    return QStringLiteral(
        "select s.g_sn, coalesce(g.g_name,'') || coalesce(s.t_zp,'') as g_name, s.pos_dj, s.pos_dzl, "
        "coalesce(s.pos_dj,0)*coalesce(s.pos_dzl,0) as dhdj, s.pos_sl, s.pos_zje from jxc_posxssp s "
        "left join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id");
}
QVariantList HeldLinesParams(const QString& heldNo) { return {heldNo}; }

// An empty or unknown code gives an empty record, for which found() is false. The left join still
// returns a member without a level. The balance is the stored hy_zhje; ChooseTillMember replaces
// it with the spendable amount.
MemberRecord ReadMember(const QString& memberCode) {
    MemberRecord m;
    if (memberCode.isEmpty()) return m;
    const db::ResultSet rs = svc::select(
        QStringLiteral("select h.hy_sn, h.hy_bh, h.hy_name, f.hl_name, f.hl_zk, h.hy_jf, h.hy_zhje from jxc_hyxx h "
                       "left join jxc_hyfl f on f.hl_sn=h.hl_sn where h.hy_sn=? limit 1"),
        {memberCode});
    if (rs.rows.isEmpty()) return m;
    const QVariantList& v = rs.rows.at(0);
    m.code = v.value(0).toString();
    m.number = v.value(1).toString();
    m.name = v.value(2).toString();
    m.level = v.value(3).toString();
    m.levelFactor = svc::text(v.value(4));
    m.points = svc::text(v.value(5));
    m.balance = svc::text(v.value(6));
    return m;
}

}  // namespace till
