/*
 * Keeps a member's points, level, spending and stored balance in step with till tickets, and pays
 * out gifts spread over instalments. Posting a sale or return writes the points and credit onto
 * the ticket, and the take-back reads them from there, so a ticket may be deleted only after its
 * take-back. Gift rows in jxc_hyxf carry a mode: 1 and 3 are paid as time passes by the run at the
 * end, 2 and 4 by a purchase. Payouts are rows of the same table with the negated mode.
 */
#include "services/posting/members_post.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "platform/os/clock.h"

#include <QDate>
#include <QMap>
#include <cmath>

using namespace posting;

namespace {

QDate parseMemberDate(const QString& t) { return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")); }

// Whole calendar months from a to b (0 when b is not a month after a).
int monthsBetween(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid() || b <= a) return 0;
    int m = (b.year() - a.year()) * 12 + b.month() - a.month();
    // A month counts once its day is reached: 15 January to 14 March is 2 - 1 = 1 month, and to 15
    // March it is 2.
    if (b.day() < a.day()) --m;
    return qMax(0, m);
}

int daysBetween(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    return int(qMax<qint64>(0, a.daysTo(b)));
}

// Cuts towards zero, so 2.7 becomes 2 and -2.7 becomes -2; flooring would turn the latter into -3
// and treat returns differently from sales.
double whole(double v) { return std::trunc(v); }

// Empty text counts as on here but as off in setting(). setting() also takes "False" as on, which
// is why some callers test for that word themselves.
bool onUnlessZeroOrFalse(const QString& t) { return t != QLatin1String("0") && t != QLatin1String("False"); }
bool setting(const QString& t) { return !t.trimmed().isEmpty() && t.trimmed() != QLatin1String("0"); }

// Both ends of a level's range are included, and the lowest id wins where ranges overlap. The
// answer is empty when no range holds the points, so callers have to allow for that.
QString levelOf(double points) {
    return ScalarText(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                      {points, points});
}

// A released gift instalment: a jxc_hyxf row of `amount` under the number
// `docNo`, dated and released today, marked -mode.
void insertRelease(const QString& docNo, const QString& member, const QString& today, double amount,
                   const QString& note, const QString& state, int mode) {
    // The negated mode keeps the row out of the queries for open gifts, which look for modes 1 to
    // 4, and is how takeBackRelease finds purchase payouts.
    Exec(QStringLiteral("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, "
                        "xf_wxje, xf_zfbje, xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje) "
                        "values (?,?,?,?,0,0,0,0,0,0,0,0,?,?,?,?,?,0,0)"),
         {docNo, member, today, amount, CurrentOperatorName, note, state, today, -mode});
}

// Purchase-triggered instalments (mode 2 monthly, mode 4 daily).
void releaseOnPurchase(const QString& ticket, const QString& member, bool monthly) {
    const QDate today = os::Clock::today();
    const int mode = monthly ? 2 : 4;
    // A gift with less left than one instalment is passed over. Rows with both amounts 0 get
    // through, so the loop checks the instalment as well.
    const Rows s = Sel(QStringLiteral("select id, gl_djh, hs_myje, hs_zsje, xf_zsrq from jxc_hyxf where hy_sn=? "
                                      "and hs_zsfs=? and coalesce(hs_zsje,0)>=coalesce(hs_myje,0) order by id"),
                       {member, mode});
    QVector<int> due;
    for (int n = 0; n < s.size(); ++n) {
        const QDate last = parseMemberDate(s.s(n, "xf_zsrq"));
        const int behind = monthly ? monthsBetween(last, today) : daysBetween(last, today);
        if (behind >= 1 && s.d(n, "hs_myje") > 0) due << n;
    }
    if (due.isEmpty()) return;
    const QString todayText = os::dateText(today);
    double sum = 0;
    for (int n : due) {
        const double amount = s.d(n, "hs_myje");
        insertRelease(ticket, member, todayText, amount,
                      s.s(n, "gl_djh") + (monthly ? QStringLiteral("该单据充值按月消费赠送，本次消费赠送：1个月")
                                                  : QStringLiteral("该单据充值按天消费赠送，本次消费赠送：1天")),
                      ticket + (monthly ? QStringLiteral("本月消费到账") : QStringLiteral("今天消费到账")), mode);
        // With the date moved to today, a purchase later the same day counts 0 periods and pays
        // nothing more. One instalment is paid however many periods have gone by.
        Exec(QStringLiteral("update jxc_hyxf set xf_zsrq=?, hs_zsje=coalesce(hs_zsje,0)-? where id=?"),
             {todayText, amount, s.v(n, "id")});
        sum += amount;
    }
    Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "+?") + QStringLiteral(" where hy_sn=?"),
         {sum, member});
    Exec(QStringLiteral("update jxc_posxsd set pos_zftype='1' where gl_djh=?"), {ticket});
}

// Taking back the purchase-triggered release of the sale's month or day.
void takeBackRelease(const QString& ticket, const QString& member, const QString& saleDate, bool monthly) {
    // Releases are looked up by member and period, not by ticket. The period is a date prefix:
    // 2024-05 for a month, 2024-05-17 for a day.
    const QDate today = os::Clock::today();
    const QString period = monthly ? saleDate.left(7) : saleDate.left(10);
    const int len = monthly ? 7 : 10;
    const int mode = monthly ? 2 : 4;
    const double released = ScalarNum(QStringLiteral("select coalesce(sum(xf_je),0) from jxc_hyxf where hy_sn=? "
                                                     "and hs_zsfs=? and substr(xf_zsrq,1,%1)=?").arg(len),
                                      {member, -mode, period});
    const bool any = Scalar(QStringLiteral("select 1 from jxc_hyxf where hy_sn=? and hs_zsfs=? and substr(xf_zsrq,1,%1)=? "
                                           "limit 1").arg(len),
                            {member, -mode, period})
                         .isValid();
    if (!any) return;
    // Another ticket of the member in the same period justifies the release as well, so it stays.
    // This ticket's own row still exists here and must be left out.
    const bool otherTicket = Scalar(QStringLiteral("select 1 from jxc_posxsd where hy_sn=? and gl_djh<>? "
                                                   "and substr(pos_xsrq,1,%1)=? limit 1").arg(len),
                                    {member, ticket, period})
                                 .isValid();
    if (otherTicket) return;
    Exec(QStringLiteral("delete from jxc_hyxf where hy_sn=? and hs_zsfs=? and substr(xf_zsrq,1,%1)=?").arg(len),
         {member, -mode, period});
    Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "-?") + QStringLiteral(" where hy_sn=?"),
         {released, member});
    const QString current = monthly ? os::dateText(today).left(7) : os::dateText(today);
    // Only a release of the current month or day becomes due again. Taken back on 2024-05-17, a
    // monthly gift regains its instalment and is dated 2024-04-17, so the next purchase counts 1
    // month and pays it again.
    if (period == current) {
        const QString back = os::dateText(monthly ? today.addMonths(-1) : today.addDays(-1));
        Exec(QStringLiteral("update jxc_hyxf set hs_zsje=coalesce(hs_zsje,0)+coalesce(hs_myje,0), xf_zsrq=? "
                            "where hy_sn=? and hs_zsfs=? and substr(xf_zsrq,1,%1)=?").arg(len),
             {back, member, mode, period});
    }
}

}  // namespace

// Keeps in hy_ye the spending that has not yet earned points: 257 spent with a step of 100 leaves
// 57 for the next sale. The total is read from the database, so hy_zje must be updated before this
// call.
void UpdateMemberPointRemainder(const QString& member) {
    if (!setting(jf_yelj) || jf_yelj == QLatin1String("False") || !setting(jf_mfje)) return;
    const qint64 step = qint64(whole(Num(jf_mfje)));
    // A step below 1 is cut to 0, and the remainder by 0 is undefined.
    if (step == 0) return;
    const qint64 spent = qint64(whole(ScalarNum(QStringLiteral("select hy_zje from jxc_hyxx where hy_sn=?"), {member})));
    Exec(QStringLiteral("update jxc_hyxx set hy_ye=? where hy_sn=?"), {double(spent % step), member});
}

QString GetLevelForPoints(const QString& points) {
    const QString l = levelOf(Num(points));
    return l.isEmpty() ? QStringLiteral("100001") : l;
}

// Tells which level `added` more points would give, without saving it. Empty for an unknown member
// or when no range holds the sum; with hy_sj off the present level is returned.
QString GetUpgradedLevel(const QString& member, qint64 added) {
    const Rows m = Sel(QStringLiteral("select hy_sj, hy_zjf, hl_sn from jxc_hyxx where hy_sn=? limit 1"), {member});
    if (m.empty()) return {};
    if (!IsTrue(m.s(0, "hy_sj"))) return m.s(0, "hl_sn");
    return levelOf(m.d(0, "hy_zjf") + double(added));
}

// `op` is XS for a sale, XT for a return, and unXS or unXT to take either back; other values
// change nothing. The separate writes here need the caller's transaction.
void posting_steps::PostMemberSale(const QString& ticket, const QString& member, const QString& op) {
    const Rows t = Sel(QStringLiteral("select pos_czk, pos_yfje, pos_xsrq, pos_jfye, pos_bcjf from jxc_posxsd "
                                      "where gl_djh=? order by id limit 1"),
                       {ticket});
    const double czk = t.empty() ? 0 : t.d(0, "pos_czk");
    const double yfje = t.empty() ? 0 : t.d(0, "pos_yfje");
    const double jfye = t.empty() ? 0 : t.d(0, "pos_jfye");
    const double bcjf = t.empty() ? 0 : t.d(0, "pos_bcjf");
    const QString saleDate = t.empty() ? QString() : t.s(0, "pos_xsrq").left(10);

    if (op == QLatin1String("XS") && ticket.startsWith(QLatin1String("XS"))) {
        releaseOnPurchase(ticket, member, true);
        releaseOnPurchase(ticket, member, false);
    }

    // The signed values on the ticket undo both kinds: a sale that gave 5 points stored 5, so 5
    // are subtracted; a return that took 5 stored -5, and subtracting that adds them back.
    if (op == QLatin1String("unXS") || op == QLatin1String("unXT")) {
        const double b = whole(bcjf);
        Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-?, "
                            "hy_zje=coalesce(hy_zje,0)-?, hy_cs=coalesce(hy_cs,0)+?, ") +
                 KeptBalance("hy_zhje", "+?") + QStringLiteral(" where hy_sn=?"),
             {b, b, yfje, op == QLatin1String("unXS") ? -1 : 1, czk - jfye, member});
        if (op == QLatin1String("unXS")) {
            takeBackRelease(ticket, member, saleDate, true);
            takeBackRelease(ticket, member, saleDate, false);
        }
        const double zjf = whole(ScalarNum(QStringLiteral("select hy_zjf from jxc_hyxx where hy_sn=?"), {member}));
        if (zjf != 0)
            Exec(QStringLiteral("update jxc_hyxx set hl_sn=? where hy_sn=?"),
                 {GetLevelForPoints(NumText(zjf)), member});
        UpdateMemberPointRemainder(member);
        return;
    }
    if (op != QLatin1String("XS") && op != QLatin1String("XT")) return;
    const bool ret = op == QLatin1String("XT");
    const double sign = ret ? -1 : 1;

    const Rows m = Sel(QStringLiteral("select hy_jf, hy_zjf, hy_ye, hy_sj, hl_sn, hy_sr, hh_sn from jxc_hyxx "
                                      "where hy_sn=? limit 1"),
                       {member});
    if (m.empty()) return;
    const double jf = whole(m.d(0, "hy_jf"));
    const double zjf = whole(m.d(0, "hy_zjf"));

    // Goods with g_tssp set earn a fixed g_tsjf points per unit instead of points by amount. Two
    // units at 15 points give S = 30, and their price is taken out of A.
    const Rows sp = Sel(QStringLiteral("select coalesce(sum(l.pos_zje),0) amt, coalesce(sum(l.pos_sl*coalesce(g.g_tsjf,0)),0) pts "
                                       "from jxc_posxssp l join jxc_goods g on g.g_sn=l.g_sn "
                                       "where l.gl_djh=? and coalesce(g.g_tssp,0)<>0"),
                        {ticket});
    const double specialAmt = sign * sp.d(0, "amt");
    const double S = whole(sign * sp.d(0, "pts"));
    // A is the amount that earns points. The sign turns a return's amounts stored below 0 into a
    // positive A, whose points are subtracted at the end.
    double A = sign * yfje - specialAmt;

    double e = 0;
    bool birthday = false;
    if (setting(jf_mfje) && Num(jf_mfje) != 0) {
        if (jf_jfgz == QLatin1String("0")) A -= std::fabs(czk);
        // With cs_tjcyjf off, A is capped at the amount of goods that have neither g_tjsp nor
        // g_tssp set: A = 150 with 90 of such goods becomes 90. Without such a line it is 0.
        if (!onUnlessZeroOrFalse(cs_tjcyjf)) {
            const Rows o = Sel(QStringLiteral("select count(*) n, coalesce(sum(l.pos_zje),0) amt from jxc_posxssp l "
                                              "join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? "
                                              "and coalesce(g.g_tjsp,0)=0 and coalesce(g.g_tssp,0)=0"),
                               {ticket});
            const double T = sign * o.d(0, "amt");
            if (o.i(0, "n") == 0) A = 0;
            else if (T < A && T != 0) A = T;
        }
        // The remainder joins a sale only: 57 carried over plus 60 now is 117, one full step of
        // 100. A return counts its own amount alone.
        const bool carryOn = setting(jf_yelj) && jf_yelj != QLatin1String("False");
        const double carry = carryOn ? m.d(0, "hy_ye") : 0;
        A = ret ? whole(A) : whole(A + carry);
        if (A == 0) {
            if (czk != 0) {
                if (!ret)
                    Exec(QStringLiteral("update jxc_hyxx set hy_cs=coalesce(hy_cs,0)+1, hy_zje=coalesce(hy_zje,0)+?, ") +
                             KeptBalance("hy_zhje", "-?") + QStringLiteral(" where hy_sn=?"),
                         {czk, czk, member});
                else
                    Exec(QStringLiteral("update jxc_hyxx set hy_cs=coalesce(hy_cs,0)-1, hy_zje=coalesce(hy_zje,0)+? "
                                        "where hy_sn=?"),
                         {czk, member});
            }
            return;
        }
        e = whole(A / Num(jf_mfje));
        if (setting(jf_srjfbs)) {
            const QString sr = m.s(0, "hy_sr");
            // The birthday is moved into the year of the sale, giving text such as 2024-05-17.
            // Shorter dates have no month and day to take and are skipped.
            if (sr.size() >= 10 && saleDate.size() == 10) {
                const QString bday = saleDate.left(5) + sr.mid(5, 5);
                if (jf_srjflx == QLatin1String("0")) {
                    birthday = bday == saleDate;
                } else if (jf_srjflx == QLatin1String("1")) {
                    // The sale may be up to ts days before or after the birthday. With 3 days and
                    // a sale on 2024-05-17, birthdays from 05-14 to 05-20 count. Dates in this
                    // format sort correctly as text.
                    const QDate d = parseMemberDate(saleDate);
                    const int ts = int(Num(jf_srjfts));
                    birthday = bday >= os::dateText(d.addDays(-ts)) && bday <= os::dateText(d.addDays(ts));
                }
            }
            if (birthday) e = e * whole(Num(jf_srjfbs));
        }
    }
    double credit = 0;
    // Money credited back for full steps of the member's scheme: hh_yh2 = 100, hh_yh3 = 5 and A =
    // 257 give 2 x 5 = 10. A zero in either field means no credit and avoids dividing by 0.
    const Rows sch = Sel(QStringLiteral("select hh_yh2, hh_yh3 from jxc_hyyh where hh_sn=? limit 1"), {m.v(0, "hh_sn")});
    if (!sch.empty() && sch.d(0, "hh_yh2") != 0 && sch.d(0, "hh_yh3") != 0)
        credit = whole(whole(A / sch.d(0, "hh_yh2")) * sch.d(0, "hh_yh3"));
    // The period includes both its end days and does not stack with the birthday factor.
    if (setting(jf_dbjf) && !birthday && saleDate >= jf_dbrq1 && saleDate <= jf_dbrq2) e = e * whole(Num(jf_dbjf));
    // S is added after the factors, so the fixed points are not multiplied.
    e = whole(e) + S;

    const double newJf = ret ? jf - e : jf + e;
    const double newZjf = ret ? zjf - e : zjf + e;
    QString level = m.s(0, "hl_sn");
    if (onUnlessZeroOrFalse(m.s(0, "hy_sj"))) {
        const QString l = levelOf(newZjf);
        if (!l.isEmpty()) level = l;
    }
    if (!ret) {
        Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=?, "
                            "hy_zje=coalesce(hy_zje,0)+?, hy_cs=coalesce(hy_cs,0)+1, ") +
                 KeptBalance("hy_zhje", "-?+?") + QStringLiteral(" where hy_sn=?"),
             {e, e, level, yfje, czk, credit, member});
        // The take-back relies on pos_bcjf and pos_jfye, so they must hold exactly what was given
        // to the member.
        Exec(QStringLiteral("update jxc_posxsd set pos_bcjf=?, pos_zjf=?, pos_jfye=? where gl_djh=?"),
             {e, newJf, credit, ticket});
    } else {
        Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-?, hl_sn=?, "
                            "hy_zje=coalesce(hy_zje,0)+?, hy_cs=coalesce(hy_cs,0)-1, ") +
                 KeptBalance("hy_zhje", "-?") + QStringLiteral(" where hy_sn=?"),
             {e, e, level, yfje, credit, member});
        Exec(QStringLiteral("update jxc_posxsd set pos_bcjf=?, pos_zjf=?, pos_jfye=? where gl_djh=?"),
             {-e, newJf, -credit, ticket});
    }
    UpdateMemberPointRemainder(member);
}

// The take-back comes before the deletes because it reads the amounts from the ticket row. A
// ticket found only with pos_note gd is left untouched.
void posting_steps::DropTillPayment(const QString& ticket, bool sale) {
    const Rows p = Sel(QStringLiteral("select coalesce(hy_sn,'') hy_sn from jxc_posxsd where gl_djh=? "
                                      "and coalesce(pos_note,'')<>'gd' order by id limit 1"),
                       {ticket});
    if (p.empty()) return;
    if (!p.s(0, "hy_sn").isEmpty())
        posting_steps::PostMemberSale(ticket, p.s(0, "hy_sn"), sale ? QStringLiteral("unXS") : QStringLiteral("unXT"));
    Exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {ticket});
    Exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?"), {ticket});
}

Outcome PostMemberSale(const QString& ticket, const QString& member, const QString& op) {
    return RunAtomically([&] { posting_steps::PostMemberSale(ticket, member, op); });
}

// ------------------------------------------------------------ gift instalments

void ReleaseMemberGiftInstalments() {
    try {
        const QDate today = os::Clock::today();
        const QString todayText = os::dateText(today);
        // Which members have gift rows is read outside; each member's rows
        // are read again and paid inside that member's write transaction,
        // so two programs logging in at once never pay one instalment twice.
        const Rows all = Sel(QStringLiteral("select hy_sn, hs_zsfs, coalesce(hs_myje,0) myje, coalesce(hs_zsje,0) zsje, "
                                            "xf_zsrq from jxc_hyxf where hs_zsfs in (1,2,3,4) order by hy_sn, id"));
        if (all.empty()) return;
        bool dailyDue = false;
        QStringList members;
        for (int n = 0; n < all.size(); ++n) {
            if (all.i(n, "hs_zsfs") == 3 && all.d(n, "zsje") > 0 &&
                daysBetween(parseMemberDate(all.s(n, "xf_zsrq")), today) >= 1)
                dailyDue = true;
            if (members.isEmpty() || members.last() != all.s(n, "hy_sn")) members << all.s(n, "hy_sn");
        }
        const QDate monthBack = today.addMonths(-1);
        const QDate dayBack = today.addDays(-1);
        QString x;  // the run's one "XF" number, taken when the first release is written

        for (const QString& member : members) {
            db::Transaction tx(MainDb());
            const Rows rows = Sel(QStringLiteral("select id, gl_djh, hs_zsfs, coalesce(hs_myje,0) myje, "
                                                 "coalesce(hs_zsje,0) zsje, xf_zsrq from jxc_hyxf "
                                                 "where hy_sn=? and hs_zsfs in (1,2,3,4) order by id"),
                                  {member});
            double credit = 0;
            for (int n = 0; n < rows.size(); ++n) {
                const int mode = int(rows.i(n, "hs_zsfs"));
                const double myje = rows.d(n, "myje");
                const double zsje = rows.d(n, "zsje");
                const QString lastText = rows.s(n, "xf_zsrq");
                const QDate last = parseMemberDate(lastText);
                if ((mode == 1 && today.day() >= 10) || mode == 3) {
                    const bool monthly = mode == 1;
                    const int behind = monthly ? monthsBetween(last, today) : daysBetween(last, today);
                    if (behind < 1 || myje <= 0 || zsje <= 0.0000005) continue;
                    // k instalments as far as the rest of the gift covers
                    // them; the last one pays what is left.
                    const int k = int(qMin<double>(behind, std::ceil(zsje / myje - 1e-9)));
                    // The 1e-9 keeps a quotient just above 3 through inexact arithmetic from
                    // rounding up to 4; with a minute remainder it can also bring k down to 0.
                    if (k < 1) continue;
                    // With instalments of 100, 250 left and 4 periods gone by, k is the smaller of
                    // 4 and 3, and the amount the smaller of 300 and 250.
                    const double amount = std::min(double(k) * myje, zsje);
                    // The row pays only as it was read: the rest of the gift
                    // and the gift date are checked in the update itself.
                    if (Exec(QStringLiteral("update jxc_hyxf set xf_zsrq=?, hs_zsje=coalesce(hs_zsje,0)-? where id=? "
                                            "and coalesce(hs_zsje,0)>=? and coalesce(xf_zsrq,'')=?"),
                             {todayText, amount, rows.v(n, "id"), amount - 0.0000005, lastText}) != 1)
                        continue;
                    if (x.isEmpty())
                        x = NextDocNoForDate(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"),
                                             todayText);
                    insertRelease(x, member, todayText, amount,
                                  rows.s(n, "gl_djh") +
                                      (monthly ? QStringLiteral("该单据充值按月赠送，本次赠送：") + QString::number(k) +
                                                     QStringLiteral("个月")
                                               : QStringLiteral("该单据充值按天赠送，本次赠送：") + QString::number(k) +
                                                     QStringLiteral("天")),
                                  monthly ? QStringLiteral("按月到账") : QStringLiteral("按天到账"), mode);
                    credit += amount;
                } else if (mode == 2 || (mode == 4 && dailyDue)) {
                    // Nothing is credited here: instalments of periods without a purchase lapse.
                    // The count stops one period back to leave the current one open. A mode 2 gift
                    // dated 2024-01-15 and seen on 2024-05-20 loses 3 instalments and is moved to
                    // 2024-04-20; a purchase that day still counts 1 month and pays one.
                    if (zsje < myje) continue;
                    const bool monthly = mode == 2;
                    const QDate p = monthly ? monthBack : dayBack;
                    const int behind = monthly ? monthsBetween(last, p) : daysBetween(last, p);
                    if (behind < 1) continue;
                    Exec(QStringLiteral("update jxc_hyxf set hs_zsje=max(0, coalesce(hs_zsje,0)-?), xf_zsrq=? "
                                        "where id=? and coalesce(xf_zsrq,'')=?"),
                         {myje * behind, os::dateText(p), rows.v(n, "id"), lastText});
                }
            }
            if (credit != 0)
                Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "+?") +
                         QStringLiteral(" where hy_sn=?"),
                     {credit, member});
            tx.commit();
        }
    } catch (...) {
        // A failure ends the run silently; members already handled keep their releases.
    }
}
