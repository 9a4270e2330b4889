/*
 * Finds the one member a key and password stand for, and reprices the open ticket when the member
 * shown changes. ChooseTillMember only answers with a choice; the ticket's lines change in
 * RepriceTicket, in one transaction. The repricing works in layers, each overwriting the one
 * before: the reset after a member is removed, the member-day or level factor, then the pricing
 * rules for each goods. The settings IsMemberDay and jf_hyrzk decide whether the rules are reached
 * at all.
 */
#include "services/terminal/memberselect.h"

#include "platform/os/clock.h"
#include "services/terminal/till.h"
#include "services/core/cardpassword.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"
#include "services/posting/stockledger.h"
#include "services/terminal/checkout.h"

namespace till {

namespace {

// The open ticket's lines: this operator's rows of this program.
const QString kTicketLines = QStringLiteral("gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)");
// Appended after kTicketLines, hence the leading " and ". It adds no placeholder, so the
// parameters stay the same with or without it.
const QString kOrdinaryLine = QStringLiteral(" and coalesce(t_zp,'')=''");

const QString kUnknownMember = QStringLiteral("会员不存在或密码错误，请重新输入！");

}  // namespace

// The other texts are tried only when no card number passes together with the password. The
// password is checked before the hits are counted, so two members sharing a phone number are told
// apart if their passwords differ; if both pass, the key is refused as ambiguous.
MemberChoice ChooseTillMember(const QString& key, const QString& password) {
    MemberChoice c;
    // A card number names one member; the other texts may name several. The
    // password is checked by the members' one card-password check, never in
    // SQL: the column holds a salted hash.
    auto withPassword = [&](const db::ResultSet& rs) {
        // The copy keeps everything of the result except its rows. The password is read as the
        // third column, so both selects must keep hy_mm in that place.
        db::ResultSet kept = rs;
        kept.rows.clear();
        for (const QVector<QVariant>& r : rs.rows)
            if (passwords::CheckCardPassword(r.value(2).toString(), password)) kept.rows << r;
        return kept;
    };
    db::ResultSet found = withPassword(svc::select(
        QStringLiteral("select hy_sn, hy_dqrq, hy_mm from jxc_hyxx where coalesce(hy_status,0)<>0 and hy_bh=? "
                       "order by id"),
        {key}));
    if (found.rows.isEmpty())
        found = withPassword(svc::select(QStringLiteral("select hy_sn, hy_dqrq, hy_mm from jxc_hyxx where "
                                                        "coalesce(hy_status,0)<>0 and "
                                                        "(hy_tele=? or hy_mobile=? or hy_jm=? or hy_name=?) order by id"),
                                         {key, key, key, key}));
    if (found.rows.isEmpty()) {
        c.outcome = Outcome::refused(kUnknownMember, Outcome::Icon::Information);
        return c;
    }
    if (found.rows.size() > 1) {
        c.outcome = Outcome::refused(QStringLiteral("有多个会员符合“") + key + QStringLiteral("”，请输入会员卡号！"),
                                     Outcome::Icon::Information);
        return c;
    }
    const QString code = found.rows.at(0).value(0).toString();
    // An empty date means no expiry. Otherwise the dates are compared as text, which works only
    // while hy_dqrq is written in the same form as todayText.
    const QString until = found.rows.at(0).value(1).toString().trimmed();
    // Valid through its last day.
    if (!until.isEmpty() && os::Clock::todayText() > until) {
        c.outcome = Outcome::refused(QStringLiteral("该会员已到期，不能使用！"), Outcome::Icon::Information);
        return c;
    }
    // ReadMember has to come first: it fills the whole record, and its stored balance is then
    // replaced by what the member can spend.
    c.member = ReadMember(code);
    const double spendable = MemberSpendable(code, &c.instalment);
    c.member.balance = svc::shortNumber(spendable, 6);
    return c;
}

// `removed` says that a member was taken off the ticket, whose discount must then be undone. The
// ticket's own parameters come last in every update, after the values to set and the goods code.
Outcome RepriceTicket(const QString& ticket, const MemberShown& member, bool removed) {
    try {
        db::Transaction tx(svc::mainConn());
        const QVariantList own = QVariantList{ticket} + OwnParams();
        // Back to the undiscounted price: 2 pieces at 20 with factor 0.9 go from 36 to 40. This
        // also reaches lines whose goods are missing from jxc_goods, which the loop below does not
        // visit.
        if (removed)
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dzl=1, ls_zje=ls_sl*ls_dj, ls_dhdj=ls_dj where ") +
                          kTicketLines + kOrdinaryLine,
                      own);
        // On a member day one factor applies to all lines of the ticket, those with a t_zp text
        // included, and the pricing rules are skipped. Without a member only the reset above takes
        // effect.
        const bool memberDay = IsMemberDay == QLatin1String("1");
        if (memberDay) {
            if (member.selected()) {
                const double f = jf_hyrzk.toDouble();
                svc::exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?, ls_dhdj=ls_dj*?, ls_zje=ls_sl*ls_dj*? where ") +
                              kTicketLines,
                          QVariantList{f, f, f} + own);
            }
            tx.commit();
            return Outcome::done();
        }
        // A first pass over all lines. The loop then overwrites the ordinary ones it finds, so the
        // level factor remains on lines with a t_zp text and on goods missing from jxc_goods.
        if (member.selected()) {
            const double f = member.levelFactor.trimmed().toDouble();
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?, ls_zje=ls_sl*ls_dj*?, ls_dhdj=ls_dj*? where ") +
                          kTicketLines,
                      QVariantList{f, f, f} + own);
        }
        // Each goods of the ticket's ordinary lines, in the order of the lines.
        const db::ResultSet goods = svc::select(
            QStringLiteral("select l.g_sn, min(l.id) first, coalesce(g.g_sj,0), coalesce(g.g_dxdz,'') from jxc_lsxssp l "
                           "join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) "
                           "and coalesce(l.t_zp,'')='' group by l.g_sn order by first"),
            own);
        // Read once, so that all goods of the ticket are judged at the same moment, even when a
        // time limit passes during the loop.
        const QString now = os::Clock::nowText();
        for (const QVector<QVariant>& r : goods.rows) {
            const QString g = r.value(0).toString();
            // A per-level discount only for goods that have them.
            const QString dxdz = r.value(3).toString().trimmed();
            const bool perLevel = !(dxdz.isEmpty() || dxdz == QLatin1String("0") ||
                                    dxdz.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
            const Priced p = ApplyPricingRules(r.value(2).toDouble(), ReadGoodsPricing(g), member,
                                               perLevel ? PerLevelDiscount(g, member) : std::nullopt, false, 1.0, now);
            const QVariantList line = QVariantList{g} + own;
            // Lines with g_zhxs up to 1 take the new price as well. The total uses the bound
            // product, because ls_dj on the right side of an update still holds the old price:
            // price 10, factor 0.9 and quantity 3 give 27.
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dj=?, ls_dzl=?, ls_dhdj=?, ls_zje=ls_sl*? where g_sn=? and ") +
                          kTicketLines + kOrdinaryLine + QStringLiteral(" and coalesce(g_zhxs,1)<=1"),
                      QVariantList{p.price, p.factor, p.price * p.factor, p.price * p.factor} + line);
            // Lines with g_zhxs above 1 keep their own price, since the one worked out from g_sj
            // is not theirs, and take only the factor: a line at 110 with 0.9 comes to 99.
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?, ls_dhdj=ls_dj*?, ls_zje=ls_sl*ls_dj*? where g_sn=? and ") +
                          kTicketLines + kOrdinaryLine + QStringLiteral(" and coalesce(g_zhxs,1)>1"),
                      QVariantList{p.factor, p.factor, p.factor} + line);
        }
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

}  // namespace till
