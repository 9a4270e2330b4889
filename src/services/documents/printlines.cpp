/*
 * Builds the queries that list a document's lines for printing, and fills the receipt of a till
 * sale or return. A document code selects the listing in build; BuildPrintLinesSql adds the log
 * line, and OpenPrintLines runs the result on the data module's shared print query, which
 * BindPrintDataset hands to the report. Sale and purchase listings can first pass through the
 * operator's scratch rows so that the last page is filled with blank lines. The receipt path loads
 * its template first, then sets variables and opens its own lines on the same shared query, so one
 * print replaces the dataset of the one before.
 */
#include "services/documents/printlines.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/documents/printvars.h"
#include "data/datamodule.h"
#include "data/dbo.h"

namespace {

// Columns of the goods a listing adds, by name.
QString goodsCols(const QStringList& names) {
    // Each name gets the prefix "g.", so a query using the result must join the goods table under
    // the alias g.
    QStringList l;
    for (const QString& n : names) l << QStringLiteral("g.") + n;
    return l.join(QStringLiteral(", "));
}

const QStringList kFullGoods{QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("g_bzq"),
                             QStringLiteral("g_sccs"), QStringLiteral("g_yjlx"), QStringLiteral("g_bz"),
                             QStringLiteral("g_jc"), QStringLiteral("g_tym"), QStringLiteral("hj_name"),
                             QStringLiteral("g_zczh"), QStringLiteral("g_scxkz"), QStringLiteral("g_cztj")};

// The text starts with a blank so it can be appended straight to a where clause. Sorting by name
// reads g.g_name, so the query needs the goods alias g as well as the line alias passed in. A
// setting other than 0, 1 or 2 adds no order at all.
QString orderClause(const QString& alias) {
    if (cs_dysx == QLatin1String("0")) return QStringLiteral(" order by %1.id").arg(alias);
    if (cs_dysx == QLatin1String("1")) return QStringLiteral(" order by %1.g_sn").arg(alias);
    if (cs_dysx == QLatin1String("2")) return QStringLiteral(" order by g.g_name");
    return {};
}

struct Plain {
    QString select;  // the listing without order
    QString table;   // line table
    QString key;     // document column
    QString filter;  // row filter on alias s
};

// The plain listings of XS and CJ (also the base of their page filling).
Plain plainSale() {
    // The two suffixes are wrapped in coalesce because one null operand would turn the whole
    // joined name into null. sj is the taxed price times the discount: 10 at 0.9 gives 9. Lines
    // whose ls_dzl is zero, negative or null are left out.
    return {QStringLiteral("select s.*, g.g_name || coalesce(s.g_tmbz,'') || coalesce(s.t_zp,'') as g_name, "
                           "s.ls_taxdj*s.ls_dzl as sj, ") +
                goodsCols(kFullGoods) +
                QStringLiteral(", c.gc_name from jxc_lsxssp s inner join jxc_goods g on g.g_sn=s.g_sn "
                               "inner join jxc_goodsclass c on c.gc_sn=g.gc_sn where s.gl_djh=? and s.ls_dzl>0"),
            QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("s.ls_dzl>0")};
}

Plain plainPurchase() {
    // The coalesce in the filter drops lines with a null goods code as well as those with an empty
    // one.
    return {QStringLiteral("select s.*, g.g_name, ") + goodsCols(kFullGoods) +
                QStringLiteral(", c.gc_name from jxc_jhsp s inner join jxc_goods g on g.g_sn=s.g_sn "
                               "inner join jxc_goodsclass c on c.gc_sn=g.gc_sn where s.j_sn=? and coalesce(s.g_sn,'')<>''"),
            QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("coalesce(s.g_sn,'')<>''")};
}

// Reads a rows-per-page setting. " 8 " gives 8, while "", "abc", "0" and "-3" all give 0, which
// the callers take as no page filling. The result is never negative, so a caller that has tested
// for more than 0 can divide by it.
int pageRows(const QString& setting) {
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Fills the operator's scratch rows with the listing's lines and the filler
// rows, and returns the listing over them.
PrintLinesQuery filled(const Plain& p, const QString& docNo, int rowsPerPage) {
    // Rows left from an earlier print would be counted and listed with this document, so they go
    // first.
    ClearPrintScratch();
    // Only the line ids are stored, inserted in line order. The owner values are bound before the
    // document number because their marks stand in the select list, ahead of the one inside the
    // listing.
    ExecSQL(QStringLiteral("insert into jxc_tempspxf (rid, a_name, a_inst) select l.id, ?, ? from (") + p.select +
                QStringLiteral(") l order by l.id"),
            OwnParams() << docNo);
    // Other features' rows under their own keys stay out of the listing.
    const int n = ExecScalar(QStringLiteral("select count(*) from jxc_tempspxf where ") + OwnUnkeyedRows(), OwnParams()).toInt();
    // The number of rows missing on the last page. With 8 rows per page and 10 lines, 10 % 8 is 2,
    // so 6 fillers make 16. With exactly 8 lines the result is 8, a whole page, and the test below
    // adds nothing. A document without lines gets no fillers either.
    const int b = rowsPerPage - (n % rowsPerPage);
    if (n > 0 && b < rowsPerPage)
        for (int i = 0; i < b; ++i)
            ExecSQL(QStringLiteral("insert into jxc_tempspxf (rid, a_name, a_inst) values (0, ?, ?)"), OwnParams());
    // The left join keeps the fillers: their rid of 0 is meant to match no line, so they come out
    // with every listing column null. Here the document number is bound first, since the listing
    // now stands before the owner condition.
    QString sql = QStringLiteral("select l.* from jxc_tempspxf t left join (") + p.select +
                  QStringLiteral(") l on l.id=t.rid where ") + OwnUnkeyedRows(QStringLiteral("t"));
    // Entry order goes by the scratch row's id instead of the line's, because a filler has no line
    // id. The fillers were inserted after the lines.
    if (cs_dysx == QLatin1String("0")) sql += QStringLiteral(" order by t.id");
    else if (cs_dysx == QLatin1String("1")) sql += QStringLiteral(" order by l.g_sn");
    else if (cs_dysx == QLatin1String("2")) sql += QStringLiteral(" order by l.g_name");
    return {sql, QVariantList{docNo} + OwnParams()};
}

// For listings with exactly one mark, the document number.
PrintLinesQuery simple(const QString& sql, const QString& docNo) { return {sql, {docNo}}; }

// The clinic unions: every part yields the same columns in the same order.
const QString kItemGoodsBlank = QStringLiteral("'' as gg_name, j.xm_dw as dw_name, '' as color_name, '' as g_yjlx, '' as g_bz, "
                                               "'' as g_jc, '' as g_tym, '' as g_zczh, '' as g_cztj");
// These ten columns stand opposite the item's name followed by kItemGoodsBlank. A union matches
// columns by position, so a column added, removed or moved here needs the same change there and in
// the registration fee's select.
const QString kGoodsCols = QStringLiteral("g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_yjlx, g.g_bz, g.g_jc, g.g_tym, "
                                          "g.g_zczh, g.g_cztj");
const QString kSectionItems = QStringLiteral("收费项目（诊疗项目或商品）");

// Joins the treatment items and the prescribed goods of one visit into a single list. dsort keeps
// the two sections apart and dname carries the heading of each.
PrintLinesQuery caseRecord(const QString& docNo) {
    const QString items = QStringLiteral(
        "select j.id, j.gl_djh, '' as g_sn, j.ls_dj, j.ls_sl, j.ls_zje, j.ls_note as ls_bz, '' as t_dcyl, '' as t_yf, "
        "'' as t_pl, j.xm_name as g_name, ") + kItemGoodsBlank +
        QStringLiteral(", '1' as dsort, '%1' as dname, j.xm_name as gname, '' as gyf from jxc_mzjcd j where j.gl_djh=?").arg(kSectionItems);
    // The second part of a union takes its column names from the first, so the constants and
    // joined texts need no alias here. The coalesce calls keep a missing specification, quantity,
    // dose or frequency from making the whole text null.
    const QString goods = QStringLiteral(
        "select s.id, s.gl_djh, s.g_sn, s.ls_dj, s.ls_sl, s.ls_zje, s.ls_bz, s.t_dcyl, s.t_yf, s.t_pl, ") + kGoodsCols +
        QStringLiteral(", '2', '处方开药', g.g_name || '  ' || coalesce(g.gg_name,'') || '  数量：' || "
                       "trim(coalesce(cast(s.ls_sl as text),'')), '用法：' || coalesce(s.t_yf,'') || '  每次：' || "
                       "coalesce(s.t_dcyl,'') || ' ' || coalesce(s.t_pl,'') from jxc_mzsp s inner join jxc_goods g "
                       "on g.g_sn=s.g_sn where s.gl_djh=?");
    // Sorted by section before id, because the ids come from two tables and may overlap. The
    // document number is bound twice, once for each part.
    return {QStringLiteral("select * from (") + items + QStringLiteral(" union all ") + goods +
                QStringLiteral(") u order by u.dsort, u.id"),
            {docNo, docNo}};
}

// Lists what a visit was charged, or with refund what it was paid back, as one union of the
// registration fee, the items and the goods. The refund form looks the document up by another
// number column and returns three closing columns where the charge form returns two.
PrintLinesQuery charge(const QString& docNo, bool refund, const QString& paymentTime) {
    const QString key = refund ? QStringLiteral("gl_djh2") : QStringLiteral("gl_djh");
    // The tail: payment time and taker, or refund time, refunder and method.
    const QString feeTail = refund ? QStringLiteral("g.gh_tksj as t_tksj, g.a_name2 as t_tkr, g.gh_sffs2 as ls_kmmc2")
                                   : QStringLiteral("g.t_fksj, g.a_name as t_fkr");
    // All three tails must have the same number of columns in the same order within one form, or
    // the union fails. Their names come from the fee's tail, which is the first part.
    const QString itemTail = refund ? QStringLiteral("j.t_tksj, j.t_tkr, j.ls_kmmc2") : QStringLiteral("j.t_fksj, j.t_fkr");
    const QString goodsTail = refund ? QStringLiteral("s.t_tksj, s.t_tkr, s.ls_kmmc2") : QStringLiteral("s.t_fksj, s.t_fkr");
    // A fee refunded at the registration desk keeps no collected amount (the
    // visit was cancelled): its refund gave back the whole fee.
    const QString feeAmount = refund ? QStringLiteral("case when g.gh_zt='3' then g.gh_fy else g.gh_sjfy end")
                                     : QStringLiteral("g.gh_sjfy");
    // A charge printed right after a payment lists only what that payment covered.
    const bool byPayment = !refund && !paymentTime.isEmpty();
    QVariantList params;
    // Adds a part's values at the moment its text is built, so the parts must be built in the
    // order in which they are joined below. With a payment time the values run number, time,
    // number, time, number, time; without one there are just three numbers.
    auto part = [&](const QString& sql, const QString& timeCol) {
        params << docNo;
        if (byPayment) {
            params << paymentTime;
            return sql + QStringLiteral(" and ") + timeCol + QStringLiteral("=?");
        }
        return sql;
    };
    // The fee has no line table, so it is shaped as a line: quantity 1, with the amount as both
    // price and total. The empty columns keep it aligned with the goods part.
    const QString fee = part(QStringLiteral(
        "select g.id, g.%1, '' as g_sn, %3 as ls_dj, 1 as ls_sl, %3 as ls_zje, '' as ls_bz, '' as t_dcyl, "
        "'' as t_yf, '' as t_pl, '挂号' as g_name, '' as gg_name, '次' as dw_name, '' as color_name, '' as g_yjlx, "
        "'' as g_bz, '' as g_jc, '' as g_tym, '' as g_zczh, '' as g_cztj, '1' as dsort, '门诊挂号' as dname, "
        "'挂号' as gname, %2 from jxc_ghxxb g where g.%1=?").arg(key, feeTail, feeAmount), QStringLiteral("g.t_fksj"));
    // Each fragment has its placeholders filled before the pieces are joined, so %1 is the number
    // column in the first fragment and the section heading in the second. Calling arg on the
    // joined text instead would mix them up.
    const QString items = part(QStringLiteral(
        "select j.id, j.%1, '' as g_sn, j.ls_dj, j.ls_sl, j.ls_zje, j.ls_note as ls_bz, '' as t_dcyl, '' as t_yf, "
        "'' as t_pl, j.xm_name as g_name, ").arg(key) + kItemGoodsBlank +
        QStringLiteral(", '2', '%1', j.xm_name, %2 from jxc_mzjcd j where j.%3=?").arg(kSectionItems, itemTail, key),
        QStringLiteral("j.t_fksj"));
    // Unlike the case record, gname is the plain goods name here, without quantity or directions.
    const QString goods = part(QStringLiteral(
        "select s.id, s.%1, s.g_sn, s.ls_dj, s.ls_sl, s.ls_zje, s.ls_bz, s.t_dcyl, s.t_yf, s.t_pl, ").arg(key) + kGoodsCols +
        QStringLiteral(", '3', '处方开药', g.g_name, %1 from jxc_mzsp s inner join jxc_goods g on g.g_sn=s.g_sn "
                       "where s.%2=?").arg(goodsTail, key),
        QStringLiteral("s.t_fksj"));
    // The sections follow dsort: fee, items, then goods, each in order of id. params already holds
    // the values in that sequence.
    return {QStringLiteral("select * from (") + fee + QStringLiteral(" union all ") + items + QStringLiteral(" union all ") +
                goods + QStringLiteral(") u order by u.dsort, u.id"),
            params};
}

// The company name is selected through a bound mark in the column list, so it comes before the
// document number in the values.
PrintLinesQuery prepayment(const QString& docNo, bool refund) {
    QString sql = QStringLiteral("select s.*, h.hz_name, h.hz_tele, h.hz_sex, h.hz_card, h.hz_birthday, h.hz_jg, h.hz_sg, "
                                 "h.hz_tz, h.hz_address, h.hz_zje, h.hz_zhje, h.hz_czje, ? as comName");
    // Turns the sign of the stored amount for the refund slip: -50 is printed as 50. The stored
    // column remains available through s.*.
    if (refund) sql += QStringLiteral(", -1*s.cz_je as czje");
    sql += QStringLiteral(" from jxc_mzcz s inner join jxc_hzzl h on h.hz_sn=s.hz_sn where s.gl_djh=? order by s.id desc");
    return {sql, {c_name, docNo}};
}

// A code without an entry, such as GH or MZSF, gives an empty text. The lookup is case-sensitive,
// and the customer borrow is keyed "khjh" in lower case.
QString logNote(const QString& code) {
    static const QHash<QString, QString> notes{
        {QStringLiteral("CJ"), QStringLiteral("打印采购进货单")}, {QStringLiteral("CT"), QStringLiteral("打印采购退货单")},
        {QStringLiteral("XS"), QStringLiteral("打印商品销售单")}, {QStringLiteral("XT"), QStringLiteral("打印顾客退货单")},
        {QStringLiteral("CD"), QStringLiteral("打印采购订单")},   {QStringLiteral("RK"), QStringLiteral("打印商品入库单")},   {QStringLiteral("CK"), QStringLiteral("打印商品出库单")},   {QStringLiteral("CP"), QStringLiteral("打印采购计划单")},   {QStringLiteral("XD"), QStringLiteral("打印销售订单")},
        {QStringLiteral("DB"), QStringLiteral("打印库存调拨单")}, {QStringLiteral("PD"), QStringLiteral("打印库存盘点单")},
        {QStringLiteral("CF"), QStringLiteral("打印商品拆分单")}, {QStringLiteral("KB"), QStringLiteral("打印商品捆绑单")},
        {QStringLiteral("BS"), QStringLiteral("打印商品报损单")}, {QStringLiteral("BY"), QStringLiteral("打印商品报溢单")},
        {QStringLiteral("khjh"), QStringLiteral("打印客户借货单")}};
    return notes.value(code);
}

// Chooses the listing by exact code, letter case included. An unknown code gives an empty query,
// which OpenPrintLines checks for before opening. For XS and CJ with page filling the call also
// rewrites the operator's scratch rows, so it does more than compose text.
PrintLinesQuery build(const QString& docNo, const QString& code, const QString& paymentTime) {
    const QString fullGoods = goodsCols(kFullGoods);
    if (code == QLatin1String("XS")) {
        // Page filling is tested before the merging of equal goods, so with both settings on the
        // lines are printed unmerged.
        const int p = pageRows(cs_cs005);
        if (p > 0) return filled(plainSale(), docNo, p);
        // Merges the lines of one goods into one row: quantities and amounts are summed, while
        // prices, rates and discounts take their largest value. Lines of 2 and 3 pieces at 10 with
        // discount 0.9 become 5 pieces with sj 9.
        if (cs_employts == QLatin1String("1"))
            return simple(QStringLiteral(
                "select s.g_sn, sum(s.ls_sl) as ls_sl, sum(s.ls_je) as ls_je, sum(s.ls_zje) as ls_zje, "
                "sum(s.ls_taxje) as ls_taxje, max(s.ls_dzl) as ls_dzl, max(s.ls_dj) as ls_dj, max(s.ls_taxdj) as ls_taxdj, "
                "max(s.ls_tax) as ls_tax, max(s.a_name) as a_name, max(s.gl_djh) as gl_djh, max(s.dw_name) as dw_name, "
                "g.g_name, g.gg_name, g.color_name, g.hj_name, g.g_zczh, g.g_scxkz, max(s.ls_taxdj)*max(s.ls_dzl) as sj, "
                "g.g_sptm, g.g_bzq, g.g_sccs, g.g_bz, g.g_yjlx, g.g_jc, g.g_tym, c.gc_name, g.g_cztj "
                "from jxc_lsxssp s inner join jxc_goods g on g.g_sn=s.g_sn inner join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                "where s.gl_djh=? and s.ls_dzl>0 group by s.g_sn order by s.g_sn"), docNo);
        return simple(plainSale().select + orderClause(QStringLiteral("s")), docNo);
    }
    if (code == QLatin1String("CJ")) {
        const int p = pageRows(cs_cs006);
        if (p > 0) return filled(plainPurchase(), docNo, p);
        return simple(plainPurchase().select + orderClause(QStringLiteral("s")), docNo);
    }
    // Customer and purchase returns differ only in the line table. Both stay in line order
    // whatever the order setting says, and the inner joins leave out lines whose goods or goods
    // class does not exist.
    if (code == QLatin1String("XT") || code == QLatin1String("CT"))
        return simple(QStringLiteral("select s.*, g.g_name, ") + fullGoods +
                          QStringLiteral(", c.gc_name from %1 s inner join jxc_goods g on g.g_sn=s.g_sn inner join "
                                         "jxc_goodsclass c on c.gc_sn=g.gc_sn where s.gl_djh=? order by s.id")
                              .arg(code == QLatin1String("XT") ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_thsp")),
                      docNo);
    // Follows the order setting but has no page filling, and selects fewer goods columns than the
    // purchase listing.
    if (code == QLatin1String("CD"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.color_name, g.g_bz, g.g_sccs from jxc_cgsp s "
                                     "inner join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? and coalesce(s.g_sn,'')<>''") +
                          orderClause(QStringLiteral("s")),
                      docNo);
    // The goods' own barcode is given the name goods_sptm so that it stays apart from a barcode
    // column that s.* may bring along.
    if (code == QLatin1String("RK"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.color_name, g.g_sptm as goods_sptm, g.g_bz "
                                     "from jxc_rksp s inner join jxc_goods g on g.g_sn=s.g_sn "
                                     "where s.gl_djh=? and coalesce(s.g_sn,'')<>'' order by s.id"),
                      docNo);
    // A goods issue: its lines (the sales line's barcode kept, the goods' own
    // as goods_sptm) with the goods' columns, in line order.
    if (code == QLatin1String("CK"))
        return simple(QStringLiteral("select s.*, g.g_name, ") + fullGoods +
                          QStringLiteral(", g.g_sptm as goods_sptm from jxc_cksp s inner join jxc_goods g on "
                                         "g.g_sn=s.g_sn where s.gl_djh=? and coalesce(s.g_sn,'')<>'' order by s.id"),
                      docNo);
    if (code == QLatin1String("CP"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.color_name, g.g_bzq, g.g_sccs, g.g_yjlx, g.g_bz, "
                                     "g.g_jc, g.g_tym from jxc_cgplansp s inner join jxc_goods g on g.g_sn=s.g_sn "
                                     "where s.gl_djh=? and coalesce(s.g_sn,'')<>'' order by s.id"),
                      docNo);
    // Uses the sale's rule for lines and effective price: only a discount above 0 is listed, and
    // sj is the taxed price times it.
    if (code == QLatin1String("XD"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.color_name, s.ls_taxdj*s.ls_dzl as sj, g.g_bz, "
                                     "g.g_sccs from jxc_xssp s inner join jxc_goods g on g.g_sn=s.g_sn "
                                     "where s.gl_djh=? and s.ls_dzl>0") +
                          orderClause(QStringLiteral("s")),
                      docNo);
    if (code == QLatin1String("DB"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.color_name, g.g_bzq, g.g_sccs, g.g_yjlx, g.g_bz, "
                                     "g.g_jc, g.g_tym, g.g_zczh, g.g_scxkz from jxc_dbsp s inner join jxc_goods g "
                                     "on g.g_sn=s.g_sn where s.gl_djh=? order by s.id"),
                      docNo);
    // The code in lower case is both the column prefix and part of the table name: BS reads bs_sl
    // from jxc_bssp. The neutral names sl, dj, zje and dnote give both kinds the same result
    // columns.
    if (code == QLatin1String("BS") || code == QLatin1String("BY")) {
        const QString p = code.toLower();
        return simple(QStringLiteral("select s.%1_sl as sl, s.%1_dj as dj, s.%1_zje as zje, s.%1_note as dnote, s.gl_djh, "
                                     "s.g_sn, s.t_ph, s.t_yxq, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_bzq, "
                                     "g.g_sccs, g.g_jc, g.g_tym, g.g_zczh, g.g_scxkz from jxc_%1sp s inner join jxc_goods g "
                                     "on g.g_sn=s.g_sn where s.gl_djh=? order by s.id")
                          .arg(p),
                      docNo);
    }
    // The inner join on jxc_ckxx also drops a line whose ck_sn has no row there. KB gets two goods
    // columns more than CF.
    if (code == QLatin1String("CF") || code == QLatin1String("KB"))
        return simple(QStringLiteral("select s.*, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name, g.g_bzq, "
                                     "g.g_sccs, g.g_zczh, g.g_scxkz%1 from %2 s inner join jxc_goods g on g.g_sn=s.g_sn "
                                     "inner join jxc_ckxx c on c.ck_sn=s.ck_sn where s.gl_djh=? order by s.id")
                          .arg(code == QLatin1String("KB") ? QStringLiteral(", g.g_jc, g.g_tym") : QString(),
                               code == QLatin1String("KB") ? QStringLiteral("jxc_kbsp") : QStringLiteral("jxc_cfsp")),
                      docNo);
    // cysl is signed: pd_sl 8 against kc_sl 10 gives -2. The line with the highest id comes first,
    // the reverse of the other stock documents.
    if (code == QLatin1String("PD"))
        return simple(QStringLiteral("select s.*, g.g_name, g.dw_name, g.gg_name, g.color_name, s.pd_sl-s.kc_sl as cysl, "
                                     "g.g_jc, g.g_tym, g.g_sptm, g.g_zczh, g.g_scxkz from jxc_kcpdsp s inner join jxc_goods g "
                                     "on g.g_sn=s.g_sn where s.gl_djh=? order by s.id desc"),
                      docNo);
    // A row with another or a null jh_flag takes the else branch, where coalesce keeps one missing
    // quantity from making the sum null: 3 taken back and nothing recorded as sold prints 3.
    if (code == QLatin1String("khjh"))
        // A borrow prints the quantity lent, a return what it took back or sold.
        return simple(QStringLiteral("select s.*, case when s.jh_flag='借货' then s.jh_sl "
                                     "else coalesce(s.jh_hhsl,0)+coalesce(s.jh_xssl,0) end as sl, g.g_name, g.dw_name, "
                                     "g.gg_name, g.color_name, g.g_zczh, g.g_scxkz "
                                     "from jxc_khjhsp s inner join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id"),
                      docNo);
    if (code == QLatin1String("GH"))
        return simple(QStringLiteral("select s.*, h.hz_name, h.hz_tele, h.hz_sex, h.hz_card, h.hz_address from jxc_ghxxb s "
                                     "inner join jxc_hzzl h on h.hz_sn=s.hz_sn where s.gl_djh=? order by s.id desc"),
                      docNo);
    if (code == QLatin1String("MZCF"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_yjlx, g.g_bz, g.g_jc, g.g_tym, "
                                         "g.g_zczh, g.g_cztj from jxc_mzsp s inner join jxc_goods g on g.g_sn=s.g_sn "
                                         "where s.gl_djh=? order by s.id"),
                      docNo);
    // The clinic codes build their unions in the functions above. Only the charge takes the
    // payment time; its refund form is passed an empty one.
    if (code == QLatin1String("MZBL")) return caseRecord(docNo);
    if (code == QLatin1String("MZSF")) return charge(docNo, false, paymentTime);
    if (code == QLatin1String("MZSFTK")) return charge(docNo, true, {});
    if (code == QLatin1String("MZCZ")) return prepayment(docNo, false);
    if (code == QLatin1String("MZCZTK")) return prepayment(docNo, true);
    // The same drug lines as MZCF, with three columns of the sale's header repeated on every line.
    // A sale without a header row lists nothing, because that join is an inner one.
    if (code == QLatin1String("MZXS"))
        return simple(QStringLiteral("select s.*, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_yjlx, g.g_bz, g.g_jc, "
                                     "g.g_tym, g.g_zczh, g.g_cztj, h.ls_xm, h.ls_tele, h.ls_sex from jxc_mzsp s "
                                     "inner join jxc_goods g on g.g_sn=s.g_sn inner join jxc_mzxsd h on h.gl_djh=s.gl_djh "
                                     "where s.gl_djh=? order by s.id"),
                      docNo);
    return {};
}

}  // namespace

// Writes a log entry on each call, so it should run once for a print and not again just to look at
// the SQL. The log line is written after the query is built, so an error thrown while filling the
// scratch rows leaves no entry.
PrintLinesQuery BuildPrintLinesSql(const QString& docNo, const QString& code, const QString& paymentTime) {
    PrintLinesQuery q = build(docNo, code, paymentTime);
    WriteLog(logNote(code));
    return q;
}

// The shared query is closed before the check, so an unknown code leaves it closed instead of
// showing the previous document's lines. The returned query belongs to the data module; the caller
// must not delete it.
db::Query* OpenPrintLines(const QString& docNo, const QString& code, const QString& paymentTime) {
    const PrintLinesQuery q = BuildPrintLinesSql(docNo, code, paymentTime);
    db::Query* pq = F_DataModule->Q_GoodsPrin();
    pq->close();
    if (!q.isEmpty()) OpenQuery(pq, q.sql, q.params);
    return pq;
}

// Both dataset names can point at the same query object, so they share one current row and moving
// through one moves the other.
void BindPrintDataset(report::Report& report, bool alsoSecond) {
    report.setDataset(QStringLiteral("frxDBDataset1"), F_DataModule->Q_GoodsPrin());
    if (alsoSecond) report.setDataset(QStringLiteral("frxDBDataset2"), F_DataModule->Q_GoodsPrin());
}

// Turns the amounts of a till ticket into receipt texts. tenders must be in the order of the two
// name tables, as the index alone decides the wording. For a sale the sum handed over is paid plus
// change: 85 paid with 15 change gives 100. A return shows the paid amount alone.
PosPaymentTexts PosPaymentTextsOf(const QString& docNo, double paid, double change, const double tenders[6]) {
    static const char* const kNames[6] = {"现金结账", "储值卡结账", "银行卡结账", "医保卡结账", "微信结账", "支付宝结账"};
    PosPaymentTexts t;
    const bool isReturn = docNo.startsWith(QLatin1String("XT"));
    t.handedOver = report::plainNumber(isReturn ? paid : paid + change);
    // Negative change is shown as 0.
    t.change = report::plainNumber(qMax(0.0, change));
    static const char* const kRefunds[6] = {"现金退款", "储值卡退款", "银行卡退款", "医保卡退款", "微信退款", "支付宝退款"};
    // The first tender that counts sets the text, and a further one replaces it with the joint
    // wording, which then stays. Cash 50 and card 30 therefore read 联合结账. Zero amounts are
    // ignored, and negative ones count only on a return, in the refund text.
    for (int i = 0; i < 6; ++i) {
        if (tenders[i] > 0) t.kind = t.kind.isEmpty() ? QString::fromUtf8(kNames[i]) : QStringLiteral("联合结账");
        if (isReturn && tenders[i] < 0)
            t.refundKind = t.refundKind.isEmpty() ? QString::fromUtf8(kRefunds[i]) : QStringLiteral("联合退款");
    }
    return t;
}

// Null and blank stay empty so that an unrecorded balance is not printed as zero; a stored 0 is
// still passed on as a number.
QString PosBalanceAfterText(const QVariant& storedBalance) {
    if (storedBalance.isNull() || !storedBalance.isValid() || storedBalance.toString().trimmed().isEmpty()) return {};
    return report::plainNumber(storedBalance.toDouble());
}

// Just "0", with surrounding blanks ignored, means narrow. An empty or unknown setting counts as
// wide paper.
bool IsNarrowTerminalPaper(const QString& storedWidth) { return storedWidth.trimmed() == QLatin1String("0"); }

// The pair is the roll width followed by the printable width, in the order FitToTerminalPaper
// reads them. The row with the lowest id in jxc_posprint decides.
PosPaper TerminalPaper() {
    if (IsNarrowTerminalPaper(ExecScalar(QStringLiteral("select pp_kd from jxc_posprint order by id"), {})))
        return {58, 48};
    return {80, 72};
}

// Changes the template already held by the report, so it must run after loadFromFile; loading
// again would need another call.
void FitToTerminalPaper(report::Report& report) {
    const PosPaper paper = TerminalPaper();
    report.tmpl().setRollWidth(paper.width, paper.printable);
}

// Prepares the report without printing it. A template that cannot be loaded is answered as a
// refusal with the error's text, before any variable is set or the shared query touched.
Outcome PreparePosReceipt(report::Report& report, const QString& docNo) {
    try {
        report.loadFromFile(ReportTemplatePath(QStringLiteral("posxsd.fr3")));
    } catch (const db::Error& e) {
        return Outcome::refused(e.message());
    }
    FitToTerminalPaper(report);
    // A number with neither prefix leaves the title empty.
    QString title;
    if (docNo.startsWith(QLatin1String("XS"))) title = QStringLiteral("POS销售单");
    else if (docNo.startsWith(QLatin1String("XT"))) title = QStringLiteral("POS退货单");
    QString due, paid, member, balanceAfter;
    PosPaymentTexts payment;
    if (db::Query* q = OpenSelect(QStringLiteral("select * from jxc_posxsd where gl_djh=?"), {docNo})) {
        if (!q->isEmpty()) {
            due = q->field(QStringLiteral("pos_yfje")).asString();
            paid = q->field(QStringLiteral("pos_sfje")).asString();
            member = q->field(QStringLiteral("hy_sn")).asString();
            balanceAfter = PosBalanceAfterText(q->field(QStringLiteral("pos_hyye")).value());
            double tenders[6];
            // Listed in the order of the names in PosPaymentTextsOf. Moving a column here without
            // moving its name there would print the wrong method of payment.
            const char* const cols[6] = {"pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje"};
            for (int i = 0; i < 6; ++i) tenders[i] = q->field(QLatin1String(cols[i])).asFloat();
            payment = PosPaymentTextsOf(docNo, q->field(QStringLiteral("pos_sfje")).asFloat(),
                                        q->field(QStringLiteral("pos_zlje")).asFloat(), tenders);
        }
        q->close();
    }
    const QString yf = MoneyToChineseUpper(due), sf = MoneyToChineseUpper(paid);
    // Blanked first, so a ticket without a member, or one whose member row is gone, prints empty
    // fields and no values left from before.
    for (const char* v : {"hybh", "hyye", "hyjf", "hyname", "hymobile"}) report.setVariable(QString::fromLatin1(v), QString());
    if (!member.isEmpty()) {
        if (db::Query* q = OpenSelect(QStringLiteral("select * from jxc_hyxx where hy_sn=?"), {member})) {
            if (!q->isEmpty()) {
                report.setVariable("hybh", q->field(QStringLiteral("hy_bh")).asString());
                report.setVariable("hyname", q->field(QStringLiteral("hy_name")).asString());
                // The balance comes from the ticket, not from the member's row, so a later reprint
                // shows the balance recorded with this sale and not today's.
                report.setVariable("hyye", balanceAfter);
                report.setVariable("hyjf", q->field(QStringLiteral("hy_zjf")).asString());
                report.setVariable("hymobile", q->field(QStringLiteral("hy_mobile")).asString());
            }
            q->close();
        }
    }
    // The header's columns are repeated on every line through h.*, so one dataset serves both the
    // lines and the totals. zhdj is the price after discount: 10 at 0.8 gives 8.
    OpenQuery(F_DataModule->Q_GoodsPrin(), QStringLiteral("select s.g_sn, s.pos_dj, s.pos_dzl, s.pos_sl, s.pos_zje, s.pos_dj*s.pos_dzl as zhdj, "
                                    "g.g_name, s.g_tmbz, s.t_zp, h.* from jxc_posxssp s inner join jxc_goods g "
                                    "on g.g_sn=s.g_sn inner join jxc_posxsd h on h.gl_djh=s.gl_djh where s.gl_djh=? "
                                    "order by s.id"),
              {docNo});
    report.setVariable("sTitle", title);
    report.setVariable("yf", yf);
    report.setVariable("sf", sf);
    report.setVariable("sfje", payment.handedOver);
    report.setVariable("zlje", payment.change);
    report.setVariable("zffs", payment.kind);
    SetCompanyPrintVariables(report);
    BindPrintDataset(report);
    return Outcome::done();
}
