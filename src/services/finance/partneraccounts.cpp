/*
 * Builds the SQL for the accounts, goods and analysis views of customers and suppliers; most of
 * the public functions hand back a ListStatement, that is, text with its values and sometimes a
 * lighter form for counting and totals. Document views read the document tables through
 * column-name tables that let one builder serve sales, purchases and returns, while goods views
 * read the ledger jxc_goodslist. Placeholders are positional, so the helpers take the value list
 * by reference and append to it as they write their conditions; text and values must grow in the
 * same order. The lapsed-customer analysis works in two steps: MarkLapsedCustomers stores its
 * finds as scratch rows and LapsedCustomers reads them back.
 */
#include "services/finance/partneraccounts.h"

#include "platform/db/db.h"
#include "platform/format/rounding.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace finance {

namespace {

// The name tables below hold plain char literals, some of them Chinese, so they have to be read as
// UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

bool customerSide(ArApSide side) { return side == ArApSide::Receivable; }

// "and <condition>" when there is one.
QString andIf(const QString& condition) { return condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition; }

// Dates are compared as text. A row stamped 15:30:00 on the last day sorts after the bare date and
// would be lost, but it sorts before the same date with 23:59:59. The lower bound needs no such
// addition, because a bare date sorts before the same date with a time.
QString periodEnd(const QString& to) { return to + QStringLiteral(" 23:59:59"); }

// -------------------------------------------------------------- documents

// One of the two document kinds of a side, by the names of its table.
struct AccountDocKind {
    const char* table;
    // This is the one column the keyword of the documents view searches.
    const char* number;
    const char* party;
    const char* date;
    // The owed amount starts from this column; paid, off and back are taken from it in owedOf.
    const char* due;
    const char* paid;
    const char* off;  // "" for returns: no discount
    const char* back;
    const char* kindText;
    // Second sort key, listed as dsort. Where two documents carry the same date and time, "1" puts
    // the sale or receipt ahead of the return, in both sort directions.
    const char* order;
    const char* note;
    const char* checker;
    const char* chkrq;
    const char* status;
    const char* freight;  // "" for returns
    const char* packing;
    // Text where the two fee columns before it are amounts, so feeColumn replaces a missing one by
    // '' and not by 0.
    const char* payer;
};

// Filled by position, and the members share one type, so the compiler will not notice two swapped
// names. A member added to or moved in AccountDocKind has to be added or moved in the other
// constants of that type too.
const AccountDocKind kSales{"jxc_lsxsd", "gl_djh", "kh_sn", "ls_xsrq", "ls_yfje", "ls_sfje", "ls_yhje", "ls_hkje",
                            "商品销售付款", "1", "ls_note", "ls_checker", "ls_chkrq", "ls_status", "ls_yf", "ls_bzf", "ls_yffs"};
// The empty discount and fee names are not column names: shownDocument, countedDocument, owedOf
// and feeColumn test for them and put a constant in their place or leave the term out.
const AccountDocKind kSaleReturns{"jxc_xsthd", "gl_djh", "kh_sn", "th_xsrq", "th_yfje", "th_sfje", "", "th_hkje",
                                  "销售退货支出", "2", "th_note", "th_checker", "th_chkrq", "th_status", "", "", ""};
const AccountDocKind kReceipts{"jxc_jhd", "j_sn", "ghs_sn", "j_jhrq", "j_yfje", "j_sfje", "j_yhje", "j_hkje",
                               "进货支付", "1", "j_note", "j_checker", "j_chkrq", "j_status", "j_yf", "j_bzf", "j_yffs"};
const AccountDocKind kPurchaseReturns{"jxc_thd", "gl_djh", "ghs_sn", "th_thrq", "th_yfje", "th_sfje", "", "th_hkje",
                                      "退货还款", "2", "th_note", "th_checker", "th_chkrq", "th_status", "", "", ""};

// The names a side's rows carry.
struct AccountSideNames {
    const char* partyTable;
    const char* partyKey;
    const char* partyName;
    const char* partyCode;  // quick code
    const char* kindColumn;  // fktype / zflx
    // The names under which both halves of the documents union list their fees; a return has no
    // such columns and supplies constants under these names.
    const char* freight;     // the fee columns as the list names them
    const char* packing;
    const char* payer;
    const char* lines;       // the lines' table, number and quantity (fee summary)
    const char* linesKey;
    const char* linesQty;
    const char* type;        // k_type of the ledger
};
// The fee names repeat those in kSales, so a sale lists its columns under their own names.
const AccountSideNames kCustomerNames{"jxc_khxx", "kh_sn", "kh_name", "kh_jm", "fktype", "ls_yf", "ls_bzf", "ls_yffs",
                                      "jxc_lsxssp", "gl_djh", "ls_sl", "kh"};
const AccountSideNames kSupplierNames{"jxc_ghsxx", "ghs_sn", "ghs_name", "ghs_jm", "zflx", "j_yf", "j_bzf", "j_yffs",
                                      "jxc_jhsp", "j_sn", "jh_sl", "ghs"};
const AccountSideNames& namesOf(ArApSide side) { return customerSide(side) ? kCustomerNames : kSupplierNames; }

// The kind's audited documents of the period under the criteria, with
// `shown` as its select list (over d, the partner p, the handler u and
// the warehouse c).
QString documentsOf(const AccountDocKind& k, const AccountSideNames& n, const QString& shown, const AccountCriteria& c,
                    QVariantList& params) {
    // The left joins keep a document in the list when its partner, handler or warehouse has no
    // record; the joined names are then null. All seven names go into one arg call, which replaces
    // them in a single pass, so text inside `shown` is not scanned again for place marks.
    QString sql = QStringLiteral("select %1 from %2 d left join %3 p on p.%4=d.%5 left join jxc_user u on u.u_sn=d.u_sn "
                                 "left join jxc_ckxx c on c.ck_sn=d.ck_sn where d.%6=1 and d.%7>=? and d.%7<=?")
                      .arg(shown, U(k.table), U(n.partyTable), U(n.partyKey), U(k.party), U(k.status), U(k.date));
    // The period's two values come first because their marks stand first in the text; warehouse,
    // keyword and partner follow in the order in which their conditions are appended.
    params << c.from << periodEnd(c.to);
    sql += andIf(stock::WarehouseScope(QStringLiteral("d.ck_sn"), params));
    sql += andIf(stock::ContainsAny({QStringLiteral("d.") + U(k.number)}, c.key, params));
    if (!c.party.isEmpty()) {
        sql += QStringLiteral(" and d.%1=?").arg(U(k.party));
        params << c.party;
    }
    return sql;
}

// The still-owed amount of a document of the kind.
QString owedOf(const AccountDocKind& k) {
    // Due minus paid, minus discount where the kind has one, minus the repaid amount. With 1000
    // due, 600 paid, 50 off and 200 in `back`, 150 is left. Coalesce is needed on each term, since
    // a single null would turn the whole difference into null.
    QString owed = QStringLiteral("coalesce(d.%1,0)-coalesce(d.%2,0)").arg(U(k.due), U(k.paid));
    if (*k.off) owed += QStringLiteral("-coalesce(d.%1,0)").arg(U(k.off));
    return owed + QStringLiteral("-coalesce(d.%1,0)").arg(U(k.back));
}

// Gives "d.ls_yf ls_yf" for a sale and "0 ls_yf" for a return, so that both parts of a union have
// the same number of columns in the same places.
QString feeColumn(const char* column, const char* name, bool text) {
    if (*column) return QStringLiteral("d.%1 %2").arg(U(column), U(name));
    return (text ? QStringLiteral("'' ") : QStringLiteral("0 ")) + U(name);
}

QString shownDocument(const AccountDocKind& k, const AccountSideNames& n) {
    // The two halves of the union must agree in number and order of columns, which is why both
    // kinds come through this one text. The first arg call takes nine values and fills %1 to %9,
    // the second fills %10 to %17; a new place mark in the middle shifts the values of both calls.
    return QStringLiteral("d.%1 djh, d.%2 %3, p.%4, p.%5, d.ck_sn, c.ck_name, d.%6 rq, d.%7 yfje, d.%8 sfje, %9 yhje, "
                          "d.%10 hkje, %11 wfje, '%12' %13, '%14' dsort, d.%15 dnote, d.%16 checker, d.%17 chkrq, ")
               .arg(U(k.number), U(k.party), U(n.partyKey), U(n.partyName), U(n.partyCode), U(k.date), U(k.due),
                    U(k.paid), *k.off ? QStringLiteral("d.") + U(k.off) : QStringLiteral("0"))
               .arg(U(k.back), owedOf(k), U(k.kindText), U(n.kindColumn), U(k.order), U(k.note), U(k.checker),
                    U(k.chkrq)) +
           feeColumn(k.freight, n.freight, false) + QStringLiteral(", ") + feeColumn(k.packing, n.packing, false) +
           QStringLiteral(", ") + feeColumn(k.payer, n.payer, true) + QStringLiteral(", d.u_sn, u.u_name, d.a_name");
}

// What the list's count, footer and filters read of a document.
QString countedDocument(const AccountDocKind& k, const AccountSideNames& n) {
    // Column names must stay those of shownDocument, since footer and filters refer to the same
    // columns. The discount is 0 for returns, as in the full list.
    return QStringLiteral("d.%1 djh, d.%2 yfje, d.%3 sfje, %4 yhje, d.%5 hkje, %6 wfje, ")
               .arg(U(k.number), U(k.due), U(k.paid), *k.off ? QStringLiteral("d.") + U(k.off) : QStringLiteral("0"),
                    U(k.back), owedOf(k)) +
           feeColumn(k.freight, n.freight, false) + QStringLiteral(", ") + feeColumn(k.packing, n.packing, false);
}

// -------------------------------------------------------------- goods rows

// The kinds of ledger rows a goods view reads.
QString kindsOf(bool sales) {
    // The flags split the ledger by side: the first pair holds sales and customer returns, the
    // second the purchase side.
    return sales ? QStringLiteral("l.gl_flag in ('xs','xt')") : QStringLiteral("l.gl_flag in ('cj','ct')");
}

// The ledger rows l of the kinds in the period, in the operator's
// warehouses.
QString ledgerRows(bool sales, const QString& from, const QString& to, QVariantList& params) {
    // Adds the two period values and then those of the warehouse scope. A caller with a mark
    // earlier in its text must have added its value before calling this.
    QString w = kindsOf(sales) + QStringLiteral(" and l.gl_kdrq>=? and l.gl_kdrq<=?");
    params << from << periodEnd(to);
    return w + andIf(stock::WarehouseScope(QStringLiteral("l.ck_sn"), params));
}

// The goods keyword on the ledger row's goods.
QString goodsKeyOnRow(const QString& key, QVariantList& params) {
    // Searches the code, name and g_jm held on the ledger row itself, not those of the goods
    // record; goodsOfSupplier does it the other way round.
    return stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_name"), QStringLiteral("l.g_jm")}, key, params);
}

// The rows l a goods view reads: the kinds in the period and warehouses,
// the partner picked, the goods keyword; `also` after the period.
QString goodsViewRows(bool sales, const GoodsViewCriteria& c, QVariantList& params, const QString& also = {}) {
    // `also` lands between the period and the partner condition, after the values of the period
    // have been added. It therefore has to be plain text without a place mark of its own.
    QString where = QStringLiteral(" from jxc_goodslist l where ") + ledgerRows(sales, c.from, c.to, params) + also;
    if (!c.party.isEmpty()) {
        where += QStringLiteral(" and l.ghs_sn=?");
        params << c.party;
    }
    // The result starts at "from" and has no select list, grouping or order, so a caller can put
    // it behind both its full and its counting select.
    return where + andIf(goodsKeyOnRow(c.goodsKey, params));
}

// A customer's quick code, for the row l.
const QString kCustomerQuickCode =
    QStringLiteral("(select k.kh_jm from jxc_khxx k where k.kh_sn=l.ghs_sn limit 1)");

// The gross-profit rate in per cent of the amount, 2 decimals, 0 without one.
QString profitRate(const QString& profit, const QString& amount) {
    // With a profit of 25 on an amount of 200 this is 25*100.0/200 = 12.5. The factor 100.0 forces
    // a division in fractions where both columns hold integers. The arguments are pasted in
    // without brackets, so pass a column or a function call, not a bare sum or difference.
    return QStringLiteral("case when coalesce(%2,0)=0 then 0 else %1 end")
        .arg(numbers::roundStoredSql(QStringLiteral("%1*100.0/%2").arg(profit, amount), 2), amount);
}

QString dateOrder(bool descending) {
    // The id stays ascending in both directions, so the lines of one document keep their order
    // when the list is turned round.
    return descending ? QStringLiteral(" order by l.gl_kdrq desc, l.gl_djh desc, l.id")
                      : QStringLiteral(" order by l.gl_kdrq, l.gl_djh, l.id");
}

// -------------------------------------------------------------- groups

// A customer's type name (region name) for the code c.party; "" for none.
QString groupNameOf(CustomerGroup g) {
    // The type takes a second step, from the customer's type code to the name in jxc_khtype, while
    // the region name stands on the customer row. Coalesce folds an unknown customer, a missing
    // type and a null name into the same '', which the callers treat as "no group".
    return g == CustomerGroup::Type
               ? QStringLiteral("coalesce((select t.kt_name from jxc_khxx k join jxc_khtype t on t.kt_sn=k.kt_sn "
                                "where k.kh_sn=c.party limit 1),'')")
               : QStringLiteral("coalesce((select k.z_name from jxc_khxx k where k.kh_sn=c.party limit 1),'')");
}

// The period's sales and returns per customer (c.party) with their sums
// and the customer's group name (c.grp) and name (c.kh_name).
QString customerSums(CustomerGroup g, const QString& from, const QString& to, QVariantList& params) {
    // Grouped by customer code alone; max picks one of the names the ledger rows carry. Sales and
    // returns are added with the signs they are stored with.
    QString sums = QStringLiteral("select l.ghs_sn party, max(l.ghs_name) pname, total(l.gl_sl) xssl, total(l.gl_zje) xsje, "
                                  "total(l.gl_lr) xslr, total(l.gl_je) je, total(l.gl_taxje) taxje from jxc_goodslist l "
                                  "where ") +
                   ledgerRows(true, from, to, params) + QStringLiteral(" group by l.ghs_sn");
    // The customer's present name wins over the one from the ledger, which serves when the
    // customer record is gone or has no name. The arg call applies to this outer text before the
    // inner select is appended, and the outer text has no mark for a value, so the values of
    // ledgerRows stay in order.
    return QStringLiteral("select c.*, %1 grp, coalesce((select k.kh_name from jxc_khxx k where k.kh_sn=c.party limit 1), "
                          "c.pname) kh_name from (")
               .arg(groupNameOf(g)) +
           sums + QStringLiteral(") c");
}

}  // namespace

// ------------------------------------------------------------ documents tab

ListStatement AccountDocuments(ArApSide side, const AccountCriteria& c) {
    const AccountSideNames& n = namesOf(side);
    const bool cust = customerSide(side);
    const AccountDocKind& first = cust ? kSales : kReceipts;
    const AccountDocKind& second = cust ? kSaleReturns : kPurchaseReturns;
    ListStatement st;
    // Built in a statement of its own, ahead of the second half, because both append to st.params
    // and the union reads the values of the first half first.
    const QString a = documentsOf(first, n, shownDocument(first, n), c, st.params);
    const QString b = documentsOf(second, n, shownDocument(second, n), c, st.params);
    // An ordered union inside brackets is read by merging its ordered parts:
    // the documents come in date order from the date index.
    st.sql = QStringLiteral("select * from (") + a + QStringLiteral(" union all ") + b +
             (c.descending ? QStringLiteral(" order by rq desc, dsort, djh desc)") : QStringLiteral(" order by rq, dsort, djh)"));
    // The counting texts get separate value lists, as countParts pairs each half with just its own
    // values; countParams joins them for the union of both.
    QVariantList pa, pb;
    const QString ca = documentsOf(first, n, countedDocument(first, n), c, pa);
    const QString cb = documentsOf(second, n, countedDocument(second, n), c, pb);
    st.countSql = ca + QStringLiteral(" union all ") + cb;
    st.countParams = pa + pb;
    st.countParts = {{ca, pa}, {cb, pb}};
    return st;
}

ListStatement AccountFeeSummary(ArApSide side, const AccountCriteria& c) {
    const AccountSideNames& n = namesOf(side);
    // Returns are left out here: they have no fee, payer or discount columns, and the text below
    // uses these names without testing for "".
    const AccountDocKind& k = customerSide(side) ? kSales : kReceipts;
    ListStatement st;
    // The quantity comes from a sub-select per document and not from a join with the lines. A join
    // would repeat the document once per line: a freight of 30 on a document with three lines
    // would be counted as 90. A document takes part as soon as one of its two fees is above 0.
    st.sql = QStringLiteral("select d.%1 %2, p.%3, d.%4, total(d.%5) yfje, total(d.%6) sfje, total(d.%7) yhje, "
                            "total(d.%8) yf, total(d.%9) bzf, total((select total(s.%10) from %11 s where s.%12=d.%13)) sl "
                            "from %14 d left join %15 p on p.%2=d.%1 where d.%16=1 and d.%17>=? and d.%17<=? and "
                            "(coalesce(d.%8,0)>0 or coalesce(d.%9,0)>0)")
                 .arg(U(k.party), U(n.partyKey), U(n.partyName), U(k.payer), U(k.due), U(k.paid), U(k.off), U(k.freight),
                      U(k.packing))
                 .arg(U(n.linesQty), U(n.lines), U(n.linesKey), U(k.number), U(k.table), U(n.partyTable), U(k.status),
                      U(k.date));
    st.params << c.from << periodEnd(c.to);
    st.sql += andIf(stock::WarehouseScope(QStringLiteral("d.ck_sn"), st.params));
    if (!c.party.isEmpty()) {
        st.sql += QStringLiteral(" and d.%1=?").arg(U(k.party));
        st.params << c.party;
    }
    // The keyword looks for the partner by code, quick code or name here, whereas in the documents
    // view it looks for the document number.
    st.sql += andIf(stock::ContainsAny({QStringLiteral("d.") + U(k.party), QStringLiteral("p.") + U(n.partyCode),
                                        QStringLiteral("p.") + U(n.partyName)},
                                       c.key, st.params));
    // A partner whose documents name different payers for the fees gets one row per payer.
    st.sql += QStringLiteral(" group by d.%1, d.%2 order by d.%1").arg(U(k.party), U(k.payer));
    return st;
}

ListStatement AccountDocumentLines(ArApSide side, const QString& docNo) {
    const bool cust = customerSide(side);
    // On the customer side the sign of a return line is turned, so a stored -3 is shown as 3. The
    // supplier side lists its rows as stored.
    const QString sl = cust ? QStringLiteral("case when l.gl_flag='xt' then -l.gl_sl else l.gl_sl end")
                            : QStringLiteral("l.gl_sl");
    // Turned under the same condition as the quantity, so that the two keep matching signs; the
    // remaining amounts are listed as stored.
    const QString zje = cust ? QStringLiteral("case when l.gl_flag='xt' then -l.gl_zje else l.gl_zje end")
                             : QStringLiteral("l.gl_zje");
    ListStatement st;
    st.sql = QStringLiteral("select l.id, l.g_sn, l.g_name, l.dw_name, l.gl_cbj, l.gl_lsj, l.gl_dj, l.gl_dzl, %1 sl, "
                            "l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, %2 zje, l.gg_name, l.color_name, l.t_ph, "
                            "l.t_scrq, l.t_yxq, l.t_cfsm, l.gl_xm, l.gl_cardno, l.gl_flag from jxc_goodslist l "
                            "where l.gl_djh=? order by l.id")
                 .arg(sl, zje);
    // The number is the sole condition: neither period nor warehouse narrows the lines, so an
    // opened document appears whole.
    st.params << docNo;
    return st;
}

// Reads a running balance and adds up no movements: the last ledger row on or before the end
// already carries the total. If a partner's rows end at 500, 300 and, after the end date, 800, the
// answer is 300. k_type keeps apart a customer and a supplier who share a code.
QString StatementBalance(ArApSide side, const QString& party, const QString& to) {
    const QString type = U(namesOf(side).type);
    QVariant v;
    if (!party.isEmpty()) {
        // Rows with the same time are settled by the highest id, the one inserted last; without it
        // the choice between them would be open.
        v = Scalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<=? "
                                  "order by k_rq desc, id desc limit 1"),
                   {type, party, periodEnd(to)});
    } else {
        // Each partner's last row on or before the end, summed.
        v = Scalar(QStringLiteral("select sum(x.k_ljje) from (select k_ghskh from jxc_ysyfk where k_type=? group by "
                                  "k_ghskh) g join jxc_ysyfk x on x.id=(select y.id from jxc_ysyfk y where y.k_type=? and "
                                  "y.k_ghskh=g.k_ghskh and y.k_rq<=? order by y.k_rq desc, y.id desc limit 1)"),
                   {type, type, periodEnd(to)});
    }
    // No row up to the end gives null, both from the single lookup and from the sum over no
    // partners. That and a blank stored value become "0", so the caller gets a figure in either
    // case.
    const QString t = v.isNull() ? QString() : db::valueText(v);
    return t.trimmed().isEmpty() ? QStringLiteral("0") : t;
}

// ------------------------------------------------------------ goods tabs

ListStatement ConsumptionSummary(const GoodsViewCriteria& c) {
    ListStatement st;
    // The ledger is summed per goods code before the goods table is joined, so the goods details
    // need no grouping.
    const QString sums = QStringLiteral("select l.g_sn, total(l.gl_sl) sl, total(l.gl_je) je, total(l.gl_taxje) taxje, "
                                        "total(l.gl_zje) zje") +
                         goodsViewRows(true, c, st.params) + QStringLiteral(" group by l.g_sn");
    // An inner join: ledger rows whose goods code has no record in jxc_goods do not appear in this
    // summary.
    st.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz, g.g_jm, "
                            "s.sl, s.je, s.taxje, s.zje from (") +
             sums + QStringLiteral(") s join jxc_goods g on g.g_sn=s.g_sn order by g.id");
    return st;
}

ListStatement ConsumptionGoodsLines(const GoodsViewCriteria& c, const QString& goods) {
    ListStatement st;
    st.sql = QStringLiteral("select l.id, l.ghs_name, l.gl_djh, l.gl_kdrq, l.gl_lsj, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, "
                            "l.gl_taxdj, l.gl_taxje, l.gl_zje, l.dw_name, l.gg_name, l.color_name, l.t_ph, l.t_scrq, "
                            "l.t_yxq, l.gl_checker, l.gl_chkrq from jxc_goodslist l where l.g_sn=? and ");
    // Added before ledgerRows is called, because the mark for the goods code stands ahead of the
    // period in the text.
    st.params << goods;
    st.sql += ledgerRows(true, c.from, c.to, st.params);
    st.sql += andIf(goodsKeyOnRow(c.goodsKey, st.params));
    // The free text may match the document number, the customer's name or the quick code. The
    // quick code is looked up in the customer record by a sub-select, as the condition needs no
    // join that way.
    st.sql += andIf(stock::ContainsAny({QStringLiteral("l.gl_djh"), QStringLiteral("l.ghs_name"), kCustomerQuickCode},
                                       c.partyText, st.params));
    st.sql += QStringLiteral(" order by l.id");
    return st;
}

ListStatement ConsumptionLedger(const GoodsViewCriteria& c) {
    ListStatement st;
    // Built once and used for both the list and its count, which keeps the two on the same rows.
    const QString where = goodsViewRows(true, c, st.params);
    st.sql = QStringLiteral("select l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gl_cbj, l.gl_lsj, l.gl_dj, l.gl_sl, "
                            "l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, l.gl_lr lr, %1 lrl, l.dw_name, "
                            "l.gg_name, l.ck_name, l.color_name, l.t_ph, l.t_scrq, l.t_yxq, l.gl_checker, l.gl_chkrq, "
                            "l.u_name, l.ghs_name, l.gl_bz")
                 .arg(profitRate(QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je"))) +
             where + dateOrder(c.descending);
    // Leaves out the order and the columns that totals do not need. Its select list has no place
    // mark, so the values of the full list fit unchanged.
    st.countSql = QStringLiteral("select l.gl_djh, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_taxje, l.gl_zje, l.gl_lr lr") + where;
    st.countParams = st.params;
    return st;
}

ListStatement ConsumptionByMonth(const GoodsViewCriteria& c) {
    ListStatement st;
    // Reads sales alone, without returns, which is why it writes its own condition instead of
    // calling ledgerRows. The first seven characters of the date are its year and month and serve
    // as the group.
    st.sql = QStringLiteral("select substr(l.gl_kdrq,1,7) ym, total(l.gl_sl) xssl, total(l.gl_zje) xsje, total(l.gl_lr) xslr "
                            "from jxc_goodslist l where l.gl_flag='xs' and l.gl_kdrq>=? and l.gl_kdrq<=?");
    st.params << c.from << periodEnd(c.to);
    st.sql += andIf(stock::WarehouseScope(QStringLiteral("l.ck_sn"), st.params));
    st.sql += andIf(stock::ContainsAny({QStringLiteral("l.ghs_name"), kCustomerQuickCode}, c.partyText, st.params));
    // "order by 1" means the first column, the month; as text in the form yyyy-MM it sorts by
    // time, newest first.
    st.sql += QStringLiteral(" group by substr(l.gl_kdrq,1,7) order by 1 desc");
    return st;
}

ListStatement SupplySummary(const GoodsViewCriteria& c) {
    ListStatement st;
    // max over the date gives the latest purchase-side row of the goods in the period, next to the
    // sums. The excluded code carries no mark, as goodsViewRows requires of `also`.
    const QString sums = QStringLiteral("select l.g_sn, total(l.gl_sl) sl, total(l.gl_zje) zje, total(l.gl_je) je, "
                                        "total(l.gl_taxje) taxje, max(l.gl_kdrq) rq") +
                         goodsViewRows(false, c, st.params, QStringLiteral(" and l.g_sn<>'00000000'")) +
                         QStringLiteral(" group by l.g_sn");
    // Goods whose g_jy is set to something other than 0 are dropped; a null there counts as 0 and
    // stays in.
    st.sql = QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, g.g_kc, "
                            "s.sl, s.zje, s.je, s.taxje, s.rq from (") +
             sums + QStringLiteral(") s join jxc_goods g on g.g_sn=s.g_sn where coalesce(g.g_jy,0)=0 order by g.g_sn");
    return st;
}

ListStatement SupplyLedger(const GoodsViewCriteria& c) {
    ListStatement st;
    // Passes no extra condition and joins no goods record, so it can list rows that SupplySummary
    // leaves out: those with code 00000000 and those of goods dropped there for g_jy.
    const QString where = goodsViewRows(false, c, st.params);
    st.sql = QStringLiteral("select l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, "
                            "l.gl_taxdj, l.gl_taxje, l.gl_zje, l.dw_name, l.gg_name, l.color_name, l.ck_name, l.t_ph, "
                            "l.t_scrq, l.t_yxq, l.gl_checker, l.gl_chkrq, l.u_name, l.ghs_name, l.gl_note") +
             where + dateOrder(c.descending);
    st.countSql = QStringLiteral("select l.gl_djh, l.gl_sl, l.gl_je, l.gl_taxje, l.gl_zje") + where;
    st.countParams = st.params;
    return st;
}

namespace {

// The sale and return rows l of goods g whose recorded supplier s matches
// the text in `columns`, with the goods keyword on the goods record.
QString goodsOfSupplier(const GoodsViewCriteria& c, const QStringList& columns, QVariantList& params) {
    // The supplier is found through the goods record, because ghs_sn on a sale row holds the
    // customer. Both joins are inner, so goods without a record or without a known supplier are
    // left out. The supplier is the one recorded on the goods now, whatever it was at the time of
    // the sale.
    QString sql = QStringLiteral(" from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_ghsxx s on "
                                 "s.ghs_sn=g.ghs_sn where ") +
                  ledgerRows(true, c.from, c.to, params);
    sql += andIf(stock::ContainsAny(columns, c.partyText, params));
    sql += andIf(stock::ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")},
                                    c.goodsKey, params));
    return sql;
}

}  // namespace

ListStatement SupplierGoodsSalesSummary(const GoodsViewCriteria& c) {
    ListStatement st;
    // Matches the supplier's code as well as name and quick code; SupplierGoodsSalesLedger takes
    // just the latter two.
    const QString rows = goodsOfSupplier(
        c, {QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm"), QStringLiteral("s.ghs_sn")}, st.params);
    // Grouping is by goods code, and max reduces the texts to one value each. The rate is worked
    // out from the summed profit and amount, so it is weighted: profits of 10 on 100 and 10 on 300
    // give 20*100.0/400 = 5, not the mean of the two rates.
    st.sql = QStringLiteral("select l.g_sn, max(l.g_name) g_name, max(l.dw_name) dw_name, max(l.gg_name) gg_name, "
                            "max(l.color_name) color_name, total(l.gl_sl) xssl, total(l.gl_zje) xsje, total(l.gl_lr) xslr, "
                            "%1 lrl, total(l.gl_je) je, total(l.gl_taxje) taxje, max(s.ghs_name) ghs_name, "
                            "max(s.ghs_jm) ghs_jm, max(g.g_sccs) g_sccs, max(g.g_bz) g_bz, max(g.g_kc) g_kc")
                 .arg(profitRate(QStringLiteral("total(l.gl_lr)"), QStringLiteral("total(l.gl_je)"))) +
             rows + QStringLiteral(" group by l.g_sn order by l.g_sn");
    return st;
}

ListStatement SupplierGoodsSalesLedger(const GoodsViewCriteria& c) {
    ListStatement st;
    const QString rows = goodsOfSupplier(c, {QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm")}, st.params);
    // The rate is per line here, from that line's own profit and amount.
    st.sql = QStringLiteral("select l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, "
                            "l.gl_taxdj, l.gl_taxje, l.gl_zje, l.gl_lr lr, %1 lrl, l.dw_name, l.gg_name, l.color_name, "
                            "l.ck_name, l.t_ph, l.t_scrq, l.t_yxq, l.gl_checker, l.gl_chkrq, l.u_name, l.ghs_name, "
                            "s.ghs_jm")
                 .arg(profitRate(QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je"))) +
             rows + QStringLiteral(" order by l.gl_kdrq desc, l.id desc");
    st.countSql = QStringLiteral("select l.gl_djh, l.gl_sl, l.gl_je, l.gl_taxje, l.gl_zje, l.gl_lr lr") + rows;
    st.countParams = st.params;
    return st;
}

// ------------------------------------------------------------ analysis

QString NoGroupName(CustomerGroup g) {
    // The label stands in for an empty group name. CustomerGroupStatistic shows it and
    // CustomerGroupCustomers turns it back into '', so both have to take it from here.
    return g == CustomerGroup::Type ? QStringLiteral("无类型") : QStringLiteral("无地区");
}

ListStatement CustomerGroupStatistic(CustomerGroup g, const QString& from, const QString& to, const QString& choice) {
    ListStatement st;
    // The label goes in before customerSums is called, since its mark stands in the select list,
    // ahead of the marks of the inner select.
    st.params << NoGroupName(g);
    const QString customers = customerSums(g, from, to, st.params);
    st.sql = QStringLiteral("select case when n.grp='' then ? else n.grp end khtype, total(n.xssl) xssl, total(n.xsje) xsje, "
                            "total(n.xslr) xslr, total(n.je) je, total(n.taxje) taxje from (") +
             customers + QStringLiteral(") n");
    // Tests the group name as it comes from customerSums, before '' is replaced by the label. The
    // outer select has no condition yet, hence "where" and not andIf.
    const QString chosen = stock::ContainsAny({QStringLiteral("n.grp")}, choice, st.params);
    if (!chosen.isEmpty()) st.sql += QStringLiteral(" where ") + chosen;
    // Grouped by the raw name, so customers without a group form one row, and '' sorts it to the
    // top.
    st.sql += QStringLiteral(" group by n.grp order by n.grp");
    return st;
}

ListStatement CustomerGroupCustomers(CustomerGroup g, const QString& from, const QString& to, const QString& group) {
    ListStatement st;
    const QString customers = customerSums(g, from, to, st.params);
    // customerSums yields one row per customer code, and this adds them up by name: two codes with
    // the same customer name appear as one row.
    st.sql = QStringLiteral("select n.kh_name, total(n.xssl) xssl, total(n.xsje) xsje, total(n.xslr) xslr, total(n.je) je, "
                            "total(n.taxje) taxje from (") +
             customers + QStringLiteral(") n where n.grp=? group by n.kh_name order by n.kh_name");
    // `group` is the text shown in the statistic, so the label has to be mapped back. Comparing
    // with null is true for no row and would leave the list of ungrouped customers empty.
    st.params << (group == NoGroupName(g) ? QStringLiteral("") : group);  // "" bound as text, not null
    return st;
}

namespace {
// The customers found lapsed: the operator's rows of this program under the
// analysis's own key (the customer in ghs_sn, the latest sale's date in g_sn).
QVariantList lapsedParams() { return OwnParamsOfKind(ScratchKind::LapsedCustomers); }
}  // namespace

Outcome MarkLapsedCustomers(int days) {
    return RunAtomically([&] {
        // Clears the finds of the previous run, or customers who have bought again since would
        // stay in the list.
        Exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRowsOfKind(), lapsedParams());
        // Each customer's latest sale or return over every date and
        // warehouse, from the ledger's index of partner, kind and date.
        const QString latest = QStringLiteral("max(coalesce((select max(x.gl_kdrq) from jxc_goodslist x where x.ghs_sn=k.kh_sn "
                                              "and x.gl_flag='xs'),''), coalesce((select max(x.gl_kdrq) from jxc_goodslist x "
                                              "where x.ghs_sn=k.kh_sn and x.gl_flag='xt'),''))");
        // The distinct select yields one row for a customer code stored more than once. One
        // without a sale or return has '' as latest date and is not marked. The comparison is
        // strict: with days = 30, a gap of 30 days is not yet lapsed and one of 31 is. Three
        // values for the inserted columns come first, then today and the number of days, as their
        // marks stand in the text.
        Exec(QStringLiteral("insert into jxc_tempspxf (ghs_sn, g_sn, a_name, a_inst, ts_kind) select m.kh_sn, m.d, ?, ?, ? "
                            "from (select k.kh_sn, %1 d from (select distinct kh_sn from jxc_khxx where coalesce(kh_sn,'')<>'') k) m "
                            "where m.d<>'' and julianday(?)-julianday(substr(m.d,1,10))>?")
                 .arg(latest),
             {CurrentOperatorName, ProgramKey(), ScratchKey(ScratchKind::LapsedCustomers), Today(), days});
    });
}

ListStatement LapsedCustomers() {
    ListStatement st;
    QVariantList scope;
    // Collected in a list of its own, because the warehouse marks stand in the text behind both
    // conditions on the scratch rows.
    const QString inScope = andIf(stock::WarehouseScope(QStringLiteral("l.ck_sn"), scope));
    // Depends on the rows MarkLapsedCustomers left and finds nobody without them. The marking
    // looked at sales in all warehouses, but the sums here keep to the operator's; a marked
    // customer with no ledger row in these drops out through the inner join.
    st.sql = QStringLiteral("select k.kh_sn, k.kh_name, k.kh_lxr, k.kh_tele, k.kh_address, k.kt_name, k.z_name, s.xssl, "
                            "s.xsje, s.xslr from (select distinct m.ghs_sn party from jxc_tempspxf m where ") +
             OwnRowsOfKind(QStringLiteral("m")) +
             QStringLiteral(") m join jxc_khxx k on k.kh_sn=m.party join (select x.party, total(l.gl_sl) xssl, "
                            "total(l.gl_zje) xsje, total(l.gl_lr) xslr from (select distinct ghs_sn party from jxc_tempspxf "
                            "where ") +
             OwnRowsOfKind() +
             QStringLiteral(") x join jxc_goodslist l on l.ghs_sn=x.party and l.gl_flag in ('xs','xt')") + inScope +
             QStringLiteral(" group by x.party) s on s.party=k.kh_sn order by k.kh_sn");
    // The condition on the own rows occurs twice in the text, once for the customers and once for
    // their sums, so its values are given twice, followed by those of the warehouses.
    st.params = lapsedParams() + lapsedParams() + scope;
    return st;
}

ListStatement CustomerHistory(const QString& customer) {
    ListStatement st;
    // The customer's sales and returns over all dates, narrowed by the warehouse scope alone.
    st.sql = QStringLiteral("select l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, "
                            "l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje from jxc_goodslist l "
                            "where l.ghs_sn=? and l.gl_flag in ('xs','xt')");
    st.params << customer;
    st.sql += andIf(stock::WarehouseScope(QStringLiteral("l.ck_sn"), st.params));
    // By id and not by date, so the rows inserted last come first, even if their document carries
    // an earlier date.
    st.sql += QStringLiteral(" order by l.id desc");
    return st;
}

}  // namespace finance
