/*
 * Moves a document's paid drug lines between undispensed and dispensed, and builds the queries
 * that list visits and lines by that state. Dispense and Withdraw both go through MoveDispensing,
 * which updates the lines one by one, lets the caller's callback adjust the visit's own state and
 * then re-posts the sale, all in one transaction. The stock check can run on its own beforehand,
 * to gather questions, and runs again inside the transaction when negative stock is off. The
 * line's t_fy and the visit's ls_fyzt are separate columns that these steps keep in line.
 */
#include "services/clinic/dispensing.h"

#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/clinic_post.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace clinic {

namespace {

QString shortText(const QString& goods, bool negativeAllowed) {
    return QStringLiteral("当前仓库中商品‘") + goods + QStringLiteral("’库存不足，\r\n\r\n") +
           (negativeAllowed ? QStringLiteral("销售将会出现负库存，是否继续？") : QStringLiteral("不能销售。"));
}

// The chosen lines of the document that are paid and still to hand out.
QString toHandOut(const QStringList& ids, QVariantList& params, const QString& number) {
    // The values go in the order of the question marks in the condition below: document, paid,
    // dispensed, then one per id.
    params << number << kPaid << kDispensed;
    QStringList marks;
    for (const QString& id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return QStringLiteral("s.gl_djh = ? and s.t_fk = ? and coalesce(s.t_fy, '') <> ? and s.id in (") +
           marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

Checks StockChecks(const QString& where, const QVariantList& params) {
    // The warehouse code goes first because its mark stands in the join, ahead of the caller's
    // condition. The join repeats the stock row for each sale line, so max takes it once where a
    // sum would multiply it; goods without a stock row count as 0. Lines of 3 and 4 against a
    // stock of 5 give 7 and are short, though each alone would fit.
    const Rows r = Sel(QStringLiteral("select s.g_sn, sum(s.ls_sl) sl, min(s.id) first, coalesce(max(k.kc_sl), 0) kc "
                                      "from jxc_mzsp s left join jxc_kcsp k on k.g_sn = s.g_sn and k.ck_sn = ? where ") +
                           where + QStringLiteral(" and s.g_sn <> '00000000' group by s.g_sn order by first"),
                       QVariantList{GetDefaultWarehouseCode()} + params);
    const bool negativeAllowed = IsTrue(cs_kc);
    Checks c;
    for (int i = 0; i < r.size(); ++i) {
        // The tolerance absorbs rounding in summed doubles: 0.1 + 0.2 comes out slightly above 0.3
        // and must still pass against a stock of 0.3.
        if (r.d(i, "sl") <= r.d(i, "kc") + 1e-9) continue;
        if (!negativeAllowed) return Checks::refuse(Outcome::refused(shortText(r.s(i, "g_sn"), false), Outcome::Icon::Information));
        c.questions << shortText(r.s(i, "g_sn"), true);
    }
    return c;
}

Checks CheckDispensingStock(const QString& number, const QStringList& lineIds) {
    // Without ids the condition would end in an empty "in ()" list, so nothing chosen means
    // nothing to check.
    if (lineIds.isEmpty()) return {};
    QVariantList params;
    const QString where = toHandOut(lineIds, params, number);
    return StockChecks(where, params);
}

Outcome MoveDispensing(const QString& number, const QStringList& ids, bool handOut, int* changed,
                  const std::function<void(int moved)>& after) {
    int moved = 0;
    const Outcome o = RunAtomically([&] {
        // The stock now: another counter may have sold it meanwhile.
        if (handOut && !IsTrue(cs_kc)) {
            // This must come before the updates, as it counts only lines not yet handed out. With
            // negative stock allowed it could yield questions but no refusal, so it is skipped
            // then.
            const Checks c = CheckDispensingStock(number, ids);
            if (c.refused()) throw Refused(c.refusal);
        }
        // Read once, so that all lines of one step carry the same time.
        const QString time = os::Clock::nowText();
        for (const QString& id : ids) {
            const int n =
                handOut ? Exec(QStringLiteral("update jxc_mzsp set t_fy = ?, t_fysj = ?, t_fyr = ? where id = ? and gl_djh = ? "
                                              "and t_fk = ? and coalesce(t_fy, '') <> ?"),
                               {kDispensed, time, CurrentOperatorName, id, number, kPaid, kDispensed})
                        : Exec(QStringLiteral("update jxc_mzsp set t_fy = ?, t_fysj = '', t_fyr = '' where id = ? and gl_djh = ? "
                                              "and t_fk = ? and t_fy = ?"),
                               {kUndispensed, id, number, kPaid, kDispensed});
            // The where clause tests the expected state, so no row changed means the line has
            // moved on. An id given twice also ends here, since its first update already changed
            // the state.
            if (n == 0)
                throw Refused(Outcome::changed(handOut ? QStringLiteral("所选药品已被退款或发药，请重新选择！")
                                                       : QStringLiteral("所选药品已被撤回，请重新选择！")));
            moved += n;
        }
        // Runs after all line updates, so its queries see the new states.
        if (after) after(moved);
        posting_steps::PostClinicSale(number);
    });
    // On a refusal the caller's count stays untouched.
    if (o && changed) *changed = moved;
    return o;
}

namespace {

Statement visitList(const DispensingFilter& f, const QString& condition, const QVariantList& values) {
    Statement s;
    s.sql = QStringLiteral("select m.id, m.gl_djh, m.ls_xsrq, m.gh_xh, m.hz_sn, m.a_name, m.ls_sfzt, m.ls_fyzt, g.gh_jzsj, "
                           "h.hz_name, h.hz_sex, h.hz_tele, h.hz_card, h.hz_birthday, h.hz_jg, h.hz_address "
                           "from jxc_mzd m inner join jxc_hzzl h on h.hz_sn = m.hz_sn "
                           "left join jxc_ghxxb g on g.gl_djh = m.gl_djh "
                           "where m.ls_th = 1 and ") +
            condition + QStringLiteral(" and m.ls_xsrq >= ? and m.ls_xsrq <= ?");
    // The values of the condition come first, then the two dates, then whatever the keyword
    // condition appends; this follows the order of the marks in the text.
    s.params = values;
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to);
    const QString key = PatientKeywordCondition(f.keyword, s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" and ") + key;
    s.sql += QStringLiteral(" order by m.id");
    return s;
}

Statement lines(const QString& visit, bool dispensed) {
    // Both variants of the state test hold one mark in the same place, so the same three values
    // serve either. The coalesce keeps lines whose t_fy is null, which a plain <> would drop.
    return {QStringLiteral("select s.id, s.gl_djh, s.g_sn, g.g_name as gname, g.dw_name, s.ls_dj, s.ls_sl, s.ls_zje, "
                           "s.t_dcyl, s.t_yf, s.t_pl, s.ls_bz, s.t_fk, s.t_fy, s.t_fysj, s.t_fyr from jxc_mzsp s "
                           "left join jxc_goods g on g.g_sn = s.g_sn where s.gl_djh = ? and s.t_fk = ? and ") +
                (dispensed ? QStringLiteral("s.t_fy = ?") : QStringLiteral("coalesce(s.t_fy, '') <> ?")) +
                QStringLiteral(" order by s.id"),
            {visit, kPaid, kDispensed}};
}

}  // namespace

Outcome Dispense(const QString& visit, const QStringList& lineIds, int* changed) {
    if (lineIds.isEmpty()) return Outcome::refused(QStringLiteral("请选择药品进行发药！"), Outcome::Icon::Information);
    // With three paid lines and two handed out, the query still finds the third and the visit
    // stays in the undispensed list; handing out the third moves it. Unpaid lines don't hold it
    // back.
    return MoveDispensing(visit, lineIds, true, changed, [&](int) {
        // The visit is handed out once no paid line waits.
        if (!Scalar(QStringLiteral("select 1 from jxc_mzsp where gl_djh = ? and t_fk = ? and coalesce(t_fy, '') <> ? limit 1"),
                    {visit, kPaid, kDispensed})
                 .isValid())
            Exec(QStringLiteral("update jxc_mzd set ls_fyzt = ? where gl_djh = ?"), {kDispensed, visit});
    });
}

Outcome Withdraw(const QString& visit, const QStringList& lineIds, int* changed) {
    if (lineIds.isEmpty()) return Outcome::refused(QStringLiteral("请选择需要撤回的药品！"), Outcome::Icon::Information);
    return MoveDispensing(visit, lineIds, false, changed, [&](int moved) {
        // One line taken back is enough to return the whole visit to the undispensed list, even
        // while its other lines remain dispensed.
        if (moved > 0) Exec(QStringLiteral("update jxc_mzd set ls_fyzt = ? where gl_djh = ?"), {kUndispensed, visit});
    });
}

Statement VisitsToDispense(const DispensingFilter& f) {
    return visitList(f, QStringLiteral("m.ls_sfzt = ? and m.ls_fyzt = ?"), {kPaid, kUndispensed});
}

Statement DispensedVisits(const DispensingFilter& f) {
    return visitList(f, QStringLiteral("m.ls_fyzt = ?"), {kDispensed});
}

Statement UndispensedLines(const QString& visit) { return lines(visit, false); }
Statement DispensedLines(const QString& visit) { return lines(visit, true); }

}  // namespace clinic
