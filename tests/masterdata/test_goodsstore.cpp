// The goods record without windows: new goods with staged units and extra
// barcodes, barcode uniqueness over main, unit and extra barcodes, changes
// that keep the costs and move the child rows with a new code, the refusals
// while documents name the goods, deleting (alone and in a batch), and the
// bulk changes.
#include "masterdata/goodsbulk.h"
#include "masterdata/goodschildren.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsstore.h"
#include "platform/os/paths.h"
#include "services/core/context.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class GoodsStoreTest : public OperatorFixture {
protected:
    static goods::GoodsValues newGoods(const QString& code, const QString& name, const QString& barcode = {}) {
        return {{"g_sn", code},      {"g_name", name},  {"g_jm", QStringLiteral("X")}, {"g_sptm", barcode},
                {"dw_name", "盒"},   {"dw_name2", "盒"}, {"g_zhxs", 1},                {"g_jj", 5},
                {"g_scjj", 5},       {"g_pjjj", 5},     {"g_cbj", 5},                  {"gc_sn", "1000"},
                {"gc_cid", 2},       {"g_jy", 0},       {"g_kc", 0}};
    }
    static goods::ChildTarget staged() {
        return goods::ChildTarget::stagedFor(CurrentOperatorName, QString(), QStringLiteral("盒"));
    }
    static goods::ChildTarget of(const QString& code, const QString& barcode = {}) {
        return {code, CurrentOperatorName, barcode, QStringLiteral("盒")};
    }
    static goods::UnitValues unit(const QString& name, const QString& barcode, double factor, double price = 0) {
        goods::UnitValues v;
        v.unit = name;
        v.barcode = barcode;
        v.factor = factor;
        v.jj = price;
        v.sj = price * 2;
        return v;
    }
    static int idOf(const QString& code) { return scalar("select id from jxc_goods where g_sn = ?", {code}).toInt(); }
};

TEST_F(GoodsStoreTest, NewGoodsTakesItsTwoStagedUnitsAndExtraBarcodeAndLeavesOutRepeats) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("other"), {{"g_sptm", QStringLiteral("690000000001")}});
    ASSERT_TRUE(goods::SaveUnit(staged(), 0, unit("中包", "691000000010", 10, 4.5)).ok());
    ASSERT_TRUE(goods::SaveUnit(staged(), 0, unit("大包", "", 100, 40)).ok());
    ASSERT_TRUE(goods::SaveExtraBarcode(staged(), 0, "692000000001", "旧包装").ok());
    // Left out at the save: a barcode equal to the new main barcode, one held
    // by other goods, a unit named like the base unit staged before that
    // unit became the base unit.
    ASSERT_TRUE(goods::SaveExtraBarcode(staged(), 0, "693000000001", "").ok());
    ASSERT_TRUE(goods::SaveExtraBarcode(staged(), 0, "690000000001", "").ok());
    ASSERT_TRUE(goods::SaveUnit(goods::ChildTarget::stagedFor(CurrentOperatorName, {}, "瓶"), 0, unit("盒", "", 2)).ok());

    ASSERT_TRUE(goods::InsertGoods(newGoods("20000002", "感冒灵", "693000000001"), CurrentOperatorName).ok());
    const db::ResultSet units = rows("select dw_name, g_sptm, g_zhxs, g_jj, g_cbj, g_scjj, g_pjjj, g_sj from jxc_goodsdw "
                                     "where g_sn = '20000002' order by id");
    ASSERT_EQ(units.rows.size(), 2);
    EXPECT_EQ(units.rows[0].value(0).toString(), "中包");
    EXPECT_EQ(units.rows[0].value(1).toString(), "691000000010");
    EXPECT_EQ(units.rows[0].value(2).toDouble(), 10);
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(units.rows[0].value(c).toDouble(), 4.5);
    EXPECT_EQ(units.rows[0].value(7).toDouble(), 9);
    EXPECT_EQ(units.rows[1].value(0).toString(), "大包");
    EXPECT_EQ(scalar("select g_sptm || '/' || g_tmbz from jxc_goodstm where g_sn = '20000002'"), "692000000001/旧包装");
    EXPECT_EQ(countRows("jxc_goodstm", "g_sn = '20000002'"), 1);
    // The first auxiliary unit is mirrored in the goods row.
    EXPECT_EQ(scalar("select dw_name2 || '/' || g_zhxs from jxc_goods where g_sn = '20000002'"), "中包/10");
    // Nothing stays staged.
    EXPECT_EQ(countRows("jxc_goodsdwtmp"), 0);
    EXPECT_EQ(countRows("jxc_goodstmp"), 0);

    // Saving the same code again is refused and writes nothing.
    EXPECT_EQ(goods::InsertGoods(newGoods("20000002", "again"), CurrentOperatorName).text(), "商品编号已经存在，请重新输入！");
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '20000002'"), 1);
}

// Another program logged in as the same operator stages children of its own
// new goods: this program neither sees them in its checks, nor takes them
// into its goods, nor drops them when its dialog is reset.
TEST_F(GoodsStoreTest, StagedChildrenOfAnotherProgramOfTheOperatorAreLeftAlone) {
    exec("insert into jxc_goodsdwtmp (g_sn, dw_name, g_sptm, g_zhxs, a_name, a_inst) values (?, '中包', '', 10, ?, 'elsewhere')",
         {goods::kStagedCode, CurrentOperatorName});
    exec("insert into jxc_goodstmp (g_sn, g_sptm, g_tmbz, a_name, a_inst) values (?, '697000000001', '', ?, 'elsewhere')",
         {goods::kStagedCode, CurrentOperatorName});
    // The same unit name is no repeat within this program's rows.
    ASSERT_TRUE(goods::SaveUnit(staged(), 0, unit("中包", "", 6)).ok());
    ASSERT_TRUE(goods::SaveExtraBarcode(staged(), 0, "698000000001", "").ok());
    ASSERT_TRUE(goods::InsertGoods(newGoods("20000005", "维生素C"), CurrentOperatorName).ok());
    EXPECT_EQ(scalar("select group_concat(dw_name || '/' || g_zhxs) from jxc_goodsdw where g_sn = '20000005'"), "中包/6");
    EXPECT_EQ(scalar("select group_concat(g_sptm) from jxc_goodstm where g_sn = '20000005'"), "698000000001");
    goods::DiscardStagedChildren(CurrentOperatorName);
    EXPECT_EQ(countRows("jxc_goodsdwtmp", "a_inst = 'elsewhere'"), 1);
    EXPECT_EQ(countRows("jxc_goodstmp", "a_inst = 'elsewhere'"), 1);
    EXPECT_EQ(countRows("jxc_goodsdwtmp") + countRows("jxc_goodstmp"), 2);
}

TEST_F(GoodsStoreTest, BarcodesAreUniqueOverMainUnitAndExtraBarcodes) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("a"), {{"g_sptm", QStringLiteral("111")}});
    addGoods(QStringLiteral("20000002"), QStringLiteral("b"), {{"g_sptm", QStringLiteral("222")}, {"dw_name", QStringLiteral("盒")}});
    ASSERT_TRUE(goods::SaveUnit(of("20000002", "222"), 0, unit("箱", "333", 12)).ok());
    ASSERT_TRUE(goods::SaveExtraBarcode(of("20000002", "222"), 0, "444", "").ok());
    const int unitId = scalar("select id from jxc_goodsdw where g_sptm = '333'").toInt();
    const int extraId = scalar("select id from jxc_goodstm where g_sptm = '444'").toInt();
    const QString taken = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");

    // A unit or extra barcode of a goods being modified against every kind.
    for (const char* barcode : {"111", "222", "333", "444"}) {
        EXPECT_EQ(goods::SaveUnit(of("20000001", "111"), 0, unit("箱", barcode, 6)).text(), taken) << barcode;
        EXPECT_EQ(goods::SaveExtraBarcode(of("20000001", "111"), 0, barcode, "").text(), taken) << barcode;
    }
    // Editing a row without changing its barcode is accepted.
    EXPECT_TRUE(goods::SaveUnit(of("20000002", "222"), unitId, unit("箱", "333", 24)).ok());
    EXPECT_TRUE(goods::SaveExtraBarcode(of("20000002", "222"), extraId, "444", "新").ok());
    EXPECT_EQ(scalar("select g_zhxs from jxc_goodsdw where id = ?", {unitId}), "24");
    // The same unit twice, or the base unit, is refused.
    EXPECT_EQ(goods::SaveUnit(of("20000002", "222"), 0, unit("箱", "", 6)).text(), "您添加的单位已经存在，不能重复添加！");
    EXPECT_EQ(goods::SaveUnit(of("20000002", "222"), 0, unit("盒", "", 6)).text(), "您添加的单位已经存在，不能重复添加！");
    EXPECT_EQ(goods::SaveUnit(of("20000002", "222"), 0, unit("瓶", "", 0)).text(), "转换系数必须大于0！");
    EXPECT_EQ(goods::SaveUnit(of("20000002", "222"), 0, unit("增加新单位...", "", 2)).text(), "商品单位必须填写！");

    // Staged rows: a unit like the base unit, a repeated staged barcode.
    EXPECT_EQ(goods::SaveUnit(staged(), 0, unit("盒", "", 2)).text(), "辅助单位不能与主单位重复！");
    ASSERT_TRUE(goods::SaveUnit(staged(), 0, unit("中包", "555", 2)).ok());
    EXPECT_EQ(goods::SaveUnit(staged(), 0, unit("大包", "555", 20)).text(), taken);
    ASSERT_TRUE(goods::SaveExtraBarcode(staged(), 0, "666", "").ok());
    EXPECT_EQ(goods::SaveExtraBarcode(staged(), 0, "666", "").text(), taken);
    EXPECT_EQ(goods::SaveExtraBarcode(staged(), 0, " ", "").text(), "商品条码不能为空！");

    // A main barcode equal to a unit or an extra barcode is refused, for new
    // goods and for a change.
    const QString held = QStringLiteral("商品条码已是其他商品的辅助单位条码或一品多码，不能重复！");
    EXPECT_EQ(goods::InsertGoods(newGoods("20000003", "c", "333"), CurrentOperatorName).text(), held);
    EXPECT_EQ(goods::InsertGoods(newGoods("20000003", "c", "444"), CurrentOperatorName).text(), held);
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '20000003'"), 0);
    EXPECT_EQ(countRows("jxc_goodsdwtmp"), 1);  // a refused save keeps the staged rows
    goods::GoodsUpdate u{idOf("20000001"), QStringLiteral("20000001"), newGoods("20000001", "a", "333")};
    EXPECT_EQ(goods::UpdateGoods(u).text(), held);
    EXPECT_TRUE(goods::IsMainBarcode(QStringLiteral("111")));
    EXPECT_FALSE(goods::IsMainBarcode(QStringLiteral("111"), idOf("20000001")));
}

TEST_F(GoodsStoreTest, ChangesKeepTheAverageCostAndMoveTheChildRowsWithANewCode) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("旧名"),
             {{"g_jj", 5}, {"g_scjj", 6.5}, {"g_pjjj", 6.25}, {"dw_name", QStringLiteral("盒")}, {"gg_name", QStringLiteral("10片")}});
    ASSERT_TRUE(goods::SaveUnit(of("20000001"), 0, unit("箱", "777", 20)).ok());
    ASSERT_TRUE(goods::SaveExtraBarcode(of("20000001"), 0, "888", "").ok());
    exec("insert into jxc_goodslist (g_sn, g_name, dw_name, gg_name, gl_flag) values ('20000001', '旧名', '盒', '10片', 'qc')");
    exec("insert into jxc_goodsremind (g_sn, a_name) values ('20000001', 'admin')");
    const int id = idOf("20000001");

    // Same preset price: last purchase price and average cost stay.
    goods::GoodsUpdate u{id, QStringLiteral("20000001"), newGoods("20000001", "旧名")};
    u.values << qMakePair(QStringLiteral("gg_name"), QVariant(QStringLiteral("10片")));
    ASSERT_TRUE(goods::UpdateGoods(u).ok());
    EXPECT_EQ(scalar("select g_scjj || '/' || g_pjjj from jxc_goods where id = ?", {id}), "6.5/6.25");

    // A new preset price becomes the last purchase price; the average cost
    // stays. A new code takes units, barcodes and owned rows along; the
    // ledger's copies of the name follow.
    u.values = newGoods("20000009", "新名");
    u.values[7].second = 7.0;  // g_jj
    ASSERT_TRUE(goods::UpdateGoods(u).ok());
    EXPECT_EQ(scalar("select g_scjj || '/' || g_pjjj from jxc_goods where id = ?", {id}), "7/6.25");
    EXPECT_EQ(countRows("jxc_goodsdw", "g_sn = '20000009'"), 1);
    EXPECT_EQ(countRows("jxc_goodstm", "g_sn = '20000009'"), 1);
    EXPECT_EQ(countRows("jxc_goodsremind", "g_sn = '20000009'"), 1);
    EXPECT_EQ(scalar("select g_name || '/' || g_sn from jxc_goodslist"), "新名/20000009");
    EXPECT_EQ(countRows("jxc_goodsdw", "g_sn = '20000001'"), 0);

    // While any document line names the goods its code cannot change, and
    // nothing is written.
    const struct {
        const char* table;
        const char* number;
    } lines[] = {{"jxc_cgsp", "gl_djh"}, {"jxc_thsp", "gl_djh"}, {"jxc_dbsp", "gl_djh"},
                 {"jxc_kcpdsp", "gl_djh"}, {"jxc_rksp", "gl_djh"}, {"jxc_tempspxf2", "gl_djh2"}};
    for (const auto& l : lines) {
        exec(QStringLiteral("insert into %1 (g_sn, %2, a_name) values ('20000009', 'XX25030510001', 'admin')")
                 .arg(QLatin1String(l.table), QLatin1String(l.number)));
        u.loadedCode = QStringLiteral("20000009");
        u.values = newGoods("20000010", "新名");
        const Outcome o = goods::UpdateGoods(u);
        EXPECT_FALSE(o.ok()) << l.table;
        EXPECT_TRUE(o.text().endsWith(QStringLiteral("不能修改商品编号！"))) << l.table;
        EXPECT_EQ(countRows("jxc_goods", "g_sn = '20000009'"), 1) << l.table;
        exec(QStringLiteral("delete from %1").arg(QLatin1String(l.table)));
    }
}

TEST_F(GoodsStoreTest, DeleteIsRefusedWhileADocumentNamesTheGoodsAndTakesOpeningStockAlong) {
    const QStringList tables = goods::DocumentLineTables();
    EXPECT_GE(tables.size(), 25);
    // Every document-line table refuses, naming the document.
    for (const QString& table : tables) {
        addGoods(QStringLiteral("30000001"), QStringLiteral("g"));
        const QString number = table == QLatin1String("jxc_jhsp") ? QStringLiteral("j_sn")
                               : table == QLatin1String("jxc_tempspxf2") ? QStringLiteral("gl_djh2")
                               : table == QLatin1String("jxc_cfsptmp") ? QString()
                                                                       : QStringLiteral("gl_djh");
        if (number.isEmpty())
            exec(QStringLiteral("insert into %1 (g_sn, a_name) values ('30000001', '小王')").arg(table));
        else
            exec(QStringLiteral("insert into %1 (g_sn, %2, a_name) values ('30000001', 'DJ250305100001', '小王')").arg(table, number));
        const Outcome o = goods::DeleteGoods(QStringLiteral("30000001"));
        EXPECT_FALSE(o.ok()) << table.toStdString();
        EXPECT_TRUE(o.text().contains(QStringLiteral("DJ250305100001")) || o.text().contains(QStringLiteral("小王")))
            << table.toStdString() << " " << o.text().toStdString();
        EXPECT_EQ(countRows("jxc_goods", "g_sn = '30000001'"), 1) << table.toStdString();
        exec(QStringLiteral("delete from %1").arg(table));
        exec("delete from jxc_goods where g_sn = '30000001'");
    }
    EXPECT_EQ(goods::GoodsDeleteRefusal(QStringLiteral("00000000")), "该商品为系统内置商品，不能删除！");

    // Only opening stock: deleted with its ledger, stock, batches, units,
    // barcodes and picture.
    addGoods(QStringLiteral("30000002"), QStringLiteral("g2"));
    exec("insert into jxc_goodslist (g_sn, gl_flag, gl_djh, gl_sl) values ('30000002', 'qc', 'QC1', 5)");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('30000002', '100001', 5)");
    exec("insert into jxc_tkc (g_sn, ck_sn, t_sl) values ('30000002', '100001', 5)");
    exec("insert into jxc_goodsdw (g_sn, dw_name) values ('30000002', '箱')");
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('30000002', '999')");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(pictures::StoreImage(img, QStringLiteral("30000002")).ok());
    EXPECT_EQ(goods::GoodsDeleteRefusal(QStringLiteral("30000002")), "");
    ASSERT_TRUE(goods::DeleteGoods(QStringLiteral("30000002")).ok());
    for (const char* t : {"jxc_goods", "jxc_goodslist", "jxc_kcsp", "jxc_tkc", "jxc_goodsdw", "jxc_goodstm"})
        EXPECT_EQ(countRows(QString::fromLatin1(t), "g_sn = '30000002'"), 0) << t;
    EXPECT_FALSE(pictures::HasPicture(QStringLiteral("30000002")));

    // A batch: the discount goods and a sold goods are reported, one goods goes.
    addGoods(QStringLiteral("30000003"), QStringLiteral("sold"));
    addGoods(QStringLiteral("30000004"), QStringLiteral("free"));
    exec("insert into jxc_lsxssp (g_sn, gl_djh) values ('30000003', 'XS25030510001')");
    const auto r = goods::DeleteGoodsBatch({{"00000000", "优惠商品"}, {"30000003", "sold"}, {"30000004", "free"}});
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.lines, (QStringList{"商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！",
                                    "商品编号：30000003 商品名称：sold  已发生过业务，单据号：XS25030510001 不能删除！"}));
    EXPECT_EQ(countRows("jxc_goods", "g_sn in ('00000000', '30000003')"), 2);
}

TEST_F(GoodsStoreTest, BulkChanges) {
    exec("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (3, 2, 3, '1000100', 'sub')");
    addGoods(QStringLiteral("20000001"), QStringLiteral("a"), {{"gc_sn", QStringLiteral("1000")}, {"g_jj", 10}, {"g_sj", 20}});
    addGoods(QStringLiteral("20000002"), QStringLiteral("b"), {{"gc_sn", QStringLiteral("1000100")}, {"g_jj", 10}, {"g_sj", 20}});
    const QVector<int> both{idOf("20000001"), idOf("20000002")};

    // "二级批发价" from "预设进价" x 1.2, for exactly one class code.
    ASSERT_TRUE(goods::SetWholesalePrices(1, 7, 1.2, QStringLiteral("1000")).ok());
    EXPECT_EQ(scalar("select g_sj2 from jxc_goods where g_sn = '20000001'"), "12");
    EXPECT_EQ(scalar("select g_sj2 from jxc_goods where g_sn = '20000002'"), "");
    ASSERT_TRUE(goods::SetWholesalePrices(5, 0, 1.5, QString()).ok());  // "零售价" from "预设售价", all goods
    EXPECT_EQ(scalar("select g_lsj from jxc_goods where g_sn = '20000002'"), "30");
    ASSERT_TRUE(goods::SetWholesalePrices(6, 7, 2, QString()).ok());  // "预设售价" is g_sj
    EXPECT_EQ(scalar("select g_sj from jxc_goods where g_sn = '20000001'"), "20");
    EXPECT_FALSE(goods::SetWholesalePrices(7, 0, 1, QString()).ok());
    EXPECT_FALSE(goods::SetWholesalePrices(0, 10, 1, QString()).ok());

    EXPECT_EQ(goods::SetGoodsClass(both, QString()).text(), "请选择商品类别！");
    ASSERT_TRUE(goods::SetGoodsClass(both, QStringLiteral("1000100")).ok());
    EXPECT_EQ(countRows("jxc_goods", "gc_sn = '1000100' and gc_cid = 3"), 2);
    EXPECT_EQ(goods::SetMinimumStock(both, 12), 2);
    EXPECT_EQ(countRows("jxc_goods", "g_zdkc = 12"), 2);

    ASSERT_TRUE(goods::SetQuickCode(both[0], QStringLiteral(" abc+1 ")).ok());
    EXPECT_EQ(scalar("select g_jm from jxc_goods where id = ?", {both[0]}), "ABC+1");

    // Toggling swaps each row; the discount goods is never enabled.
    exec("update jxc_goods set g_jy = 1 where g_sn = '20000002'");
    const int discount = idOf("00000000");
    goods::ToggleDisabled({both[0], both[1], discount});
    EXPECT_EQ(scalar("select group_concat(g_jy) from (select g_jy from jxc_goods where g_sn in "
                     "('00000000', '20000001', '20000002') order by g_sn)"),
              "1,1,0");
    goods::SetDisabled({discount}, false);
    EXPECT_EQ(scalar("select g_jy from jxc_goods where id = ?", {discount}), "1");
    EXPECT_EQ(goods::SetPresetPriceAsCost(both, true), 2);
    EXPECT_EQ(countRows("jxc_goods", "g_gdcbj = 1"), 2);
}

TEST_F(GoodsStoreTest, PicturesAreStoredAsJpegOnlyUnderPlainNames) {
    for (const char* bad : {"", ".hidden", "../x", "a/b", "a\\b", "c:", "a*b", "a\nb"})
        EXPECT_FALSE(pictures::IsPlainName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"10000001", "HY100001", "jxc", "A-1_b.c", "药品1"})
        EXPECT_TRUE(pictures::IsPlainName(QString::fromUtf8(good))) << good;
    EXPECT_TRUE(pictures::PicturePath(QStringLiteral("../../data/jxc")).isEmpty());

    const QString src = os::programPath(QStringLiteral("src/"));
    QDir().mkpath(src);
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(src + "a.PNG", "PNG"));
    ASSERT_TRUE(img.save(src + "b.bmp", "BMP"));
    ASSERT_TRUE(img.save(src + "c.gif", "GIF") || true);  // a build without the gif writer skips it
    ASSERT_TRUE(img.save(src + "d.jpeg", "JPG"));
    auto head = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(3) : QByteArray();
    };
    const QByteArray jpegMagic("\xFF\xD8\xFF", 3);
    ASSERT_TRUE(pictures::StorePicture(src + "a.PNG", "p1").ok());
    EXPECT_EQ(head(pictures::PicturePath("p1")), jpegMagic);
    ASSERT_TRUE(pictures::StorePicture(src + "b.bmp", "p2").ok());
    EXPECT_EQ(head(pictures::PicturePath("p2")), jpegMagic);
    ASSERT_TRUE(pictures::StorePicture(src + "d.jpeg", "p3").ok());
    QFile orig(src + "d.jpeg");
    ASSERT_TRUE(orig.open(QIODevice::ReadOnly));
    QFile stored(pictures::PicturePath("p3"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), orig.readAll());  // a JPEG source keeps its bytes

    // Bad input writes nothing.
    QFile damaged(src + "e.png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG\r\n\x1a\n not really");
    damaged.close();
    EXPECT_EQ(pictures::StorePicture(src + "e.png", "p4").text(), "图片文件已损坏或格式无法识别，不能保存！");
    EXPECT_FALSE(pictures::HasPicture("p4"));
    QFile big(src + "f.jpg");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(pictures::kMaxSourceBytes + 1));
    big.close();
    EXPECT_EQ(pictures::StorePicture(src + "f.jpg", "p5").text(), "图片文件不能超过20MB！");
    EXPECT_FALSE(pictures::StorePicture(src + "b.bmp", "../p6").ok());
    EXPECT_FALSE(QFile::exists(os::programPath("p6.jpg")));
    EXPECT_FALSE(pictures::StorePicture(src + "b.tif", "p7").ok());
}

}  // namespace
