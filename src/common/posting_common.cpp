/*
 * Writes the stock, cash and expense rows that the purchase and sales audits have in common.
 * MoveStockRow and InsertCashRow leave any recalculation to their caller, while PostFreight also
 * brings the balances of its account up to date. None of them opens a transaction, so a failure
 * part-way is undone only if the caller holds one, as RunAtomically does. The audits call
 * RefreshMonthTotals after their stock movements.
 */
#include "common/context.h"
#include "common/posting.h"
#include "common/posting_internal.h"
#include "common/posting_sql.h"

namespace posting {

void MoveStockRow(const QString& goods, const QString& warehouse, double dQty, double dBook, double dSold,
                  double newCost) {
    // coalesce makes a null quantity count as 0; without it null plus dQty would stay null. An
    // existing row keeps its kc_cbj, since newCost is used only by the insert.
    const int n = Exec(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, "
                                      "kc_xssl=coalesce(kc_xssl,0)+? where g_sn=? and ck_sn=?"),
                       {dQty, dBook, dSold, goods, warehouse});
    if (n == 0)
        Exec(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values (?,?,?,?,?,?)"),
             {dQty, newCost, dSold, goods, warehouse, dBook});
}

void InsertCashRow(const QString& date, const QString& docNo, const QString& kind, double amount,
                   const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                   const QVariant& warehouseName, const QVariant& account, const QVariant& note) {
    Exec(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, "
                        "xj_kmmc, xj_note, a_name, xj_chk, xj_ljje) values (?,?,?,?,?,?,?,?,?,?,?,'1',0)"),
         {date, docNo, kind, amount, handlerName, partyName, partyCode, warehouseName, account, note,
          CurrentOperatorName});
}

void PostFreight(const QString& docNo, const QString& date, const QString& payer, double freight, double packing,
                 const QVariant& handlerCode, const QVariant& handlerName, const QVariant& partyCode,
                 const QVariant& partyName, const QString& account, const QString& docWord) {
    if (payer != QStringLiteral("我方付运费")) return;
    struct Fee {
        double amount;
        QString kind;
        QString ending;
    };
    const Fee fees[] = {{freight, QStringLiteral("运费"), QStringLiteral("产生的运费")},
                        {packing, QStringLiteral("包装费"), QStringLiteral("产生的包装费")}};
    for (const Fee& f : fees) {
        if (!(f.amount > 0)) continue;
        const QString note = docWord + docNo + f.ending;
        // Money going out is negative: a fee of 30 is stored as -30 here and in the cash row
        // below.
        Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, "
                            "fy_kmmc, fy_chk, fy_flag) values (?,?,?,?,?,?,?,'费用','100001','现金','1','1')"),
             {docNo, date, f.kind, -f.amount, handlerCode, note, CurrentOperatorName});
        Exec(QStringLiteral("insert into jxc_xjyh (gl_djh, ghs_sn, ghs_name, xj_rq, xj_dlx, u_name, xj_je, xj_kmmc, "
                            "xj_note, a_name, xj_chk, xj_ljje) values (?,?,?,?,'费用付款',?,?,?,?,?,'1',0)"),
             {docNo, partyCode, partyName, date, handlerName, -f.amount, account, note, CurrentOperatorName});
    }
    // One call after the loop is enough, because both cash rows share the account and the date.
    RecalcAccountBalances(account, date);
}

void RefreshMonthTotals(const QString& warehouse, const QString& date) {
    // Keeps "yyyy-MM" of the text, whether or not a time follows the day.
    const QString month = date.left(7);
    RefreshDailyStockTotals(month);
    RefreshWarehouseDailyStock(warehouse, month);
}

}  // namespace posting
