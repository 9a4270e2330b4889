/*
 * Computes the operating statement, the balance sheet, the income and expense pies, and queries
 * over partners and months. The Build functions sum the sources here, store the result as coded
 * rows in jxc_tempspxf through writeRows and return a statement that reads them back. They share
 * one set of rows per operator and program, so each build replaces the last one's, and a returned
 * statement has to be read before the next build or ClearStatementRows. The row codes give the
 * sort order and tell StatementEntries which source lies behind a row of the operating statement.
 */
#include "services/reports/finstatements.h"

#include "platform/db/db.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"
#include "services/posting/posting.h"
#include "services/posting/stockledger.h"

#include <cmath>

namespace reports {

namespace {

// This and kExpense are the values stored in fy_sc; they select rows, so they are data and not
// just labels.
const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("费用");
// Starts with the bare column name because it is used both without an alias in sumBoth and behind
// "y." in ledgerRows. A second condition added here would miss that alias.
const QString kSalesIncomeKinds = QStringLiteral("k_djlx in ('XS', 'XT', 'YS')");

// The employee of a row's u_sn, empty when he is gone.
QString employeeOf(const QString& alias) {
    // A subquery rather than a join, so an entry is neither lost when the employee is gone nor
    // doubled when a code occurs twice.
    return QStringLiteral("coalesce((select u.u_name from jxc_user u where u.u_sn = %1.u_sn limit 1), '')").arg(alias);
}

// One line of a statement: the code sorts it, the label is shown, and the two sums go to ts_zje
// and ts_dj.
struct Row {
    QString code;
    QString label;
    double all = 0;
    double period = 0;
};

// Sums of one source over all time and over the period, one read.
struct Both {
    double all = 0;
    double period = 0;
};
// The amount and the condition are pasted in as SQL, and the period's two bounds are the only
// values bound, so `where` must not hold a placeholder. Rows outside the period yield null in the
// case expression, which sum skips; coalesce turns a sum over nothing into 0.
Both sumBoth(const QString& table, const QString& amount, const QString& dateColumn, const QString& where,
             const Period& p) {
    const db::ResultSet r = svc::select(
        QStringLiteral("select coalesce(sum(%1), 0), coalesce(sum(case when %2 >= ? and %2 <= ? then %1 end), 0) "
                       "from %3 where %4")
            .arg(amount, dateColumn, table, where),
        {p.from, p.end()});
    if (r.rows.isEmpty()) return {};
    return {r.rows.front().value(0).toDouble(), r.rows.front().value(1).toDouble()};
}

// Per type of jxc_yyfy rows of `kind` ("收入" or "费用"): the type, all time and
// the period, in the order the grouped read gives them.
QVector<Row> typeRows(const QString& kind, const QString& codePrefix, const Period& p) {
    // Expenses are negated, so an entry stored as -200 adds 200 to its type, and the statement can
    // subtract expenses as positive figures.
    const QString amount = kind == kIncome ? QStringLiteral("fy_je") : QStringLiteral("-fy_je");
    const db::ResultSet r = svc::select(
        QStringLiteral("select fy_lx, coalesce(sum(%1), 0), coalesce(sum(case when fy_rq >= ? and fy_rq <= ? then %1 end), 0) "
                       "from jxc_yyfy where fy_sc = ? group by fy_lx")
            .arg(amount),
        {p.from, p.end(), kind});
    QVector<Row> out;
    // Counting from 101 makes six-character codes, "102101", "102102" and so on, the length by
    // which StatementEntries knows a type's row. The number is only the position in this read, not
    // a lasting key of the type.
    int code = 101;
    for (const auto& row : r.rows)
        out.push_back({codePrefix + QString::number(code++), row.value(0).toString().trimmed(), row.value(1).toDouble(),
                       row.value(2).toDouble()});
    return out;
}

// Adds up one of the two columns: the period's sums, or those of all time.
double total(const QVector<Row>& rows, bool period) {
    double t = 0;
    for (const Row& r : rows) t += period ? r.period : r.all;
    return t;
}

// The statements' rows are the operator's rows of this program under their
// own key: a picker's staged goods in the same table are never taken for
// them, nor they for staged goods.
const QString kStatementRows = QStringLiteral("cwbb");

// The operator's rows of this program replaced by `rows`, in one transaction.
void writeRows(const QVector<Row>& rows) {
    db::SqlConnection* conn = svc::mainConn();
    db::Transaction t(conn);
    // The old rows go first, within the same transaction as the new ones, so the table does not
    // end up with a mix of two statements.
    conn->exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRowsOfKind(), OwnParamsOfKind(kStatementRows));
    // The three leading values have to match what OwnRowsOfKind selects by, or neither ownRows nor
    // the next delete would find the rows. All time goes to ts_zje, the period to ts_dj.
    for (const Row& r : rows)
        conn->exec(QStringLiteral("insert into jxc_tempspxf (a_name, a_inst, ts_kind, g_sn, ts_note, ts_zje, ts_dj) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {CurrentOperatorName, ProgramKey(), kStatementRows, r.code, r.label, r.all, r.period});
    t.commit();
}

// Sorting by code sets the layout, whatever the order of insertion: as text, "102" comes before
// "102101", and that before "200", so a type stands below its subtotal.
Statement ownRows(const QString& columns) {
    return {QStringLiteral("select ") + columns + QStringLiteral(" from jxc_tempspxf where ") + OwnRowsOfKind() +
                QStringLiteral(" order by g_sn"),
            OwnParamsOfKind(kStatementRows), {}, {}, {}};
}

// The depth of a row is shown by leading spaces in the stored label, so a label read back has to
// be trimmed before it is compared with a type name.
QString indent(int spaces, const QString& text) { return QString(spaces, QLatin1Char(' ')) + text; }

// The statement's figures: sales income, the income types, the cost of
// sales, the expense types and the payables.
struct Operating {
    Both sales, cost, payables;
    QVector<Row> income, expense;
};
// Gathers the sources of the operating statement and the pies, each with its all-time and its
// period sum. For payables it is the part still unpaid, k_yfje less k_sfje, that counts.
Operating operating(const Period& p) {
    Operating o;
    o.sales = sumBoth(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_yfje"), QStringLiteral("k_rq"), kSalesIncomeKinds, p);
    o.cost = sumBoth(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_zcb"), QStringLiteral("gl_kdrq"),
                     QStringLiteral("gl_flag in ('xs', 'xt')"), p);
    o.payables = sumBoth(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_yfje - k_sfje"), QStringLiteral("k_rq"),
                         QStringLiteral("k_djlx = 'YF'"), p);
    o.income = typeRows(kIncome, QStringLiteral("102"), p);
    o.expense = typeRows(kExpense, QStringLiteral("202"), p);
    return o;
}

}  // namespace

// Customers and suppliers with an open balance, a customer's in ys and a supplier's in yf, the
// other column being 0. Blocked partners and zero balances are left out. The k_type column carries
// the mark that PartnerEntries expects as its type.
Statement PartnerBalances(const QString& keyword) {
    const QString k = CleanKeyword(keyword);
    Statement s;
    QStringList any;
    // A partner matches when the code, the name or jm begins with the keyword. The test stands
    // outside the union, so one set of parameters serves both halves; with no condition the where
    // is dropped altogether.
    for (const char* col : {"code", "name", "jm"}) {
        const QString c = stock::BeginsWith(QLatin1String(col), k, s.params);
        if (!c.isEmpty()) any << c;
    }
    s.sql = QStringLiteral("select code, name, lx, ys, yf, k_type from ("
                           "select kh_sn as code, kh_name as name, kh_jm as jm, '客户' as lx, kh_lwje as ys, 0 as yf, "
                           "'kh' as k_type from jxc_khxx where coalesce(kh_lwje, 0) <> 0 and coalesce(kh_forbid, 0) = 0 "
                           "union all select ghs_sn, ghs_name, ghs_jm, '供货商', 0, ghs_lwje, 'ghs' from jxc_ghsxx "
                           "where coalesce(ghs_lwje, 0) <> 0 and coalesce(ghs_forbid, 0) = 0)") +
            (any.isEmpty() ? QString() : QStringLiteral(" where (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')')) +
            QStringLiteral(" order by lx, code");
    return s;
}

Statement PartnerEntries(const QString& code, const QString& type, const Period& period, EntryFilter filter) {
    Statement s;
    // Code and type are bound before the period because their placeholders come first in the text
    // below.
    s.params << code << type;
    const QString range = PeriodCondition(QStringLiteral("y.k_rq"), period, s.params);
    QString owing;
    // Any difference counts as owing, a negative one too, and a missing amount counts as 0: 500
    // due with nothing recorded as paid is owing, 500 due and 500 paid is settled. Another filter
    // value adds no condition.
    if (filter == EntryFilter::Owing) owing = QStringLiteral(" and coalesce(y.k_yfje, 0) - coalesce(y.k_sfje, 0) <> 0");
    if (filter == EntryFilter::Settled) owing = QStringLiteral(" and coalesce(y.k_yfje, 0) - coalesce(y.k_sfje, 0) = 0");
    s.sql = QStringLiteral("select y.k_rq, y.gl_djh, y.k_djtxt, y.k_yfje, y.k_sfje, "
                           "coalesce(y.k_yfje, 0) - coalesce(y.k_sfje, 0) as qkje, y.a_name, ") +
            employeeOf(QStringLiteral("y")) +
            QStringLiteral(" as u_name, y.k_note from jxc_ysyfk y where y.k_ghskh = ? and y.k_type = ? and ") + range + owing +
            QStringLiteral(" order by y.k_rq desc, y.id desc");
    return s;
}

// Each total is worked out here from the figures, not from the rows, so the subtotals 102 and 202
// and the type rows under them are not counted twice. With sales of 1000, other income 200, cost
// 600, expenses 100 and payables 50, row 100 is 1200, row 200 is 750 and row 300 is 450.
Statement BuildOperatingStatement(const Period& period) {
    const Operating o = operating(period);
    const double otherAll = total(o.income, false), otherPeriod = total(o.income, true);
    const double expAll = total(o.expense, false), expPeriod = total(o.expense, true);
    QVector<Row> rows;
    rows.push_back({QStringLiteral("101"), indent(2, QStringLiteral("销售收入")), o.sales.all, o.sales.period});
    for (const Row& r : o.income) rows.push_back({r.code, indent(4, r.label), r.all, r.period});
    rows.push_back({QStringLiteral("102"), indent(2, QStringLiteral("其他收入")), otherAll, otherPeriod});
    const double incomeAll = o.sales.all + otherAll, incomePeriod = o.sales.period + otherPeriod;
    rows.push_back({QStringLiteral("100"), QStringLiteral("[收入类]"), incomeAll, incomePeriod});
    rows.push_back({QStringLiteral("201"), indent(2, QStringLiteral("销售成本")), o.cost.all, o.cost.period});
    for (const Row& r : o.expense) rows.push_back({r.code, indent(4, r.label), r.all, r.period});
    rows.push_back({QStringLiteral("202"), indent(2, QStringLiteral("其他费用")), expAll, expPeriod});
    // No document of this system is an outsourcing receipt: row 203 is never
    // written.
    rows.push_back({QStringLiteral("204"), indent(2, QStringLiteral("应付款项")), o.payables.all, o.payables.period});
    const double outAll = o.cost.all + expAll + o.payables.all;
    const double outPeriod = o.cost.period + expPeriod + o.payables.period;
    rows.push_back({QStringLiteral("200"), QStringLiteral("[支出类]"), outAll, outPeriod});
    rows.push_back({QStringLiteral("300"), QStringLiteral("[总利润]"), incomeAll - outAll, incomePeriod - outPeriod});
    writeRows(rows);
    // The period's column, ts_dj, is read before the all-time one, ts_zje.
    return ownRows(QStringLiteral("g_sn, ts_note, ts_dj, ts_zje"));
}

// Lists the entries behind one row of the operating statement, all with the same six columns. The
// code chooses the source; for a type's row it only tells income from expense, and the type is
// found by its label, since the numbers are given out anew with each build.
std::optional<Statement> StatementEntries(const QString& code, const QString& label, const Period& period) {
    const QString c = code.trimmed();
    Statement s;
    auto ledgerRows = [&](const QString& amount, const QString& kinds) {
        // Called before the text is put together, yet its parameters are the only ones here, so
        // their order holds.
        const QString range = PeriodCondition(QStringLiteral("y.k_rq"), period, s.params);
        s.sql = QStringLiteral("select y.k_rq as rq, y.k_djtxt as sm, ") + amount +
                QStringLiteral(" as je, y.gl_djh as djh, ") + employeeOf(QStringLiteral("y")) +
                QStringLiteral(" as u_name, y.k_note as note from jxc_ysyfk y where y.") + kinds + QStringLiteral(" and ") +
                range + QStringLiteral(" order by y.id desc");
    };
    auto typeRows = [&](const QString& kind, const QString& type) {
        // The side, then the type if there is one, then the period: the order of the placeholders
        // in the text.
        s.params << kind;
        QString sql = QStringLiteral("select f.fy_rq as rq, f.fy_lx as sm, f.fy_je as je, f.gl_djh as djh, ") +
                      employeeOf(QStringLiteral("f")) + QStringLiteral(" as u_name, f.fy_note as note from jxc_yyfy f "
                                                                       "where f.fy_sc = ? and ");
        // A null type means every type of the side, as for rows 102 and 202; an empty one that is
        // not null would still be compared.
        if (!type.isNull()) {
            s.params << type;
            sql += QStringLiteral("trim(f.fy_lx) = ? and ");
        }
        s.sql = sql + PeriodCondition(QStringLiteral("f.fy_rq"), period, s.params) +
                QStringLiteral(" order by f.fy_rq desc, f.id desc");
    };
    if (c == QLatin1String("101")) {
        ledgerRows(QStringLiteral("y.k_yfje"), kSalesIncomeKinds);
    } else if (c == QLatin1String("201")) {
        const QString range = PeriodCondition(QStringLiteral("l.gl_kdrq"), period, s.params);
        s.sql = QStringLiteral("select l.gl_kdrq as rq, '销售或顾客退货' as sm, l.gl_zcb as je, l.gl_djh as djh, "
                               "l.u_name, l.g_name as note from jxc_goodslist l where l.gl_flag in ('xs', 'xt') and ") +
                range + QStringLiteral(" order by l.id desc");
    } else if (c == QLatin1String("102")) {
        typeRows(kIncome, QString());
    } else if (c == QLatin1String("202")) {
        typeRows(kExpense, QString());
    } else if (c == QLatin1String("204")) {
        ledgerRows(QStringLiteral("coalesce(y.k_yfje, 0) - coalesce(y.k_sfje, 0)"), QStringLiteral("k_djlx = 'YF'"));
    } else if (c.size() == 6 && (c.startsWith(QLatin1String("102")) || c.startsWith(QLatin1String("202")))) {
        // A type's entries of its own side: a type name used for income and
        // for expenses lists under each row only the rows it sums.
        typeRows(c.startsWith(QLatin1String("102")) ? kIncome : kExpense, label.trimmed());
    } else if (c == QLatin1String("100") || c == QLatin1String("200") || c == QLatin1String("300")) {
        // These rows are sums over several sources, so there is no single list to show; nullopt
        // tells the caller so.
        return std::nullopt;
    } else {
        // An unknown code gives the usual columns and no rows.
        s.sql = QStringLiteral("select '' as rq, '' as sm, 0 as je, '' as djh, '' as u_name, '' as note where 0");
    }
    return s;
}

Statement BuildBalanceSheet(const QString& day) {
    // Dates are compared as text, so the last second is added to take in the entries made during
    // the day itself.
    const QString end = day.trimmed() + QStringLiteral(" 23:59:59");
    const double stockValue = StockValueAtDay(day);
    const double fixed =
        svc::select(QStringLiteral("select coalesce(sum(zc_je), 0) from jxc_gdzc where zc_rq <= ?"), {end}).rows.value(0).value(0).toDouble();
    // Each account's balance: its latest audited row by then (latest date,
    // then highest id).
    const db::ResultSet accounts = svc::select(
        QStringLiteral("select xj_kmmc, xj_ljje from (select xj_kmmc, xj_ljje, row_number() over "
                       "(partition by xj_kmmc order by xj_rq desc, id desc) as n from jxc_xjyh "
                       "where xj_chk = '1' and xj_rq <= ?) where n = 1 order by xj_kmmc"),
        {end});
    // The same choice as for the accounts, made per partner: k_ljje is a running balance, so only
    // the latest row counts. A partner whose rows read 300 and then 120 adds 120, not 420. The id
    // decides between rows of the same date.
    auto partners = [&](const char* type) {
        return svc::select(QStringLiteral("select coalesce(sum(k_ljje), 0) from (select k_ljje, row_number() over "
                                          "(partition by k_ghskh order by k_rq desc, id desc) as n from jxc_ysyfk "
                                          "where k_type = ? and k_rq <= ?) where n = 1"),
                           {QLatin1String(type), end})
            .rows.value(0)
            .value(0)
            .toDouble();
    };
    const double receivable = partners("kh"), payable = partners("ghs");
    // The deposits of loans held by then: in the accounts above, owed back
    // to the customers.
    const double deposits =
        svc::select(QStringLiteral("select coalesce(sum(xj_je), 0) from jxc_xjyh where xj_chk = '1' and xj_rq <= ? and "
                                   "xj_dlx in (?, ?, ?)"),
                    {end, QString::fromUtf8(kLendingDepositTaken), QString::fromUtf8(kLendingDepositBack),
                     QString::fromUtf8(kLendingDepositRent)})
            .rows.value(0)
            .value(0)
            .toDouble();
    // Both stay 0 when no account has an audited row by then.
    double cash = 0, banks = 0;
    QVector<Row> bankRows;
    // The accounts get 1041, 1042 and so on, which sort as text behind 104, their total, and
    // before 109.
    int code = 1041;
    for (const auto& a : accounts.rows) {
        const QString name = a.value(0).toString();
        // The account of this exact name is shown as row 103; all others count as banks.
        if (name == QStringLiteral("现金")) {
            cash = a.value(1).toDouble();
            continue;
        }
        bankRows.push_back({QString::number(code++), indent(4, name), a.value(1).toDouble(), 0});
        banks += a.value(1).toDouble();
    }
    // Banks enter the asset total once, through their sum, and the account rows added below only
    // break it down. The period figure is 0 throughout, as only ts_zje is read back.
    QVector<Row> rows{{QStringLiteral("100"), QStringLiteral("[资产合计]"), stockValue + fixed + cash + banks + receivable, 0},
                      {QStringLiteral("101"), indent(2, QStringLiteral("库存商品总值")), stockValue, 0},
                      {QStringLiteral("102"), indent(2, QStringLiteral("固定资产总值")), fixed, 0},
                      {QStringLiteral("103"), indent(2, QStringLiteral("现金")), cash, 0},
                      {QStringLiteral("104"), indent(2, QStringLiteral("全部银行合计")), banks, 0}};
    rows << bankRows;
    rows.push_back({QStringLiteral("109"), indent(2, QStringLiteral("应收款合计")), receivable, 0});
    // A deposit of 500 that is held raises both sides: the accounts through its cash entry, and
    // the liabilities here.
    rows.push_back({QStringLiteral("200"), QStringLiteral("[负债合计]"), payable + deposits, 0});
    rows.push_back({QStringLiteral("201"), indent(2, QStringLiteral("应付款合计")), payable, 0});
    // Compared in whole cents, so a tiny remainder from adding doubles does not bring up a row
    // that would show 0.00.
    if (std::llround(deposits * 100) != 0)
        rows.push_back({QStringLiteral("202"), indent(2, QStringLiteral("客户借货押金")), deposits, 0});
    writeRows(rows);
    return ownRows(QStringLiteral("g_sn, ts_note, ts_zje"));
}

namespace {
// Only the all-time sums are used, so the empty period passed to operating has no effect on the
// pie. The first slice is sales or their cost, followed by one slice per type of that side.
Statement buildPie(bool income) {
    const Operating o = operating({});
    QVector<Row> rows{income ? Row{QStringLiteral("101"), QStringLiteral("销售收入"), o.sales.all, 0}
                             : Row{QStringLiteral("201"), QStringLiteral("销售成本"), o.cost.all, 0}};
    const QVector<Row>& types = income ? o.income : o.expense;
    for (int i = 0; i < types.size(); ++i)
        rows.push_back({(income ? QStringLiteral("102") : QStringLiteral("202")) + QString::number(i + 1), types[i].label,
                        types[i].all, 0});
    writeRows(rows);
    return ownRows(QStringLiteral("g_sn, ts_note, ts_zje"));
}
}  // namespace

Statement BuildIncomePie() { return buildPie(true); }

Statement BuildExpensePie() { return buildPie(false); }

// Profit per month of sales and customer returns, the month being the first seven characters of
// the date, "2024-03" from "2024-03-15". The inner join leaves out lines whose warehouse is no
// longer in jxc_ckxx, and a month without lines has no row.
Statement MonthlyProfit(const QString& fromMonth, const QString& toMonth) {
    Statement s;
    s.sql = QStringLiteral("select substr(l.gl_kdrq, 1, 7) as yf, sum(l.gl_lr) as je from jxc_goodslist l "
                           "join jxc_ckxx w on w.ck_sn = l.ck_sn where l.gl_flag in ('xs', 'xt') and ") +
            MonthCondition(QStringLiteral("l.gl_kdrq"), fromMonth, toMonth, s.params) +
            QStringLiteral(" group by 1 order by 1");
    return s;
}

Statement MonthlyExpense(const QString& fromMonth, const QString& toMonth) {
    Statement s;
    // Bound first, ahead of the parameters MonthCondition adds, because fy_sc = ? comes first in
    // the text.
    s.params << kExpense;
    // Negated as in typeRows, so that spending appears as a positive amount.
    s.sql = QStringLiteral("select substr(fy_rq, 1, 7) as yf, sum(-fy_je) as je from jxc_yyfy where fy_sc = ? and ") +
            MonthCondition(QStringLiteral("fy_rq"), fromMonth, toMonth, s.params) + QStringLiteral(" group by 1 order by 1");
    return s;
}

// Deletes only rows under the statements' own key, so staged goods in the same table remain. A
// statement returned by an earlier build finds nothing afterwards.
void ClearStatementRows() {
    svc::exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRowsOfKind(), OwnParamsOfKind(kStatementRows));
}

}  // namespace reports
