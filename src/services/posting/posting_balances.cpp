// Running balances of the receivable/payable, invoice and cash ledgers, and
// the audit of receipt (SK) and payment (FK) documents.
#include "platform/db/cursor.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

QString balanceText(const QVariant& v) {
    if (!v.isValid() || v.isNull() || Text(v).trimmed().isEmpty()) return QStringLiteral("0");
    return NumText(Num(v));
}

QString balanceBefore(const QString& table, const QString& balCol, const QString& partyCol, const QString& typeCol,
                      const QString& dateCol, const QString& extra, const QString& party, const QString& type,
                      const QString& beforeId, const QString& date) {
    QString sql = QStringLiteral("select %1 from %2 where %3=? and %4=? and %5<=?")
                      .arg(balCol, table, partyCol, typeCol, dateCol);
    QVariantList p{party, type, date};
    if (!extra.isEmpty()) sql += QStringLiteral(" and ") + extra;
    const QString bid = beforeId.trimmed();
    if (!bid.isEmpty() && bid != QLatin1String("0")) {
        sql += QStringLiteral(" and id<?");
        p << bid.toLongLong();
    }
    sql += QStringLiteral(" order by %1 desc, id desc limit 1").arg(dateCol);
    return balanceText(Scalar(sql, p));
}

// Walks one running balance from a date on. `movement` is an expression over
// the row's columns; `scope` and `params` select the rows of one party or
// account. Returns the last balance.
//
// The rows from the date on are read in (date, id) order with their
// movements, and each balance is added up in code exactly as the engine's
// running sum adds it (the balance before the date plus the first movement,
// then each next one, in doubles). One update over the same rows then
// writes each row its balance (db::KeptValues), only where the stored one
// differs: one pass over the rows as a range update makes, however many of
// them a back-dated row moves.
//
// With `untilDate` (the day after fromDate) only the rows before it are
// walked; the rows from it on are moved together by what the walked day's
// end moved, in one range update. That holds when every row that changed is
// dated on the walked day and the later balances were right before: then
// each later balance is off by the same amount.
double walkBalance(const QString& table, const QString& balCol, const QString& dateCol, const QString& scope,
                   const QVariantList& params, const QString& movement, const QString& fromDate,
                   const QString& untilDate = {}) {
    QVariantList p = params;
    p << fromDate;
    const QString until = untilDate.isEmpty() ? QString() : QStringLiteral(" and %1<?").arg(dateCol);
    QVariantList pu = p;
    if (!untilDate.isEmpty()) pu << untilDate;
    const double opening = Num(Scalar(QStringLiteral("select %1 from %2 where %3 and %4<? order by %4 desc, id desc limit 1")
                                          .arg(balCol, table, scope, dateCol),
                                      p));
    db::KeptValues walked(*MainDb());
    double balance = opening;
    {
        db::Cursor rows(*MainDb(), QStringLiteral("select id, %1 from %2 where %3 and %4>=?%5 order by %4, id")
                                       .arg(movement, table, scope, dateCol, until),
                        pu);
        while (rows.next()) {
            balance += rows.number(1).toDouble();
            walked.add(rows.integer(0), balance);
        }
    }
    if (!walked.isEmpty())
        Exec(QStringLiteral("update %1 set %2=kept_value(id) where %3 and %4>=?%5 and (%2 is null or %2<>kept_value(id))")
                 .arg(table, balCol, scope, dateCol, until),
             pu);
    if (untilDate.isEmpty()) return balance;
    // The later rows: the first one's balance as it now follows, and the
    // same move for every one after it.
    QVariantList pl = params;
    pl << untilDate;
    const Rows first = Sel(QStringLiteral("select %1 mv, coalesce(%2,0) bal from %3 where %4 and %5>=? order by %5, id limit 1")
                               .arg(movement, balCol, table, scope, dateCol),
                           pl);
    if (first.empty()) return balance;
    const double shift = balance + first.d(0, "mv") - first.d(0, "bal");
    if (shift != 0)
        Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where %3 and %4>=?").arg(table, balCol, scope, dateCol),
             QVariantList{shift} + pl);
    return Num(Scalar(QStringLiteral("select %1 from %2 where %3 order by %4 desc, id desc limit 1")
                          .arg(balCol, table, scope, dateCol),
                      params));
}

}  // namespace

QString GetArApBalanceBefore(const QString& party, const QString& type, const QString& beforeId, const QString& date) {
    return balanceBefore(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"), QStringLiteral("k_ghskh"),
                         QStringLiteral("k_type"), QStringLiteral("k_rq"), {}, party, type, beforeId, date);
}

QString GetArApBalance(const QString& party, const QString& type) {
    const QVariant v = Scalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh=? and k_type=? "
                                             "order by k_rq desc, id desc limit 1"),
                              {party, type});
    if (!v.isValid() || v.isNull()) return QStringLiteral("0");
    return NumText(RoundToDecimals(Num(v), AmountDec()));
}

void RecalcArApBalances(const QString& party, const QString& type, const QString& fromDate) {
    const double b = walkBalance(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"), QStringLiteral("k_rq"),
                                 QStringLiteral("k_ghskh=? and k_type=?"), {party, type},
                                 QStringLiteral("coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)"), fromDate);
    if (type == QLatin1String("kh"))
        Exec(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {b, party});
    else if (type == QLatin1String("ghs"))
        Exec(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {b, party});
}

QString GetInvoiceBalanceBefore(const QString& party, const QString& type, const QString& beforeId,
                                const QString& date) {
    return balanceBefore(QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_ljje"), QStringLiteral("fp_ghskh"),
                         QStringLiteral("fp_type"), QStringLiteral("fp_rq"), QStringLiteral("fp_check<>0"), party,
                         type, beforeId, date);
}

void RecalcInvoiceBalances(const QString& party, const QString& type, const QString& fromDate) {
    walkBalance(QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_ljje"), QStringLiteral("fp_rq"),
                QStringLiteral("fp_ghskh=? and fp_type=? and fp_check<>0"), {party, type},
                QStringLiteral("coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0)"), fromDate);
}

QString GetAccountBalance(const QString& account) {
    return balanceText(Scalar(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_chk='1' "
                                             "order by xj_rq desc, id desc limit 1"),
                              {account}));
}

void RecalcAccountBalances(const QString& account, const QString& fromDate) {
    walkBalance(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_ljje"), QStringLiteral("xj_rq"),
                QStringLiteral("xj_kmmc=? and xj_chk='1'"), {account}, QStringLiteral("coalesce(xj_je,0)"), fromDate);
}

void RecalcAccountBalancesOfDay(const QString& account, const QString& day) {
    const QDate d = QDate::fromString(day.left(10), Qt::ISODate);
    if (!d.isValid()) return RecalcAccountBalances(account, day);
    walkBalance(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_ljje"), QStringLiteral("xj_rq"),
                QStringLiteral("xj_kmmc=? and xj_chk='1'"), {account}, QStringLiteral("coalesce(xj_je,0)"), day.left(10),
                d.addDays(1).toString(Qt::ISODate));
}

// ----------------------------------------------------- receipts and payments

namespace {

void auditMoneyDocument(const QString& no, bool receipt) {
    const QString type = receipt ? QStringLiteral("kh") : QStringLiteral("ghs");
    const QString partySql = receipt ? QStringLiteral("(select kh_name from jxc_khxx where kh_sn=d.k_ghskh limit 1)")
                                     : QStringLiteral("(select ghs_name from jxc_ghsxx where ghs_sn=d.k_ghskh limit 1)");
    const Rows d = Sel(QStringLiteral("select d.*, (select u_name from jxc_user where u_sn=d.u_sn limit 1) uname, ") +
                           partySql + QStringLiteral(" pname from jxc_ysyfk_dj d where d.gl_djh=? order by d.id limit 1"),
                       {no});
    if (d.empty()) throw db::Error(QStringLiteral("单据") + no + QStringLiteral("不存在！"));
    const QString party = d.s(0, "k_ghskh");
    const QString date = d.s(0, "k_rq");
    const double paid = d.d(0, "k_sfje");
    const double v = Num(GetArApBalanceBefore(party, type, QStringLiteral("0"), date)) - paid;

    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
                        "k_djlx, k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh, k_ljje) "
                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {party, d.v(0, "a_name"), d.v(0, "u_sn"), d.v(0, "k_fkfs"), d.v(0, "k_sfje"), d.v(0, "k_yhje"),
          d.v(0, "k_qcje"), d.v(0, "k_yfje"), d.v(0, "k_type"), d.v(0, "k_djlx"), d.v(0, "k_djtxt"),
          d.v(0, "k_note"), d.v(0, "k_flag"), d.v(0, "gl_djh2"), date, no, v});

    const double ml = d.d(0, "k_mlje");
    if (ml != 0) {
        const QString prefix = receipt ? QStringLiteral("YS") : QStringLiteral("YF");
        const QString m = NextDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), prefix, date.left(10));
        Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, "
                            "k_yfje, k_type, k_djlx, k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh) "
                            "values (?,?,?,?,0,0,?,?,?,?,?,?,?,1,?,?,?)"),
             {party, d.v(0, "a_name"), d.v(0, "u_sn"),
              receipt ? QStringLiteral("应收款") : QStringLiteral("应付款"), d.v(0, "k_qcje"), v, -ml, type,
              prefix, receipt ? QStringLiteral("增加应收款(抹零)") : QStringLiteral("增加应付款(抹零)"),
              (receipt ? QStringLiteral("收款单抹零登记：") : QStringLiteral("付款单抹零登记：")) + no, no, date, m});
        const qint64 rowId = LastInsertId();
        // The rounding-off booked as a movement of the pseudo-goods.
        Exec(QStringLiteral(
                 "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
                 "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, "
                 "gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, gl_bz, "
                 "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2, gl_djh2, gl_qxsl) "
                 "select ?, a.gl_djh, a.k_rq, '00000000', '优惠商品', 'YHSP', '', 0, 0, a.k_yfje, ?, 1, ?, a.a_name, "
                 "?, ?, a.k_ghskh, ?, '', '', 0, '', 0, 0, 0, 0, a.a_name, ?, 0, 0, '', a.k_note, 0, 0, 0, a.k_yfje, "
                 "0, 0, 0, a.id, a.gl_djh2, 0 from jxc_ysyfk a where a.id=?"),
             {receipt ? QStringLiteral("xs") : QStringLiteral("cj"), receipt ? QVariant(-ml) : QVariant(0.0),
              d.v(0, "uname"), GetDefaultWarehouseCode(), GetDefaultWarehouseName(), d.v(0, "pname"), Today(),
              rowId});
    }

    RecalcArApBalances(party, type, date);
    Exec(QStringLiteral("update jxc_ysyfk_dj set k_check=1, k_checker=?, k_chkrq=? where gl_djh=?"),
         {CurrentOperatorName, Today(), no});
    Exec(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, "
                        "xj_kmmc, xj_note, a_name, xj_chk, xj_ljje) values (?,?,?,?,?,?,?,'',?,?,?,'1',0)"),
         {date, no, receipt ? QStringLiteral("收款单") : QStringLiteral("付款单"), receipt ? paid : -paid,
          d.v(0, "uname"), d.v(0, "pname"), party, d.v(0, "k_fkfs"), d.v(0, "k_note"), d.v(0, "a_name")});
    WriteLog((receipt ? QStringLiteral("审核收款，客户：") : QStringLiteral("审核付款，供货商：")) + d.s(0, "pname") +
             QStringLiteral("，金额：") + NumText(paid));
    // One row on the document's day: the later balances move by its amount.
    RecalcAccountBalancesOfDay(d.s(0, "k_fkfs"), date);
}

}  // namespace

void posting_steps::AuditCustomerReceipt(const QString& docNo) { auditMoneyDocument(docNo, true); }
void posting_steps::AuditSupplierPayment(const QString& docNo) { auditMoneyDocument(docNo, false); }

Outcome AuditCustomerReceipt(const QString& docNo) {
    if (!MayAuditArApKind(QStringLiteral("SK"))) return Outcome::refused(QStringLiteral("您没有审核收款单的权限！"));
    return AuditClaimed(QStringLiteral("SK"), docNo, {}, posting_steps::AuditCustomerReceipt);
}

Outcome AuditSupplierPayment(const QString& docNo) {
    if (!MayAuditArApKind(QStringLiteral("FK"))) return Outcome::refused(QStringLiteral("您没有审核付款单的权限！"));
    return AuditClaimed(QStringLiteral("FK"), docNo, {}, posting_steps::AuditSupplierPayment);
}
