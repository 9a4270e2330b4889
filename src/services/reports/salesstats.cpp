/*
 * Composes the SQL of the sales statistics and returns it with its bound values; nothing is run
 * here. Conditions are gathered in a list, joined into one where clause and put either into a
 * plain list of ledger rows or into a grouping by goods, class, customer or document, to which
 * names and margins are added. The ? marks are positional, so conditions must be built in the
 * order their text takes in the final statement, outer criteria last. An empty equality or class
 * criterion gives empty text and binds nothing. salesRows and GoodsSalesSummary also set a count
 * statement, which repeats the conditions and so needs the same values.
 */
#include "services/reports/salesstats.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

QString salesMargin(const QString& profit, const QString& base) { return MarginSql(profit, base); }

// The columns of a list of ledger rows (alias l).
QString salesRowColumns() {
    // The columns are written with the prefix l, so the from clause they are used with must give
    // the ledger that alias. The margin is the row's own: gl_lr 30 on gl_je 120 gives 25.
    return QStringLiteral(
               "l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.g_sn, l.g_name, l.dw_name, l.gl_cbj, "
               "l.gl_dj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, l.gl_lr, %1 as lrl, "
               "l.u_name, l.ck_sn, l.ck_name, l.gg_name, l.color_name")
        .arg(salesMargin(QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je")));
}

// What the footers of a list of ledger rows sum.
const QString kSalesRowFigures = QStringLiteral("l.gl_sl, l.gl_zcb, l.gl_je, l.gl_taxje, l.gl_zje, l.gl_lr");

// The plain sums of a group of ledger rows (sl, je, taxje, zcb, zje, lr),
// read from the period index alone.
const QString kSalesRawSums = QStringLiteral(
    "sum(l.gl_sl) as sl, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje, sum(l.gl_zcb) as zcb, sum(l.gl_zje) as zje, "
    "sum(l.gl_lr) as lr");
// The same summed again over groups of plain sums (alias x), under the
// names given, with the margin.
QString salesResums(const char* sl, const char* zje, const char* lr) {
    // The margin is worked out from the summed figures, not averaged over the groups: 10 on 100
    // and 90 on 300 give 100 on 400, that is 25, where the mean of 10 and 30 would be 20. The
    // names passed in become SQL text, so they must be plain column names.
    return QStringLiteral(
               "sum(x.sl) as %1, sum(x.je) as je, sum(x.taxje) as taxje, sum(x.zcb) as zcb, sum(x.zje) as %2, "
               "sum(x.lr) as %3, %4 as lrl")
        .arg(QLatin1String(sl), QLatin1String(zje), QLatin1String(lr),
             MarginSql(QStringLiteral("sum(x.lr)"), QStringLiteral("sum(x.je)")));
}
// Plain sums renamed, with the margin (alias x, one group each).
QString salesRenamed(const char* sl, const char* zje, const char* lr) {
    // Nothing is summed here, so x must already hold exactly one row per output row; where several
    // x rows meet in one group, salesResums is the one to use.
    return QStringLiteral("x.sl as %1, x.je, x.taxje, x.zcb, x.zje as %2, x.lr as %3, %4 as lrl")
        .arg(QLatin1String(sl), QLatin1String(zje), QLatin1String(lr), MarginSql(QStringLiteral("x.lr"), QStringLiteral("x.je")));
}

// The warehouse of a ledger row: the choice under the operator's scoping,
// or only the warehouse chosen when unscoped.
QString salesWarehouse(const QString& column, const QString& choice, bool scoped, QVariantList& params) {
    if (scoped) return stock::WarehouseCondition(column, choice, params);
    // Leaves before anything is bound: a value without its mark would shift every later value by
    // one.
    if (stock::IsAllWarehouses(choice)) return {};
    params << choice.trimmed();
    return column + QStringLiteral(" = ?");
}

QString salesClass(const QString& goodsColumn, const QString& classCode, QVariantList& params) {
    // A blank class means all goods, also those whose code is not in jxc_goods; with a class set,
    // only goods found there can match.
    if (classCode.trimmed().isEmpty()) return {};
    QVariantList p;
    // The class code is matched as a beginning, which is how sub-classes come in: "01" also takes
    // goods filed under "0102".
    const QString begins = stock::BeginsWith(QStringLiteral("gc_sn"), classCode.trimmed(), p);
    params << p;
    // "+": the period's index drives the read, the class's goods are only tested.
    return QLatin1Char('+') + goodsColumn + QStringLiteral(" in (select g_sn from jxc_goods where ") + begins + QLatin1Char(')');
}

QString salesEqual(const QString& column, const QString& value, QVariantList& params) {
    // Empty means no restriction, not a search for an empty value. Text and value are left out
    // together, so marks and values stay level. The value is compared as given, without the
    // trimming that the class code gets.
    if (value.isEmpty()) return {};
    params << value;
    return column + QStringLiteral(" = ?");
}

QString salesKind(const QString& docKind) {
    if (docKind == QLatin1String("xs")) return QStringLiteral("l.gl_flag = 'xs'");
    if (docKind == QLatin1String("xt")) return QStringLiteral("l.gl_flag = 'xt'");
    // Any other text than the two kinds, not just an empty one, takes sales and returns together.
    return QStringLiteral("l.gl_flag in ('xs', 'xt')");
}

QString salesWhere(const QStringList& conditions) {
    const QString all = stock::AllOf(conditions);
    // Some callers append " and ..." to the result. That works only because their list holds a
    // condition that is never empty, such as the kind; otherwise the text would have no "where" to
    // continue.
    return all.isEmpty() ? QString() : QStringLiteral(" where ") + all;
}

// Whether the per-goods views read a long period goods by goods: only
// when every criterion is a column of the goods-ordered index (a keyword,
// customer or salesperson would fetch every row of the period).
bool salesByGoods(const GoodsSalesFilter& f) {
    // The keyword is tested after cleaning, the same form salesGoodsWhere filters by, so one that
    // cleaning empties counts as no keyword in both places.
    return ReadsByGoods(f.period) && CleanKeyword(f.keyword).isEmpty() && f.customerCode.isEmpty() &&
           f.handlerName.isEmpty();
}

// The first page's conditions on ledger rows (alias l); `byGoods` leaves the
// period to be tested on rows read in goods order.
QString salesGoodsWhere(const GoodsSalesFilter& f, QVariantList& p, bool byGoods = false) {
    QStringList c;
    // Neither of these binds a value. From the period on, each call appends to p just as its text
    // joins the list, so a condition and its value have to move together.
    c << salesKind(f.docKind) << GoodsSalesOnly();
    // Both forms bind the same two bounds, so the choice affects how the rows are read and not
    // which rows are found.
    c << (byGoods ? PeriodTestByGoods(QStringLiteral("l.gl_kdrq"), f.period, p)
                  : PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p));
    c << salesClass(QStringLiteral("l.g_sn"), f.classCode, p);
    c << stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                             QStringLiteral("l.gg_name")},
                            CleanKeyword(f.keyword), p);
    c << salesWarehouse(QStringLiteral("l.ck_sn"), f.warehouse, f.scoped, p);
    c << salesEqual(QStringLiteral("l.ghs_sn"), f.customerCode, p);
    // Stands beside the page's warehouse condition and narrows it further; it does not replace it.
    // A code outside the page's choice therefore gives no rows.
    c << salesEqual(QStringLiteral("l.ck_sn"), f.filterWarehouse, p);
    c << salesEqual(QStringLiteral("l.u_name"), f.handlerName, p);
    return salesWhere(c);
}

// `conditions` is glued straight after the alias, so it must be empty or start with " where " as
// salesWhere returns it. `order` goes in as SQL text and is not bound, so it must come from the
// code and not from user input.
Statement salesRows(const QString& conditions, const QVariantList& p, const QString& order) {
    Statement s;
    s.sql = QStringLiteral("select ") + salesRowColumns() + QStringLiteral(" from jxc_goodslist l") + conditions +
            QStringLiteral(" order by ") + order;
    s.params = p;
    // Returns the bare figures of each row, not their sums, under the same conditions as the list.
    // The order is left out because it has no effect on a total.
    s.countSql = QStringLiteral("select ") + kSalesRowFigures + QStringLiteral(" from jxc_goodslist l") + conditions;
    s.countParams = p;
    return s;
}

}  // namespace

Statement GoodsSalesDetail(const GoodsSalesFilter& f) {
    QVariantList p;
    const QString w = salesGoodsWhere(f, p);
    // The id settles the order of rows that share a date; without it their order would not be
    // defined.
    return salesRows(w, p, QStringLiteral("l.gl_kdrq desc, l.id desc"));
}

Statement GoodsSalesSummary(const GoodsSalesFilter& f) {
    QVariantList p;
    // The decision is made once per statement: two years without keyword, customer or salesperson
    // are read by goods, a single month by its dates.
    const QString w = salesGoodsWhere(f, p, salesByGoods(f));
    // One pass grouped by goods code, of the goods the shop still keeps (as
    // the class view, whose rows need the goods' class): read in goods order,
    // the rows come out grouped and ordered and the first page is read
    // without summing the rest.
    const QString grouped = QStringLiteral(" from jxc_goodslist l") + w +
                            QStringLiteral(" group by l.g_sn having l.g_sn in (select g_sn from jxc_goods)");
    Statement s;
    // Name and supplier are looked up by subqueries with limit 1 instead of joins, so a goods code
    // found twice cannot double the sums, and goods without a known supplier keep their row with
    // an empty ghsname.
    s.sql = QStringLiteral("select l.g_sn, (select g.g_name from jxc_goods g where g.g_sn = l.g_sn limit 1) as gname, "
                           "(select sp.ghs_name from jxc_goods g join jxc_ghsxx sp on sp.ghs_sn = g.ghs_sn "
                           "where g.g_sn = l.g_sn limit 1) as ghsname, ") +
            kSalesRawSums + QStringLiteral(", ") + MarginSql(QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)")) +
            QStringLiteral(" as lrl") + grouped + QStringLiteral(" order by l.g_sn");
    s.params = p;
    // Shares `grouped` with the list, so both apply the same having test and cover the same goods.
    s.countSql = QStringLiteral("select ") + kSalesRawSums + grouped;
    s.countParams = p;
    return s;
}

Statement GoodsSalesByClass(const GoodsSalesFilter& f) {
    QVariantList p;
    const QString w = salesGoodsWhere(f, p, salesByGoods(f));
    Statement s;
    // Works in two steps: the ledger is summed per goods (x), then those sums are joined to the
    // goods and summed again per class. This way the class is looked up once per goods and not
    // once per ledger row. The inner join drops goods no longer in jxc_goods, as the summary does.
    // Each class stands for itself: sales under "0102" are not added to "01".
    s.sql = QStringLiteral("select t.*, (select c.gc_name from jxc_goodsclass c where c.gc_sn = t.gc_sn limit 1) as gcname "
                           "from (select g.gc_sn, ") +
            salesResums("sl", "zje", "lr") + QStringLiteral(" from (select l.g_sn, ") + kSalesRawSums +
            QStringLiteral(" from jxc_goodslist l") + w +
            QStringLiteral(" group by l.g_sn) x join jxc_goods g on g.g_sn = x.g_sn group by g.gc_sn) t order by t.gc_sn");
    s.params = p;
    return s;
}

// ------------------------------------------------------------ partner pages

namespace {

QString partnerScope(const QString& column, bool scoped, QVariantList& p) {
    // Unscoped gives no condition at all. These pages have no warehouse choice, so the operator's
    // scope is the only limit on ck_sn that is applied here.
    return scoped ? stock::WarehouseScope(column, p) : QString();
}

}  // namespace

Statement SupplierSales(const PartnerSalesFilter& f) {
    QVariantList p;
    // Purchases by the receipt's supplier, sales by the goods' own supplier;
    // both of goods whose own supplier is a known one.
    const QString known = QStringLiteral("ghs_sn in (select ghs_sn from jxc_ghsxx)");
    // Called once for purchases and once for sales. Each call appends its own copy of the period,
    // class and scope values, because the finished statement holds those marks twice.
    auto part = [&](const QString& kinds) {
        QStringList c{kinds};
        c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
        c << salesClass(QStringLiteral("l.g_sn"), f.classCode, p);
        c << partnerScope(QStringLiteral("l.ck_sn"), f.scoped, p);
        return salesWhere(c);
    };
    const QString bought = QStringLiteral("select l.ghs_sn, sum(l.gl_sl) as jhsl, sum(l.gl_zje) as jhje from jxc_goodslist l") +
                           part(QStringLiteral("l.gl_flag in ('cj', 'ct')")) +
                           QStringLiteral(" and exists (select 1 from jxc_goods g where g.g_sn = l.g_sn and g.") + known +
                           QStringLiteral(") group by l.ghs_sn");
    // Each of the period's rows looks its goods' supplier up in the goods
    // index ("cross join": the period's rows drive the read).
    const QString sold = QStringLiteral("select g.ghs_sn, sum(l.gl_sl) as xssl, sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr "
                                        "from jxc_goodslist l cross join jxc_goods g on g.g_sn = l.g_sn") +
                         part(QStringLiteral("l.gl_flag in ('xs', 'xt')")) + QStringLiteral(" and g.") + known +
                         QStringLiteral(" group by g.ghs_sn");
    // Built after both subqueries because its marks come after theirs in the statement. It filters
    // the suppliers shown, not the ledger rows summed.
    QStringList c;
    c << salesEqual(QStringLiteral("s.ghs_sn"), f.partnerCode, p);
    c << salesEqual(QStringLiteral("s.z_name"), f.region, p);
    c << salesEqual(QStringLiteral("s.gt_name"), f.partyType, p);
    Statement s;
    // xswcl is the quantity sold per hundred bought: 50 bought and 40 sold give 80. The left joins
    // with coalesce keep a supplier without movements as a row of zeros, and turn a missing jhsl
    // into the 0 that the case tests for.
    s.sql = QStringLiteral(
                "select t.*, case when jhsl = 0 then 0 else round(xssl * 100.0 / jhsl, 2) end as xswcl, ") +
            salesMargin(QStringLiteral("xslr"), QStringLiteral("xsje")) +
            QStringLiteral(
                " as lrl from (select s.ghs_sn, s.ghs_name, coalesce(b.jhsl, 0) as jhsl, coalesce(b.jhje, 0) as jhje, "
                "coalesce(x.xssl, 0) as xssl, coalesce(x.xsje, 0) as xsje, coalesce(x.xslr, 0) as xslr "
                "from jxc_ghsxx s left join (") +
            bought + QStringLiteral(") b on b.ghs_sn = s.ghs_sn left join (") + sold +
            QStringLiteral(") x on x.ghs_sn = s.ghs_sn") + salesWhere(c) + QStringLiteral(") t order by t.ghs_sn");
    s.params = p;
    return s;
}

Statement SupplierGoodsRows(const PartnerSalesFilter& f, const QString& supplier) {
    QVariantList p;
    QStringList c{QStringLiteral("l.gl_flag in ('xs', 'xt', 'cj', 'ct')")};
    // Bound first, since the supplier's mark stands ahead of the period's.
    p << supplier;
    // Purchases are picked here by the goods' own supplier, whereas SupplierSales counts them by
    // the supplier on the row, so the two can differ for goods bought from someone else.
    c << QStringLiteral("l.g_sn in (select g_sn from jxc_goods where ghs_sn = ?)");
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    c << salesClass(QStringLiteral("l.g_sn"), f.classCode, p);
    c << partnerScope(QStringLiteral("l.ck_sn"), f.scoped, p);
    return salesRows(salesWhere(c), p, QStringLiteral("l.gl_kdrq desc, l.id desc"));
}

namespace {

// The customer page's conditions (alias l); `customer` restricts to one.
QString salesCustomerWhere(const PartnerSalesFilter& f, const QString& customer, QVariantList& p) {
    QStringList c{QStringLiteral("l.gl_flag in ('xs', 'xt')"), GoodsSalesOnly()};
    QStringList k;
    QVariantList kp;
    k << salesEqual(QStringLiteral("z_name"), f.region, kp);
    k << salesEqual(QStringLiteral("kt_sn"), f.partyType, kp);
    // The subquery's values go in ahead of the class and period, as its text does.
    p << kp;
    // Added even without a region or type, so rows whose ghs_sn is not a customer in jxc_khxx are
    // left out in every case.
    c << QStringLiteral("l.ghs_sn in (select kh_sn from jxc_khxx") + salesWhere(k) + QLatin1Char(')');
    c << salesClass(QStringLiteral("l.g_sn"), f.classCode, p);
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    c << partnerScope(QStringLiteral("l.ck_sn"), f.scoped, p);
    // An empty customer lifts this restriction and takes all customers, which the overviews rely
    // on and the lists for one customer have to prevent.
    c << salesEqual(QStringLiteral("l.ghs_sn"), customer, p);
    return salesWhere(c);
}


}  // namespace

Statement CustomerSales(const PartnerSalesFilter& f) {
    QVariantList p;
    const QString w = salesCustomerWhere(f, f.partnerCode, p);
    Statement s;
    // The rows are grouped once inside x and the name is looked up afterwards, once per customer;
    // limit 1 keeps a repeated code from adding rows.
    s.sql = QStringLiteral("select x.ghs_sn, (select k.kh_name from jxc_khxx k where k.kh_sn = x.ghs_sn limit 1) as khname, ") +
            salesRenamed("xssl", "xsje", "xslr") + QStringLiteral(" from (select l.ghs_sn, ") + kSalesRawSums +
            QStringLiteral(" from jxc_goodslist l") + w + QStringLiteral(" group by l.ghs_sn) x order by x.ghs_sn");
    s.params = p;
    return s;
}

Statement CustomerClassSales(const PartnerSalesFilter& f) {
    QVariantList p;
    // The conditions name their ledger columns with l, so the same text also fits behind the join
    // to the goods. That join is an inner one: rows of goods not in jxc_goods belong to no class
    // and do not appear.
    const QString w = salesCustomerWhere(f, f.partnerCode, p);
    Statement s;
    // One grouping: each of the period's rows looks its goods' class up in
    // the goods index ("cross join": the period's rows drive the read).
    s.sql = QStringLiteral("select t.*, (select k.kh_name from jxc_khxx k where k.kh_sn = t.ghs_sn limit 1) as khname, "
                           "(select c.gc_name from jxc_goodsclass c where c.gc_sn = t.gc_sn limit 1) as gcname "
                           "from (select l.ghs_sn, g.gc_sn, sum(l.gl_sl) as xssl, sum(l.gl_je) as je, "
                           "sum(l.gl_taxje) as taxje, sum(l.gl_zcb) as zcb, sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr, ") +
            MarginSql(QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)")) +
            QStringLiteral(" as lrl from jxc_goodslist l cross join jxc_goods g on g.g_sn = l.g_sn") + w +
            QStringLiteral(" group by l.ghs_sn, g.gc_sn) t order by t.ghs_sn, t.gc_sn");
    s.params = p;
    return s;
}

Statement CustomerGoodsRows(const PartnerSalesFilter& f, const QString& customer) {
    QVariantList p;
    // An empty code would list every customer's rows. The control character replaces it with a
    // value that ordinary codes do not match, so the list comes out empty.
    const QString w = salesCustomerWhere(f, customer.isEmpty() ? QStringLiteral("\x01") : customer, p);
    return salesRows(w, p, QStringLiteral("l.gl_kdrq desc, l.id desc"));
}

Statement CustomerGoodsSummary(const PartnerSalesFilter& f, const QString& customer) {
    QVariantList p;
    const QString w = salesCustomerWhere(f, customer.isEmpty() ? QStringLiteral("\x01") : customer, p);
    Statement s;
    // The left join keeps goods that are no longer in jxc_goods: they show their code as the name
    // and have no supplier name.
    s.sql = QStringLiteral("select x.g_sn, coalesce(g.g_name, x.g_sn) as gname, (select sp.ghs_name from jxc_ghsxx sp "
                           "where sp.ghs_sn = g.ghs_sn limit 1) as ghsname, ") +
            salesRenamed("xssl", "xsje", "xslr") + QStringLiteral(" from (select l.g_sn, ") + kSalesRawSums +
            QStringLiteral(" from jxc_goodslist l") + w +
            QStringLiteral(" group by l.g_sn) x left join jxc_goods g on g.g_sn = x.g_sn order by x.g_sn");
    s.params = p;
    return s;
}

// -------------------------------------------------------- salesman pages

Statement SalesmanDocuments(const SalesmanFilter& f) {
    QVariantList p;
    // Each posted document with its ledger rows of the period.
    auto kind = [&](const QString& table, const QString& prefix, const char* due, const char* paid, const char* note,
                    const QString& text) {
        QStringList c{QStringLiteral("l.gl_flag in ('xs', 'xt')")};
        // The date tested is that of the ledger rows, so lr sums just the rows that fall within
        // the period.
        c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
        c << partnerScope(QStringLiteral("d.ck_sn"), f.scoped, p);
        // The join repeats the document's amounts on each of its ledger rows, so they are taken
        // with max and only the profit is summed: a document of 100 with three rows gives 100,
        // where a sum would give 300.
        return QStringLiteral(
                   "select d.gl_djh as djh, max(l.ghs_name) as khname, max(l.ghs_sn) as khsn, max(l.gl_kdrq) as rq, "
                   "max(d.%1) as yfje, max(d.%2) as sfje, sum(l.gl_lr) as lr, '%3' as fktype, max(l.u_name) as uname, "
                   "max(d.%4) as dnote, max(l.a_name) as aname, max(l.ck_name) as ckname, max(l.ck_sn) as cksn "
                   "from %5 d join jxc_goodslist l on l.gl_djh = d.gl_djh")
                   .arg(QLatin1String(due), QLatin1String(paid), text, QLatin1String(note), table) +
               salesWhere(c) + QStringLiteral(" and d.gl_djh like '") + prefix + QStringLiteral("%' group by d.gl_djh");
    };
    QString sql;
    // A kind that is neither "xs" nor "xt" passes both tests and yields the two halves joined by
    // union all. Each half binds its own period and scope, in the order the halves are written.
    if (f.docKind != QLatin1String("xt"))
        sql = kind(QStringLiteral("jxc_lsxsd"), QStringLiteral("XS"), "ls_yfje", "ls_sfje", "ls_note",
                   QStringLiteral("销售付款"));
    if (f.docKind != QLatin1String("xs")) {
        if (!sql.isEmpty()) sql += QStringLiteral(" union all ");
        sql += kind(QStringLiteral("jxc_xsthd"), QStringLiteral("XT"), "th_yfje", "th_sfje", "th_note",
                    QStringLiteral("退货支出"));
    }
    // These test the result columns of the finished union, after the grouping, so they choose
    // whole documents. Their values follow those of both halves.
    QStringList c;
    c << salesEqual(QStringLiteral("uname"), f.salesman, p);
    c << salesEqual(QStringLiteral("khsn"), f.customerCode, p);
    c << salesEqual(QStringLiteral("cksn"), f.filterWarehouse, p);
    Statement s;
    // The margin is lr on yfje, the document's own amount, while the ledger lists use gl_je; the
    // two percentages can differ for the same sale.
    s.sql = QStringLiteral("select t.*, ") + salesMargin(QStringLiteral("lr"), QStringLiteral("yfje")) +
            QStringLiteral(" as lrl from (") + sql + QStringLiteral(") t") + salesWhere(c) +
            QStringLiteral(" order by rq desc, djh desc");
    s.params = p;
    return s;
}

Statement DocumentLedgerRows(const QString& docNo) {
    Statement s;
    // The document number alone selects the rows; no period or warehouse scope applies. The goods'
    // own gg_name is returned as goods_gg because the ledger's gg_name is already among the
    // columns.
    s.sql = QStringLiteral("select ") + salesRowColumns() +
            QStringLiteral(", (select g.gg_name from jxc_goods g where g.g_sn = l.g_sn limit 1) as goods_gg "
                           "from jxc_goodslist l where l.gl_djh = ? and l.gl_flag in ('xs', 'xt') order by l.id");
    s.params = {docNo};
    return s;
}

namespace {

// SalesmanGoodsSummary and SalesmanGoodsRows both pass false for `allCriteria`, so the rows opened
// for one goods are the very ones its sums were made from. A criterion added for one of them must
// hold for the other.
QString salesmanWhere(const SalesmanFilter& f, QVariantList& p, bool allCriteria) {
    QStringList c{allCriteria ? salesKind(f.docKind) : QStringLiteral("l.gl_flag in ('xs', 'xt')")};
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    c << partnerScope(QStringLiteral("l.ck_sn"), f.scoped, p);
    c << salesEqual(QStringLiteral("l.u_name"), f.salesman, p);
    if (allCriteria) {
        c << salesEqual(QStringLiteral("l.ghs_sn"), f.customerCode, p);
        c << salesEqual(QStringLiteral("l.ck_sn"), f.filterWarehouse, p);
        c << stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name")},
                                CleanKeyword(f.keyword), p);
    }
    return salesWhere(c);
}

}  // namespace

Statement SalesmanGoodsSummary(const SalesmanFilter& f) {
    QVariantList p;
    const QString w = salesmanWhere(f, p, false);
    Statement s;
    // Stock, unit and notes come from the goods record and are not limited to the period or
    // salesperson. Goods missing there keep their sums, with those columns empty.
    s.sql = QStringLiteral("select x.g_sn, g.g_name, g.dw_name, ") + salesRenamed("sl", "zje", "lr") +
            QStringLiteral(", g.g_kc, g.gg_name, g.color_name, g.g_bz from (select l.g_sn, ") + kSalesRawSums +
            QStringLiteral(" from jxc_goodslist l") + w +
            QStringLiteral(" group by l.g_sn) x left join jxc_goods g on g.g_sn = x.g_sn order by x.g_sn");
    s.params = p;
    return s;
}

Statement SalesmanGoodsRows(const SalesmanFilter& f, const QString& goods) {
    QVariantList p;
    QString w = salesmanWhere(f, p, false);
    // Appended to the finished where clause, so its value has to be added after those of
    // salesmanWhere.
    w += QStringLiteral(" and l.g_sn = ?");
    p << goods;
    return salesRows(w, p, QStringLiteral("l.gl_djh, l.id"));
}

Statement SalesmanGoodsDetail(const SalesmanFilter& f) {
    QVariantList p;
    const QString w = salesmanWhere(f, p, true);
    // Within one date the rows of a document stay together, in the order of their ids.
    return salesRows(w, p, QStringLiteral("l.gl_kdrq desc, l.gl_djh, l.id"));
}

}  // namespace reports
