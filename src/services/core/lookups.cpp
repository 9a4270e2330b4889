/*
 * Answers small questions about master data from the database: lists of captions with codes,
 * default partners, prices, units, barcodes and stock. Results depend on shared settings (cs_shtc,
 * cs_xsdj, cs_cs013, cs_fzdw) and on the current operator's code and role, which are read anew at
 * each call. Values are bound as parameters, so the order in which a function appends them must
 * follow the placeholders in its SQL text. The partner functions leave their rows open on the
 * caller's query; the others return plain values. A few helpers update goods or staff rows, or
 * clean text without touching the database.
 */
#include "services/core/lookups.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"
#include "data/pycomm.h"
#include "platform/db/db.h"

#include <stdexcept>

namespace {

// Staff, suppliers and customers bound to warehouses: cs_shtc on and a role
// other than the administrator's.
bool partnersRestricted() { return IsTrue(cs_shtc) && CurrentRoleCode != kAdminRoleCode; }

// "ck_sn is -1 or a warehouse whose ck_asn holds the operator's code", on
// the column `col`; appends its value to params.
QString warehouseScope(const QString& col, QVariantList& params) {
    // The column appears twice in the text but there is one placeholder, so exactly one value is
    // appended. Call this at the moment the condition joins the statement, or the parameters get
    // out of step. A row whose column is null meets neither half and is left out.
    params << CurrentOperatorCode;
    return QStringLiteral("(%1 = '-1' or %1 in (select ck_sn from jxc_ckxx where instr(ck_asn, ?) > 0))").arg(col);
}

// Expects the caption in column 0 and the code in column 1, the reverse of the (code, name) order
// that the default lookups select.
void addRows(CodedItems& items, const db::ResultSet& rs) {
    for (const db::Row& r : rs.rows) items.push_back({svc::text(r.value(0)), svc::text(r.value(1))});
}

// The order text goes into the SQL itself, so it passes CheckOrderBy for the table first; an empty
// result means no order clause at all.
QString lookupOrderClause(const QString& table, const QString& order) {
    const QString o = CheckOrderBy(table, order);
    return o.isEmpty() ? QString() : QStringLiteral(" order by ") + o;
}

// First row of a statement as (code, name); empty when none.
QPair<QString, QString> firstPair(const QString& sql, const QVariantList& params = {}) {
    const db::ResultSet rs = svc::select(sql, params);
    if (rs.rows.isEmpty()) return {};
    return {svc::text(rs.rows.front().value(0)), svc::text(rs.rows.front().value(1))};
}

// Takes the flagged customer with the lowest id that is not forbidden; when there is none, the
// first customer that is not forbidden. A flagged but forbidden customer is thus passed over. A
// null flag counts as 0.
QPair<QString, QString> defaultCustomer() {
    auto p = firstPair(QStringLiteral("select kh_sn, kh_name from jxc_khxx where coalesce(kh_default, 0) <> 0 "
                                      "and coalesce(kh_forbid, 0) = 0 order by id limit 1"));
    if (p.first.isEmpty() && p.second.isEmpty())
        p = firstPair(
            QStringLiteral("select kh_sn, kh_name from jxc_khxx where coalesce(kh_forbid, 0) = 0 order by id limit 1"));
    return p;
}

// Same two steps as defaultCustomer, on the supplier table.
QPair<QString, QString> defaultSupplier() {
    auto p = firstPair(QStringLiteral("select ghs_sn, ghs_name from jxc_ghsxx where coalesce(ghs_default, 0) <> 0 "
                                      "and coalesce(ghs_forbid, 0) = 0 order by id limit 1"));
    if (p.first.isEmpty() && p.second.isEmpty())
        p = firstPair(QStringLiteral(
            "select ghs_sn, ghs_name from jxc_ghsxx where coalesce(ghs_forbid, 0) = 0 order by id limit 1"));
    return p;
}

// Flagged warehouse first, then the lowest id. No forbidden flag is looked at here, unlike for
// customers and suppliers.
QPair<QString, QString> defaultWarehouse() {
    auto p = firstPair(QStringLiteral(
        "select ck_sn, ck_name from jxc_ckxx where coalesce(ck_default, 0) <> 0 order by id limit 1"));
    if (p.first.isEmpty() && p.second.isEmpty())
        p = firstPair(QStringLiteral("select ck_sn, ck_name from jxc_ckxx order by id limit 1"));
    return p;
}

// An entry with an empty or null name is preferred, so the default name is then empty too. That is
// why the fallback tests for missing rows and not for empty text.
QPair<QString, QString> defaultEmployee() {
    db::ResultSet rs = svc::select(QStringLiteral(
        "select u_sn, u_name from jxc_user where coalesce(u_name, '') = '' order by id limit 1"));
    if (rs.rows.isEmpty()) rs = svc::select(QStringLiteral("select u_sn, u_name from jxc_user order by id limit 1"));
    if (rs.rows.isEmpty()) return {};
    return {svc::text(rs.rows.front().value(0)), svc::text(rs.rows.front().value(1))};
}

// The price column of a customer type ("g_sj" + the type's fourth
// character); "" for the retail type, or for a type without a column.
QString typePriceColumn(const QString& typeCode) {
    // "1003" gives g_sj3; "1000", "1007" and "12" give "". The length is tested before at(3) is
    // read. Since only the digits 1 to 5 get through, the result can go into SQL text without a
    // column check.
    if (typeCode == QLatin1String("1000") || typeCode.size() < 4) return {};
    const QChar d = typeCode.at(3);
    if (d < QLatin1Char('1') || d > QLatin1Char('5')) return {};
    return QStringLiteral("g_sj") + d;
}

// A value of a price lookup: null or empty text yields nothing.
bool yields(const db::ResultSet& rs, QString& out) {
    // `out` is written only on success, so a failed step leaves the caller's value alone. A stored
    // 0 is a value and ends a price search; null and empty text let it go on.
    if (rs.rows.isEmpty() || rs.rows.front().isEmpty()) return false;
    const QVariant v = rs.rows.front().front();
    if (v.isNull() || v.toString().isEmpty()) return false;
    out = svc::text(v);
    return true;
}

// Text that is not a number is priced as 0.
QString roundedPrice(const QString& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    return svc::shortNumber(ok ? d : 0.0, PriceDecimals);
}

// Replaces characters in order, as the clean-up table says.
struct Swap {
    char16_t from;
    const char16_t* to;  // nullptr: kept; u"": removed
    bool inName;         // SanitizeName applies it too
};
// The characters replaced are ASCII and their replacements are not, so no entry acts on the result
// of another and a second pass changes nothing. Keep that true when adding a pair, or the order of
// the table begins to matter.
const Swap kSwaps[] = {
    {u'\'', u"\u2018", true},  {u'?', u"\uFF1F", true},  {u'%', u"\uFF05", true},  {u'!', u"\uFF01", true},
    {u'$', u"\uFFE5", true},   {u'&', u"\uFF06", true},  {u',', u"\uFF0C", true},  {u'(', u"\uFF08", false},
    {u')', u"\uFF09", false},  {u'+', u"\uFF0B", false}, {u'-', u"\uFF0D", false}, {u'/', u"\uFF0F", false},
    {u'@', u"\uFF20", true},   {u'^', u"", true},        {u'~', u"\uFF5E", true},  {u'`', u"", true},
    {u'"', u"\u201C", true},
};

// With `name` set, brackets, plus, hyphen and slash stay as typed. "A-1(2)^" becomes "A-1(2)" as a
// name and "A－1（2）" otherwise; the caret is dropped in both.
QString sanitize(const QString& text, bool name) {
    QString s = text;
    for (const Swap& w : kSwaps) {
        if (name && !w.inName) continue;
        s.replace(QChar(w.from), QString::fromUtf16(w.to));
    }
    return s;
}

// Closes the query before giving it new SQL, so the same object can be reopened with another list.
// A connection already set by the caller is kept; the main one is only filled in when there is
// none. `q` must not be null.
void openPartnerQuery(db::Query* q, const QString& sql, const QVariantList& params) {
    q->close();
    if (!q->connection()) q->setConnection(svc::mainConn());
    q->setSql(sql, params);
    q->open();
}

}  // namespace

// For an unrestricted operator the result is empty and params stay untouched, so the caller must
// then leave out its "and" as well.
QString PartnerWarehouseCondition(const QString& column, QVariantList& params) {
    return partnersRestricted() ? warehouseScope(column, params) : QString();
}

// ------------------------------------------------------------ coded lists

CodedItems OperatorItems(const QString& allCaption) {
    CodedItems items;
    // Only the administrator's role gets the "all" entry; other operators lack it even when the
    // list below is not restricted.
    if (CurrentRoleCode == kAdminRoleCode && !allCaption.isEmpty()) items.push_back({allCaption, kAllEntriesCode});
    QVariantList params;
    QString sql = QStringLiteral("select a_name, a_sn from jxc_admin where coalesce(a_jyt, 0) = 0");
    // A restricted operator sees nobody but themselves.
    if (partnersRestricted()) {
        sql += QStringLiteral(" and a_sn = ?");
        params << CurrentOperatorCode;
    }
    addRows(items, svc::select(sql + QStringLiteral(" order by id"), params));
    return items;
}

// Here the "all" entry depends on the restriction and not on the role alone: with cs_shtc off,
// every role gets it if a caption is given.
CodedItems EmployeeItems(const QString& flagColumn, const QString& allCaption) {
    CodedItems items;
    const bool restricted = partnersRestricted();
    if (!allCaption.isEmpty() && !restricted) items.push_back({allCaption, kAllEntriesCode});
    QVariantList params;
    QString sql = QStringLiteral("select u_name, u_sn from jxc_user where coalesce(u_jy, 0) = 0");
    if (!flagColumn.isEmpty())
        sql += QStringLiteral(" and coalesce(%1, 0) <> 0").arg(CheckColumnName(QStringLiteral("jxc_user"), flagColumn));
    if (restricted) sql += QStringLiteral(" and ") + warehouseScope(QStringLiteral("ck_sn"), params);
    addRows(items, svc::select(sql + QStringLiteral(" order by id"), params));
    return items;
}

// Lists the salesmen in two passes over the same statement: first those whose code is contained in
// the customer's kh_usn, then the rest, each pass sorted by u_sn. With staff U1, U2, U3 and kh_usn
// "U2" the order is U2, U1, U3. The "all" entry comes last and is added for restricted operators
// too.
CodedItems SalesmanItems(const QString& customerCode, const QString& nameColumn, const QString& codeColumn,
                         const QString& allCaption) {
    CodedItems items;
    const QString t = QStringLiteral("jxc_user");
    const QString n = CheckColumnName(t, nameColumn);
    const QString c = CheckColumnName(t, codeColumn);
    const QString own = svc::scalar(QStringLiteral("select kh_usn from jxc_khxx where kh_sn = ? order by id limit 1"),
                                    {customerCode});
    for (int part = 0; part < 2; ++part) {
        // The flag picks the half: the case expression is 1 for the customer's own salesmen and 0
        // for the others, including anyone with an empty code, so nobody falls out or appears in
        // both. The scope's value must come after these two.
        QVariantList params{own, part == 0 ? 1 : 0};
        QString sql = QStringLiteral(
                          "select %1, %2 from jxc_user where coalesce(u_jy, 0) = 0 and coalesce(u_xs, 0) <> 0 "
                          "and (case when coalesce(%2, '') <> '' and instr(coalesce(?, ''), %2) > 0 then 1 else 0 end) = ?")
                          .arg(n, c);
        if (partnersRestricted()) sql += QStringLiteral(" and ") + warehouseScope(QStringLiteral("ck_sn"), params);
        addRows(items, svc::select(sql + QStringLiteral(" order by u_sn"), params));
    }
    if (!allCaption.isEmpty()) items.push_back({allCaption, kAllEntriesCode});
    return items;
}

// No code column is given, so the code half of each item is empty and dropped. Equal values are
// not merged, and TableListItems' default limit applies.
QStringList TableColumnValues(const QString& table, const QString& column, const QString& order) {
    QStringList out;
    for (const CodedItem& i : TableListItems({table, column, {}, order, {}})) out << i.text;
    return out;
}

CodedItems CodedTableItems(const QString& table, const QString& nameColumn, const QString& codeColumn,
                           const QString& order, const SqlWhere& where) {
    return TableListItems({table, nameColumn, codeColumn, order, where});
}

// Table and column names are checked because they become part of the SQL. Values are appended in
// the order of their placeholders: the list's own conditions, the typed text once or twice, the
// code, and the limit last.
CodedItems TableListItems(const TableList& list, const QString& typed, int limit, const QString& code) {
    const QString t = CheckTableName(list.table);
    const QString n = CheckColumnName(t, list.name);
    const QString c = list.code.isEmpty() ? QString() : CheckColumnName(t, list.code);
    QVariantList params;
    QString where = BuildWhere(t, list.where, params);
    // The first term opens the clause with "where" and later ones join with "and", so it works
    // whether or not BuildWhere produced anything.
    auto add = [&](const QString& term) {
        where = where.isEmpty() ? QStringLiteral("where ") + term : where + QStringLiteral(" and ") + term;
    };
    if (!typed.isEmpty()) {
        // Typed text matches anywhere in the name regardless of case, or at the start of the code
        // as typed: "12" finds code 1203 but not 3012. The outer bracket keeps the "or" from
        // escaping the conditions joined by "and".
        QString match = QStringLiteral("(instr(lower(coalesce(%1, '')), lower(?)) > 0").arg(n);
        params << typed;
        if (!c.isEmpty()) {
            match += QStringLiteral(" or instr(coalesce(%1, ''), ?) = 1").arg(c);
            params << typed;
        }
        add(match + QLatin1Char(')'));
    }
    // Without a code column the wanted code is ignored and the list is not narrowed by it.
    if (!code.isEmpty() && !c.isEmpty()) {
        add(c + QStringLiteral(" = ?"));
        params << code;
    }
    // A list without codes selects '' in their place, because addRows reads two columns.
    QString sql = QStringLiteral("select %1, %2 from %3 %4").arg(n, c.isEmpty() ? QStringLiteral("''") : c, t, where) +
                  lookupOrderClause(t, list.order) + QStringLiteral(" limit ?");
    params << limit;
    CodedItems items;
    addRows(items, svc::select(sql, params));
    return items;
}

SqlWhere OperatorWarehouseWhere() {
    // Applies whatever cs_shtc and the role say; the caller decides when the operator's warehouses
    // should limit a list.
    return {SqlCondition{QStringLiteral("ck_asn"), QStringLiteral("contains"), CurrentOperatorCode}};
}

CodedItems SettlementItems(const QString& kind) {
    // Code 2 carries the unpaid rest to payables for "cg" and to receivables for "xs". Any other
    // kind offers only settlement by the amount paid.
    CodedItems items{{QStringLiteral("按实付款结算"), QStringLiteral("1")}};
    if (kind == QLatin1String("cg"))
        items.push_back({QStringLiteral("余款记入应付帐"), QStringLiteral("2")});
    else if (kind == QLatin1String("xs"))
        items.push_back({QStringLiteral("余款记入应收帐"), QStringLiteral("2")});
    return items;
}

QStringList GoodsUnitNames(const QString& goodsCode) {
    // The base unit comes first when the goods exist; auxiliary units follow only with cs_fzdw on.
    // Grouping by name merges repeated units, and min(id) keeps them in the order they were
    // entered.
    QStringList units;
    const db::ResultSet base =
        svc::select(QStringLiteral("select dw_name from jxc_goods where g_sn = ? order by id limit 1"), {goodsCode});
    if (!base.rows.isEmpty()) units << svc::text(base.rows.front().value(0));
    if (!IsTrue(cs_fzdw)) return units;
    const db::ResultSet aux = svc::select(
        QStringLiteral("select dw_name from jxc_goodsdw where g_sn = ? and dw_name is not null "
                       "group by dw_name order by min(id)"),
        {goodsCode});
    for (const db::Row& r : aux.rows) units << svc::text(r.value(0));
    return units;
}

// ----------------------------------------------------------------- defaults

QString GetDefaultCustomerCode() { return defaultCustomer().first; }
// These getters each run their lookup afresh, so a code and a name fetched by two calls come from
// two separate reads.
QString GetDefaultCustomerName() { return defaultCustomer().second; }
QString GetDefaultSupplierCode() { return defaultSupplier().first; }
QString GetDefaultSupplierName() { return defaultSupplier().second; }
QString GetDefaultWarehouseCode() { return defaultWarehouse().first; }
QString GetDefaultWarehouseName() { return defaultWarehouse().second; }
QString GetDefaultEmployeeCode() { return defaultEmployee().first; }
QString GetDefaultEmployeeName() { return defaultEmployee().second; }

// ------------------------------------------------- prices, units and stock

QString GetCustomerTypeCode(const QString& customerCode) {
    // With cs_cs013 off every customer counts as retail, "1000", for which typePriceColumn gives
    // no column. A customer without a type is treated the same way.
    if (!IsTrue(cs_cs013)) return QStringLiteral("1000");
    const QString t =
        svc::scalar(QStringLiteral("select kt_sn from jxc_khxx where kh_sn = ? order by id limit 1"), {customerCode});
    return t.isEmpty() ? QStringLiteral("1000") : t;
}

namespace {
// The newest line (by id) of the goods in the base unit in an audited sale
// to the customer. A goods item sold often has many lines, a customer may
// have many sales: the goods' newest lines are tried first (the walk-in
// customer is found there), then, when the goods has more lines, the
// customer's sales, header first (the cross join keeps that order), so
// neither is read whole for a rare pair.
db::ResultSet lastSaleLine(const QString& customer, const QString& goods) {
    // Holds a placeholder of its own, which is why the goods code is bound once more at the end of
    // both statements below.
    static const QString unit =
        QStringLiteral("(select dw_name from jxc_goods where g_sn = ? order by id limit 1)");
    // The goods' lines newest first, down to its 200th newest line.
    db::ResultSet rs = svc::select(
        QStringLiteral("select l.ls_dj from jxc_lsxssp l cross join jxc_lsxsd h on h.gl_djh = l.gl_djh "
                       "where l.g_sn = ? and l.id >= coalesce((select id from jxc_lsxssp where g_sn = ? "
                       "order by id desc limit 1 offset 199), 0) "
                       "and h.kh_sn = ? and h.ls_status = 1 and l.dw_name = ") +
            unit + QStringLiteral(" order by l.id desc limit 1"),
        {goods, goods, customer, goods});
    // A hit here is the newest overall, since lines outside the window have smaller ids.
    if (!rs.rows.isEmpty()) return rs;
    // Fewer lines than that: they were all tried.
    if (svc::select(QStringLiteral("select 1 from jxc_lsxssp where g_sn = ? order by id desc limit 1 offset 200"),
                    {goods})
            .rows.isEmpty())
        return rs;
    // The goods code stands in the join condition, ahead of the customer, so it is bound first
    // here.
    return svc::select(QStringLiteral("select l.ls_dj from jxc_lsxsd h cross join jxc_lsxssp l "
                                      "on l.gl_djh = h.gl_djh and l.g_sn = ? "
                                      "where h.kh_sn = ? and h.ls_status = 1 and l.dw_name = ") +
                           unit + QStringLiteral(" order by l.id desc limit 1"),
                       {goods, customer, goods});
}
}  // namespace

QString GetCustomerGoodsPrice(const QString& customerCode, const QString& goodsCode) {
    QString v;
    // 1. The customer's newest quotation.
    if (yields(svc::select(QStringLiteral("select kb_bj from jxc_khbj where kh_sn = ? and g_sn = ? "
                                          "order by id desc limit 1"),
                           {customerCode, goodsCode}),
               v))
        return roundedPrice(v);

    // Empty for retail customers; the type step is then skipped and the general sale price
    // decides.
    const QString typeColumn = typePriceColumn(GetCustomerTypeCode(customerCode));
    // Puts the price into the shared `v`, and only when the column holds something. `col` goes
    // into the SQL text; the callers below pass g_sj or a typePriceColumn result.
    auto goodsColumn = [&](const QString& col) {
        return yields(svc::select(QStringLiteral("select %1 from jxc_goods where g_sn = ? order by id limit 1").arg(col),
                                  {goodsCode}),
                      v);
    };

    // With "1", goods never sold to a customer of type 1003 take g_sj3, and g_sj only if that is
    // empty. With "0" past sales are not looked at. Any other setting goes straight to g_sj.
    if (cs_xsdj == QLatin1String("1")) {
        // 2. The newest audited sale of the goods to this customer in the base unit.
        if (yields(lastSaleLine(customerCode, goodsCode), v)) return roundedPrice(v);
        if (!typeColumn.isEmpty() && goodsColumn(typeColumn)) return roundedPrice(v);
    } else if (cs_xsdj == QLatin1String("0")) {
        // 3. The price of the customer's type.
        if (!typeColumn.isEmpty() && goodsColumn(typeColumn)) return roundedPrice(v);
    }
    // 4. The goods' sale price; 5. zero.
    if (goodsColumn(QStringLiteral("g_sj"))) return roundedPrice(v);
    return roundedPrice(QStringLiteral("0"));
}

double TillBasePrice(const QString& goodsCode, double salePrice) {
    // Only in this mode does the price come from the customer lookup, for the fixed customer code;
    // otherwise salePrice goes back as given.
    if (cs_xsdj == QLatin1String("1")) {
        const QString p = GetCustomerGoodsPrice(QStringLiteral("100001"), goodsCode);
        if (!p.isEmpty()) return p.toDouble();
    }
    return salePrice;
}

// Differs from GetCustomerGoodsPrice: quotations are not consulted, the newest sale goes by sale
// date before line id, and prices come from the unit's own row in jxc_goodsdw.
QString GetCustomerUnitPrice(const QString& customerCode, const QString& goodsCode, const QString& unitName) {
    QString v;
    if (cs_xsdj == QLatin1String("1") &&
        yields(svc::select(QStringLiteral("select l.ls_dj from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = l.gl_djh "
                                          "where l.g_sn = ? and h.kh_sn = ? and h.ls_status = 1 and l.dw_name = ? "
                                          "order by h.ls_xsrq desc, l.id desc limit 1"),
                           {goodsCode, customerCode, unitName}),
               v))
        return roundedPrice(v);
    QString col = typePriceColumn(GetCustomerTypeCode(customerCode));
    // g_sj stands in only for a type that has no column. For type 1002 just g_sj2 is read, and if
    // it is empty, or the unit has no row, the result is zero.
    if (col.isEmpty()) col = QStringLiteral("g_sj");
    if (yields(svc::select(QStringLiteral("select %1 from jxc_goodsdw where g_sn = ? and dw_name = ? "
                                          "order by id limit 1")
                               .arg(col),
                           {goodsCode, unitName}),
               v))
        return roundedPrice(v);
    return roundedPrice(QStringLiteral("0"));
}

// A unit without a row, such as a base unit that is not listed there, counts as 1, as does an
// empty factor. A stored 0 is returned as 0, so check before dividing by the result.
double GetUnitFactor(const QString& goodsCode, const QString& unitName) {
    const db::ResultSet rs = svc::select(
        QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn = ? and dw_name = ? order by id limit 1"),
        {goodsCode, unitName});
    if (rs.rows.isEmpty()) return 1;
    const QVariant v = rs.rows.front().value(0);
    if (v.isNull() || v.toString().isEmpty()) return 1;
    return v.toDouble();
}

QString GetUnitBarcode(const QString& goodsCode, const QString& unitName) {
    const QString own =
        svc::scalar(QStringLiteral("select g_sptm from jxc_goods where g_sn = ? order by id limit 1"), {goodsCode});
    // With auxiliary units off the goods' own barcode is the answer even when empty. With them on,
    // the unit's barcode comes first, then the goods' own, then the first one in jxc_goodstm.
    if (!IsTrue(cs_fzdw)) return own;
    const QString unit = svc::scalar(
        QStringLiteral("select g_sptm from jxc_goodsdw where g_sn = ? and dw_name = ? order by id limit 1"),
        {goodsCode, unitName});
    if (!unit.isEmpty()) return unit;
    if (!own.isEmpty()) return own;
    return svc::scalar(
        QStringLiteral("select g_sptm from jxc_goodstm where g_sn = ? and coalesce(g_sptm, '') <> '' "
                       "order by id limit 1"),
        {goodsCode});
}

// Copies the first auxiliary unit with a positive factor into the goods row. Units entered as
// factor 0 and then 12 give 12; without a positive one the goods' own unit is repeated with factor
// 1.
void SyncGoodsAuxUnit(const QString& goodsCode) {
    db::ResultSet rs;
    try {
        rs = svc::select(QStringLiteral("select g_zhxs, dw_name from jxc_goodsdw where g_sn = ? and g_zhxs > 0 "
                                        "order by id limit 1"),
                         {goodsCode});
    } catch (const db::Error&) {
        // A failed read counts as no auxiliary unit, so the else branch below runs. The updates
        // stand outside the try, and their errors are not caught here.
        rs = {};
    }
    if (!rs.rows.isEmpty()) {
        QString factor = svc::text(rs.rows.front().value(0));
        if (factor.isEmpty()) factor = QStringLiteral("1");
        svc::exec(QStringLiteral("update jxc_goods set g_zhxs = ?, dw_name2 = ? where g_sn = ?"),
                  {factor.toDouble(), rs.rows.front().value(1), goodsCode});
    } else {
        svc::exec(QStringLiteral("update jxc_goods set dw_name2 = dw_name, g_zhxs = 1 where g_sn = ?"), {goodsCode});
    }
}

QString GetStockQty(const QString& warehouseCode, const QString& goodsCode) {
    const QString v = svc::scalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn = ? and ck_sn = ? limit 1"),
                                  {goodsCode, warehouseCode});
    // Goods with no stock row in the warehouse read as "0", so callers always get a text to show
    // or convert.
    return v.isEmpty() ? QStringLiteral("0") : v;
}

void GetStockQty(const QString& warehouseCode, const QString& goodsCode, QString& out) {
    out = GetStockQty(warehouseCode, goodsCode);
}

// ------------------------------------------------------------------ others

void IncEmployeePurchaseCount(const QString& staffCode) {
    // The count is raised inside one statement instead of being read and written back, so two
    // increments at once are both kept. A null count starts from 0.
    svc::exec(QStringLiteral("update jxc_user set u_cgpl = coalesce(u_cgpl, 0) + 1 where u_sn = ?"), {staffCode});
}

void IncEmployeeSalesCount(const QString& staffCode) {
    svc::exec(QStringLiteral("update jxc_user set u_xspl = coalesce(u_xspl, 0) + 1 where u_sn = ?"), {staffCode});
}

QString SanitizeInput(const QString& text) { return sanitize(text, false); }
QString SanitizeName(const QString& text) { return sanitize(text, true); }

void OpenSupplierList(db::Query* q) {
    // The plain comparison with 0 also leaves out suppliers whose flag is null; OpenSupplierQuery
    // keeps them. No warehouse restriction applies here.
    openPartnerQuery(q, QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0  order by id"), {});
}

void OpenCustomerList(db::Query* q) {
    // The inner join drops customers whose type has no row, and forbidden customers are included.
    // OpenCustomerQuery does the opposite on both points.
    openPartnerQuery(q, QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b "
                                       "where a.kt_sn=b.kt_sn order by a.id"),
                     {});
}

void OpenSupplierQuery(db::Query* q, const QString& direction) {
    QVariantList params;
    QString sql = QStringLiteral("select * from jxc_ghsxx where coalesce(ghs_forbid, 0) = 0");
    if (partnersRestricted()) sql += QStringLiteral(" and ") + warehouseScope(QStringLiteral("ck_sn"), params);
    // "1" lists the newest entries first; any other direction gives the order of entry.
    sql += direction == QLatin1String("1") ? QStringLiteral(" order by id desc") : QStringLiteral(" order by id");
    openPartnerQuery(q, sql, params);
}

void OpenCustomerQuery(db::Query* q, const QString& direction) {
    QVariantList params;
    // The left join keeps a customer whose type is missing, with ktname null.
    QString sql = QStringLiteral(
        "select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn = k.kt_sn "
        "where coalesce(k.kh_forbid, 0) = 0");
    if (partnersRestricted()) sql += QStringLiteral(" and ") + warehouseScope(QStringLiteral("k.ck_sn"), params);
    sql += direction == QLatin1String("1") ? QStringLiteral(" order by k.id desc") : QStringLiteral(" order by k.id");
    openPartnerQuery(q, sql, params);
}

QString GetImportFieldId(const QString& caption, const QString& importTable) {
    // If a caption occurs twice for the import table, the entry with the lowest id wins.
    return svc::scalar(QStringLiteral("select i_fieldid from jxc_import where i_tablename = ? and i_fieldname = ? "
                                      "order by id limit 1"),
                       {importTable, caption});
}

QString GetPinyinInitials(const QString& text) { return TextToPinyinInitials(text); }

int NthPos(const QString& part, const QString& text, int n) {
    // An empty part would be found at every position, so it is answered with 0, the same result as
    // for no match.
    if (part.isEmpty()) return 0;
    // Positions count from 1. If there are fewer than n matches the last one found is returned:
    // "aa" in "aaaa" gives 2 for n = 2 and 3 for n = 5. With n at 0 or below the count never
    // equals it, so the last match is returned as well.
    int last = 0, count = 0;
    for (int from = 0;;) {
        const int i = text.indexOf(part, from);
        if (i < 0) break;
        last = i + 1;
        if (++count == n) return last;
        from = i + 1;  // overlapping occurrences count
    }
    return last;
}
