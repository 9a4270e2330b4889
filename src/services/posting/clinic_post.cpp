/*
 * Rebuilds the posting of one clinic sale number from its source lines in jxc_mzsp. Goods that an
 * earlier call posted go back to stock first, and its goods, ledger and line rows are deleted. The
 * settled and dispensed lines are then copied to jxc_mzxssp, given batches, entered in the
 * receivable ledger and turned into new jxc_goodslist rows that take stock out again. The order
 * matters: batches are chosen from the stock in jxc_tkc, which is right only once the old posting
 * is undone.
 */
#include "services/posting/clinic_post.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

// Shared by the two inserts into jxc_mzxssp. Their select lists give values by position, so a
// column added or moved here needs the same change in both.
const QString kLineColumns = QStringLiteral(
    "gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_yxq, t_ph, t_scrq, t_zp, ls_je, ls_tax, ls_taxdj, "
    "ls_taxje, ls_cbj, ls_zcb, ls_bz, ls_kmmc, t_fy, t_fysj, t_fyr, t_fk, t_fksj, t_fkr, t_tksj, t_tkr, ls_kmmc2, id2, "
    "t_mobile");

// Adds a copy of sale line `id` holding `qty` of the batch, with its amounts.
void addPart(qint64 id, double qty, double total, double cost, const QString& yxq, const QString& ph,
             const QString& scrq) {
    // Unit price, cost price and the payment and dispensing details come from row `id`, so that
    // row must still exist. The amount is bound three times, for ls_zje, ls_zhje and ls_je.
    Exec(QStringLiteral("insert into jxc_mzxssp (") + kLineColumns +
             QStringLiteral(") select gl_djh, ls_dj, ?, ?, g_sn, a_name, ls_dzl, ?, ?, ?, ?, '', ?, 0, ls_dj, 0, ls_cbj, "
                            "?, ls_bz, ls_kmmc, t_fy, t_fysj, t_fyr, t_fk, t_fksj, t_fkr, t_tksj, t_tkr, ls_kmmc2, id2, "
                            "t_mobile from jxc_mzxssp where id=?"),
         {qty, total, total, yxq, ph, scrq, total, cost, id});
}

// Gives each sale line of the number a batch of the warehouse. The batches'
// stock moves only when the lines are posted, so what earlier lines of the
// same goods take here is counted off as it goes: two lines never both take
// the last units of one batch while another still holds stock.
void assignBatches(const QString& no, const QString& wh) {
    const int pd = PriceDec();
    // Read once before the loop, so the rows addPart inserts meanwhile are not visited and split
    // again.
    const Rows lines = Sel(QStringLiteral("select id, g_sn, coalesce(ls_sl,0) sl, coalesce(ls_zje,0) zje, "
                                          "coalesce(ls_cbj,0) cbj, t_yxq, t_ph, t_scrq from jxc_mzxssp "
                                          "where gl_djh=? order by id"),
                           {no});
    struct Batch {
        QVariant yxq, ph, scrq;
        double left;
    };
    QHash<QString, QList<Batch>> held;  // by goods, in order of expiry
    for (int n = 0; n < lines.size(); ++n) {
        const qint64 id = lines.i(n, "id");
        const QString goods = lines.s(n, "g_sn");
        const double q = lines.d(n, "sl");
        // Such a line keeps the batch it was entered with; this also keeps q from being 0 in the
        // division below.
        if (q <= 0) continue;
        // The stock is queried once per goods. Querying again for a second line would bring back
        // units the first one has already claimed. An empty list is stored too.
        if (!held.contains(goods)) {
            const Rows rs = Sel(QStringLiteral("select t_yxq, t_ph, t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? "
                                               "and t_sl>0 order by t_yxq, id"),
                                {goods, wh});
            QList<Batch> list;
            for (int b = 0; b < rs.size(); ++b)
                list.append({rs.v(b, "t_yxq"), rs.v(b, "t_ph"), rs.v(b, "t_scrq"), rs.d(b, "t_sl")});
            held.insert(goods, list);
        }
        QList<Batch>& batches = held[goods];
        // One batch that holds the whole quantity: the fullest, the earliest expiry first among equals.
        int whole = -1;
        // With q = 5 and 6, 9 and 9 left, the second batch wins: 9 beats 6, and the strict
        // comparison keeps the earlier of the two equal ones.
        for (int b = 0; b < batches.size(); ++b)
            if (batches[b].left >= q && (whole < 0 || batches[b].left > batches[whole].left)) whole = b;
        if (whole >= 0) {
            Exec(QStringLiteral("update jxc_mzxssp set t_yxq=?, t_ph=?, t_scrq=? where id=?"),
                 {batches[whole].yxq, batches[whole].ph, batches[whole].scrq, id});
            batches[whole].left -= q;
            continue;
        }
        bool any = false;
        for (const Batch& b : batches) any = any || b.left > 0;
        if (!any) continue;  // no stock anywhere: the line stays as entered
        const double total = lines.d(n, "zje");
        const double cost = lines.d(n, "cbj");
        double rest = q;
        double placed = 0;
        bool first = true;
        // No single batch is enough, so the line is split in order of expiry. For 3 units at 10.00
        // in total with 1 and 2 left and two decimals, the first part is 1 unit at 3.33 and the
        // last 2 units at 10.00 - 3.33 = 6.67, so the parts add up to the line's amount.
        for (int b = 0; b < batches.size() && rest > 0; ++b) {
            if (batches[b].left <= 0) continue;
            const double take = qMin(rest, batches[b].left);
            batches[b].left -= take;
            rest -= take;
            // The line's amount follows its quantity; the last part takes what is left.
            const double part = rest > 0 ? RoundToDecimals(total * take / q, pd) : total - placed;
            placed += part;
            if (first)
                Exec(QStringLiteral("update jxc_mzxssp set ls_sl=?, ls_zje=?, ls_je=?, ls_zcb=?, t_yxq=?, t_ph=?, "
                                    "t_scrq=? where id=?"),
                     {take, part, part, cost * take, batches[b].yxq, batches[b].ph, batches[b].scrq, id});
            else
                addPart(id, take, part, cost * take, batches[b].yxq.toString(), batches[b].ph.toString(),
                        batches[b].scrq.toString());
            first = false;
        }
        // What no batch covers is still sold: it stays on the line's own batch.
        if (rest > 0)
            addPart(id, rest, total - placed, cost * rest, lines.s(n, "t_yxq"), lines.s(n, "t_ph"),
                    lines.s(n, "t_scrq"));
    }
}

}  // namespace

void posting_steps::PostClinicSale(const QString& no) {
    // Date and account come from the first source line, whether or not it is settled or dispensed
    // yet. The date is kept in the column t_mobile.
    const Rows first = Sel(QStringLiteral("select t_mobile, ls_kmmc from jxc_mzsp where gl_djh=? order by id limit 1"),
                           {no});
    const QString date = first.empty() ? QString() : first.s(0, "t_mobile");
    const QString account = first.empty() ? QString() : first.s(0, "ls_kmmc");
    const QString wh = GetDefaultWarehouseCode();
    const QString whName = GetDefaultWarehouseName();
    const QString customer = GetDefaultCustomerCode();
    const QString customerName = GetDefaultCustomerName();
    const QString staff = GetDefaultEmployeeCode();
    const QString staffName = GetDefaultEmployeeName();
    const bool prescription = no.startsWith(QLatin1String("GH"));
    const QString docText = prescription ? QStringLiteral("处方开药单") : QStringLiteral("开药售药单");
    const QString noteText = prescription ? QStringLiteral("门诊处方开药销售") : QStringLiteral("门诊开药售药销售");

    // Take back what the previous call posted, before batches are chosen again.
    const Rows old = Sel(QStringLiteral("select id, g_sn, ck_sn, gl_sl, gl_cbj, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                        "where gl_djh=? and g_sn<>'00000000' order by id"),
                         {no});
    // Has to be read before the ledger rows are deleted below; it is the date from which the old
    // posting affected the balances.
    const QString oldDate =
        ScalarText(QStringLiteral("select min(k_rq) from jxc_ysyfk where gl_djh=? and k_type='kh'"), {no});
    // Each row goes back to the warehouse stored on it, which need not be the present default.
    // PassSaleRow is given the row ids, so this precedes the delete.
    for (int n = 0; n < old.size(); ++n) {
        const QString g = old.s(n, "g_sn");
        const QString w = old.s(n, "ck_sn");
        const double s = old.d(n, "gl_sl");
        PassSaleRow(Pass::TakeBack, old.i(n, "id"), g, w, s, s, old.d(n, "gl_cbj"));
        MoveRowBatch(old, n, g, w, s);
    }
    if (!old.empty()) LogGoodsCount(QString(), no, old.size());
    Exec(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {no});
    Exec(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {no});

    Exec(QStringLiteral("delete from jxc_mzxssp where gl_djh=?"), {no});
    Exec(QStringLiteral("insert into jxc_mzxssp (") + kLineColumns +
             QStringLiteral(") select gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zje, t_yxq, t_ph, t_scrq, '', "
                            "ls_zje, 0, ls_dj, 0, ls_cbj, ls_zcb, ls_bz, ls_kmmc, t_fy, t_fysj, t_fyr, t_fk, t_fksj, "
                            "t_fkr, t_tksj, t_tkr, ls_kmmc2, id2, t_mobile from jxc_mzsp "
                            "where gl_djh=? and t_fk='已结清' and t_fy='已发药' order by id"),
         {no});
    assignBatches(no, wh);

    // Balances are recalculated from the earlier date. If the old row was dated 2024-03-05 and the
    // sale is now 2024-03-10, starting on the 10th would leave the old amount in the days between.
    const QString from = (!oldDate.isEmpty() && oldDate < date) ? oldDate : date;
    const double total = ScalarNum(QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_mzxssp where gl_djh=?"), {no});
    // Asked separately from the total, because lines priced at 0 add up to 0 and still have to
    // move stock.
    const bool anyLine = Scalar(QStringLiteral("select 1 from jxc_mzxssp where gl_djh=? limit 1"), {no}).isValid();
    // The old rows are gone even when no new line qualifies, so balances and month totals still
    // have to be brought up to date before leaving.
    if (!anyLine) {
        RecalcArApBalances(customer, QStringLiteral("kh"), from);
        RefreshMonthTotals(wh, date);
        return;
    }

    // Paid in full at the desk, where its money was booked: the balance
    // before the sale is the balance after it.
    InsertPartyRow(QStringLiteral("kh"), customer, staff, account, total,
                   Num(GetArApBalanceBefore(customer, QStringLiteral("kh"), QStringLiteral("0"), date)), total,
                   QStringLiteral("XS"), docText, noteText, date, no);
    RecalcArApBalances(customer, QStringLiteral("kh"), from);

    // Profit is the amount less the cost. The left join keeps a line whose goods record is
    // missing; an inner join would drop it and its stock movement.
    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, gl_zje, "
             "gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, gl_sysl, gl_fdmc, "
             "gl_dqkc, t_yxq, t_ph, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, gl_bz, gl_note, "
             "t_scrq, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2, gl_djh2) "
             "select 'xs', b.gl_djh, b.t_mobile, b.g_sn, d.g_name, d.g_jm, d.dw_name, b.ls_dj, b.ls_sl, b.ls_zje, "
             "coalesce(b.ls_zje,0)-coalesce(b.ls_zcb,0), b.ls_dzl, ?, b.a_name, ?, ?, ?, ?, d.gg_name, d.color_name, "
             "b.ls_sl, '', 0, b.t_yxq, b.t_ph, 0, d.g_pjjj, 0, ?, ?, 0, 0, b.ls_bz, ?, b.t_scrq, b.ls_tax, b.ls_taxdj, "
             "b.ls_taxje, b.ls_je, 0, b.ls_cbj, b.ls_zcb, b.id2, b.gl_djh2 "
             "from jxc_mzxssp b left join jxc_goods d on d.g_sn=b.g_sn where b.gl_djh=? order by b.id"),
         {staffName, wh, whName, customer, customerName, CurrentOperatorName, date, noteText, no});

    const Rows rows = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_cbj, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                         "where gl_djh=? and g_sn<>'00000000' order by id"),
                          {no});
    // The rows are read back for the ids the insert gave them. The batch quantity is negative here
    // and positive in the take-back above, so the two cancel out.
    for (int n = 0; n < rows.size(); ++n) {
        const QString g = rows.s(n, "g_sn");
        const double s = rows.d(n, "gl_sl");
        PassSaleRow(Pass::Post, rows.i(n, "id"), g, wh, s, s, rows.d(n, "gl_cbj"));
        MoveRowBatch(rows, n, g, wh, -s);
    }
    LogGoodsCount(docText, no, rows.size());
    RefreshMonthTotals(wh, date);
}

Outcome PostClinicSale(const QString& no) { return RunAtomically([&] { posting_steps::PostClinicSale(no); }); }
