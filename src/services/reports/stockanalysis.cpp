/*
 * Builds the three reports from the ledger, stock and document tables. The monthly one runs its
 * reads while it is being built and returns SQL that merely lists the results as bound values; the
 * daily one returns a query still to be run; the business sheet runs its queries and returns a
 * filled struct. The condition helpers append their values to a list as they write their SQL, so
 * conditions must be built in the order their question marks stand in the final text.
 */
#include "services/reports/stockanalysis.h"

#include "platform/db/cursor.h"
#include "platform/format/rounding.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"
#include "services/core/warehousechoice.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "platform/os/clock.h"

#include <QDate>
#include <QHash>
#include <array>


namespace reports {

namespace {

// The same kinds as kSell, as a finished condition for queries that read sales rows alone; it
// needs the ledger under the alias l.
const QString kSaleKinds = QStringLiteral("l.gl_flag in ('xs', 'xt')");

// The sum of a ledger column over the rows of some kinds (null without
// such rows).
QString kindSum(const char* kinds, const char* col) {
    // Without an else branch, rows of other kinds give null, which sum skips, so a group with no
    // matching row gives null and not 0. Both arguments go into the SQL text unbound and must be
    // constants.
    return QStringLiteral("sum(case when l.gl_flag in (%1) then l.%2 end)").arg(QLatin1String(kinds), QLatin1String(col));
}
const char* const kBuy = "'cj', 'ct'";
const char* const kSell = "'xs', 'xt'";

// The ledger rows of the kinds in the months, of the warehouse chosen.
QString monthLedger(const QString& kinds, const QString& from, const QString& to, const QString& warehouse,
                    QVariantList& p) {
    // p may already hold values for question marks that stand before this condition; the month's
    // values follow them, then the warehouse's.
    QStringList c{kinds, MonthCondition(QStringLiteral("l.gl_kdrq"), from, to, p)};
    c << stock::WarehouseCondition(QStringLiteral("l.ck_sn"), warehouse, p);
    c << GoodsSalesOnly();  // as the business sheet and the sales statistics count them
    return stock::AllOf(c);
}

}  // namespace

namespace {

// The first day of the month a text ("yyyy-MM", a date) names, or an
// invalid date.
QDate monthStart(const QString& text) {
    // "2024-03" and "2024-03-17" both give 2024-03-01. An empty text becomes "-01", which does not
    // parse, so the date is invalid and callers test isValid().
    return QDate::fromString(text.left(7) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

// The months the monthly stock statement lists from `from` to `to`: every
// month from the first with a ledger row or a month total of the warehouses
// chosen up to this month (or up to the latest such month, when one is
// dated later).
QStringList listedMonths(const QString& from, const QString& to, const QString& chosen, const QVariantList& chosenParams,
                         const QString& ledgerWarehouses, const QVariantList& ledgerParams) {
    // Dates are compared as text: "2024-03-31" with or without a time sorts below "2024-03-99",
    // and "2024-04-01" above it, so the whole last month is taken in whatever its length.
    const QString toEnd = to + QStringLiteral("-99");
    // The values follow the four subselects below: the warehouses; the last month and the
    // warehouses; the ledger's warehouses; the end text and the ledger's warehouses.
    const QVariantList p = chosenParams + QVariantList{to} + chosenParams + ledgerParams + QVariantList{toEnd} + ledgerParams;
    // The comparison with '0' keeps empty and null dates out of the minimum; an empty text sorts
    // first and would otherwise be the answer, hiding the real first month.
    const db::ResultSet bounds = svc::select(
        QStringLiteral("select (select min(k.js_rq) from jxc_kcjs k where k.js_rq >= '0' and ") + chosen +
            QStringLiteral("), (select max(k.js_rq) from jxc_kcjs k where k.js_rq <= ? and ") + chosen +
            QStringLiteral("), (select min(l.gl_kdrq) from jxc_goodslist l where l.gl_kdrq >= '0' and ") + ledgerWarehouses +
            QStringLiteral("), (select max(l.gl_kdrq) from jxc_goodslist l where l.gl_kdrq <= ? and ") + ledgerWarehouses +
            QLatin1Char(')'),
        p);
    const db::Row b = bounds.rows.value(0);
    QDate first, last = monthStart(os::Clock::todayText());
    // Columns 0 and 2 are the earliest dates, of the month totals and of the ledger; 1 and 3 are
    // the latest. An empty table gives an invalid date, which is passed over.
    for (int i : {0, 2}) {
        const QDate m = monthStart(b.value(i).toString());
        if (m.isValid() && (!first.isValid() || m < first)) first = m;
    }
    for (int i : {1, 3}) {
        const QDate m = monthStart(b.value(i).toString());
        if (m.isValid() && m > last) last = m;
    }
    const QDate start = monthStart(from), end = monthStart(to);
    QStringList months;
    if (!first.isValid() || !start.isValid() || !end.isValid()) return months;
    // The range asked for only narrows the range with data. With data from 2023-11, today in
    // 2024-05 and 2024-01 to 2024-12 asked, the list runs from 2024-01 to 2024-05. If first ends
    // up after last, the loop adds nothing.
    if (first < start) first = start;
    if (last > end) last = end;
    for (QDate m = first; m <= last; m = m.addMonths(1)) months << m.toString(QStringLiteral("yyyy-MM"));
    return months;
}

// The month's purchase and sales sums (null without such rows).
constexpr int kMoveSums = 10;
using MonthMoves = std::array<QVariant, kMoveSums>;

}  // namespace

Statement MonthlyStockStatement(const QString& fromMonth, const QString& toMonth, const QString& warehouse) {
    const QString from = NormalMonth(fromMonth), to = NormalMonth(toMonth);
    Statement s;
    QVariantList& p = s.params;
    QString ckname;
    if (stock::IsAllWarehouses(warehouse)) {
        ckname = QStringLiteral("'所有仓库'");
    } else {
        ckname = QStringLiteral("coalesce((select w.ck_name from jxc_ckxx w where w.ck_sn = ? limit 1), '')");
        // This must be the first value in p: ckname stands in the outer select list, ahead of the
        // question marks of the month rows.
        p << warehouse.trimmed();
    }
    // The warehouses chosen: their stock rows and month totals, and their
    // ledger rows.
    QVariantList wp, lp;
    const QString chosen = stock::AllOf(QStringList{QStringLiteral("k.ck_sn in (select ck_sn from jxc_ckxx)"),
                                                    stock::WarehouseCondition(QStringLiteral("k.ck_sn"), warehouse, wp)});
    const QString ledgerChosen = stock::AllOf(QStringList{QStringLiteral("l.ck_sn in (select ck_sn from jxc_ckxx)"),
                                                          stock::WarehouseCondition(QStringLiteral("l.ck_sn"), warehouse, lp)});
    const QStringList months = listedMonths(from, to, chosen, wp, ledgerChosen, lp);
    QStringList monthEnds;
    // monthEnds keeps the order and length of months, since the stock totals read for these days
    // are matched to the months by index further down.
    for (const QString& m : months) monthEnds << MonthEnd(m);

    // Purchases and sales per month, read beside the stock in the same
    // snapshot: a plain sum over each month's range of the date index (no
    // grouping per ledger row); over very many months one grouped pass.
    QVariantList mp;
    QString movesSql;
    if (months.size() <= 240) {
        // Both branches must give the same ten columns in the same order, so each fills the places
        // of the other kind with null: four purchase sums, then six sales sums.
        const QString buySums = QStringLiteral("sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_je), sum(l.gl_taxje), null, null, "
                                               "null, null, null, null");
        const QString sellSums = QStringLiteral("null, null, null, null, sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_lr), "
                                                "sum(l.gl_zcb), sum(l.gl_je), sum(l.gl_taxje)");
        QStringList branches;
        for (const QString& m : months)
            for (const auto& [kinds, sums] : {std::pair{QStringLiteral("l.gl_flag in ('cj', 'ct')"), buySums},
                                              std::pair{kSaleKinds, sellSums}}) {
                // The month label is bound before monthLedger adds its values, because its
                // question mark stands in the select list. Two months make four branches, a
                // purchase one and a sales one for each.
                mp << m;
                branches << QStringLiteral("select ?, ") + sums + QStringLiteral(" from jxc_goodslist l where ") +
                                monthLedger(kinds, m, m, warehouse, mp);
            }
        movesSql = branches.join(QStringLiteral(" union all "));
    } else {
        // The same ten columns in the same order as the branches above, so that readMoves can read
        // either query without knowing which was built.
        QStringList sums;
        for (const char* col : {"gl_sl", "gl_zje", "gl_je", "gl_taxje"}) sums << kindSum(kBuy, col);
        for (const char* col : {"gl_sl", "gl_zje", "gl_lr", "gl_zcb", "gl_je", "gl_taxje"}) sums << kindSum(kSell, col);
        movesSql = QStringLiteral("select substr(l.gl_kdrq, 1, 7), ") + sums.join(QStringLiteral(", ")) +
                   QStringLiteral(" from jxc_goodslist l where ") +
                   monthLedger(QStringLiteral("l.gl_flag in ('cj', 'ct', 'xs', 'xt')"), from, to, warehouse, mp) +
                   QStringLiteral(" group by 1");
    }
    QHash<QString, MonthMoves> moves;
    const auto readMoves = [&](db::SqlConnection& on) {
        // With no months there are no branches and the text is empty, so there is nothing to run.
        if (movesSql.isEmpty()) return;
        db::Cursor rows(on, movesSql, mp);
        while (rows.next()) {
            MonthMoves& m = moves[QString::fromUtf8(rows.text(0))];
            for (int i = 0; i < kMoveSums; ++i) {
                const db::Number v = rows.number(i + 1);
                // A month can come in two rows, one for purchases and one for sales, which fill
                // different places of the same array. A null is skipped so that the place stays a
                // null QVariant; adding it would turn "no such rows" into 0.
                if (!v.isNull()) m[size_t(i)] = m[size_t(i)].toDouble() + v.toDouble();
            }
        }
    };
    // Each month's stock is the ledger's at the month's last day, the stock
    // rows of those warehouses summed as the balance sheet sums them, so a
    // document entered late into an earlier month counts in the month it is
    // dated.
    const QVector<StockTotal> stock = StockTotalsAtDays(monthEnds, chosen, wp, 0, readMoves);

    QStringList rows;
    for (int i = 0; i < months.size(); ++i) {
        rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        p << months[i] << stock[i].quantity << RoundToDecimals(stock[i].value, 2);
        // The grouped query gives no row for a month without movements; value() then answers an
        // array of nulls. These ten values after the month, quantity and value make the 13 that
        // the row's question marks expect.
        const MonthMoves m = moves.value(months[i]);
        for (const QVariant& v : m) p << v;
    }
    const QString named = QStringLiteral("js_rq, sl, zje, cgsl, cgje, cgje3, cgtaxje3, xssl, xsje, xslr, xscb, xsje3, xstaxje3");
    QStringList columns;
    int n = 0;
    // A VALUES list names its columns column1, column2 and so on, so the names are given by
    // position: column1 is js_rq, column13 is xstaxje3. The order of named must therefore match
    // the order in which each row was bound.
    for (const QString& c : named.split(QStringLiteral(", ")))
        columns << (rows.isEmpty() ? QStringLiteral("null as ") : QStringLiteral("column%1 as ").arg(++n)) + c;
    // An empty VALUES list is not valid SQL, so with no months a select of nulls that yields no
    // row keeps the same column names.
    const QString monthRows = rows.isEmpty() ? QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" where 0")
                                             : QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                                                   QStringLiteral(" from (values ") + rows.join(QStringLiteral(", ")) +
                                                   QLatin1Char(')');
    // For xsje3 200 and xslr 50, xscb2 is 150 and lrl is 25. A month without sales has a null
    // xsje3, which the coalesce sends to the else branch, so lrl is 0 while xscb2 stays null.
    s.sql = QStringLiteral("select a.js_rq, ") + ckname +
            QStringLiteral(" as ckname, a.sl, a.zje, a.cgsl, a.cgje, a.cgje3, a.cgtaxje3, a.xssl, a.xsje, a.xslr, "
                           "a.xscb, a.xsje3, a.xstaxje3, a.xsje3 - a.xslr as xscb2, "
                           "case when coalesce(a.xsje3, 0) > 0 then round(a.xslr * 100.0 / a.xsje3, 2) else 0 end as lrl "
                           "from (") +
            monthRows + QStringLiteral(") a order by a.js_rq desc");
    return s;
}

Statement DailyAnalysisStatement(const Period& period) {
    Statement s;
    QStringList c{QStringLiteral("l.gl_flag in ('cj', 'ct', 'xs', 'xt')")};
    // The select list has no question marks, so the values can go straight into s.params: first
    // the period's, then the warehouses'.
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), period, s.params);
    c << stock::WarehouseScope(QStringLiteral("l.ck_sn"), s.params);
    c << GoodsSalesOnly();  // as the business sheet and the sales statistics count them
    // Unlike the monthly report, a day with only purchases shows 0 for its sales, which also keeps
    // xsje - xslr a number.
    auto of = [](const char* kinds, const char* col) { return QStringLiteral("coalesce(") + kindSum(kinds, col) + QStringLiteral(", 0)"); };
    const char* buy = kBuy;
    const char* sell = kSell;
    // The inner query cuts the date to ten characters, so rows of one day with different times
    // share a group. The outer one is needed because the cost and the margin are worked out from
    // the summed columns by their aliases.
    s.sql = QStringLiteral("select rq, cgsl, cgje, cgtaxje, cgzje, xssl, xsje, xstaxje, xszje, xsje - xslr as xscb, xslr, ") +
            MarginSql(QStringLiteral("xslr"), QStringLiteral("xsje")) +
            QStringLiteral(" as lrl from (select substr(l.gl_kdrq, 1, 10) as rq, ") + of(buy, "gl_sl") +
            QStringLiteral(" as cgsl, ") + of(buy, "gl_je") + QStringLiteral(" as cgje, ") + of(buy, "gl_taxje") +
            QStringLiteral(" as cgtaxje, ") + of(buy, "gl_zje") + QStringLiteral(" as cgzje, ") + of(sell, "gl_sl") +
            QStringLiteral(" as xssl, ") + of(sell, "gl_je") + QStringLiteral(" as xsje, ") + of(sell, "gl_taxje") +
            QStringLiteral(" as xstaxje, ") + of(sell, "gl_zje") + QStringLiteral(" as xszje, ") + of(sell, "gl_lr") +
            QStringLiteral(" as xslr from jxc_goodslist l where ") + stock::AllOf(c) +
            QStringLiteral(" group by 1) order by rq");
    return s;
}

namespace {

// Audited documents of one kind in the period: their count and the sums of
// two line columns.
struct SheetDocs {
    // These names are put into the SQL text as they stand, so they must be literals of the
    // program.
    const char* header;
    const char* lines;
    // Joins the lines to their header, so the column must have the same name in both tables.
    const char* key;
    const char* date;
    const char* status;
    const char* qty;
    const char* amount;
};

// The documents are counted in a subselect over the header alone: in the join, a document with
// three lines would count three times and one without lines not at all.
db::StatementPart sheetDocs(const SheetDocs& d, const Period& period, const QString& warehouse,
                            const QString& warehouseColumn = QStringLiteral("h.ck_sn")) {
    QVariantList p;
    QStringList c{QStringLiteral("h.%1 = 1").arg(QLatin1String(d.status))};
    c << PeriodCondition(QStringLiteral("h.") + QLatin1String(d.date), period, p);
    c << stock::WarehouseCondition(warehouseColumn, warehouse, p);
    const QString where = stock::AllOf(c);
    // The condition stands twice in the query, in the count and in the sums, so its values are
    // bound twice.
    QVariantList all = p;
    all << p;
    return {QStringLiteral("select (select count(*) from %1 h where %2), coalesce(sum(l.%3), 0), coalesce(sum(l.%4), 0) "
                           "from %1 h join %5 l on l.%6 = h.%6 where %2")
                .arg(QLatin1String(d.header), where, QLatin1String(d.qty), QLatin1String(d.amount),
                     QLatin1String(d.lines), QLatin1String(d.key)),
            all};
}

}  // namespace

BusinessSheet BuildBusinessSheet(const Period& period, const QString& warehouse) {
    // The order is fixed by the docs table below, which reads part i into its row i.
    static const SheetDocs kDocs[] = {
        {"jxc_jhd", "jxc_jhsp", "j_sn", "j_jhrq", "j_status", "jh_sl", "jh_zje"},
        {"jxc_thd", "jxc_thsp", "gl_djh", "th_thrq", "th_status", "th_sl", "th_zje"},
        {"jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_xsrq", "ls_status", "ls_sl", "ls_zje"},
        {"jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_xsrq", "th_status", "th_sl", "th_zje"},
        {"jxc_bsd", "jxc_bssp", "gl_djh", "bs_bsrq", "bs_status", "bs_sl", "bs_zje"},
        {"jxc_byd", "jxc_bysp", "gl_djh", "by_byrq", "by_status", "by_sl", "by_zje"},
    };
    const SheetDocs transfer{"jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_dbrq", "db_status", "db_sl", "db_zje"};
    QVector<db::StatementPart> parts;
    for (const SheetDocs& d : kDocs) parts << sheetDocs(d, period, warehouse);
    // Transfers are counted and sent from their sending warehouse and
    // received into their receiving one.
    parts << sheetDocs(transfer, period, warehouse, QStringLiteral("h.ck_out"));
    // Only the quantity of this part is read; the number of transfers comes from the sending part.
    parts << sheetDocs(transfer, period, warehouse, QStringLiteral("h.ck_in"));
    {
        QVariantList p;
        // No period condition applies here, as this is the stock at the moment of reading. The
        // products of quantity and kc_cbj are summed first and rounded once, so rounding
        // differences do not add up over the rows.
        QStringList c{QStringLiteral("coalesce(g.g_jy, 0) = 0"), QStringLiteral("k.g_sn <> '00000000'")};
        c << stock::WarehouseCondition(QStringLiteral("k.ck_sn"), warehouse, p);
        parts << db::StatementPart{
            QStringLiteral("select coalesce(sum(k.kc_sl), 0), ") +
                numbers::roundStoredSql(QStringLiteral("coalesce(sum(k.kc_sl * k.kc_cbj), 0)"), posting::AmountDec()) +
                QStringLiteral(" from jxc_kcsp k join jxc_goods g on g.g_sn = k.g_sn where ") + stock::AllOf(c),
            p};
    }
    // Payments and receipts of partners not forbidden, every warehouse.
    for (const auto& [type, partners, code, forbid, kind] :
         {std::tuple{"ghs", "jxc_ghsxx", "ghs_sn", "ghs_forbid", "FK"}, std::tuple{"kh", "jxc_khxx", "kh_sn", "kh_forbid", "SK"}}) {
        QVariantList p;
        // With exists, an entry counts once however many partner rows match it, and an entry whose
        // partner is not found is left out.
        const QString where = QStringLiteral("y.k_type = '%1' and exists (select 1 from %2 x where x.%3 = y.k_ghskh and "
                                             "coalesce(x.%4, 0) = 0) and ")
                                  .arg(QLatin1String(type), QLatin1String(partners), QLatin1String(code),
                                       QLatin1String(forbid)) +
                              PeriodCondition(QStringLiteral("y.k_rq"), period, p);
        // The count takes only entries of the one document kind, while both sums take every entry
        // of the partner type that meets the condition.
        parts << db::StatementPart{
            QStringLiteral("select coalesce(sum(case when y.k_djlx = '%1' then 1 else 0 end), 0), "
                           "round(coalesce(sum(y.k_yfje), 0), 2), round(coalesce(sum(y.k_sfje), 0), 2) "
                           "from jxc_ysyfk y where ")
                    .arg(QLatin1String(kind)) +
                where,
            p};
    }
    {
        QVariantList p;
        // The sales of goods, as the goods sales statistics sum them: the
        // sheet's sales less their cost is their profit.
        QStringList c{kSaleKinds, GoodsSalesOnly()};
        c << PeriodCondition(QStringLiteral("l.gl_kdrq"), period, p);
        c << stock::WarehouseCondition(QStringLiteral("l.ck_sn"), warehouse, p);
        parts << db::StatementPart{QStringLiteral("select coalesce(sum(l.gl_zcb), 0), coalesce(sum(l.gl_lr), 0), ") +
                                       MarginSql(QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_zje)")) +
                                       QStringLiteral(" from jxc_goodslist l where ") + stock::AllOf(c),
                                   p};
    }
    // Each part is an aggregate without group by, so it gives exactly one row even when nothing
    // matches.
    const std::vector<QVector<QVariant>> rows = db::SelectSideBySide(*svc::mainConn(), parts);
    auto at = [&](int part, int col) { return rows[size_t(part)].value(col).toDouble(); };
    BusinessSheet b;
    double* docs[6][3] = {{&b.cgds, &b.cgsl, &b.cgje},       {&b.cgthds, &b.cgthsl, &b.cgthje},
                          {&b.xsds, &b.xssl, &b.xsje},       {&b.xsthds, &b.xsthsl, &b.xsthje},
                          {&b.bsds, &b.bssl, &b.bsje},       {&b.byds, &b.bysl, &b.byje}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) *docs[i][k] = at(i, k);
    // The first index is the position in parts: 0 to 5 the documents, 6 and 7 the transfers, 8 the
    // stock, 9 and 10 the partners, 11 the ledger's sales. A part added anywhere but at the end
    // shifts these numbers.
    b.djzs = at(6, 0);
    b.dczl = at(6, 1);
    b.drzl = at(7, 1);
    b.kczl = at(8, 0);
    b.kczj = at(8, 1);
    b.ghsds = at(9, 0);
    b.yfghs = at(9, 1);
    b.sfghs = at(9, 2);
    b.khds = at(10, 0);
    b.yskh = at(10, 1);
    b.sskh = at(10, 2);
    b.xscb = at(11, 0);
    b.xslr = at(11, 1);
    b.xsmll = at(11, 2);
    return b;
}

}  // namespace reports
