/*
 * Builds the SQL text and the bound values of the purchase lists, totals, price comparison and
 * purchaser documents; no query is run here. The ledger queries get their conditions from one
 * shared helper, which expects jxc_goodslist under the alias l, while the document queries read
 * the receipt and return tables directly. Placeholders are positional, so a value must enter the
 * list in the order in which its question mark stands in the finished text. Moving a condition
 * therefore means moving its binding with it.
 */
#include "services/reports/purchasestats.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

// Any kind other than "cj" or "ct", the empty one included, falls through to both, so the ledger's
// sales rows stay out whatever the filter holds.
QString purchaseKinds(const PurchaseFilter& f) {
    if (f.docKind == QLatin1String("cj")) return QStringLiteral("l.gl_flag = 'cj'");
    if (f.docKind == QLatin1String("ct")) return QStringLiteral("l.gl_flag = 'ct'");
    return QStringLiteral("l.gl_flag in ('cj', 'ct')");
}

// An empty value yields an empty condition and binds nothing, which keeps placeholders and values
// in step. Callers add the result to their list either way and leave the empty entry to
// stock::AllOf.
QString purchaseEqual(const QString& column, const QString& value, QVariantList& p) {
    if (value.isEmpty()) return {};
    p << value;
    return column + QStringLiteral(" = ?");
}

// The filters of the goods form's lists (1 to 5), on ledger rows l.
QStringList purchaseWhere(const PurchaseFilter& f, QVariantList& p, bool keywordWithJc) {
    QStringList c{purchaseKinds(f)};
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    if (f.scoped) c << stock::WarehouseScope(QStringLiteral("l.ck_sn"), p);
    if (!f.classCode.trimmed().isEmpty()) {
        // The subselect's values are gathered apart and appended right after its text, before the
        // next condition binds anything. The unary plus leaves g_sn unchanged but, in SQLite,
        // keeps this term from using an index on that column.
        QVariantList cp;
        c << QStringLiteral("+l.g_sn in (select g_sn from jxc_goods where ") +
                 stock::BeginsWith(QStringLiteral("gc_sn"), f.classCode.trimmed(), cp) + QLatin1Char(')');
        p << cp;
    }
    const QString key = CleanKeyword(f.keyword);
    if (!key.isEmpty()) {
        QVariantList kp;
        QString any = stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                          QStringLiteral("l.gg_name")},
                                         key, kp);
        // g_jc is looked up in the goods register, so it needs a subselect. The outer brackets
        // hold the "or" together; without them a g_jc match would slip past the period and
        // warehouse conditions. The register's values follow those of the ledger columns, as their
        // placeholders do.
        if (keywordWithJc) {
            QVariantList jp;
            any = QLatin1Char('(') + any + QStringLiteral(" or l.g_sn in (select g_sn from jxc_goods where ") +
                  stock::ContainsAny({QStringLiteral("g_jc")}, key, jp) + QStringLiteral("))");
            kp << jp;
        }
        c << any;
        p << kp;
    }
    // A picked supplier code wins and the typed text is then ignored. The text is used only when
    // no code was picked and something is left of it after cleaning.
    if (!f.supplierCode.isEmpty()) {
        c << QStringLiteral("l.ghs_sn = ?");
        p << f.supplierCode;
    } else if (!CleanKeyword(f.supplierText).isEmpty()) {
        QVariantList sp;
        c << QStringLiteral("l.ghs_sn in (select ghs_sn from jxc_ghsxx where ") +
                 stock::ContainsAny({QStringLiteral("ghs_sn"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_name")},
                                    CleanKeyword(f.supplierText), sp) +
                 QLatin1Char(')');
        p << sp;
    }
    c << purchaseEqual(QStringLiteral("l.u_name"), f.handlerName, p);
    c << purchaseEqual(QStringLiteral("l.ck_sn"), f.warehouse, p);
    return c;
}

// Receipts and returns are added up as stored, so returns net off through the sign of their rows.
// The aliases sl, zje, je and taxje are read by name in PurchaseByClass's outer query.
const QString kPurchaseSums = QStringLiteral(
    "sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje");

}  // namespace

// The rows and the count query share one condition text and one value list, so both cover the same
// rows. The looked-up names are called ghsname and ckname to stay apart from the ledger's own
// ghs_name and ck_name, which l.* already brings. The id settles the order of rows with the same
// date.
Statement PurchaseLines(const PurchaseFilter& f) {
    QVariantList p;
    const QString w = stock::AllOf(purchaseWhere(f, p, true));
    Statement s;
    s.sql = QStringLiteral("select l.*, (select s.ghs_name from jxc_ghsxx s where s.ghs_sn = l.ghs_sn limit 1) as ghsname, "
                           "(select k.ck_name from jxc_ckxx k where k.ck_sn = l.ck_sn limit 1) as ckname "
                           "from jxc_goodslist l where ") +
            w + QStringLiteral(" order by l.gl_kdrq desc, l.id desc");
    s.params = p;
    s.countSql = QStringLiteral("select l.gl_sl, l.gl_zje, l.gl_je, l.gl_taxje from jxc_goodslist l where ") + w;
    s.countParams = p;
    return s;
}

// The g_jc search is on only without `withDocument`, so the same keyword can find fewer goods when
// it is set. The maximum is taken per column: after a renaming, the texts shown may come from
// different rows.
Statement PurchaseSummary(const PurchaseFilter& f, bool withDocument) {
    QVariantList p;
    QStringList c = purchaseWhere(f, p, !withDocument);
    // The coalesce makes a null number count as blank, so both are left out.
    if (withDocument) c << QStringLiteral("coalesce(l.gl_djh, '') <> ''");
    Statement s;
    s.sql = QStringLiteral("select l.g_sn, max(l.g_name) as gname, max(l.dw_name) as dwname, max(l.gg_name) as ggname, "
                           "max(l.color_name) as colorname, max(l.ghs_name) as ghsname, ") +
            kPurchaseSums + QStringLiteral(" from jxc_goodslist l where ") + stock::AllOf(c) +
            QStringLiteral(" group by l.g_sn order by l.g_sn");
    s.params = p;
    return s;
}

// Copies just the period, class and scoping into a fresh filter, so both kinds are counted
// whatever docKind says.
Statement PurchaseByClass(const PurchaseFilter& f) {
    PurchaseFilter only;
    only.period = f.period;
    only.classCode = f.classCode;
    only.scoped = f.scoped;
    QVariantList p;
    const QString w = stock::AllOf(purchaseWhere(only, p, false));
    Statement s;
    // The ledger is summed per goods first, then joined to the register for the class, and the
    // class name is fetched once per result row. The inner join leaves out goods without a
    // register row. Sub-classes keep their own rows and are not added into their parent.
    s.sql = QStringLiteral("select t.gc_sn, (select c.gc_name from jxc_goodsclass c where c.gc_sn = t.gc_sn limit 1) as gcname, "
                           "t.sl, t.zje, t.je, t.taxje from (select g.gc_sn, sum(x.sl) as sl, sum(x.zje) as zje, "
                           "sum(x.je) as je, sum(x.taxje) as taxje from (select l.g_sn, ") +
            kPurchaseSums + QStringLiteral(" from jxc_goodslist l where ") + w +
            QStringLiteral(" group by l.g_sn) x join jxc_goods g on g.g_sn = x.g_sn group by g.gc_sn) t order by t.gc_sn");
    s.params = p;
    return s;
}

// Forces receipts, whatever kind the filter names. With receipts at 5.00, 4.20 and then 4.80 from
// one supplier, dj is 4.20, while the names come from the 4.80 row, the one with the highest id.
Statement PurchasePriceComparison(const PurchaseFilter& f) {
    PurchaseFilter receipts = f;
    receipts.docKind = QStringLiteral("cj");
    QVariantList p;
    QStringList c = purchaseWhere(receipts, p, false);
    c << QStringLiteral("l.g_sn <> '00000000' and +l.g_sn in (select g_sn from jxc_goods where coalesce(g_jy, 0) = 0)");
    // The lowest prices are read from the ledger's covering index alone; the
    // names from the newest row of each goods and supplier.
    Statement s;
    s.sql = QStringLiteral("select t.g_sn, t.ghs_sn, n.g_name as gname, n.ghs_name as ghsname, n.dw_name as dwname, "
                           "n.gg_name as ggname, n.color_name as colorname, t.dj from (select l.g_sn, l.ghs_sn, "
                           "min(l.gl_dj) as dj, max(l.id) as newest from jxc_goodslist l where ") +
            stock::AllOf(c) +
            QStringLiteral(" group by l.g_sn, l.ghs_sn) t left join jxc_goodslist n on n.id = t.newest "
                           "order by t.g_sn, t.dj, t.ghs_sn");
    s.params = p;
    return s;
}

Statement PurchaserDocuments(const PurchaseFilter& f) {
    QVariantList p;
    // Both sides must give the same columns in the same order, because the union matches them by
    // position. The kind is placed inside a quoted literal, so pass fixed text only. The scope is
    // bound here, once per side, ahead of the outer conditions.
    auto side = [&](const QString& head, const char* no, const char* date, const char* due, const char* paid,
                    const char* note, const char* status, const QString& kind) {
        QString sql = QStringLiteral("select d.%1 as djh, d.ghs_sn, d.ck_sn, d.%2 as rq, d.%3 as yfje, d.%4 as sfje, "
                                     "'%5' as zflx, d.u_sn, d.%6 as dnote, d.a_name from %7 d where d.%8 = 1")
                          .arg(QLatin1String(no), QLatin1String(date), QLatin1String(due), QLatin1String(paid), kind,
                               QLatin1String(note), head, QLatin1String(status));
        if (f.scoped) {
            const QString scope = stock::WarehouseScope(QStringLiteral("d.ck_sn"), p);
            if (!scope.isEmpty()) sql += QStringLiteral(" and ") + scope;
        }
        return sql;
    };
    // One side after the other: each binds its values as it is appended.
    QString both = side(QStringLiteral("jxc_jhd"), "j_sn", "j_jhrq", "j_yfje", "j_sfje", "j_note", "j_status",
                        QStringLiteral("采购进货"));
    both += QStringLiteral(" union all ") + side(QStringLiteral("jxc_thd"), "gl_djh", "th_thrq", "th_yfje", "th_sfje",
                                                 "th_note", "th_status", QStringLiteral("采购退货"));
    QStringList c;
    c << PeriodCondition(QStringLiteral("t.rq"), f.period, p);
    // The operator is left-joined, so documents whose u_sn has no operator row are listed with an
    // empty name, but drop out as soon as a purchaser is chosen.
    c << purchaseEqual(QStringLiteral("u.u_name"), f.handlerName, p);
    c << purchaseEqual(QStringLiteral("t.ghs_sn"), f.supplierCode, p);
    c << purchaseEqual(QStringLiteral("t.ck_sn"), f.warehouse, p);
    // The kind is told by the number's prefix, over the union of both tables.
    if (f.docKind == QLatin1String("cj")) c << QStringLiteral("t.djh like 'CJ%'");
    if (f.docKind == QLatin1String("ct")) c << QStringLiteral("t.djh like 'CT%'");
    Statement s;
    s.sql = QStringLiteral("select t.*, g.ghs_name, g.ghs_jm, u.u_name, k.ck_name from (") + both +
            QStringLiteral(") t left join jxc_ghsxx g on g.ghs_sn = t.ghs_sn left join jxc_user u on u.u_sn = t.u_sn "
                           "left join jxc_ckxx k on k.ck_sn = t.ck_sn where ") +
            stock::AllOf(c) + QStringLiteral(" order by t.rq desc, t.djh desc");
    s.params = p;
    return s;
}

// The prefix picks the table regardless of case, and any number not starting with CT is looked up
// among the receipts. The number itself is bound as given. Both queries use the same aliases, so
// the caller reads either result alike, and a line whose goods left the register stays with empty
// names.
Statement PurchaseDocumentLines(const QString& docNo) {
    Statement s;
    const bool ret = docNo.left(2).toUpper() == QLatin1String("CT");
    s.sql = ret ? QStringLiteral("select l.g_sn, g.g_name, g.dw_name, g.gg_name, l.th_sl as sl, l.th_dj as dj, "
                                 "l.th_zje as zje, l.th_tax as tax, l.th_je as je, l.th_taxdj as taxdj, l.th_taxje as taxje "
                                 "from jxc_thsp l left join jxc_goods g on g.g_sn = l.g_sn where l.gl_djh = ? order by l.id")
                : QStringLiteral("select l.g_sn, g.g_name, g.dw_name, g.gg_name, l.jh_sl as sl, l.jh_dj as dj, "
                                 "l.jh_zje as zje, l.jh_tax as tax, l.jh_je as je, l.jh_taxdj as taxdj, l.jh_taxje as taxje "
                                 "from jxc_jhsp l left join jxc_goods g on g.g_sn = l.g_sn where l.j_sn = ? order by l.id");
    s.params = {docNo};
    return s;
}

// Drops the goods form's keyword, class and supplier text, so leftovers there cannot narrow the
// list; a picked supplier code still applies. Rows run oldest first, the reverse of PurchaseLines.
Statement PurchaserLines(const PurchaseFilter& f) {
    PurchaseFilter g = f;
    g.keyword.clear();
    g.classCode.clear();
    g.supplierText.clear();
    QVariantList p;
    QStringList c = purchaseWhere(g, p, false);
    c << QStringLiteral("coalesce(l.gl_djh, '') <> ''");
    Statement s;
    s.sql = QStringLiteral("select l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.ck_name, l.ck_sn, l.dw_name, l.gg_name, "
                           "l.color_name, l.u_name, l.gl_sl, l.gl_dj, l.gl_zje, l.gl_tax, l.gl_taxdj, l.gl_je, l.gl_taxje, "
                           "l.ghs_name from jxc_goodslist l where ") +
            stock::AllOf(c) + QStringLiteral(" order by l.gl_kdrq, l.id");
    s.params = p;
    return s;
}

}  // namespace reports
