/*
 * Builds the SQL text and bound values of the clinic's statistics lists from one filter and leaves
 * the running to whoever opens them. Only the doctor summary writes: it refills the operator's
 * scratch rows, so it has to run before the statement of DoctorDays is opened, or that list shows
 * what an earlier run left there. The marks in the SQL are positional. Each helper therefore
 * returns a condition and appends its values in the same call, and the builders call the helpers
 * in the order their text is joined.
 */
#include "services/clinic/clinicstats.h"

#include "services/core/entryowner.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace clinic {

namespace {

// Stored times are compared as text, so the day is written in the same order of year, month and
// day. Having no time part, "2024-03-01" sorts before "2024-03-01 08:00:00" and the whole first
// day is included.
QString dayFrom(const StatsFilter& f) { return f.from.toString(QStringLiteral("yyyy-MM-dd")); }

// "<column> between the first day and the end of the last".
QString inPeriod(const QString& column, const StatsFilter& f, QVariantList& params) {
    // Lower bound first, then upper, as the two marks stand. For March 2024 they are "2024-03-01"
    // and "2024-03-31 23:59:59". A row whose column is null meets neither comparison and drops
    // out, for instance a line without a refund time in a refund list.
    params << dayFrom(f) << PeriodEnd(f.to);
    return column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" <= ?");
}

QString patientKey(const StatsFilter& f, QVariantList& params) {
    // The statement must join jxc_hzzl as "h". With a keyword given, rows without a patient fall
    // out even under a left join, because their name and phone are null.
    const QString k = KeywordCondition({QStringLiteral("h.hz_name"), QStringLiteral("h.hz_tele")}, f.keyword, params);
    return k.isEmpty() ? QString() : QStringLiteral(" and ") + k;
}

QString equals(const QString& column, const QString& value, QVariantList& params) {
    // An empty value means no restriction: neither text nor value is added, so marks and values
    // stay in step.
    if (value.isEmpty()) return {};
    params << value;
    return QStringLiteral(" and ") + column + QStringLiteral(" = ?");
}

// The fee a registration keeps: what was collected, 0 once it was refunded
// at either desk (the registration desk sets gh_sjfy to 0, the cash desk
// leaves it and marks the fee "已退款").
QString keptFee(const QString& alias) {
    // The alias is passed with its dot, "g.", or empty when the statement has a single table;
    // arg() fills both places at once. A fee of 15 collected and then marked "已退款" gives 0, and a
    // null amount gives 0 as well.
    return QStringLiteral("case when %1gh_sfzt = '已退款' then 0 else coalesce(%1gh_sjfy, 0) end").arg(alias);
}

}  // namespace

// The two left joins exclude each other: a record with a patient code can only match jxc_hzzl, one
// without can only match jxc_mzxsd, and coalesce takes whichever side is filled. These tests stand
// in the "on" parts, so a record matching neither is still listed, with empty names.
Statement ChargeRecordStats(const StatsFilter& f) {
    Statement s;
    s.sql = QStringLiteral(
        "select s.id, s.ls_xsrq, s.ls_name, s.ls_kmmc, s.ls_yfje, s.ls_sfje, s.gh_xh, s.gl_djh, s.a_name, "
        "coalesce(h.hz_name, x.ls_xm) as hz_name, coalesce(h.hz_tele, x.ls_tele) as hz_tele, "
        "coalesce(h.hz_sex, x.ls_sex) as hz_sex from jxc_mzsf s "
        "left join jxc_hzzl h on h.hz_sn = s.hz_sn and coalesce(s.hz_sn, '') <> '' "
        "left join jxc_mzxsd x on x.gl_djh = s.gl_djh and coalesce(s.hz_sn, '') = '' where ");
    // The text so far ends in "where ", so the period goes first without an "and"; the later
    // conditions bring their own.
    s.sql += inPeriod(QStringLiteral("s.ls_xsrq"), f, s.params);
    s.sql += equals(QStringLiteral("s.ls_kmmc"), f.account, s.params);
    // The sign of the payable amount tells the kinds apart, as a refund record stores it negated.
    // A record of exactly 0 shows only when all records are asked for.
    if (f.records == StatsFilter::Records::Charges) s.sql += QStringLiteral(" and s.ls_yfje > 0");
    if (f.records == StatsFilter::Records::Refunds) s.sql += QStringLiteral(" and s.ls_yfje < 0");
    // By time first: the period's records are read from their index in order
    // (by id alone the engine would walk every record back from the newest).
    s.sql += QStringLiteral(" order by s.ls_xsrq desc, s.id desc");
    return s;
}

// Lists single registrations. The constant 1 as cs lets a sum over that column count them, like
// the count(*) of the daily list.
Statement RegistrationStats(const StatsFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select g.id, g.gh_rq, g.gh_blxh, g.gh_xh, g.gh_ys, h.hz_name, h.hz_tele, 1 as cs, g.gh_fy, "
                           "g.gh_fycl, ") +
            keptFee(QStringLiteral("g.")) +
            QStringLiteral(" as gh_sjfy, g.gh_sfzt, g.gl_djh from jxc_ghxxb g "
                           "left join jxc_hzzl h on h.hz_sn = g.hz_sn where g.gh_zt in (?, ?) and ");
    // The two states stand before the period in the text, so their values must be added before
    // inPeriod adds its own.
    s.params << kStateConfirmed << kStateCancelled;
    s.sql += inPeriod(QStringLiteral("g.gh_rq"), f, s.params);
    s.sql += patientKey(f, s.params);
    s.sql += QStringLiteral(" order by g.id desc");
    return s;
}

// The first ten characters of the time are the day: "2024-03-05 09:12:00" falls into the group
// "2024-03-05". Each group counts its registrations, refunded ones included, while keptFee lets
// those add 0 to the sum. The patient keyword is not applied here.
Statement RegistrationDays(const StatsFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select substr(gh_rq, 1, 10) as rq, '门诊挂号' as mc, count(*) as cs, coalesce(sum(") +
            keptFee({}) + QStringLiteral("), 0) as je from jxc_ghxxb where gh_zt in (?, ?) and ");
    s.params << kStateConfirmed << kStateCancelled;
    s.sql += inPeriod(QStringLiteral("gh_rq"), f, s.params);
    s.sql += QStringLiteral(" group by substr(gh_rq, 1, 10) order by rq desc");
    return s;
}

// A refunded line appears twice, under the same id: as paid on its line date and negated on its
// refund date. A line of 3 x 20 dated 5 March and refunded on 8 March gives +3 / +60 and -3 / -60,
// so March sums to 0 while 5 March alone keeps its 60.
Statement ItemStats(const StatsFilter& f) {
    Statement s;
    // Besides returning its select, the lambda appends that select's values to s.params, so each
    // call adds one full set.
    auto part = [&](bool refund) {
        QString sql = refund ? QStringLiteral("select j.id, 1 as k, j.t_tksj as sj, j.xm_name || '--退款' as mc, j.xm_dw, "
                                              "j.ls_kmmc2 as fs, j.ls_dj, -j.ls_sl as cs, -j.ls_zje as je, ")
                             : QStringLiteral("select j.id, 0 as k, j.ls_rq as sj, j.xm_name as mc, j.xm_dw, "
                                              "j.ls_kmmc as fs, j.ls_dj, j.ls_sl as cs, j.ls_zje as je, ");
        sql += QStringLiteral("j.ls_note, j.a_name, j.gh_xh, h.hz_name, h.hz_tele, j.gl_djh from jxc_mzjcd j "
                              "left join jxc_hzzl h on h.hz_sn = j.hz_sn where ");
        if (refund) {
            sql += QStringLiteral("j.t_fk = ? and ");
            s.params << kRefunded;
            sql += inPeriod(QStringLiteral("j.t_tksj"), f, s.params);
        } else {
            // Lines refunded since stay on the paid side; otherwise their negative row would have
            // nothing to cancel.
            sql += QStringLiteral("j.t_fk in (?, ?) and ");
            s.params << kPaid << kRefunded;
            sql += inPeriod(QStringLiteral("j.ls_rq"), f, s.params);
        }
        sql += equals(QStringLiteral("j.xm_name"), f.item, s.params);
        sql += patientKey(f, s.params);
        return sql;
    };
    // One part after the other: their values are bound in that order.
    const QString paid = part(false);
    const QString refunds = part(true);
    // Sorting by id and then k puts a refund directly under the line it takes back. The outer
    // select can use these names because a union takes its column names from its first part.
    s.sql = QStringLiteral("select * from (") + paid + QStringLiteral(" union all ") + refunds +
            QStringLiteral(") order by id, k");
    return s;
}

// Reads only lines that are "已结清" now. A line refunded later disappears from its own day here,
// whereas ItemStats keeps it and sets a negative row against it.
Statement ItemDays(const StatsFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select substr(ls_rq, 1, 10) as rq, xm_name as mc, coalesce(sum(ls_sl), 0) as cs, "
                           "coalesce(sum(ls_zje), 0) as je from jxc_mzjcd where t_fk = ? and ");
    s.params << kPaid;
    s.sql += inPeriod(QStringLiteral("ls_rq"), f, s.params);
    s.sql += equals(QStringLiteral("xm_name"), f.item, s.params);
    s.sql += QStringLiteral(" group by substr(ls_rq, 1, 10), xm_name order by rq desc, mc");
    return s;
}

// Every kind yields the same eleven columns in the same order. Only kind 1 names all of them, so
// it has to stay the first part of the union.
Statement DoctorStats(const StatsFilter& f) {
    // Each kind is one select; the list is their union, and its count and
    // sums read the kinds side by side without the columns only shown.
    struct Kind {
        QString shown, shownFrom;  // the list's columns and tables
        // What its count and sums read: sl and je, named in every kind, as
        // each kind is read on its own.
        QString counted, countedFrom;
        // One condition with one set of values serves both selects of a kind. It may therefore
        // name only tables found in both "from" parts: g and l, but not the goods table d, which
        // the counting select leaves out.
        QString where;
        QVariantList params;
    };
    QVector<Kind> kinds;
    // Registrations: the doctor and queue number of their own.
    auto fees = [&](int kind, const QString& shown, const QString& counted, const QString& where,
                    const QString& timeColumn) {
        const QString from = QStringLiteral(" from jxc_ghxxb g");
        Kind k{QStringLiteral("select %1 as kind, g.id, ").arg(kind) + shown +
                   QStringLiteral(", g.gh_ys as ys, g.gh_xh, g.gl_djh"),
               from, QStringLiteral("select ") + counted, from, QString(), {}};
        // The condition is built after k exists because inPeriod and equals write the values into
        // k.params.
        k.where = QStringLiteral(" where ") + where + QStringLiteral(" and ") + inPeriod(timeColumn, f, k.params);
        k.where += equals(QStringLiteral("g.gh_ys"), f.doctor, k.params);
        kinds << k;
    };
    // A null fee handling counts as charged; without the coalesce the comparison would be null and
    // the row lost. A fee of 15 later refunded stays here as +15 on its registration day, and kind
    // 3 sets -15 on the refund day.
    fees(1, QStringLiteral("g.gh_rq as rq, '门诊挂号' as mc, '次' as dw, g.gh_fy as dj, 1 as sl, g.gh_fy as je"),
         QStringLiteral("1 as sl, g.gh_fy as je"),
         QStringLiteral("g.gh_sfzt in ('已结清', '已退款') and coalesce(g.gh_fycl, '') <> '免除挂号费'"), QStringLiteral("g.gh_rq"));
    // A waived fee shows gh_fy as its price but sums gh_sjfy, the amount actually collected.
    fees(2, QStringLiteral("g.gh_rq, '门诊挂号-免除挂号费', '次', g.gh_fy, 1, g.gh_sjfy"), QStringLiteral("1 as sl, g.gh_sjfy as je"),
         QStringLiteral("g.gh_sfzt = '已结清' and g.gh_fycl = '免除挂号费'"), QStringLiteral("g.gh_rq"));
    fees(3, QStringLiteral("g.gh_tksj, '门诊挂号--退款', '次', g.gh_fy, -1, -g.gh_fy"), QStringLiteral("-1 as sl, -g.gh_fy as je"),
         QStringLiteral("g.gh_sfzt = '已退款'"), QStringLiteral("g.gh_tksj"));
    // Lines: the doctor and queue number of their visit's registration;
    // drug lines name their goods.
    auto lines = [&](int kind, const QString& shown, const QString& counted, const QString& table, bool drugs,
                     const QString& where, const QString& timeColumn) {
        // The inner join drops lines whose number has no registration, since there would be no
        // doctor to credit.
        const QString visit = QStringLiteral(" inner join jxc_ghxxb g on g.gl_djh = l.gl_djh");
        const QString from = QStringLiteral(" from ") + table + QStringLiteral(" l");
        // The goods are joined from the left, so a drug line whose goods row is gone keeps its
        // amount and only lacks its name.
        Kind k{QStringLiteral("select %1, l.id, ").arg(kind) + shown + QStringLiteral(", g.gh_ys, g.gh_xh, l.gl_djh"),
               from + (drugs ? QStringLiteral(" left join jxc_goods d on d.g_sn = l.g_sn") : QString()) + visit,
               QStringLiteral("select ") + counted, from + visit, QString(), {}};
        k.where = QStringLiteral(" where ") + where + QStringLiteral(" and ") + inPeriod(timeColumn, f, k.params);
        k.where += equals(QStringLiteral("g.gh_ys"), f.doctor, k.params);
        kinds << k;
    };
    const QString items = QStringLiteral("jxc_mzjcd");
    const QString drugs = QStringLiteral("jxc_mzsp");
    lines(4, QStringLiteral("l.ls_rq, l.xm_name, l.xm_dw, l.ls_dj, l.ls_sl, l.ls_zje"), QStringLiteral("l.ls_sl as sl, l.ls_zje as je"),
          items, false, QStringLiteral("l.t_fk in ('已结清', '已退款')"), QStringLiteral("l.ls_rq"));
    lines(5, QStringLiteral("l.t_tksj, l.xm_name || '--退款', l.xm_dw, l.ls_dj, -l.ls_sl, -l.ls_zje"),
          QStringLiteral("-l.ls_sl as sl, -l.ls_zje as je"), items, false, QStringLiteral("l.t_fk = '已退款'"), QStringLiteral("l.t_tksj"));
    // Drug lines are dated by their payment time t_fksj, item lines by their own date ls_rq.
    lines(6, QStringLiteral("l.t_fksj, d.g_name, d.dw_name, l.ls_dj, l.ls_sl, l.ls_zje"), QStringLiteral("l.ls_sl as sl, l.ls_zje as je"),
          drugs, true, QStringLiteral("l.t_fk in ('已结清', '已退款')"), QStringLiteral("l.t_fksj"));
    lines(7, QStringLiteral("l.t_tksj, d.g_name || '--退款', d.dw_name, l.ls_dj, -l.ls_sl, -l.ls_zje"),
          QStringLiteral("-l.ls_sl as sl, -l.ls_zje as je"), drugs, true, QStringLiteral("l.t_fk = '已退款'"), QStringLiteral("l.t_tksj"));

    Statement s;
    QStringList shown, counted;
    for (const Kind& k : kinds) {
        shown << k.shown + k.shownFrom + k.where;
        counted << k.counted + k.countedFrom + k.where;
        s.params << k.params;
        // The same values are kept twice: in one run for countSql, and per kind in countParts,
        // where each select is read alone.
        s.countParams << k.params;
        s.countParts.push_back({counted.last(), k.params});
    }
    s.sql = QStringLiteral("select * from (") + shown.join(QStringLiteral(" union all ")) +
            QStringLiteral(") order by kind, id desc");
    // "union all" is needed here: two fees of 15 are both the row (1, 15), and a plain union would
    // merge them into one.
    s.countSql = QStringLiteral("select * from (") + counted.join(QStringLiteral(" union all ")) + QStringLiteral(")");
    return s;
}

// Three inserts fill the scratch rows, each with its own amount column and 0 in the others. A
// doctor's day can so take up to three rows, which DoctorDays adds together.
Outcome WriteDoctorSummary(const StatsFilter& f) {
    return RunAtomically([&] {
        // Clearing comes first and within the same transaction: a second run does not double the
        // figures, and a failed run keeps the earlier rows.
        Exec(QStringLiteral("delete from jxc_jxchz where ") + OwnRows(), OwnParams());
        const QString head = QStringLiteral(
            "insert into jxc_jxchz (a_name, a_inst, g_sn, hz_txt1, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, "
            "hz_glkc, hz_glkczje) ");
        // The owner's values fill the first two marks, a_name and a_inst, so every list of values
        // starts with them.
        QVariantList p = OwnParams();
        QString sql = head + QStringLiteral("select ?, ?, substr(gh_rq, 1, 10), gh_ys, count(*), coalesce(sum(") +
                      keptFee({}) +
                      QStringLiteral("), 0), 0, 0, 0, 0, 0, 0 from jxc_ghxxb where gh_zt in (?, ?) and ");
        p << kStateConfirmed << kStateCancelled;
        sql += inPeriod(QStringLiteral("gh_rq"), f, p);
        sql += equals(QStringLiteral("gh_ys"), f.doctor, p);
        Exec(sql + QStringLiteral(" group by substr(gh_rq, 1, 10), gh_ys"), p);

        // Starts a fresh list, since values left from the previous insert would shift every mark.
        // Only lines that are "已结清" count, so refunded ones are absent.
        p = OwnParams();
        sql = head + QStringLiteral("select ?, ?, substr(l.ls_rq, 1, 10), g.gh_ys, 0, 0, coalesce(sum(l.ls_zje), 0), 0, 0, 0, "
                                    "0, 0 from jxc_mzjcd l inner join jxc_ghxxb g on g.gl_djh = l.gl_djh "
                                    "where l.t_fk = ? and ");
        p << kPaid;
        sql += inPeriod(QStringLiteral("l.ls_rq"), f, p);
        sql += equals(QStringLiteral("g.gh_ys"), f.doctor, p);
        Exec(sql + QStringLiteral(" group by substr(l.ls_rq, 1, 10), g.gh_ys"), p);

        // Same shape for the drugs, but their day is the day of payment, and the sum goes one
        // column further, into hz_rkzje.
        p = OwnParams();
        sql = head + QStringLiteral("select ?, ?, substr(l.t_fksj, 1, 10), g.gh_ys, 0, 0, 0, coalesce(sum(l.ls_zje), 0), 0, 0, "
                                    "0, 0 from jxc_mzsp l inner join jxc_ghxxb g on g.gl_djh = l.gl_djh "
                                    "where l.t_fk = ? and ");
        p << kPaid;
        sql += inPeriod(QStringLiteral("l.t_fksj"), f, p);
        sql += equals(QStringLiteral("g.gh_ys"), f.doctor, p);
        Exec(sql + QStringLiteral(" group by substr(l.t_fksj, 1, 10), g.gh_ys"), p);
    });
}

// hz_rksl holds the item amounts here, so the total adds three sums of money. Rows with fees of
// 15, items of 60 and drugs of 40 for one doctor and day become one row with je 115.
Statement DoctorDays() {
    return {QStringLiteral("select g_sn as rq, hz_txt1 as ys, sum(hz_kc) as rc, sum(hz_kczje) as ghje, sum(hz_rksl) as zlje, "
                           "sum(hz_rkzje) as cfje, sum(hz_kczje) + sum(hz_rksl) + sum(hz_rkzje) as je from jxc_jxchz where ") +
                OwnRows() + QStringLiteral(" group by g_sn, hz_txt1 order by g_sn desc, hz_txt1"),
            OwnParams()};
}

// Top-ups whose patient row is missing are still listed, unless a keyword is given.
Statement TopUpStats(const StatsFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select c.id, c.gl_djh, c.cz_rq, c.cz_je, c.cz_kmmc, h.hz_name, h.hz_tele, c.a_name "
                           "from jxc_mzcz c left join jxc_hzzl h on h.hz_sn = c.hz_sn where ");
    s.sql += inPeriod(QStringLiteral("c.cz_rq"), f, s.params);
    s.sql += equals(QStringLiteral("c.cz_kmmc"), f.account, s.params);
    s.sql += patientKey(f, s.params);
    s.sql += QStringLiteral(" order by c.id desc");
    return s;
}

}  // namespace clinic
