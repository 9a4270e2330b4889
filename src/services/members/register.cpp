/*
 * Builds the SQL of the member lists and carries out the changes to member records. One where
 * clause, made by registerWhere, serves the list, its count and both bulk clears, so the same
 * filter means the same members in each. The statement functions only return SQL with its
 * parameters, whose order must follow the placeholders in the text. Changes run inside
 * RunAtomically; the adjustments and the deletion first read the member there and throw Refused to
 * stop with a message.
 */
#include "services/members/register.h"

#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/members/cards.h"
#include "services/posting/members_post.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace members {

namespace {

// A search text for LIKE ... escape '\': the wildcards match only themselves.
QString registerLike(const QString& text) {
    QString t = text;
    // The backslash goes first; replaced later, it would double the backslashes the other two
    // replacements add. The text 50%_a ends up as %50\%\_a%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// "(c1 like ? or c2 like ? ...)" for a cleaned, trimmed search word; "" when
// the word is empty.
QString registerContains(const QStringList& columns, const QString& search, QVariantList* params) {
    const QString word = SanitizeInput(search.trimmed());
    if (word.isEmpty()) return {};
    QStringList terms;
    // Each column gets its own placeholder and its own copy of the value, so a search over five
    // columns appends five parameters. An empty word has returned before this and appends none,
    // which lets the caller drop the condition.
    for (const QString& c : columns) {
        terms << c + QStringLiteral(" like ? escape '\\'");
        *params << registerLike(word);
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Yields one of three fixed operators, which is why the result may be put into the SQL text
// instead of being bound. Equal leaves the switch and takes the last return.
const char* registerOpSql(AdvancedCriteria::Op op) {
    switch (op) {
    case AdvancedCriteria::Op::Greater: return ">";
    case AdvancedCriteria::Op::Less: return "<";
    case AdvancedCriteria::Op::Equal: break;
    }
    return "=";
}

// The where clause of the member list over jxc_hyxx m.
QString registerWhere(const MemberFilter& f, QVariantList* p) {
    // The list starts with a condition, so the joined clause is never empty and can follow "where"
    // directly. Member 100001 stays out of the list, the count and the clears alike. Without
    // coalesce, a row with a null hy_sn would drop out too, since null <> '100001' is not true.
    QStringList w{QStringLiteral("coalesce(m.hy_sn,'')<>'100001'")};
    // From here on each condition is added together with its values. The placeholders are
    // positional, so a condition moved without its parameters would compare the wrong columns.
    const QString s = registerContains({QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_jm"), QStringLiteral("m.hy_name"),
                                        QStringLiteral("m.hy_tele"), QStringLiteral("m.hy_mobile")},
                                       f.search, p);
    if (!s.isEmpty()) w << s;
    if (!f.level.isEmpty()) {
        w << QStringLiteral("m.hl_sn=?");
        *p << f.level;
    }
    // A null hy_status counts as disabled, as it does in the status text of MemberListStatement
    // and in ToggleMemberState.
    if (f.state == MemberFilter::State::Enabled) w << QStringLiteral("coalesce(m.hy_status,0)<>0");
    if (f.state == MemberFilter::State::Disabled) w << QStringLiteral("coalesce(m.hy_status,0)=0");
    if (f.advanced) {
        const AdvancedCriteria& c = f.criteria;
        if (c.byScheme) {
            w << QStringLiteral("m.hh_sn=?");
            *p << c.scheme;
        }
        // Column and operator are fixed texts, the number is bound. A null amount compares as 0,
        // so "points less than 10" also finds members whose hy_jf is null.
        auto cmp = [&](bool on, const char* col, AdvancedCriteria::Op op, double v) {
            if (!on) return;
            w << QStringLiteral("coalesce(m.%1,0)%2?").arg(QLatin1String(col), QLatin1String(registerOpSql(op)));
            *p << v;
        };
        cmp(c.byPoints, "hy_jf", c.pointsOp, c.points);
        cmp(c.bySpent, "hy_zje", c.spentOp, c.spent);
        cmp(c.byBalance, "hy_zhje", c.balanceOp, c.balance);
        // Both end days belong to the range. There is no coalesce here: a member with a null date
        // fails the comparison and is not listed while that range is switched on.
        auto range = [&](bool on, const char* col, const QDate& a, const QDate& b) {
            if (!on) return;
            w << QStringLiteral("m.%1>=? and m.%1<=?").arg(QLatin1String(col));
            *p << os::dateText(a) << os::dateText(b);
        };
        range(c.byBirthday, "hy_sr", c.birthdayFrom, c.birthdayTo);
        range(c.byJoined, "hy_jrrq", c.joinedFrom, c.joinedTo);
        range(c.byExpiry, "hy_dqrq", c.expiryFrom, c.expiryTo);
        // A text criterion that is switched on but empty after cleaning adds no condition, so the
        // list is the same as with it switched off.
        if (c.byIdNo) {
            const QString t = registerContains({QStringLiteral("m.hy_zjhm")}, c.idNo, p);
            if (!t.isEmpty()) w << t;
        }
        if (c.byAddress) {
            const QString t = registerContains({QStringLiteral("m.hy_address")}, c.address, p);
            if (!t.isEmpty()) w << t;
        }
    }
    return w.join(QStringLiteral(" and "));
}

Outcome registerRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// Common body of the two clears. `sets` goes into the SQL text unbound, so it must be a fixed
// assignment list and never input. `what` continues the log sentence after the number, and the two
// texts after it reach only the log; they do not narrow the update.
Outcome registerClear(const MemberFilter& f, const QString& sets, const QString& what, const QString& stateText,
                      const QString& levelText, int* count) {
    int n = 0;
    const Outcome o = RunAtomically([&] {
        QVariantList p;
        // The clause names its columns through the alias m, hence the subquery that picks the ids
        // from jxc_hyxx m. `sets` holds no placeholder, so p fits as it is.
        const QString where = registerWhere(f, &p);
        n = Exec(QStringLiteral("update jxc_hyxx set %1 where id in (select m.id from jxc_hyxx m where %2)")
                     .arg(sets, where),
                 p);
        WriteLog(QStringLiteral("清除当前") + QString::number(n) + what + stateText + QStringLiteral("，会员等级：") + levelText +
                 QStringLiteral("，会员信息：") + SanitizeInput(f.search.trimmed()));
    });
    // n may already be set when a later step, such as the log line, makes the transaction fail;
    // the caller then gets 0.
    if (count) *count = o ? n : 0;
    return o;
}

}  // namespace

MemberStatement MemberListStatement(const MemberFilter& f) {
    MemberStatement s;
    const QString where = registerWhere(f, &s.params);
    // The select part has no placeholders, so the parameters of the where clause are the complete
    // list. Level and scheme are fetched by subqueries with limit 1 instead of joins: a code held
    // by two rows cannot list a member twice, and a code without a row leaves the names null but
    // keeps the member.
    s.sql = QStringLiteral(
                "select m.*, case when coalesce(m.hy_status,0)=0 then '不可用' else '可用' end status, "
                "case when coalesce(m.hy_qx,0)=0 then '无期限' else '有期限' end qx, "
                "case when coalesce(m.hy_sj,0)=0 then '否' else '是' end jfsj, "
                "(select l.hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn order by l.id limit 1) hl_name, "
                "(select l.hl_zk from jxc_hyfl l where l.hl_sn=m.hl_sn order by l.id limit 1) hl_zk, "
                "(select h.hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn order by h.id limit 1) hh_name "
                "from jxc_hyxx m where ") +
            where + QStringLiteral(" order by m.id desc");
    return s;
}

int CountListedMembers(const MemberFilter& f) {
    QVariantList p;
    const QString where = registerWhere(f, &p);
    return int(ScalarNum(QStringLiteral("select count(*) from jxc_hyxx m where ") + where, p));
}

Outcome ClearListedPoints(const MemberFilter& f, const QString& stateText, const QString& levelText, int* count) {
    return registerClear(f, QStringLiteral("hy_zjf=0, hy_jf=0, hl_sn='100001'"), QStringLiteral("个会员的积分。会员状态："), stateText,
                         levelText, count);
}

Outcome ClearListedConsumption(const MemberFilter& f, const QString& stateText, const QString& levelText,
                               int* count) {
    return registerClear(f, QStringLiteral("hy_zje=0, hy_ye=0"), QStringLiteral("个会员的消费金额。会员状态："), stateText, levelText,
                         count);
}

namespace {

// `select`, whose where clause ends in "<date> >=? and <date> <=?", over the
// days `from` .. `to`, narrowed to the members whose `columns` hold `search`,
// in `order`.
MemberStatement registerPeriodStatement(const QString& select, const QDate& from, const QDate& to,
                                        const QStringList& columns, const QString& search, const QString& order) {
    MemberStatement s;
    s.sql = select;
    // The dates are bound before the search words because their placeholders stand in `select`,
    // ahead of the appended condition. The end day gets a time of day since the columns are
    // compared as text: a sale at 18:20:00 on the last day would sort after the bare date and be
    // lost.
    s.params << os::dateText(from) << os::dateText(to) + QStringLiteral(" 23:59:59");
    const QString c = registerContains(columns, search, &s.params);
    if (!c.isEmpty()) s.sql += QStringLiteral(" and ") + c;
    s.sql += QStringLiteral(" order by ") + order;
    return s;
}

}  // namespace

MemberStatement PurchasesStatement(const QDate& from, const QDate& to, const QString& search) {
    // The inner join leaves out sales whose hy_sn has no row in jxc_hyxx.
    return registerPeriodStatement(
        QStringLiteral(
            "select p.gl_djh, p.hy_sn, p.pos_xsrq xsrq, p.pos_yfje yfje, p.pos_sfje sfje, p.pos_xj, p.pos_czk, p.pos_yhk, "
            "p.pos_djq, p.pos_wxje, p.pos_zfbje, p.pos_zlje, p.pos_mlje, m.hy_bh, m.hy_name, m.hy_jm, p.a_name "
            "from jxc_posxsd p join jxc_hyxx m on m.hy_sn=p.hy_sn where p.pos_xsrq>=? and p.pos_xsrq<=?"),
        from, to, {QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name"), QStringLiteral("m.hy_jm")}, search,
        QStringLiteral("p.gl_djh desc"));
}

MemberStatement MovementsStatement(const QDate& from, const QDate& to, const QString& search) {
    // sjje is 0 for movements with the state 计次卡续费, whatever their amounts. For the others nulls
    // count as 0: xf_je 100 with xf_yhje 20 gives 120, with a null xf_yhje 100.
    return registerPeriodStatement(
        QStringLiteral(
            "select x.*, case when x.xf_zt='计次卡续费' then 0 else coalesce(x.xf_je,0)+coalesce(x.xf_yhje,0) end sjje, "
            "m.hy_bh, m.hy_name, m.hy_jm from jxc_hyxf x join jxc_hyxx m on m.hy_sn=x.hy_sn "
            "where x.xf_rq>=? and x.xf_rq<=?"),
        from, to, {QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_jm"), QStringLiteral("m.hy_name")}, search,
        QStringLiteral("x.id desc"));
}

MemberStatement BirthdaysStatement(const QDate& today, int days) {
    MemberStatement s;
    // A count of zero or less falls back to ten days.
    if (days <= 0) days = 10;
    const QDate end = today.addDays(days);
    // The length test makes sure that characters 6 to 10, compared below as month and day, exist.
    s.sql = QStringLiteral("select * from jxc_hyxx where length(coalesce(hy_sr,''))>=10");
    // From 2024-05-10 a window ending on 2025-05-09 or later contains every month and day, so no
    // further condition is needed and no parameters are bound.
    if (end < today.addYears(1).addDays(-1)) {
        const QString a = today.toString(QStringLiteral("MM-dd"));
        const QString b = end.toString(QStringLiteral("MM-dd"));
        // Month and day are compared without the year, so a window across New Year turns into two
        // open ranges. From 2024-12-28, ten days end on 2025-01-07: birthdays from 12-28 on or up
        // to 01-07 match, and "and" would match none.
        if (end.year() == today.year())
            s.sql += QStringLiteral(" and substr(hy_sr,6,5)>=? and substr(hy_sr,6,5)<=?");
        else
            s.sql += QStringLiteral(" and (substr(hy_sr,6,5)>=? or substr(hy_sr,6,5)<=?)");
        s.params << a << b;
    }
    s.sql += QStringLiteral(" order by id");
    return s;
}

MemberStatement MovementTicketStatement(const QString& number) {
    // The left join keeps the movement printable without a member row; the member columns are then
    // null.
    return {QStringLiteral("select x.*, m.hy_bh, m.hy_name, m.hy_zhje, m.hy_jf, m.hy_zjf from jxc_hyxf x "
                           "left join jxc_hyxx m on m.hy_sn=x.hy_sn where x.gl_djh=? order by x.id"),
            {number}};
}

Outcome AdjustMemberPoints(const QString& memberCode, double adjustment) {
    // Cuts towards zero: 2.9 adds 2, -2.9 takes 2 away, and 0.9 ends below without a change or a
    // log line.
    const qint64 a = qint64(std::trunc(adjustment));
    if (a == 0) return Outcome::done();
    return RunAtomically([&] {
        const Rows m = Sel(QStringLiteral("select hy_bh, hy_name, hy_jf, hy_zjf from jxc_hyxx where hy_sn=? limit 1"),
                           {memberCode});
        if (m.empty()) throw Refused(registerRefusal(QStringLiteral("该会员已被删除！")));
        // The level follows hy_zjf as it will be after the change, not hy_jf: 480 with an
        // adjustment of 30 asks for the level of 510.
        const qint64 z = qint64(std::trunc(m.d(0, "hy_zjf")));
        const QString level = GetLevelForPoints(QString::number(z + a));
        Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=? "
                            "where hy_sn=?"),
             {a, a, level, memberCode});
        // m was read before the update, so this logs the old points.
        WriteLog(QStringLiteral("修改会员积分‘") + m.s(0, "hy_bh") + QStringLiteral("，") + m.s(0, "hy_name") +
                 QStringLiteral("’，原积分：") + NumText(m.d(0, "hy_jf")) + QStringLiteral("，增加积分：") +
                 QString::number(a));
    });
}

Outcome AdjustMemberConsumption(const QString& memberCode, double adjustment) {
    // The rounding to hundredths only decides whether there is anything to do. 0.004 ends here,
    // while 12.345 is added as passed.
    if (std::llround(adjustment * 100) == 0) return Outcome::done();
    return RunAtomically([&] {
        const Rows m =
            Sel(QStringLiteral("select hy_bh, hy_name, hy_zje from jxc_hyxx where hy_sn=? limit 1"), {memberCode});
        if (m.empty()) throw Refused(registerRefusal(QStringLiteral("该会员已被删除！")));
        Exec(QStringLiteral("update jxc_hyxx set hy_zje=coalesce(hy_zje,0)+? where hy_sn=?"), {adjustment, memberCode});
        WriteLog(QStringLiteral("修改会员消费金额‘") + m.s(0, "hy_bh") + QStringLiteral("，") + m.s(0, "hy_name") +
                 QStringLiteral("’，原消费金额：") + NumText(m.d(0, "hy_zje")) + QStringLiteral("，增加消费金额：") +
                 NumText(adjustment));
    });
}

Outcome ToggleMemberState(const QString& memberCode) {
    return RunAtomically([&] {
        // The new state is worked out from the stored one within the update, so a list shown
        // earlier cannot make it stale. A null state counts as 0 and becomes 1; an unknown code
        // changes no row.
        Exec(QStringLiteral("update jxc_hyxx set hy_status=case when coalesce(hy_status,0)<>0 then 0 else 1 end "
                            "where hy_sn=?"),
             {memberCode});
    });
}

Outcome CheckMemberDelete(const QString& memberCode) {
    if (memberCode == kWalkInMember)
        return registerRefusal(QStringLiteral("该会员为系统默认会员，不能删除！"));
    if (!Sel(QStringLiteral("select 1 from jxc_lsxsd where hy_sn=? limit 1"), {memberCode}).empty())
        return registerRefusal(QStringLiteral("该会员已发生过业务，不能删除！"));
    const Rows m = Sel(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=? limit 1"), {memberCode});
    // Compared in whole hundredths, so a remainder like 0.001 does not hold up the deletion,
    // whereas a negative balance such as -5 does. A member that no longer exists passes this
    // check.
    if (!m.empty() && std::llround(m.d(0, "hy_zhje") * 100) != 0)
        return registerRefusal(QStringLiteral("该会员卡内还有金额，不能删除！"));
    return Outcome::done();
}

Outcome DeleteMember(const QString& memberCode) {
    return RunAtomically([&] {
        // Asked again inside the transaction, since a sale or a top-up may have followed an
        // earlier call of CheckMemberDelete.
        const Outcome check = CheckMemberDelete(memberCode);
        if (!check) throw Refused(check);
        const Rows m = Sel(QStringLiteral("select hy_fsn, hy_bh, hy_name from jxc_hyxx where hy_sn=? limit 1"),
                           {memberCode});
        // A member already gone is no refusal, and returning here keeps the referrer from losing
        // the points a second time.
        if (m.empty()) return;
        const QString referrer = m.s(0, "hy_fsn");
        // The amount is the setting as it stands now. With 20, a referrer's hy_zjf of 120 becomes
        // 100 and hy_jf falls by the same 20; the referrer's level is left as it was.
        const double reward = Num(jf_jsrjl);
        if (!referrer.isEmpty() && jf_jsrjl != QLatin1String("0") && reward != 0)
            Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-? "
                                "where hy_sn=?"),
                 {reward, reward, referrer});
        Exec(QStringLiteral("delete from jxc_hyxf where hy_sn=?"), {memberCode});
        Exec(QStringLiteral("delete from jxc_hyxx where hy_sn=?"), {memberCode});
    });
}

QStringList MobileExportLines(MobileChoice choice, double minPoints, const QDate& today) {
    QString sql = QStringLiteral("select hy_bh, hy_name, hy_mobile from jxc_hyxx where coalesce(hy_mobile,'')<>''");
    QVariantList p;
    switch (choice) {
    // minPoints is used by this choice alone. Null points count as 0, so such members pass a
    // minimum of 0 and also belong to NoPoints.
    case MobileChoice::PointsAtLeast:
        sql += QStringLiteral(" and coalesce(hy_jf,0)>=?");
        p << minPoints;
        break;
    case MobileChoice::NoPoints: sql += QStringLiteral(" and coalesce(hy_jf,0)<=0"); break;
    case MobileChoice::BirthdayToday:
        sql += QStringLiteral(" and instr(coalesce(hy_sr,''),?)>0");
        p << today.toString(QStringLiteral("MM-dd"));
        break;
    case MobileChoice::All: break;
    }
    const Rows r = Sel(sql + QStringLiteral(" order by id"), p);
    QStringList lines;
    for (int i = 0; i < r.size(); ++i)
        lines << r.s(i, "hy_bh") + QLatin1Char(' ') + r.s(i, "hy_name") + QLatin1Char(' ') + r.s(i, "hy_mobile");
    return lines;
}

// Built from the member code alone, so a change of card number or name leaves the picture
// attached: code 100023 gives HY100023.jpg.
QString MemberPictureName(const QString& memberCode) {
    return QStringLiteral("HY") + memberCode + QStringLiteral(".jpg");
}

}  // namespace members
