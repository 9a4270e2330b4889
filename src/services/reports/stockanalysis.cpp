#include "services/reports/stockanalysis.h"

#include "platform/db/cursor.h"
#include "platform/format/rounding.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"
#include "services/core/warehousechoice.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"


namespace reports {

namespace {

const QString kSaleKinds = QStringLiteral("l.gl_flag in ('xs', 'xt')");

// The sum of a ledger column over the rows of some kinds (null without
// such rows).
QString kindSum(const char* kinds, const char* col) {
    return QStringLiteral("sum(case when l.gl_flag in (%1) then l.%2 end)").arg(QLatin1String(kinds), QLatin1String(col));
}
const char* const kBuy = "'cj', 'ct'";
const char* const kSell = "'xs', 'xt'";

// The ledger rows of the kinds in the months, of the warehouse chosen.
QString monthLedger(const QString& kinds, const QString& from, const QString& to, const QString& warehouse,
                    QVariantList& p) {
    QStringList c{kinds, MonthCondition(QStringLiteral("l.gl_kdrq"), from, to, p)};
    c << stock::WarehouseCondition(QStringLiteral("l.ck_sn"), warehouse, p);
    return stock::AllOf(c);
}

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
        p << warehouse.trimmed();
    }
    // The months of the month totals of the warehouses chosen; each month's
    // stock is the ledger's at the month's last day, the stock rows of those
    // warehouses summed as the balance sheet sums them, so a document
    // entered late into an earlier month counts in the month it is dated.
    QVariantList wp;
    const QString chosen = stock::AllOf(QStringList{QStringLiteral("k.ck_sn in (select ck_sn from jxc_ckxx)"),
                                                    stock::WarehouseCondition(QStringLiteral("k.ck_sn"), warehouse, wp)});
    const db::ResultSet monthRows = svc::select(
        QStringLiteral("select distinct k.js_rq from jxc_kcjs k where k.js_rq >= ? and k.js_rq <= ? and ") + chosen +
            QStringLiteral(" order by k.js_rq"),
        QVariantList{from, to} + wp);
    QStringList monthEnds;
    for (const db::Row& r : monthRows.rows) monthEnds << MonthEnd(r.value(0).toString());
    const QVector<StockTotal> stock = StockTotalsAtDays(monthEnds, chosen, wp);
    QStringList stockRows;
    for (int i = 0; i < monthRows.rows.size(); ++i) {
        stockRows << QStringLiteral("(?, ?, ?)");
        p << monthRows.rows[i].value(0).toString() << stock[i].quantity << RoundToDecimals(stock[i].value, 2);
    }
    const QString stockPart =
        stockRows.isEmpty() ? QStringLiteral("select null as js_rq, null as sl, null as zje where 0")
                            : QStringLiteral("select column1 as js_rq, column2 as sl, column3 as zje from (values ") +
                                  stockRows.join(QStringLiteral(", ")) + QStringLiteral(")");
    // Purchases and sales per month of the stock totals: a plain sum over
    // each month's range of the date index (no grouping per ledger row),
    // the months read first; over very many months one grouped pass.
    const QString buySums = QStringLiteral("sum(l.gl_sl) as cgsl, sum(l.gl_zje) as cgje, sum(l.gl_je) as cgje3, "
                                           "sum(l.gl_taxje) as cgtaxje3, null as xssl, null as xsje, null as xslr, "
                                           "null as xscb, null as xsje3, null as xstaxje3");
    const QString sellSums = QStringLiteral("null, null, null, null, sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_lr), "
                                            "sum(l.gl_zcb), sum(l.gl_je), sum(l.gl_taxje)");
    const QString named = QStringLiteral("cgsl, cgje, cgje3, cgtaxje3, xssl, xsje, xslr, xscb, xsje3, xstaxje3");
    QString moves;
    if (monthRows.rows.size() <= 240) {
        QStringList branches;
        for (const db::Row& r : monthRows.rows) {
            const QString m = r.value(0).toString();
            for (const auto& [kinds, sums] : {std::pair{QStringLiteral("l.gl_flag in ('cj', 'ct')"), buySums},
                                              std::pair{kSaleKinds, sellSums}}) {
                p << m;
                branches << QStringLiteral("select ? as m, ") + sums + QStringLiteral(" from jxc_goodslist l where ") +
                                monthLedger(kinds, m, m, warehouse, p);
            }
        }
        QStringList outer, none;
        for (const QString& c : named.split(QStringLiteral(", "))) {
            outer << QStringLiteral("sum(%1) as %1").arg(c);
            none << QStringLiteral("null as ") + c;
        }
        moves = branches.isEmpty()
                    ? QStringLiteral("select null as m, ") + none.join(QStringLiteral(", ")) + QStringLiteral(" where 0")
                    : QStringLiteral("select m, ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" from (") +
                          branches.join(QStringLiteral(" union all ")) + QStringLiteral(") group by m");
    } else {
        auto sumOf = [](const char* kinds, const char* col, const char* as) {
            return kindSum(kinds, col) + QStringLiteral(" as ") + QLatin1String(as);
        };
        moves = QStringLiteral("select substr(l.gl_kdrq, 1, 7) as m, ") +
                QStringList{sumOf(kBuy, "gl_sl", "cgsl"),       sumOf(kBuy, "gl_zje", "cgje"),   sumOf(kBuy, "gl_je", "cgje3"),
                            sumOf(kBuy, "gl_taxje", "cgtaxje3"), sumOf(kSell, "gl_sl", "xssl"),  sumOf(kSell, "gl_zje", "xsje"),
                            sumOf(kSell, "gl_lr", "xslr"),      sumOf(kSell, "gl_zcb", "xscb"),  sumOf(kSell, "gl_je", "xsje3"),
                            sumOf(kSell, "gl_taxje", "xstaxje3")}
                    .join(QStringLiteral(", ")) +
                QStringLiteral(" from jxc_goodslist l where ") +
                monthLedger(QStringLiteral("l.gl_flag in ('cj', 'ct', 'xs', 'xt')"), from, to, warehouse, p) +
                QStringLiteral(" group by 1");
    }
    s.sql = QStringLiteral("select a.js_rq, ") + ckname +
            QStringLiteral(" as ckname, a.sl, a.zje, d.cgsl, d.cgje, d.cgje3, d.cgtaxje3, d.xssl, d.xsje, d.xslr, "
                           "d.xscb, d.xsje3, d.xstaxje3, d.xsje3 - d.xslr as xscb2, "
                           "case when coalesce(d.xsje3, 0) > 0 then round(d.xslr * 100.0 / d.xsje3, 2) else 0 end as lrl "
                           "from (") +
            stockPart + QStringLiteral(") a left join (") + moves + QStringLiteral(") d on d.m = a.js_rq order by a.js_rq desc");
    return s;
}

Statement DailyAnalysisStatement(const Period& period) {
    Statement s;
    QStringList c{QStringLiteral("l.gl_flag in ('cj', 'ct', 'xs', 'xt')")};
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), period, s.params);
    c << stock::WarehouseScope(QStringLiteral("l.ck_sn"), s.params);
    auto of = [](const char* kinds, const char* col) { return QStringLiteral("coalesce(") + kindSum(kinds, col) + QStringLiteral(", 0)"); };
    const char* buy = kBuy;
    const char* sell = kSell;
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
    const char* header;
    const char* lines;
    const char* key;
    const char* date;
    const char* status;
    const char* qty;
    const char* amount;
};

db::StatementPart sheetDocs(const SheetDocs& d, const Period& period, const QString& warehouse,
                            const QString& warehouseColumn = QStringLiteral("h.ck_sn")) {
    QVariantList p;
    QStringList c{QStringLiteral("h.%1 = 1").arg(QLatin1String(d.status))};
    c << PeriodCondition(QStringLiteral("h.") + QLatin1String(d.date), period, p);
    c << stock::WarehouseCondition(warehouseColumn, warehouse, p);
    const QString where = stock::AllOf(c);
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
    parts << sheetDocs(transfer, period, warehouse, QStringLiteral("h.ck_in"));
    {
        QVariantList p;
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
        const QString where = QStringLiteral("y.k_type = '%1' and exists (select 1 from %2 x where x.%3 = y.k_ghskh and "
                                             "coalesce(x.%4, 0) = 0) and ")
                                  .arg(QLatin1String(type), QLatin1String(partners), QLatin1String(code),
                                       QLatin1String(forbid)) +
                              PeriodCondition(QStringLiteral("y.k_rq"), period, p);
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
    const std::vector<QVector<QVariant>> rows = db::SelectSideBySide(*svc::mainConn(), parts);
    auto at = [&](int part, int col) { return rows[size_t(part)].value(col).toDouble(); };
    BusinessSheet b;
    double* docs[6][3] = {{&b.cgds, &b.cgsl, &b.cgje},       {&b.cgthds, &b.cgthsl, &b.cgthje},
                          {&b.xsds, &b.xssl, &b.xsje},       {&b.xsthds, &b.xsthsl, &b.xsthje},
                          {&b.bsds, &b.bssl, &b.bsje},       {&b.byds, &b.bysl, &b.byje}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) *docs[i][k] = at(i, k);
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
