// Lookups: price proposals, defaults, units and barcodes, text clean-up (the
// coded lists and their warehouse restriction: tests/forms/test_combos.cpp).
#include "test_services_fixture.h"

#include "data/datamodule.h"

#include <QFile>

namespace {

using Lookups = ServicesTest;

// Goods G1 (base unit 盒, g_sj 12.345, level prices), customer K3 of type
// 1003, a quote of another customer, and sales history.
void priceData() {
    // These rows are added to whatever the fixture already holds and nothing is cleared first, so
    // call this once per test, before the settings under test are tried.
    auto x = [](const QString& s, const QVariantList& p = {}) { MainDb()->exec(s, p); };
    // The prices all differ, so a result shows which column it came from. g_sj4 is a stored 0 and
    // g_sj5 is NULL, because the lookup treats the two differently.
    x(QStringLiteral("insert into jxc_goods (g_sn, g_name, dw_name, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5) "
                     "values ('G1', 'goods', '盒', 12.345, 11, 10, 9.876, 0, NULL)"));
    // The 箱 prices are not ten times the base prices (10 * 12.345 would be 123.45), so a price
    // worked out from the factor would show up as wrong.
    x(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sj, g_sj3, g_sptm) values ('G1', '箱', 10, 120, 95.5, '690B')"));
    // The last digit of the type picks the level column: 1003 reads g_sj3, 1004 reads g_sj4 and
    // 1005 reads g_sj5. Type 1000 has no level column and gets g_sj.
    x(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values ('K3', 'c3', '1003', 0)"));
    x(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values ('K4', 'c4', '1004', 0)"));
    x(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values ('K5', 'c5', '1005', 0)"));
    x(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values ('KQ', 'cq', '1000', 0)"));
    x(QStringLiteral("insert into jxc_khbj (kh_sn, g_sn, kb_bj) values ('KQ', 'G1', 7.5)"));
    // Neither quote row is given a date, so the one entered later has to win: 8.25, not 7.5.
    x(QStringLiteral("insert into jxc_khbj (kh_sn, g_sn, kb_bj) values ('KQ', 'G1', 8.25)"));
    // K3's sales: audited in the base unit (older 5, newer 6.5), unaudited 1, audited in 箱 99.
    x(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) values ('S1', 'K3', 1, '2025-03-01')"));
    x(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) values ('S2', 'K3', 1, '2025-03-02')"));
    x(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) values ('S3', 'K3', 0, '2025-03-03')"));
    x(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values ('S1', 'G1', 5, '盒')"));
    x(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values ('S2', 'G1', 6.5, '盒')"));
    x(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values ('S3', 'G1', 1, '盒')"));
    // This line sits on the same audited sale as the 6.5 and is entered after it. A lookup that
    // ignored the unit could answer 99 for the base unit.
    x(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) values ('S2', 'G1', 99, '箱')"));
}

}  // namespace

// The rows walk through the order of the price sources: a customer quote first, then the last
// audited sale if cs_xsdj is "1", then the level price if cs_cs013 is "True", and g_sj when none
// of these gives a value.
TEST_F(Lookups, CustomerGoodsPrice) {
    priceData();
    struct Case {
        const char *xsdj, *typePricing;
        int decimals;
        const char *customer, *goods, *price;
    } cases[] = {
        {"1", "True", 2, "KQ", "G1", "8.25"},     // newest quote wins, even with last price on
        {"1", "True", 2, "K3", "G1", "6.5"},      // last audited base-unit sale
        {"1", "True", 2, "K4", "G1", "0"},        // no history: level price g_sj4 = 0 taken as it is
        {"1", "True", 2, "K5", "G1", "12.35"},    // level price null: the sale price, rounded
        {"0", "True", 2, "K3", "G1", "9.88"},     // preset: level price g_sj3
        {"0", "True", 3, "K3", "G1", "9.876"},
        {"0", "False", 2, "K3", "G1", "12.35"},   // type pricing off: g_sj
        {"0", "True", 2, "100001", "G1", "12.35"},  // retail type 1000
        {"0", "True", 1, "K3", "NOPE", "0"},      // unknown goods
        {"1", "False", 2, "NOBODY", "G1", "12.35"},
    };
    // The settings are globals that outlive an iteration, so each row sets all three of them and
    // does not depend on the row before it.
    for (const Case& c : cases) {
        cs_xsdj = QString::fromLatin1(c.xsdj);
        cs_cs013 = QString::fromLatin1(c.typePricing);
        PriceDecimals = c.decimals;
        // Prices come back as text, so the format is tested along with the value: 12.345 at two
        // decimals reads "12.35", and a zero price reads "0", not "0.00".
        EXPECT_EQ(GetCustomerGoodsPrice(QString::fromLatin1(c.customer), QString::fromLatin1(c.goods)),
                  QString::fromLatin1(c.price))
            << c.xsdj << " " << c.typePricing << " " << c.customer;
    }
    // 12.3 stays 12.3 (no trailing zero).
    exec(QStringLiteral("update jxc_goods set g_sj = 12.3 where g_sn = 'G1'"));
    // With type pricing and last price both off, only g_sj can answer for K3. PriceDecimals is
    // still 2 from the last table row, so "12.30" would be the padded form.
    cs_cs013 = QStringLiteral("False");
    cs_xsdj = QStringLiteral("0");
    EXPECT_EQ(GetCustomerGoodsPrice(QStringLiteral("K3"), QStringLiteral("G1")), QStringLiteral("12.3"));
}

// The customer's newest sale of a goods item sold often to others since:
// found behind hundreds of newer lines of the goods, and the other
// customer's newest among them.
TEST_F(Lookups, LastPriceBehindManyNewerSalesOfTheGoods) {
    priceData();
    PriceDecimals = 2;
    cs_cs013 = QStringLiteral("True");
    cs_xsdj = QStringLiteral("1");
    // S9 is audited and dated after all of K3's sales, so neither date nor status can keep its
    // lines out of the way.
    exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_status, ls_xsrq) values ('S9', 'K4', 1, '2025-03-04')"));
    // x runs from 1 to 500, so the prices rise from 7.01 to 12. All lines share one document and
    // one date, which leaves the order of entry to decide which is newest: the last one, 7 + 500 /
    // 100 = 12.
    exec(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 500) "
                        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, dw_name) select 'S9', 'G1', 7 + x / 100.0, '盒' "
                        "from n"));
    // K3's 6.5 is older than all 500 lines above. A search that looked only at a limited number of
    // the goods' latest lines before filtering by customer would miss it.
    EXPECT_EQ(GetCustomerGoodsPrice(QStringLiteral("K3"), QStringLiteral("G1")), QStringLiteral("6.5"));
    EXPECT_EQ(GetCustomerGoodsPrice(QStringLiteral("K4"), QStringLiteral("G1")), QStringLiteral("12"));
}

TEST_F(Lookups, CustomerUnitPriceAndTypes) {
    priceData();
    PriceDecimals = 2;
    cs_cs013 = QStringLiteral("True");
    cs_xsdj = QStringLiteral("1");
    // The last sale is matched by unit as well: 99 is K3's audited price for 箱, while the same
    // customer and goods give 6.5 in 盒.
    EXPECT_EQ(GetCustomerUnitPrice(QStringLiteral("K3"), QStringLiteral("G1"), QStringLiteral("箱")), QStringLiteral("99"));
    cs_xsdj = QStringLiteral("0");
    // With last price off, K3's type 1003 picks g_sj3 from the unit's own row.
    EXPECT_EQ(GetCustomerUnitPrice(QStringLiteral("K3"), QStringLiteral("G1"), QStringLiteral("箱")), QStringLiteral("95.5"));
    // KQ has type 1000 and so gets the unit's g_sj. Its quotes of 7.5 and 8.25 carry no unit and
    // are not applied to 箱.
    EXPECT_EQ(GetCustomerUnitPrice(QStringLiteral("KQ"), QStringLiteral("G1"), QStringLiteral("箱")), QStringLiteral("120"));
    // A unit the goods does not have is priced "0"; there is no fallback to the base unit's price.
    EXPECT_EQ(GetCustomerUnitPrice(QStringLiteral("K3"), QStringLiteral("G1"), QStringLiteral("瓶")), QStringLiteral("0"));

    EXPECT_EQ(GetCustomerTypeCode(QStringLiteral("K3")), QStringLiteral("1003"));
    // The stored type is still 1003. With type pricing off every customer counts as retail, so the
    // lookup answers 1000 here.
    cs_cs013 = QStringLiteral("False");
    EXPECT_EQ(GetCustomerTypeCode(QStringLiteral("K3")), QStringLiteral("1000"));

    EXPECT_DOUBLE_EQ(GetUnitFactor(QStringLiteral("G1"), QStringLiteral("箱")), 10.0);
    EXPECT_DOUBLE_EQ(GetUnitFactor(QStringLiteral("G1"), QStringLiteral("盒")), 1.0);
    // An unknown unit gets factor 1, just like the base unit, so the factor alone does not tell a
    // caller whether the unit exists.
    EXPECT_DOUBLE_EQ(GetUnitFactor(QStringLiteral("G1"), QStringLiteral("瓶")), 1.0);
}

TEST_F(Lookups, UnitsBarcodesAndStock) {
    priceData();
    exec(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs) values ('G1', '瓶', 0.5)"));
    // This barcode hangs on the goods without naming a unit. It serves the base unit as long as
    // jxc_goods.g_sptm is not filled, and gives way to 690A once it is.
    exec(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values ('G1', '690X')"));
    cs_fzdw = QStringLiteral("True");
    EXPECT_EQ(GetUnitBarcode(QStringLiteral("G1"), QStringLiteral("箱")), QStringLiteral("690B"));
    EXPECT_EQ(GetUnitBarcode(QStringLiteral("G1"), QStringLiteral("盒")), QStringLiteral("690X"));
    exec(QStringLiteral("update jxc_goods set g_sptm = '690A' where g_sn = 'G1'"));
    EXPECT_EQ(GetUnitBarcode(QStringLiteral("G1"), QStringLiteral("盒")), QStringLiteral("690A"));
    // With auxiliary units switched off the unit name no longer matters: 箱 gets the goods' own
    // 690A, although its unit row still holds 690B.
    cs_fzdw = QStringLiteral("False");
    EXPECT_EQ(GetUnitBarcode(QStringLiteral("G1"), QStringLiteral("箱")), QStringLiteral("690A"));

    EXPECT_EQ(GoodsUnitNames(QStringLiteral("G1")), QStringList{QStringLiteral("盒")});
    cs_fzdw = QStringLiteral("True");
    // The base unit comes first, before the units from jxc_goodsdw.
    EXPECT_EQ(GoodsUnitNames(QStringLiteral("G1")), (QStringList{QStringLiteral("盒"), QStringLiteral("箱"), QStringLiteral("瓶")}));

    // The goods row has room for one auxiliary unit and its factor. Of 箱 (10) and 瓶 (0.5) it is 箱
    // that gets copied.
    SyncGoodsAuxUnit(QStringLiteral("G1"));
    EXPECT_EQ(scalar(QStringLiteral("select dw_name2 from jxc_goods where g_sn = 'G1'")), QStringLiteral("箱"));
    EXPECT_EQ(scalar(QStringLiteral("select g_zhxs from jxc_goods where g_sn = 'G1'")).toDouble(), 10.0);
    // Once the last auxiliary unit is gone, the sync writes the base unit's name, so the goods row
    // does not go on naming a deleted unit.
    exec(QStringLiteral("delete from jxc_goodsdw"));
    SyncGoodsAuxUnit(QStringLiteral("G1"));
    EXPECT_EQ(scalar(QStringLiteral("select dw_name2 from jxc_goods where g_sn = 'G1'")), QStringLiteral("盒"));

    exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G1', '100001', 12.5)"));
    EXPECT_EQ(GetStockQty(QStringLiteral("100001"), QStringLiteral("G1")), QStringLiteral("12.5"));
    // A warehouse without a stock row for the goods reads "0", not an empty text.
    EXPECT_EQ(GetStockQty(QStringLiteral("100002"), QStringLiteral("G1")), QStringLiteral("0"));
    QString out;
    GetStockQty(QStringLiteral("100001"), QStringLiteral("G1"), out);
    EXPECT_EQ(out, QStringLiteral("12.5"));
}

TEST_F(Lookups, Defaults) {
    EXPECT_EQ(GetDefaultCustomerCode(), QStringLiteral("100001"));
    EXPECT_EQ(GetDefaultWarehouseName(), QStringLiteral("主仓库"));
    EXPECT_EQ(GetDefaultEmployeeCode(), QStringLiteral("100001"));
    EXPECT_EQ(GetDefaultEmployeeName(), QStringLiteral("默认员工"));
    // No customer is flagged as default any more and all existing ones are forbidden. K2 is
    // inserted after both updates, so it is the one customer still allowed and becomes the
    // fallback.
    exec(QStringLiteral("update jxc_khxx set kh_default = 0"));
    exec(QStringLiteral("update jxc_khxx set kh_forbid = 1"));
    exec(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_default, kh_forbid) values ('K2', 'second', 0, 0)"));
    EXPECT_EQ(GetDefaultCustomerCode(), QStringLiteral("K2"));
    EXPECT_EQ(GetDefaultCustomerName(), QStringLiteral("second"));
    exec(QStringLiteral("delete from jxc_ghsxx"));
    // With no supplier left the code is empty, so callers have to cope with having no default.
    EXPECT_EQ(GetDefaultSupplierCode(), QString());
    // The new employee replaces 100001 as the default, even with a blank name.
    exec(QStringLiteral("insert into jxc_user (u_sn, u_name) values ('100009', '')"));
    EXPECT_EQ(GetDefaultEmployeeCode(), QStringLiteral("100009"));
}

TEST_F(Lookups, PartnerQueriesAndCounters) {
    // The supplier is tied to warehouse 100009, which is what the restricted role further down
    // must not see.
    exec(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid, ck_sn) values ('G2', 'two', 0, '100009')"));
    db::Query suppliers(MainDb());
    db::Query* q = &suppliers;
    OpenSupplierQuery(q, QStringLiteral("1"));
    ASSERT_GE(q->recordCount(), 2);
    EXPECT_EQ(q->value(0, QStringLiteral("ghs_sn")).toString(), QStringLiteral("G2"));
    // The role and the setting stay in force for the rest of the test, so the customer queries and
    // both lists below also run as the restricted role.
    CurrentRoleCode = QStringLiteral("100002");
    cs_shtc = QStringLiteral("True");
    OpenSupplierQuery(q, QStringLiteral("0"));
    for (int i = 0; i < q->recordCount(); ++i) EXPECT_NE(q->value(i, QStringLiteral("ghs_sn")).toString(), QStringLiteral("G2"));
    db::Query customers(MainDb());
    OpenCustomerQuery(&customers, QStringLiteral("0"));
    ASSERT_GE(customers.recordCount(), 1);
    // ktname is a column of the opened result that holds the name of the customer's type. The
    // query and the list both have to supply it.
    EXPECT_EQ(customers.value(0, QStringLiteral("ktname")).toString(), QStringLiteral("零售客户"));
    OpenCustomerList(&customers);
    EXPECT_EQ(customers.value(0, QStringLiteral("ktname")).toString(), QStringLiteral("零售客户"));
    OpenSupplierList(q);
    EXPECT_EQ(q->value(0, QStringLiteral("ghs_sn")).toString(), QStringLiteral("100001"));

    // Two sales against one purchase: the different counts would reveal a counter written to the
    // wrong column.
    IncEmployeeSalesCount(QStringLiteral("100001"));
    IncEmployeeSalesCount(QStringLiteral("100001"));
    IncEmployeePurchaseCount(QStringLiteral("100001"));
    EXPECT_EQ(scalar(QStringLiteral("select u_xspl from jxc_user where u_sn = '100001'")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select u_cgpl from jxc_user where u_sn = '100001'")), QStringLiteral("1"));
}

TEST_F(Lookups, TextHelpers) {
    // SanitizeInput turns half-width punctuation into full-width. SanitizeName does the same but
    // leaves - ( ) + and / alone. Both drop ^ and ` and keep * and #, and both turn each double
    // quote, opening or closing, into “. The last row has a character made of two UTF-16 units,
    // which must not be split.
    struct Case {
        const char16_t *in, *input, *name;
    } cases[] = {
        {u"A-1 (x)", u"A－1 （x）", u"A-1 (x)"},
        {u"it's 50% off!", u"it‘s 50％ off！", u"it‘s 50％ off！"},
        {u"a^b`c*#", u"abc*#", u"abc*#"},
        {u"$1,000 & @x ~y \"q\" 1+1/2?", u"￥1，000 ＆ ＠x ～y “q“ 1＋1／2？", u"￥1，000 ＆ ＠x ～y “q“ 1+1/2？"},
        {u"中文𠀋", u"中文𠀋", u"中文𠀋"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SanitizeInput(QString::fromUtf16(c.in)), QString::fromUtf16(c.input));
        EXPECT_EQ(SanitizeName(QString::fromUtf16(c.in)), QString::fromUtf16(c.name));
    }
    const QString sql = QStringLiteral("select * from t order by a order by b");
    // Positions count from 1, hence the + 1 on Qt's index. Asking for the 4th of two occurrences
    // gives the last one, while 0 is kept for a text that does not occur at all.
    EXPECT_EQ(NthPos(QStringLiteral("order"), sql, 4), sql.lastIndexOf(QStringLiteral("order")) + 1);
    EXPECT_EQ(NthPos(QStringLiteral("order"), sql, 1), sql.indexOf(QStringLiteral("order")) + 1);
    EXPECT_EQ(NthPos(QStringLiteral("x"), sql, 1), 0);
    EXPECT_EQ(NthPos(QStringLiteral("aa"), QStringLiteral("aaaa"), 3), 3);  // overlapping

    // Chinese characters give the first letter of their pinyin; Latin letters are kept and put in
    // upper case.
    EXPECT_EQ(GetPinyinInitials(QStringLiteral("中国医药abc")), QStringLiteral("ZGYYABC"));
    // A column caption is resolved to its field name within the given table.
    EXPECT_EQ(GetImportFieldId(QStringLiteral("客户名称"), QStringLiteral("jxc_khxx")), QStringLiteral("kh_name"));
}
