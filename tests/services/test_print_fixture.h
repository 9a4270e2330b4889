// Fixture of the print tests: a pharmacy's realistic goods (long drug names,
// makers' names, pack sizes such as "72mm×19m/m×100片" and
// "1500IU:500IU×30粒", EAN-13 barcodes and shop codes), a supplier and a
// customer, the shipped templates, and the helpers that print a stored
// document, write it to PDF and render its pages to images.
//
// Set STOCKARA_PRINT_OUT to a folder to keep the PDF files and page images.
#pragma once

#include "services/core/comm.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/report/report.h"
#include "support/harness.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Builds the shop, goods and parties that the print tests run over, then carries a stored document
// from database rows to prepared pages, a PDF and page images. SetUp seeds the data after the base
// fixture is ready; a test adds its own document, calls printDocument to lay it out, and hands the
// same Report and pages to toPdfAndImages. That last helper reads the margins back from the
// Report, so the two arguments must belong together. Expected texts, row counts and totals in the
// tests are derived from the seeded values, so a changed row here can change several tests.
class PrintLayoutTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        c_name = QStringLiteral("康宁大药房连锁有限公司健康路旗舰店");
        c_tele = QStringLiteral("0571-88886666");
        c_address = QStringLiteral("杭州市西湖区健康路88号");
        cs_jews = QStringLiteral("2");
        PriceDecimals = 2;
        cs_dysx = QStringLiteral("0");
        MayViewSalePrice = MayViewCostPrice = true;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to print
        // with a short set of templates. TearDown still runs in that case.
        ASSERT_GE(testing_support::installShippedTemplates(), 71);
        const QString keep = qEnvironmentVariable("STOCKARA_PRINT_OUT");
        if (!keep.isEmpty()) QDir().mkpath(keep);
        // Without the variable, the output goes to the temporary directory, which is deleted
        // together with the fixture object. With it, the files outlive the run.
        m_out = keep.isEmpty() ? m_tmp.path() : keep;
        seed();
    }
    void TearDown() override {
        // A test may leave the print query open after its last prepare(), as the till ticket test
        // does, so it is closed before the base fixture takes the database down. The null check
        // covers a SetUp that stopped early.
        if (F_DataModule) F_DataModule->Q_GoodsPrin()->close();
        ServicesTest::TearDown();
    }

    // One row of the goods table below. The strings are UTF-8 literals, and the initialisers go by
    // position, so fields may not be reordered without the table.
    struct GoodsRow {
        const char* code;
        const char* name;
        const char* spec;
        const char* unit;
        const char* maker;
        // Stored as both g_sj and g_lsj. Purchase prices and the stock list's cost are taken as
        // 80% of g_sj.
        double price;
        // Not uniformly 13 digits: some rows have 8-digit codes, and two carry shop codes with
        // letters, such as ZYP-001234.
        const char* barcode;
    };

    void seed() {
        // Codes run without a gap from 10010001 to 10010045. The stock list test selects by the
        // prefix 1001 and expects exactly 45 rows, and purchaseReceipt builds codes from the first
        // eleven, so added or removed rows must be followed there.
        static const GoodsRow goods[] = {
            {"10010001", "复方氨酚烷胺胶囊（感康）", "12粒×2板", "盒", "吉林省吴太感康药业有限公司", 18.5, "6921361200018"},
            {"10010002", "阿莫西林胶囊", "0.25g×24粒", "盒", "石药集团中诺药业（石家庄）有限公司", 12.8, "6901234567892"},
            {"10010003", "人血白蛋白注射液", "10g(20%,50ml)×1瓶", "瓶", "华兰生物工程股份有限公司", 1098, "6938273100017"},
            {"10010004", "小儿氨酚黄那敏颗粒", "6g×10袋", "盒", "哈药集团制药六厂有限公司", 9.9, "6902401001234"},
            {"10010005", "盐酸左氧氟沙星滴眼液", "5ml:24.4mg", "支", "参天制药（中国）有限公司", 32, "6936292110014"},
            {"10010006", "医用外科口罩（独立包装，灭菌级）", "17.5cm×9.5cm-3层×50只", "盒", "振德医疗用品股份有限公司", 45,
             "6932390500016"},
            {"10010007", "布洛芬缓释胶囊（芬必得）", "0.3g×20粒", "盒", "中美天津史克制药有限公司", 23.6, "6901424286121"},
            {"10010008", "葡萄糖酸钙锌口服溶液", "10ml×24支", "盒", "澳诺（中国）制药有限公司", 58, "6925923700018"},
            {"10010009", "硝苯地平控释片（拜新同）", "30mg×7片", "盒", "拜耳医药保健有限公司", 33.9, "6922883211018"},
            {"10010010", "头孢克肟分散片", "0.1g×6片", "盒", "广州白云山制药股份有限公司广州白云山制药总厂", 26.4, "6901328001126"},
            {"10010011", "医用透气胶带（无纺布型，低致敏）", "72mm×19mm×100片", "卷", "稳健医疗用品股份有限公司", 9.8, "6953186300012"},
            {"10010012", "维生素AD滴剂（胶囊型）", "1500IU:500IU×30粒", "盒", "山东达因海洋生物制药股份有限公司", 36.8, "6921361213018"},
            {"10010013", "阿托伐他汀钙片（立普妥）", "20mg×7片", "盒", "辉瑞制药有限公司", 48.5, "6924168200147"},
            {"10010014", "苯磺酸氨氯地平片（络活喜）", "5mg×7片", "盒", "辉瑞制药有限公司", 35.2, "6924168200314"},
            {"10010015", "蒙脱石散（思密达）", "3g×10袋", "盒", "博福-益普生（天津）制药有限公司", 22.8, "6903757000211"},
            {"10010016", "奥美拉唑肠溶胶囊", "20mg×14粒", "盒", "常州四药制药有限公司", 19.9, "6921882130216"},
            {"10010017", "复方甘草片", "100片", "瓶", "北京双吉制药有限公司", 6.5, "69012342"},
            {"10010018", "藿香正气水", "10ml×10支", "盒", "太极集团重庆涪陵制药厂有限公司", 12, "6901070200117"},
            {"10010019", "板蓝根颗粒（无蔗糖）", "3g×20袋", "包", "广州白云山和记黄埔中药有限公司", 15.8, "6902329000612"},
            {"10010020", "胰岛素注射液（诺和灵R）", "3ml:300单位(笔芯)", "支", "诺和诺德（中国）制药有限公司", 68, "6909323100018"},
            {"10010021", "硫酸氢氯吡格雷片（波立维）", "75mg×7片", "盒", "赛诺菲（杭州）制药有限公司", 118, "6938106400213"},
            {"10010022", "开塞露（含甘油）", "20ml×2支", "盒", "上海运佳黄浦制药有限公司", 4.5, "ZYP-001234"},
            {"10010023", "碘伏消毒液", "500ml/瓶", "瓶", "山东利尔康医疗科技股份有限公司", 9.9, "6920125800510"},
            {"10010024", "一次性使用无菌注射器（带针）", "5ml 0.7×32TWLB", "支", "山东威高集团医用高分子制品股份有限公司", 0.8,
             "6925432100315"},
            {"10010025", "医用脱脂纱布块", "7.5cm×7.5cm-8层×10片", "包", "河南飘安集团有限公司", 3.5, "6936741200214"},
            {"10010026", "电子血压计（上臂式）", "HEM-7136", "台", "欧姆龙（大连）有限公司", 299, "4975479417115"},
            {"10010027", "血糖试纸（含采血针）", "50片/盒+50支采血针", "盒", "三诺生物传感股份有限公司", 89, "6940810300012"},
            {"10010028", "氯雷他定片（开瑞坦）", "10mg×6片", "盒", "拜耳医药（上海）有限公司", 26.5, "SPX20250317"},
            {"10010029", "头孢呋辛酯片（西力欣）", "0.25g×12片", "盒", "葛兰素史克制药（苏州）有限公司", 45.6, "6911641000210"},
            {"10010030", "复方丹参滴丸", "27mg×180丸", "瓶", "天士力医药集团股份有限公司", 32.8, "6903544011135"},
            {"10010031", "六味地黄丸（浓缩丸）", "200丸", "瓶", "九芝堂股份有限公司", 18, "6902906120017"},
            {"10010032", "阿奇霉素干混悬剂", "0.1g×6袋", "盒", "辉瑞制药有限公司", 28.9, "6924168201113"},
            {"10010033", "布地奈德鼻喷雾剂（雷诺考特）", "64μg×120喷", "支", "阿斯利康制药有限公司", 76, "6902401023311"},
            {"10010034", "沙丁胺醇吸入气雾剂（万托林）", "100μg×200揿", "支", "葛兰素史克（天津）有限公司", 29.8, "6911641002016"},
            {"10010035", "炉甘石洗剂", "100ml", "瓶", "上海运佳黄浦制药有限公司", 7.9, "69021017"},
            {"10010036", "莫匹罗星软膏（百多邦）", "5g:0.1g", "支", "中美天津史克制药有限公司", 19.5, "6901424333115"},
            {"10010037", "多维元素片（善存）", "100片", "瓶", "惠氏制药有限公司", 128, "6921168509256"},
            {"10010038", "碳酸钙D3片（钙尔奇）", "600mg×60片", "瓶", "惠氏制药有限公司", 68, "6921168558018"},
            {"10010039", "医用弹力绷带", "10cm×4.5m", "卷", "稳健医疗用品股份有限公司", 12.5, "2100000123455"},
            {"10010040", "医用透气胶带（PE型，易撕）", "72mm×19m/m×100片", "盒", "云南白药集团股份有限公司", 15, "6901070384213"},
            {"10010041", "酚麻美敏片（泰诺）", "12片", "盒", "上海强生制药有限公司", 16.9, "6922154600118"},
            {"10010042", "小柴胡颗粒", "10g×10袋", "盒", "广州白云山光华制药股份有限公司", 13.5, "6902329001213"},
            {"10010043", "复方鱼腥草合剂", "10ml×12支", "盒", "浙江亚东制药有限公司", 22, "6935899800219"},
            {"10010044", "红霉素眼膏", "2.5g:12.5mg", "支", "上海信谊药厂有限公司", 3.2, "6923146100118"},
            {"10010045", "重组人干扰素α2b喷雾剂（捷抚）", "100万IU:10ml/瓶", "瓶", "天津未名生物医药有限公司", 135, "6937528600019"},
        };
        // Every item goes into class 1000. The label and stock list queries inner join
        // jxc_goodsclass, so an item whose class has no row there would silently drop out of both.
        for (const GoodsRow& g : goods)
            exec("insert into jxc_goods (g_sn, g_name, gg_name, dw_name, gc_sn, g_sccs, g_sj, g_lsj, g_sptm) values (?,?,?,?,'1000',?,?,?,?)",
                 {g.code, QString::fromUtf8(g.name), QString::fromUtf8(g.spec), QString::fromUtf8(g.unit), QString::fromUtf8(g.maker),
                  g.price, g.price, g.barcode});
        // The receiving warehouse of the transfer document; the sending one is 100001.
        testing_support::addWarehouse("100002", QStringLiteral("健康路门店药房"));
        // A supplier whose name fills more than its half of a header row.
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lxr, ghs_tele, ghs_address) values ('100002',?,?,?,?)",
             {QStringLiteral("国药控股河北医药有限公司石家庄新华区医药物流配送中心（原河北省医药公司第二批发部）"),
              QStringLiteral("赵敏"), QStringLiteral("0311-87654321"), QStringLiteral("石家庄市新华区中华北大街268号物流园B区3号库")});
        // This is an update, so supplier 100001 must already exist from the base fixture;
        // otherwise it would match no row. The purchase receipts are booked on this supplier, and
        // the 45-line test looks for its name on each later page.
        exec("update jxc_ghsxx set ghs_name=?, ghs_lxr=?, ghs_tele=?, ghs_address=? where ghs_sn='100001'",
             {QStringLiteral("国药控股河北医药有限公司"), QStringLiteral("李建国"), QStringLiteral("0311-86688888"),
              QStringLiteral("石家庄市长安区中山东路518号国药大厦")});
        exec("update jxc_khxx set kh_name=?, kh_lxr=?, kh_tele=?, kh_address=? where kh_sn='100001'",
             {QStringLiteral("城南社区卫生服务中心"), QStringLiteral("王医生"), QStringLiteral("13800001111"),
              QStringLiteral("杭州市上城区城南路1号")});
    }

    static QString batchOf(int i) {
        static const char* const batches[] = {"K240201-03", "20240115-2A", "B2403-0117", "HS-240305-11", "231208-06",
                                              "Z24A0312-5", "L2402-019", "240110-3-02"};
        return QString::fromLatin1(batches[i % 8]);
    }

    // A purchase receipt of n lines; its amounts add up to `due`.
    void purchaseReceipt(const QString& no, int n) {
        double total = 0;
        const QString line = QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_taxdj, jh_zje, dw_name, t_ph, t_yxq, a_name) "
                                            "values (?,?,?,?,?,?,?,?,'admin')");
        static const int order[] = {1, 11, 3, 6, 2, 4, 5, 7, 8, 9, 10};
        for (int i = 0; i < n; ++i) {
            const QString code = QStringLiteral("100100%1").arg(order[i % 11], 2, 10, QLatin1Char('0'));
            // Every third line has the three-digit quantity 120, the others 10 + i, which gives
            // the amounts different widths.
            const double qty = (i % 3 == 0) ? 120 : 10 + i;
            const double price = scalar("select g_sj from jxc_goods where g_sn=?", {code}).toDouble() * 0.8;
            const double amount = std::round(qty * price * 100) / 100;
            total += amount;
            exec(line, {no, code, qty, price, amount, scalar("select dw_name from jxc_goods where g_sn=?", {code}), batchOf(i),
                        QStringLiteral("2027-%1-28").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))});
        }
        // j_yfje is the bare sum of the lines; freight 35.5, packing 12 and discount 0.4 are
        // stored beside it and not worked in. The three-line test compares these figures literally
        // with the printed text.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_yf, j_bzf, j_fpno, j_yhje, "
             "j_checker, j_status, j_kmmc) values (?,'100001','100001','2025-03-05',?,20000,'100001',?,'admin',35.5,12,'No.04417786',"
             "0.4,'张三','1','建设银行')",
             {no, total, QStringLiteral("整件到货，冷链药品已单独验收；发票随货同行")});
    }

    // The caller owns the Report because the checks need its variables and page setup after the
    // pages are made. The variables and the lines must be in place before prepare(), which lays
    // out the pages from both.
    report::Prepared printDocument(report::Report& r, const QString& file, const QString& docNo, const QString& kind, const QString& code) {
        r.loadFromFile(ReportTemplatePath(file));
        SetDocumentPrintVariables(r, docNo, kind);
        OpenPrintLines(docNo, code);
        BindPrintDataset(r);
        return r.prepare();
    }

    // Writes the PDF and renders its pages with pdftoppm; checks the page
    // count and that no ink lies outside the printable area.
    void toPdfAndImages(report::Report& r, const report::Prepared& pr, const QString& name) {
        // The ASSERT macros below return from this helper only, not from the calling test, which
        // carries on with its next statement. The trace puts the document's name into each
        // failure.
        SCOPED_TRACE(name.toStdString());
        const QString pdf = QDir(m_out).filePath(name + QStringLiteral(".pdf"));
        QString err;
        ASSERT_TRUE(writePdf(pr, pdf, &err)) << err.toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            << "pdftoppm (poppler-utils) is needed: tools/install-deps.sh installs it";
        const QString prefix = QDir(m_out).filePath(name);
        QProcess proc;
        // 100 dots per inch is tied to the factor k below; change one and the size and margin
        // checks fail.
        proc.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
        ASSERT_TRUE(proc.waitForFinished(60000));
        ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        const report::PageSetup& setup = r.tmpl().page;
        for (int i = 0; i < pr.pages.size(); ++i) {
            // pdftoppm numbers pages 1.., padded to the width of the count.
            QString file;
            // A 4-page file has -1.png, a 12-page one -01.png. Trying widths 1 to 3 finds either
            // without knowing the padding, up to 999 pages.
            for (int width = 1; width <= 3 && file.isEmpty(); ++width) {
                const QString f = QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1, width, 10, QLatin1Char('0'));
                if (QFileInfo::exists(f)) file = f;
            }
            ASSERT_FALSE(file.isEmpty()) << "page " << i + 1 << " was not rendered";
            const QImage img(file);
            ASSERT_FALSE(img.isNull());
            // Pixels per millimetre, about 3.937: an 80 mm ticket is about 315 pixels wide. The
            // tolerance of 2 absorbs rounding to whole pixels.
            const double k = 100 / 25.4;
            EXPECT_NEAR(img.width(), pr.pages[i].size.width() * k, 2.0);
            EXPECT_NEAR(img.height(), pr.pages[i].size.height() * k, 2.0);
            // Ink only inside the margins (a frame's pen may reach half a pixel beyond).
            const QRect inside(int(std::floor(setup.left * k)) - 1, int(std::floor(setup.top * k)) - 1,
                               int(std::ceil((pr.pages[i].size.width() - setup.left - setup.right) * k)) + 3,
                               int(std::ceil((pr.pages[i].size.height() - setup.top - setup.bottom) * k)) + 3);
            // The rectangle starts one pixel early and gains three in width and height. With 10 mm
            // margins on 210 mm paper it spans x from 38 to 789, while the right margin lies at
            // 787.4.
            int outside = 0, dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 160) {
                        ++dark;
                        if (!inside.contains(x, y)) ++outside;
                    }
            // Counting first and checking once per page gives one message for a bad page instead
            // of one for each stray pixel.
            EXPECT_EQ(outside, 0) << "page " << i + 1;
            EXPECT_GT(dark, 500) << "page " << i + 1 << " is blank";
        }
        QProcess info;
        // The loop above looks only for pages that should exist, so a surplus page in the PDF
        // would pass it. The word boundary in the pattern keeps an expected 1 from matching 12.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(
            QStringLiteral("Pages:\\s+%1\\b").arg(pr.pages.size()))));
    }

    QTemporaryDir m_tmp;
    QString m_out;
};

