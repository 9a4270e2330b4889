/*
 * Builds the commission report per staff member as a summary and as a detail listing. The summary
 * fills the working table jxc_jxchz for the current operator and program in one transaction and
 * returns a query over those rows, while the detail writes nothing and returns one union over the
 * documents and the ledger. Both apply the same categories: a staff rate on money received, a
 * staff rate on profit above a minimum, and the goods' own rules. SQL text and bound values grow
 * side by side, so a value must be appended in the order in which its placeholder appears in the
 * statement.
 */
#include "services/reports/commission.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

// All switches on the staff categories and the goods' rules together; any other choice matches
// just its own category.
bool commissionWants(const CommissionArgs& a, CommissionCategory c) {
    return a.category == CommissionCategory::All || a.category == c;
}

// The warehouse of a document or ledger row: a warehouse the shop keeps
// (rows of a removed warehouse count nowhere, in the windows as in the
// mail), and the operator's own when the run is scoped.
QString commissionScope(const CommissionArgs& a, const QString& column, QVariantList& p) {
    // The subquery takes no parameter, so p grows only through WarehouseScope. Like the two
    // helpers below, this must be called when the text before it is complete and its values are
    // already in p.
    QString out = QStringLiteral(" and ") + column + QStringLiteral(" in (select ck_sn from jxc_ckxx)");
    if (!a.scoped) return out;
    const QString c = stock::WarehouseScope(column, p);
    return c.isEmpty() ? out : out + QStringLiteral(" and ") + c;
}

QString commissionStaff(const CommissionArgs& a, const QString& column, QVariantList& p) {
    // A blank salesman and "-1" both mean that no single staff member was chosen, so no condition
    // is added.
    if (a.salesman.trimmed().isEmpty() || a.salesman.trimmed() == QLatin1String("-1")) return {};
    p << a.salesman.trimmed();
    return QStringLiteral(" and ") + column + QStringLiteral(" = ?");
}

QString commissionGifts(const CommissionArgs& a, const QString& nameColumn, QVariantList& p) {
    if (!a.giftsExcluded) return {};
    // The leading wildcard makes this a match on the end of the name: only names that end with the
    // gift mark are dropped. The coalesce keeps rows without a name, since null not like a pattern
    // is null and would filter them out.
    p << QStringLiteral("%") + kGiftMark;
    return QStringLiteral(" and coalesce(") + nameColumn + QStringLiteral(", '') not like ?");
}

// The two conditions exclude each other: u_tcfs null or 0 pays on money, 1 pays on profit. A staff
// member without a positive rate u_tc appears in neither.
const QString kCommissionOnMoney = QStringLiteral("coalesce(u.u_tcfs, 0) = 0 and coalesce(u.u_tc, 0) > 0");
const QString kCommissionOnProfit = QStringLiteral("u.u_tcfs = 1 and coalesce(u.u_tc, 0) > 0");
// A missing minimum counts as 0, which the condition below reads as no minimum at all.
const QString kCommissionMinimum = QStringLiteral("coalesce(u.u_zdlr, 0)");
// A ledger row above the staff member's minimum profit per unit (the
// undiscounted price is compared), or every row without a minimum.
const QString kCommissionAboveMinimum = QStringLiteral("(%1 = 0 or l.gl_dj - l.gl_cbj > %1)").arg(kCommissionMinimum);
// The profit above the minimum at the discounted price.
const QString kCommissionExcess = QStringLiteral("(coalesce(l.gl_dj, 0) * coalesce(l.gl_dzl, 1) - coalesce(l.gl_cbj, 0) - %1) * "
                                       "coalesce(l.gl_sl, 0)")
                            .arg(kCommissionMinimum);

// Every select appended to this must deliver these fourteen columns in this order. The staff
// number goes into g_sn and the staff name into hz_txt1, which is why later steps group and sort
// by g_sn.
const QString kCommissionInsert = QStringLiteral(
    "insert into jxc_jxchz (a_name, a_inst, g_sn, hz_txt1, hz_txt2, hz_flag, hz_kc, hz_kczje, hz_rksl, hz_rkzje, "
    "hz_cksl, hz_ckzje, hz_glkc, hz_glkczje) ");

// The goods' own rules by g_tclb 1, 2, 3 (the statements list them in that order).
struct CommissionGoodsRule {
    CommissionCategory category;
    // The value of g_tclb on the goods that selects this rule.
    int tclb;
    // Goes into hz_flag, where as text it sorts the goods' rules behind the staff rows "1001" to
    // "2001".
    const char* flag;
    const char* text;
};
// The order matters: texts and flags are bound in table order to the branches 1, 2 and else of a
// case over g_tclb, so moving an entry would label the wrong rule.
const CommissionGoodsRule kCommissionGoodsRules[] = {
    {CommissionCategory::GoodsPerUnit, 1, "3001", "商品按件提成"},
    {CommissionCategory::GoodsOnAmount, 2, "4001", "商品按金额提成"},
    {CommissionCategory::GoodsOnProfit, 3, "5001", "商品按利润提成"},
};

}  // namespace

Statement CommissionSummary(const CommissionArgs& a) {
    // The condition and its parameters belong together: wherever own goes into a statement, ownP
    // must be bound at the matching place.
    const QString own = OwnRows();
    const QVariantList ownP = OwnParams();
    const QString op = CurrentOperatorName;
    const QString key = ProgramKey();
    db::SqlConnection* c = svc::mainConn();
    const QString d1 = a.period.from;
    const QString d2 = a.period.end();

    // Clearing, filling and tidying up share one transaction, so a failure halfway does not leave
    // a half-filled working table behind.
    db::Transaction t(c);
    // Rows of an earlier run must go first, because the final query returns all own rows whatever
    // run wrote them.
    c->exec(QStringLiteral("delete from jxc_jxchz where ") + own, ownP);

    if (commissionWants(a, CommissionCategory::StaffOnMoney)) {
        // One working row per staff member and part: due, received and the
        // commission on what was received.
        auto part = [&](const QString& due, const QString& paid, const QString& from, QVariantList p) {
            // These three values fill the placeholders of the select list and therefore come
            // before the values of the from text. That text must already contain a where, since
            // more conditions are appended with "and". Due 1000, received 800 and a rate of 2 give
            // a commission of 800 * 2 * 0.01 = 16.
            QVariantList all{op, key, QStringLiteral("业务员按销售额提成")};
            all << p;
            c->exec(kCommissionInsert +
                        QStringLiteral("select ?, ?, u.u_sn, max(u.u_name), ?, '101', %1, %2, 0, 0, 0, "
                                       "(%2) * max(u.u_tc) * 0.01, 0, max(u.u_tc) ")
                            .arg(due, paid) +
                        from + QStringLiteral(" and ") + kCommissionOnMoney + QStringLiteral(" group by u.u_sn"),
                    all);
        };
        const QString due = QStringLiteral("sum(coalesce(k.k_yfje, 0))");
        const QString paid = QStringLiteral("sum(coalesce(k.k_sfje, 0))");
        // Sales and sales returns go through the same statement; only the document table and the
        // name of its status column differ. Status 1 restricts both to audited documents.
        for (const auto& [table, status] : {std::pair{QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status")},
                                            std::pair{QStringLiteral("jxc_xsthd"), QStringLiteral("th_status")}}) {
            QVariantList p{d1, d2};
            QString from = QStringLiteral("from jxc_ysyfk k join %1 d on d.gl_djh = k.gl_djh join jxc_user u on u.u_sn = k.u_sn "
                                          "where k.k_type = 'kh' and k.k_rq >= ? and k.k_rq <= ? and d.%2 = 1")
                               .arg(table, status);
            // Scope first, then staff: both append to the text and to p, so the values follow the
            // two dates in the order of their placeholders.
            from += commissionScope(a, QStringLiteral("d.ck_sn"), p);
            from += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            part(due, paid, from, p);
        }
        {
            // Entries of the types YS and SK are taken without joining a document, so there is no
            // warehouse column to limit them by, and they count even when the run is scoped.
            QVariantList p{d1, d2};
            QString from = QStringLiteral("from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn where k.k_type = 'kh' "
                                          "and k.k_djlx in ('YS', 'SK') and k.k_rq >= ? and k.k_rq <= ?");
            from += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            part(due, paid, from, p);
        }
        {
            // Less the lines of goods paid by their own rule (gift lines left out) ...
            QVariantList p{kGiftMark, d1, d2};
            QString from = QStringLiteral("from jxc_lsxssp s join jxc_lsxsd d on d.gl_djh = s.gl_djh "
                                          "join jxc_goods g on g.g_sn = s.g_sn join jxc_user u on u.u_sn = d.u_sn "
                                          "where coalesce(g.g_tclb, 0) <> 0 and coalesce(s.t_zp, '') <> ? "
                                          "and d.ls_status = 1 and d.ls_xsrq >= ? and d.ls_xsrq <= ?");
            from += commissionScope(a, QStringLiteral("d.ck_sn"), p);
            from += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            // The same negative sum serves as due and as received, so the open balance does not
            // change while the commission base shrinks. Goods worth 300 taken from 800 received
            // leave 500, and at a rate of 2 the commission falls from 16 to 10.
            const QString less = QStringLiteral("-sum(coalesce(s.ls_zje, 0))");
            part(less, less, from, p);
        }
        {
            // ... and plus those returned.
            QVariantList p{d1, d2};
            QString from = QStringLiteral("from jxc_xsthsp s join jxc_xsthd d on d.gl_djh = s.gl_djh "
                                          "join jxc_goods g on g.g_sn = s.g_sn join jxc_user u on u.u_sn = d.u_sn "
                                          "where coalesce(g.g_tclb, 0) <> 0 "
                                          "and d.th_status = 1 and d.th_xsrq >= ? and d.th_xsrq <= ?");
            from += commissionScope(a, QStringLiteral("d.ck_sn"), p);
            from += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            // Positive on both sides, the counterpart of the deduction above: goods paid by their
            // own rule must not reduce the staff member's base once they have come back.
            const QString plus = QStringLiteral("sum(coalesce(s.th_zje, 0))");
            part(plus, plus, from, p);
        }
        QVariantList p{op, key, QStringLiteral("业务员按销售额提成")};
        p << ownP;
        // Folds the "101" working rows of a staff member into one "1001" row with the summed due,
        // received and commission amounts. The rate is the same on all of them, so max simply
        // picks it up.
        c->exec(kCommissionInsert + QStringLiteral("select ?, ?, g_sn, max(hz_txt1), ?, '1001', sum(hz_kc), sum(hz_kczje), 0, 0, 0, "
                                         "sum(hz_ckzje), 0, max(hz_glkczje) from jxc_jxchz where ") +
                    own + QStringLiteral(" and hz_flag = '101' group by g_sn"),
                p);
        p = {op, key, QStringLiteral("业务员按销售额提成欠款")};
        p << ownP;
        // The unpaid part becomes a row of its own with a negative amount and commission: due 1000
        // and received 800 give -200, at a rate of 2 a commission of -4. It reads the same "101"
        // rows, which is why they are deleted only at the end.
        c->exec(kCommissionInsert + QStringLiteral("select ?, ?, g_sn, max(hz_txt1), ?, '1002', 0, -(sum(hz_kc) - sum(hz_kczje)), "
                                         "0, 0, 0, -(sum(hz_kc) - sum(hz_kczje)) * max(hz_glkczje) * 0.01, 0, "
                                         "max(hz_glkczje) from jxc_jxchz where ") +
                    own + QStringLiteral(" and hz_flag = '101' group by g_sn"),
                p);
    }

    if (commissionWants(a, CommissionCategory::StaffOnProfit)) {
        QVariantList p{op, key, QStringLiteral("业务员按利润提成"), d1, d2};
        // Goods with a rule of their own are left out here, so a ledger row is not paid both by
        // staff profit and by goods. In SQLite the cross join keeps the ledger as the outer loop,
        // and the unary plus keeps g_sn from steering the choice of index; neither changes the
        // result.
        QString sql = kCommissionInsert +
                      QStringLiteral("select ?, ?, u.u_sn, max(u.u_name), ?, '201', 0, 0, sum(l.gl_lr), sum(%1), 0, 0, "
                                     "max(%2), max(u.u_tc) from jxc_goodslist l cross join jxc_user u on u.u_name = l.u_name "
                                     "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                     "and +l.g_sn in (select g_sn from jxc_goods where coalesce(g_tclb, 0) = 0) and ")
                          .arg(kCommissionExcess, kCommissionMinimum) +
                      kCommissionOnProfit + QStringLiteral(" and ") + kCommissionAboveMinimum;
        // The two dates are already in p, so the optional scope, staff and gift values follow
        // them. The group by must come after these conditions.
        sql += commissionScope(a, QStringLiteral("l.ck_sn"), p);
        sql += commissionStaff(a, QStringLiteral("u.u_sn"), p);
        sql += commissionGifts(a, QStringLiteral("l.g_name"), p);
        c->exec(sql + QStringLiteral(" group by u.u_sn"), p);
        p = {op, key, QStringLiteral("业务员按利润提成")};
        p << ownP;
        // The rate is applied to the summed excess, not to the plain profit in hz_rksl. Price 100,
        // discount 0.9, cost 60, minimum 10 and quantity 2 give (90 - 60 - 10) * 2 = 40, and a
        // rate of 5 makes that 2.
        c->exec(kCommissionInsert + QStringLiteral("select ?, ?, g_sn, max(hz_txt1), ?, '2001', 0, 0, sum(hz_rksl), sum(hz_rkzje), 0, "
                                         "sum(hz_rkzje) * max(hz_glkczje) * 0.01, max(hz_glkc), max(hz_glkczje) "
                                         "from jxc_jxchz where ") +
                    own + QStringLiteral(" and hz_flag = '201' group by g_sn"),
                p);
    }

    // The goods' own rules in one pass over the period, a row per staff
    // member and rule.
    QStringList rules;
    // Only these numbers from the fixed table are joined into the SQL text, so they need no
    // placeholders.
    for (const CommissionGoodsRule& r : kCommissionGoodsRules)
        if (commissionWants(a, r.category)) rules << QString::number(r.tclb);
    if (!rules.isEmpty()) {
        QVariantList p{op, key};
        auto byRule = [](const QString& one, const QString& two, const QString& three) {
            // The else branch stands for rule 3 alone, because the where clause admits only goods
            // whose g_tclb is in the chosen list.
            return QStringLiteral("case g.g_tclb when 1 then %1 when 2 then %2 else %3 end").arg(one, two, three);
        };
        // All three texts and then all three flags are bound even when a single rule is wanted,
        // since the case expressions contain all six placeholders regardless.
        for (const CommissionGoodsRule& r : kCommissionGoodsRules) p << QString::fromUtf8(r.text);
        for (const CommissionGoodsRule& r : kCommissionGoodsRules) p << QString::fromLatin1(r.flag);
        // The goods' rate is multiplied inside the sum because goods in one group can have
        // different rates. Ten units at 2 pay 20 under rule 1, an amount of 1000 at 3 pays 30
        // under rule 2, and a profit of 200 at 10 pays 20 under rule 3. Columns that do not apply
        // to a rule are 0.
        QString sql = kCommissionInsert + QStringLiteral("select ?, ?, u.u_sn, max(u.u_name), ") +
                      byRule(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")) + QStringLiteral(", ") +
                      // hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje
                      byRule(QStringLiteral("0"), QStringLiteral("sum(l.gl_zje)"), QStringLiteral("0")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("0"), QStringLiteral("sum(l.gl_zje)"), QStringLiteral("0")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("sum(l.gl_lr)")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("sum(l.gl_lr)")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("sum(l.gl_sl)"), QStringLiteral("0"), QStringLiteral("0")) + QStringLiteral(", ") +
                      byRule(QStringLiteral("sum(l.gl_sl * coalesce(g.g_tc, 0))"),
                             QStringLiteral("sum(l.gl_zje * coalesce(g.g_tc, 0) * 0.01)"),
                             QStringLiteral("sum(l.gl_lr * coalesce(g.g_tc, 0) * 0.01)")) +
                      QStringLiteral(", 0, 0 from jxc_goodslist l cross join jxc_user u on u.u_name = l.u_name "
                                     "cross join jxc_goods g on g.g_sn = l.g_sn "
                                     "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                     "and +l.g_sn in (select g_sn from jxc_goods where g_tclb in (") +
                      rules.join(QStringLiteral(", ")) + QStringLiteral("))");
        // The dates follow the texts and flags, whose placeholders stand earlier, in the select
        // list.
        p << d1 << d2;
        sql += commissionScope(a, QStringLiteral("l.ck_sn"), p);
        sql += commissionStaff(a, QStringLiteral("u.u_sn"), p);
        // Gift lines leave the rules per unit and on profit, not the one on amount.
        if (a.giftsExcluded) {
            sql += QStringLiteral(" and (g.g_tclb = 2 or coalesce(l.g_name, '') not like ?)");
            p << QStringLiteral("%") + kGiftMark;
        }
        // Grouping by g_tclb as well keeps the case expressions constant within a group and gives
        // a staff member separate rows for the rules.
        c->exec(sql + QStringLiteral(" group by u.u_sn, g.g_tclb"), p);
    }

    // The working rows "101" and "201" have been folded into their totals and would otherwise show
    // up as extra lines. A "1002" row goes too when its commission is practically 0, that is, when
    // nothing is owed.
    c->exec(QStringLiteral("delete from jxc_jxchz where ") + own +
                QStringLiteral(" and (hz_flag in ('101', '201') or "
                               "(hz_flag = '1002' and abs(coalesce(hz_ckzje, 0)) < 0.0000005))"),
            ownP);
    t.commit();
    // Since g_sn holds the staff number, this lists a staff member's rows together, in the text
    // order of their flags.
    return {QStringLiteral("select * from jxc_jxchz where ") + own + QStringLiteral(" order by g_sn, hz_flag"), ownP, {}, {},
            {}};
}

namespace {

// The detail's columns, in order; every part names each of them.
const char* const kCommissionDetailColumns[] = {"u_sn",   "u_name",   "tcfs",    "dsort",  "g_sn",   "g_name",
                                      "dw_name", "gg_name", "color_name", "gl_djh", "gl_kdrq", "ghs_sn",
                                      "ghs_name", "gl_sl",   "gl_taxdj", "gl_zje", "gl_lr",  "gl_cbj",
                                      "gl_zcb",  "u_tc",    "u_zdlr",  "tcje"};

// "select e1 as u_sn, e2 as u_name, ..." over the expressions in column order.
QString commissionDetailSelect(const QStringList& e) {
    // Pairs expressions and names by position, so e must hold exactly one expression for each
    // detail column. A longer list would read past the end of the array, and a shorter one would
    // not fit the other parts of the union.
    QStringList cols;
    for (int i = 0; i < e.size(); ++i) cols << e[i] + QStringLiteral(" as ") + QLatin1String(kCommissionDetailColumns[i]);
    return QStringLiteral("select ") + cols.join(QStringLiteral(", "));
}

// The ledger row's goods, document and partner fields.
QStringList commissionLedgerFields() {
    // Covers the nine columns from g_sn to ghs_name and expects the ledger under the alias l.
    return {QStringLiteral("l.g_sn"),   QStringLiteral("l.g_name"),  QStringLiteral("l.dw_name"),
            QStringLiteral("l.gg_name"), QStringLiteral("l.color_name"), QStringLiteral("l.gl_djh"),
            QStringLiteral("l.gl_kdrq"), QStringLiteral("l.ghs_sn"),    QStringLiteral("l.ghs_name")};
}
// Blanks only the five goods columns; the caller still has to supply document, date and partner
// itself.
QStringList commissionNoGoods() { return {"''", "''", "''", "''", "''"}; }

// A correlated subquery that needs jxc_ysyfk under the alias k. It yields null when the customer
// is no longer registered, so the row itself is kept.
const QString kCustomerNameOfK = QStringLiteral("(select kh_name from jxc_khxx where kh_sn = k.k_ghskh limit 1)");

}  // namespace

Statement CommissionDetail(const CommissionArgs& a) {
    const QString d1 = a.period.from;
    const QString d2 = a.period.end();
    // Each part pushes its values to p while its text is built, and the parts are joined in the
    // same order. Reordering them without their values would bind to the wrong placeholders.
    QStringList parts;
    QVariantList p;
    // The third entry is a placeholder for the category text, which is why that text is pushed
    // before the dates in the parts below.
    const QStringList staff{QStringLiteral("u.u_sn"), QStringLiteral("u.u_name"), QStringLiteral("?")};
    if (commissionWants(a, CommissionCategory::StaffOnMoney)) {
        const QString money = QStringLiteral("业务员按销售额提成");
        // Money received on audited sales and returns of the same customer.
        for (const auto& [table, status] : {std::pair{QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status")},
                                            std::pair{QStringLiteral("jxc_xsthd"), QStringLiteral("th_status")}}) {
            p << money << d1 << d2;
            // One row per entry with money received. The received amount stands in the amount
            // column, and quantity, price, profit and costs are 0 because no goods belong to it:
            // 800 received at a rate of 2 shows a commission of 16.
            QString s = commissionDetailSelect(staff + QStringList{"'1001'"} + commissionNoGoods() +
                                     QStringList{"k.gl_djh", "k.k_rq", "k.k_ghskh", kCustomerNameOfK, "0", "0", "k.k_sfje",
                                                 "0", "0", "0", "u.u_tc", "u.u_zdlr", "k.k_sfje * u.u_tc * 0.01"}) +
                        QStringLiteral(" from jxc_ysyfk k join %1 d on d.gl_djh = k.gl_djh and d.kh_sn = k.k_ghskh "
                                       "join jxc_user u on u.u_sn = k.u_sn where k.k_type = 'kh' and d.%2 = 1 "
                                       "and coalesce(k.k_sfje, 0) <> 0 and k.k_rq >= ? and k.k_rq <= ? and ")
                            .arg(table, status) +
                        kCommissionOnMoney;
            s += commissionScope(a, QStringLiteral("d.ck_sn"), p);
            s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            parts << s;
        }
        {
            // Receipts.
            p << money << d1 << d2;
            // The amount column shows received less due, while the commission is taken from the
            // received amount alone. No document is joined, so there is no warehouse condition.
            QString s = commissionDetailSelect(staff + QStringList{"'1001'"} + commissionNoGoods() +
                                     QStringList{"k.gl_djh", "k.k_rq", "k.k_ghskh", kCustomerNameOfK, "0", "0",
                                                 "coalesce(k.k_sfje, 0) - coalesce(k.k_yfje, 0)", "0", "0", "0", "u.u_tc",
                                                 "u.u_zdlr", "k.k_sfje * u.u_tc * 0.01"}) +
                        QStringLiteral(" from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn where k.k_type = 'kh' "
                                       "and k.k_djlx = 'SK' and k.k_rq >= ? and k.k_rq <= ? and ") +
                        kCommissionOnMoney;
            s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            parts << s;
        }
        {
            // Less the goods paid by their own rule, from the ledger.
            p << QStringLiteral("业务员按销售额提成-扣除商品提成") << d1 << d2;
            // Amount and commission are both negated so that they offset the money rows under the
            // same sort key "1001": a ledger amount of 300 at a rate of 2 appears as -300 and -6.
            QString s = commissionDetailSelect(staff + QStringList{"'1001'"} + commissionLedgerFields() +
                                     QStringList{"l.gl_sl", "l.gl_taxdj", "-l.gl_zje", "0", "l.gl_cbj", "l.gl_zcb",
                                                 "u.u_tc", "u.u_zdlr", "-l.gl_zje * u.u_tc * 0.01"}) +
                        QStringLiteral(" from jxc_goodslist l cross join jxc_user u on u.u_name = l.u_name "
                                       "where l.gl_flag in ('xs', 'xt') and coalesce(l.gl_zje, 0) <> 0 "
                                       "and +l.g_sn in (select g_sn from jxc_goods where coalesce(g_tclb, 0) <> 0) "
                                       "and l.gl_kdrq >= ? and l.gl_kdrq <= ? and ") +
                        kCommissionOnMoney;
            s += commissionScope(a, QStringLiteral("l.ck_sn"), p);
            s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            parts << s;
        }
        {
            // What customers still owe of the period, one row a staff member.
            p << QStringLiteral("业务员按销售额提成欠款") << d1 << d1 << d2;
            // Negative while customers still owe: due 1000 and received 800 give -200, which at a
            // rate of 2 takes -4 from the commission.
            const QString owed = QStringLiteral("-sum(coalesce(k.k_yfje, 0) - coalesce(k.k_sfje, 0))");
            QString s = commissionDetailSelect(QStringList{"u.u_sn", "max(u.u_name)", "?", "'1002'"} + commissionNoGoods() +
                                     QStringList{"''", "?", "''", "''", "0", "0", owed, "0", "0", "0", "max(u.u_tc)",
                                                 "max(u.u_zdlr)", owed + QStringLiteral(" * max(u.u_tc) * 0.01")}) +
                        QStringLiteral(" from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn where k.k_type = 'kh' "
                                       "and k.k_rq >= ? and k.k_rq <= ? and ") +
                        kCommissionOnMoney;
            s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
            // The group by can only be added once the staff condition is in place; it also makes
            // the max expressions in the select list collapse to one row.
            parts << s + QStringLiteral(" group by u.u_sn");
        }
    }
    if (commissionWants(a, CommissionCategory::StaffOnProfit)) {
        p << QStringLiteral("业务员按利润提成") << d1 << d2;
        // The profit column carries the excess over the minimum, not the ledger's own profit, so
        // that it multiplied by the rate gives the commission shown beside it. An excess of 40 at
        // a rate of 5 gives 2.
        QString s = commissionDetailSelect(staff + QStringList{"'2001'"} + commissionLedgerFields() +
                                 QStringList{"l.gl_sl", "l.gl_taxdj", "l.gl_zje", kCommissionExcess, "l.gl_cbj", "l.gl_zcb", "u.u_tc",
                                             "u.u_zdlr", kCommissionExcess + QStringLiteral(" * u.u_tc * 0.01")}) +
                    QStringLiteral(" from jxc_goodslist l cross join jxc_user u on u.u_name = l.u_name "
                                   "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                   "and +l.g_sn in (select g_sn from jxc_goods where coalesce(g_tclb, 0) = 0) and ") +
                    kCommissionOnProfit + QStringLiteral(" and ") + kCommissionAboveMinimum;
        s += commissionScope(a, QStringLiteral("l.ck_sn"), p);
        s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
        s += commissionGifts(a, QStringLiteral("l.g_name"), p);
        parts << s;
    }
    // The goods' own rules in one part.
    QStringList rules;
    for (const CommissionGoodsRule& r : kCommissionGoodsRules)
        if (commissionWants(a, r.category)) rules << QString::number(r.tclb);
    if (!rules.isEmpty()) {
        auto byRule = [](const QString& one, const QString& two, const QString& three) {
            return QStringLiteral("case g.g_tclb when 1 then %1 when 2 then %2 else %3 end").arg(one, two, three);
        };
        // Only the three texts are bound here; the sort keys are literals in the SQL, so unlike in
        // the summary no flags are pushed.
        for (const CommissionGoodsRule& r : kCommissionGoodsRules) p << QString::fromUtf8(r.text);
        // Works per ledger row, so the rate needs no sum. The rate column shows the goods' own
        // g_tc, and the minimum is 0 because these rules do not use the staff minimum. Rule 1
        // shows no profit, as it pays by quantity.
        QString s = commissionDetailSelect(
                        staff.mid(0, 2) +
                        QStringList{byRule("?", "?", "?"), byRule("'3001'", "'4001'", "'5001'")} +
                        commissionLedgerFields() +
                        QStringList{"l.gl_sl", "l.gl_taxdj", "l.gl_zje", byRule("0", "l.gl_lr", "l.gl_lr"), "l.gl_cbj",
                                    "l.gl_zcb", "g.g_tc", "0",
                                    byRule("l.gl_sl * coalesce(g.g_tc, 0)", "l.gl_zje * coalesce(g.g_tc, 0) * 0.01",
                                           "l.gl_lr * coalesce(g.g_tc, 0) * 0.01")}) +
                    QStringLiteral(" from jxc_goodslist l cross join jxc_user u on u.u_name = l.u_name "
                                   "cross join jxc_goods g on g.g_sn = l.g_sn where l.gl_flag in ('xs', 'xt') "
                                   "and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                   "and +l.g_sn in (select g_sn from jxc_goods where g_tclb in (") +
                    rules.join(QStringLiteral(", ")) + QStringLiteral("))");
        // Pushed after the texts because the date placeholders follow the select list; scope,
        // staff and gift values come behind them.
        p << d1 << d2;
        s += commissionScope(a, QStringLiteral("l.ck_sn"), p);
        s += commissionStaff(a, QStringLiteral("u.u_sn"), p);
        if (a.giftsExcluded) {
            // Bound last, matching its place at the end of the text. Goods under rule 2 pass
            // whatever their name, so gift lines stay in the rule on amount.
            s += QStringLiteral(" and (g.g_tclb = 2 or coalesce(l.g_name, '') not like ?)");
            p << QStringLiteral("%") + kGiftMark;
        }
        parts << s;
    }
    Statement st;
    const QString all = parts.join(QStringLiteral(" union all "));
    // Sorting applies to the whole union: by staff member, then by the category key, with the
    // latest dates first within a category.
    st.sql = QStringLiteral("select * from (") + all + QStringLiteral(") order by u_sn, dsort, gl_kdrq desc");
    st.params = p;
    // Wraps the same union, so it contains the same placeholders in the same order and takes the
    // same values. It keeps just the four columns for quantity, amount, profit and commission.
    st.countSql = QStringLiteral("select gl_sl, gl_zje, gl_lr, tcje from (") + all + QStringLiteral(")");
    st.countParams = p;
    return st;
}

}  // namespace reports
