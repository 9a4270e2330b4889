/*
 * Settles the gap between what a document's lines add up to and what was really paid. Depending on
 * cs_xsjgts, the whole difference goes onto one extra line, or a shortfall is taken off the line
 * totals. In the second case totals, unit prices and net and tax amounts are stored in that order,
 * because each step reads what the one before wrote, and the header comes last. No transaction is
 * opened here, so the updates stand or fall together only inside the caller's.
 */
#include "services/posting/posting_spread.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QVector>
#include <cmath>

namespace posting {

namespace {

// Overwrites the "00000000" line and inserts one only when the update found none, so booking again
// replaces the difference instead of adding to it. The inserts name their tables outright, so
// s.purchase must agree with s.lines. Quantity 0 keeps an inserted line out of the sl>0 queries
// below.
void bookDiscountLine(const SpreadSpec& s, const QString& no, double diff) {
    const QString p = s.prefix;
    const int n = Exec(QStringLiteral("update %1 set %2zje=?, %2je=? where %3=? and g_sn='00000000'")
                           .arg(s.lines, p, s.lineKey),
                       {diff, diff, no});
    if (n > 0) return;
    if (s.purchase) {
        Exec(QStringLiteral("insert into jxc_jhsp (j_sn, jh_dj, jh_sl, jh_zje, g_sn, a_name, jh_je, jh_tax, jh_taxdj, "
                            "jh_taxje, jh_rksl, jh_zsl, jh_dzl, dw_name, g_sptm, t_yxq, t_ph, t_scrq) "
                            "values (?, 0, 0, ?, '00000000', ?, ?, 0, 0, 0, 0, 0, 1, '', '', '', '', '')"),
             {no, diff, CurrentOperatorName, diff});
    } else {
        Exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_zp, "
                            "ghs_sn, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_cksl, ls_lsj, ls_cbj, ls_zcb, ls_zsl, "
                            "g_zhxs, dw_name, g_sptm, t_yxq, t_ph, t_scrq, ls_cbj2, g_tmbz) "
                            "values (?, 0, 0, ?, '00000000', ?, 1, 0, '', ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 1, '', '', "
                            "'', '', '', 0, '')"),
             {no, diff, CurrentOperatorName, GetDefaultSupplierCode(), diff});
    }
}

}  // namespace

void SpreadDifference(const SpreadSpec& s, const QString& no, double target, double lineTotal) {
    if (std::fabs(target - lineTotal) < 0.000001) return;
    if (cs_xsjgts == QLatin1String("1")) {
        bookDiscountLine(s, no, KeptAmount(target - lineTotal));
        return;
    }
    // Any setting other than "1" or "0" leaves lines and header as they are.
    if (cs_xsjgts != QLatin1String("0")) return;

    const QString p = s.prefix;
    const QString ordinary = s.purchase ? QString() : QStringLiteral(" and coalesce(t_zp,'')=''");
    const Rows lines = Sel(QStringLiteral("select id, coalesce(%1zje,0) zje from %2 where %3=? and %1sl>0%4 order by id")
                               .arg(p, s.lines, s.lineKey, ordinary),
                           {no});
    // With no line able to carry a share, the header keeps its amounts too.
    if (lines.empty()) return;

    double total = lineTotal;
    const double shortfall = lineTotal - target;
    // Lines of 100.30 against a target of 100 fall short by only 0.30: the lines stay and the
    // header becomes 100.30. An excess ends the same way.
    if (shortfall > 0.4) {
        const int pd = PriceDec();
        const double unit = std::pow(10.0, -pd);
        // Sharing is done in whole units so that no rounding remainder is lost: with two decimals,
        // 10.00 is 1000 units.
        qint64 units = std::llround(RoundToDecimals(shortfall, pd) / unit);
        const int n = lines.size();
        QVector<qint64> room(n), take(n, 0);
        // The small addend keeps a quotient such as 28.9999999999 at 29 units; a negative line has
        // no room.
        for (int i = 0; i < n; ++i) room[i] = qMax<qint64>(0, qint64(std::floor(lines.d(i, "zje") / unit + 1e-6)));
        // Equal shares; a line that cannot take its share passes the rest on.
        // Each round either places everything or fills at least one line, so
        // there are at most n + 1 rounds.
        while (units > 0) {
            QVector<int> open;
            for (int i = 0; i < n; ++i)
                if (room[i] > 0) open << i;
            // Every line is down to zero; what is left of the shortfall stays unplaced.
            if (open.isEmpty()) break;
            // 1000 units over rooms of 200, 5000 and 5000: the shares are 334, 333 and 333, the
            // first line gives only 200, and the next round splits the remaining 134 into 67 and
            // 67. With fewer units than lines, per is 0 and the first lines by id give one each.
            const qint64 per = units / open.size();
            qint64 extra = units % open.size();
            for (int i : open) {
                qint64 want = per + (extra > 0 ? 1 : 0);
                if (extra > 0) --extra;
                const qint64 give = qMin(want, room[i]);
                take[i] += give;
                room[i] -= give;
                units -= give;
            }
        }
        for (int i = 0; i < n; ++i) {
            const double newTotal = RoundToDecimals(lines.d(i, "zje") - double(take[i]) * unit, pd);
            Exec(QStringLiteral("update %1 set %2zje=? where id=?").arg(s.lines, p), {newTotal, lines.v(i, "id")});
        }
        // Prices of the ordinary lines follow their new totals.
        const QString qtyBase = s.purchase ? QStringLiteral("jh_sl")
                                           : QStringLiteral("(case when coalesce(ls_dzl,0)=0 then 1 else ls_dzl end)*ls_sl");
        const Rows again = Sel(QStringLiteral("select id, coalesce(%1zje,0) zje, %2 base, coalesce(%1tax,0) tax from %3 "
                                              "where %4=? and %1sl>0%5 order by id")
                                   .arg(p, qtyBase, s.lines, s.lineKey, ordinary),
                               {no});
        for (int i = 0; i < again.size(); ++i) {
            const double base = again.d(i, "base");
            if (base == 0) continue;
            // A total of 90 over a base of 10 at 13% tax gives 9.00 with tax and 7.96 without.
            const double taxdj = RoundToDecimals(again.d(i, "zje") / base, pd);
            const double dj = RoundToDecimals(taxdj / (1 + again.d(i, "tax") / 100), pd);
            Exec(QStringLiteral("update %1 set %2taxdj=?, %2dj=? where id=?").arg(s.lines, p), {taxdj, dj, again.v(i, "id")});
        }
        // The net amount follows the rounded price and the tax is whatever remains, so both always
        // add up to the line total: 7.96 x 10 is 79.60, which leaves 10.40 of 90.
        if (s.purchase)
            Exec(QStringLiteral("update jxc_jhsp set jh_je=jh_dj*jh_sl, jh_taxje=coalesce(jh_zje,0)-jh_dj*jh_sl "
                                "where j_sn=? and id in (select id from jxc_jhsp where j_sn=? and jh_sl>0)"),
                 {no, no});
        else
            Exec(QStringLiteral("update jxc_lsxssp set ls_je=ls_dj*(case when coalesce(ls_dzl,0)=0 then 1 else ls_dzl end)*ls_sl, "
                                "ls_taxje=coalesce(ls_zje,0)-ls_dj*(case when coalesce(ls_dzl,0)=0 then 1 else ls_dzl end)*ls_sl "
                                "where gl_djh=? and ls_sl>0"),
                 {no});
        // Read back over all lines, gifts and the "00000000" line included, so the header matches
        // what is stored.
        total = ScalarNum(QStringLiteral("select coalesce(sum(%1zje),0) from %2 where %3=?").arg(p, s.lines, s.lineKey),
                          {no});
    }
    Exec(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(s.header, s.headerDue, s.headerPaid, s.headerKey),
         {KeptAmount(total), KeptAmount(total), no});
}

}  // namespace posting
