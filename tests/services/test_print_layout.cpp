// Printed documents as a pharmacy sees them on paper: each document kind is
// printed to PDF over realistic lines (long drug names, pack sizes with
// ×, batch numbers with hyphens, amounts over a thousand, a gift line, a
// receipt of 45 lines filled to whole pages), the PDF pages are rendered to
// images, and the layout is checked from the prepared pages: no two texts
// overlap, nothing leaves its band or cell or is clipped, every amount is
// printed in the amount format, every page's header carries the document
// number, and every page holds the set number of rows.
//
// Set STOCKARA_PRINT_OUT to a folder to keep the PDF files and page images.
#include "services/comm.h"
#include "services/printlines.h"
#include "services/printvars.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/os/paths.h"
#include "platform/report/textlayout.h"
#include "support/harness.h"
#include "support/layoutcheck.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

using testing_support::checkLayout;
using Expect = testing_support::LayoutExpect;
const QString kMoneyFormat = QStringLiteral("#,##0.00");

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
        ASSERT_GE(testing_support::installShippedTemplates(), 71);
        const QString keep = qEnvironmentVariable("STOCKARA_PRINT_OUT");
        if (!keep.isEmpty()) QDir().mkpath(keep);
        m_out = keep.isEmpty() ? m_tmp.path() : keep;
        seed();
    }
    void TearDown() override {
        if (F_DataModule) F_DataModule->Q_GoodsPrin()->close();
        ServicesTest::TearDown();
    }

    struct GoodsRow {
        const char* code;
        const char* name;
        const char* spec;
        const char* unit;
        const char* maker;
        double price;
        const char* barcode;
    };

    void seed() {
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
        };
        for (const GoodsRow& g : goods)
            exec("insert into jxc_goods (g_sn, g_name, gg_name, dw_name, gc_sn, g_sccs, g_sj, g_lsj, g_sptm) values (?,?,?,?,'1000',?,?,?,?)",
                 {g.code, QString::fromUtf8(g.name), QString::fromUtf8(g.spec), QString::fromUtf8(g.unit), QString::fromUtf8(g.maker),
                  g.price, g.price, g.barcode});
        testing_support::addWarehouse("100002", QStringLiteral("健康路门店药房"));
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
            const double qty = (i % 3 == 0) ? 120 : 10 + i;
            const double price = scalar("select g_sj from jxc_goods where g_sn=?", {code}).toDouble() * 0.8;
            const double amount = std::round(qty * price * 100) / 100;
            total += amount;
            exec(line, {no, code, qty, price, amount, scalar("select dw_name from jxc_goods where g_sn=?", {code}), batchOf(i),
                        QStringLiteral("2027-%1-28").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))});
        }
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_yf, j_bzf, j_fpno, j_yhje, "
             "j_checker, j_status, j_kmmc) values (?,'100001','100001','2025-03-05',?,20000,'100001',?,'admin',35.5,12,'No.04417786',"
             "0.4,'张三','1','建设银行')",
             {no, total, QStringLiteral("整件到货，冷链药品已单独验收；发票随货同行")});
    }

    Prepared printDocument(Report& r, const QString& file, const QString& docNo, const QString& kind, const QString& code) {
        r.loadFromFile(ReportTemplatePath(file));
        SetDocumentPrintVariables(r, docNo, kind);
        OpenPrintLines(docNo, code);
        BindPrintDataset(r);
        return r.prepare();
    }

    // Writes the PDF and renders its pages with pdftoppm; checks the page
    // count and that no ink lies outside the printable area.
    void toPdfAndImages(Report& r, const Prepared& pr, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = QDir(m_out).filePath(name + QStringLiteral(".pdf"));
        QString err;
        ASSERT_TRUE(writePdf(pr, pdf, &err)) << err.toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            << "pdftoppm (poppler-utils) is needed: tools/install-deps.sh installs it";
        const QString prefix = QDir(m_out).filePath(name);
        QProcess proc;
        proc.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
        ASSERT_TRUE(proc.waitForFinished(60000));
        ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        const PageSetup& setup = r.tmpl().page;
        for (int i = 0; i < pr.pages.size(); ++i) {
            // pdftoppm numbers pages 1.., padded to the width of the count.
            QString file;
            for (int width = 1; width <= 3 && file.isEmpty(); ++width) {
                const QString f = QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1, width, 10, QLatin1Char('0'));
                if (QFileInfo::exists(f)) file = f;
            }
            ASSERT_FALSE(file.isEmpty()) << "page " << i + 1 << " was not rendered";
            const QImage img(file);
            ASSERT_FALSE(img.isNull());
            const double k = 100 / 25.4;
            EXPECT_NEAR(img.width(), pr.pages[i].size.width() * k, 2.0);
            EXPECT_NEAR(img.height(), pr.pages[i].size.height() * k, 2.0);
            // Ink only inside the margins (a frame's pen may reach half a pixel beyond).
            const QRect inside(int(std::floor(setup.left * k)) - 1, int(std::floor(setup.top * k)) - 1,
                               int(std::ceil((pr.pages[i].size.width() - setup.left - setup.right) * k)) + 3,
                               int(std::ceil((pr.pages[i].size.height() - setup.top - setup.bottom) * k)) + 3);
            int outside = 0, dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 160) {
                        ++dark;
                        if (!inside.contains(x, y)) ++outside;
                    }
            EXPECT_EQ(outside, 0) << "page " << i + 1;
            EXPECT_GT(dark, 500) << "page " << i + 1 << " is blank";
        }
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(
            QStringLiteral("Pages:\\s+%1\\b").arg(pr.pages.size()))));
    }

    QTemporaryDir m_tmp;
    QString m_out;
};

}  // namespace

TEST_F(PrintLayoutTest, PurchaseReceiptOf45LinesFillsEveryPageWithTheSetRows) {
    purchaseReceipt(QStringLiteral("CJ250305100017"), 45);
    cs_cs006 = QStringLiteral("12");
    Report r;
    const Prepared pr = printDocument(r, "cgjh.fr3", "CJ250305100017", "cgjh", "CJ");
    Expect e;
    e.docNo = QStringLiteral("CJ250305100017");
    e.rowsPerPage = 12;
    e.realRows = 45;
    e.seqItem = QStringLiteral("d0");
    e.plainAmounts = QStringList{r.variable(QStringLiteral("xxyf")), QStringLiteral("20000"), QStringLiteral("35.5")};
    ASSERT_EQ(pr.pages.size(), 4);  // 45 lines and 3 filler rows
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("cgjh 45"));
    // Pages after the first carry the title, the supplier and the number.
    for (int i = 1; i < pr.pages.size(); ++i) {
        ASSERT_NE(pr.pages[i].find(QStringLiteral("pTitle")), nullptr);
        EXPECT_TRUE(pr.pages[i].find(QStringLiteral("pTitle"))->text.contains(QStringLiteral("采购进货单")));
        EXPECT_TRUE(pr.pages[i].find(QStringLiteral("pParty"))->text.contains(QStringLiteral("国药控股河北医药有限公司")));
    }
    // The totals and the signatures on the last page of rows.
    EXPECT_NE(pr.pages.last().find(QStringLiteral("sSign0")), nullptr);
    EXPECT_TRUE(pr.pages.last().find(QStringLiteral("fAmounts"))->text.contains(
        formatValue(r.variable(QStringLiteral("xxyf")), kMoneyFormat)));
    toPdfAndImages(r, pr, QStringLiteral("cgjh-45"));
}

TEST_F(PrintLayoutTest, PurchaseReceiptOf3LinesAndTheAmountsInTextLines) {
    purchaseReceipt(QStringLiteral("CJ250305100018"), 3);
    Report r;
    const Prepared pr = printDocument(r, "cgjh.fr3", "CJ250305100018", "cgjh", "CJ");
    Expect e;
    e.docNo = QStringLiteral("CJ250305100018");
    e.realRows = 3;
    e.seqItem = QStringLiteral("d0");
    e.plainAmounts = QStringList{r.variable(QStringLiteral("xxyf")), QStringLiteral("20000"), QStringLiteral("35.5")};
    ASSERT_EQ(pr.pages.size(), 1);
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("cgjh 3"));
    const QString due = formatValue(r.variable(QStringLiteral("xxyf")), kMoneyFormat);
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("fAmounts"))->text, QStringLiteral("应付：%1　实付：20,000.00").arg(due));
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("fAmounts2"))->text, QStringLiteral("优惠：0.40　运费：35.50　包装费：12.00"));
    // Batch numbers and pack sizes are whole on one line.
    for (const Item* it : pr.pages[0].findAll(QStringLiteral("d6")))
        if (!it->text.isEmpty()) EXPECT_EQ(measureText(it->text, it->font, it->rect.width() - 2 * kTextPadX, WrapMode::None).lines.size(), 1);
    EXPECT_EQ(pr.pages[0].findAll(QStringLiteral("d6"))[0]->text, QStringLiteral("K240201-03"));
    EXPECT_EQ(pr.pages[0].findAll(QStringLiteral("d3"))[1]->text, QStringLiteral("72mm×19mm×100片"));
    toPdfAndImages(r, pr, QStringLiteral("cgjh-3"));
}

TEST_F(PrintLayoutTest, SaleWithAGiftLineAndTransfer) {
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, ls_jsfs, "
         "ls_kmmc, ls_yhje) values ('XS250305100021','100001','100001','2025-03-05',20377.1,20000,'100001',?,'admin','0','1','现金',0.9)",
         {QStringLiteral("月结客户，余款下月初结清")});
    const QString line = QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_taxdj, ls_zje, ls_taxje, ls_dzl, "
                                        "a_name, dw_name, t_zp, t_ph, t_yxq, ls_lsj) values ('XS250305100021',?,?,?,?,?,?,?,1,'admin',?,?,?,?,?)");
    exec(line, {"10010003", 1098, 18, 19764, 1098, 19764, 19764, "卷", "", "K240201-03", "2027-02-28", 1098});
    exec(line, {"10010006", 45, 13, 585, 45, 585, 585, "盒", "", "HS-240305-11", "2026-12-31", 45});
    exec(line, {"10010004", 0, 2, 0, 0, 0, 0, "盒", "(赠品)", "20240115-2A", "2026-06-30", 9.9});
    exec(line, {"10010010", 28.1, 1, 28.1, 28.1, 28.1, 28.1, "盒", "", "240110-3-02", "2026-01-10", 26.4});
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje) values ('100001','kh','2025-03-01',1250.5,0,1250.5)");
    Report r;
    Prepared pr = printDocument(r, "spxs.fr3", "XS250305100021", "spxs", "XS");
    Expect e;
    e.docNo = QStringLiteral("XS250305100021");
    e.realRows = 4;
    e.seqItem = QStringLiteral("d0");
    e.plainAmounts = QStringList{QStringLiteral("20377.1"), QStringLiteral("20000"), QStringLiteral("19764"),
                                 QStringLiteral("1250.5"), QStringLiteral("1627.6")};
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("spxs"));
    EXPECT_TRUE(pr.containsText(QStringLiteral("小儿氨酚黄那敏颗粒(赠品)")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("应收：20,377.10　实收：20,000.00")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("上次欠款：1,250.50　累计欠款：1,627.60")));
    toPdfAndImages(r, pr, QStringLiteral("spxs"));

    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, u_sn, db_note, a_name) "
         "values ('DB250305100003','100001','100002','2025-03-05','100001','门店补货','admin')");
    for (int i = 0; i < 6; ++i)
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, t_ph, t_yxq, dw_name) values ('DB250305100003',?,?,?,?,?,?,'盒')",
             {QStringLiteral("100100%1").arg(i + 3, 2, 10, QLatin1Char('0')), 12 + i, 16.8 + i, (12 + i) * (16.8 + i), batchOf(i),
              "2026-10-31"});
    Report t;
    pr = printDocument(t, "kcdbd.fr3", "DB250305100003", "kcdb", "DB");
    Expect te;
    te.docNo = QStringLiteral("DB250305100003");
    te.realRows = 6;
    te.seqItem = QStringLiteral("d0");
    checkLayout(pr, t.tmpl().page, te, QStringLiteral("kcdbd"));
    toPdfAndImages(t, pr, QStringLiteral("kcdbd"));
}

TEST_F(PrintLayoutTest, TillReceiptsOn80And58MillimetrePaper) {
    // A member's sale with a long name, a gift line and an amount over a thousand, paid in cash with change.
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_jf, hy_mobile) "
         "values ('200001','8800012345','欧阳晓明',366.5,1280,1280,'13912345678')");
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_mlje, pos_zlje, pos_xj, a_name, u_sn, kh_sn, "
         "pos_bcjf, pos_zjf, pos_note) values ('XS250305100022','200001','2025-03-05 10:15:32',1173.5,1173.5,0,26.5,1200,"
         "'收银员甲','100001','100001',117,1163,'')");
    const QString line = QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje, t_zp, g_tmbz, a_name) "
                                        "values ('XS250305100022',?,?,1,?,?,?,?,'收银员甲')");
    exec(line, {"10010003", 1098, 1, 1098, "", ""});
    exec(line, {"10010001", 18.5, 2, 37, "", ""});
    exec(line, {"10010005", 32, 1, 32, "", "(买一送一)"});
    exec(line, {"10010004", 0, 1, 0, "(赠品)", ""});
    exec(line, {"10010007", 6.5, 1, 6.5, "", ""});
    const Expect e{QStringLiteral("XS250305100022"), 0, -1, {},
                   {QStringLiteral("1098"), QStringLiteral("1173.5"), QStringLiteral("1200"), QStringLiteral("26.5"), QStringLiteral("366.5")}, {}};
    // The terminal's own tickets, filled as the terminal fills them.
    for (const QString file : {QStringLiteral("posxp.fr3"), QStringLiteral("posxp58.fr3")}) {
        Report r;
        r.loadFromFile(ReportTemplatePath(file));
        r.setVariable("bt1", QStringLiteral("康宁大药房健康路旗舰店"));
        r.setVariable("bt2", QStringLiteral("欢迎惠顾，医保定点药房"));
        r.setVariable("jz1", QStringLiteral("谢谢惠顾，欢迎再次光临康宁大药房"));
        r.setVariable("jz2", QStringLiteral("康宁药房，用心守护您的健康"));
        r.setVariable("jhDate", QStringLiteral("2025-03-05 10:15:32"));
        r.setVariable("uName", scalar("select u_name from jxc_user where u_sn='100001'"));
        r.setVariable("yfje", QStringLiteral("1173.5"));
        r.setVariable("mlje", QStringLiteral("0"));
        const double tenders[6] = {1200, 0, 0, 0, 0, 0};
        const PosPaymentTexts pay = PosPaymentTextsOf(QStringLiteral("XS250305100022"), 1173.5, 26.5, tenders);
        EXPECT_EQ(pay.handedOver, "1200");
        EXPECT_EQ(pay.change, "26.5");
        EXPECT_EQ(pay.kind, "现金结账");
        r.setVariable("sfje", pay.handedOver);
        r.setVariable("zlje", pay.change);
        r.setVariable("zffs", pay.kind);
        r.setVariable("bcjf", QStringLiteral("117"));
        r.setVariable("zjf", QStringLiteral("1280"));
        r.setVariable("hyname", QStringLiteral("欧阳晓明"));
        r.setVariable("hybh", QStringLiteral("8800012345"));
        r.setVariable("hyye", QStringLiteral("366.5"));
        OpenQuery(F_DataModule->Q_GoodsPrin(),
                  QStringLiteral("select s.*, g.g_name || coalesce(s.g_tmbz,'') || coalesce(s.t_zp,'') as g_name, g.g_sccs, g.gg_name "
                                 "from jxc_posxssp s inner join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id"),
                  {QStringLiteral("XS250305100022")});
        BindPrintDataset(r);
        const Prepared pr = r.prepare();
        ASSERT_EQ(pr.pages.size(), 1);
        const double printable = file.contains(QStringLiteral("58")) ? 48 : 72;
        EXPECT_NEAR(pr.pages[0].size.width() - r.tmpl().page.left - r.tmpl().page.right, printable, 0.01);
        checkLayout(pr, r.tmpl().page, e, file);
        // On 58 mm paper each figure has a line of its own.
        if (printable == 72) EXPECT_TRUE(pr.containsText(QStringLiteral("实收金额：1,200.00　找零：26.50")));
        else EXPECT_TRUE(pr.containsText(QStringLiteral("实收金额：1,200.00")) && pr.containsText(QStringLiteral("找零：26.50")));
        EXPECT_TRUE(pr.containsText(QStringLiteral("会员余额：366.50")));
        EXPECT_TRUE(pr.containsText(QStringLiteral("小儿氨酚黄那敏颗粒(赠品)")));
        toPdfAndImages(r, pr, QFileInfo(file).baseName());
    }
}

TEST_F(PrintLayoutTest, BackOfficeReprintPrintsWhatTheTillPrintedOnTheTerminalsPaper) {
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile) values ('200001','8800012345','欧阳晓明',366.5,1280,'13912345678')");
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_zlje, pos_xj, pos_wxje, a_name) "
         "values ('XS250305100023','200001','2025-03-05 11:02:09',1135,1135,0,135,1000,'收银员甲')");
    const QString line = QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje, t_zp, g_tmbz) "
                                        "values ('XS250305100023',?,?,1,?,?,?,'')");
    exec(line, {"10010003", 1098, 1, 1098, ""});
    exec(line, {"10010001", 18.5, 2, 37, ""});
    exec(line, {"10010004", 0, 1, 0, "(赠品)"});
    // A cash sale with change: what was handed over and the change, as the till printed them.
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_zlje, pos_xj, a_name) "
         "values ('XS250305100024','2025-03-05 11:05:00',37,37,63,100,'收银员甲')");
    exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) values ('XS250305100024','10010001',18.5,1,2,37)");
    struct Case {
        QString paper;  // pp_kd
        QString docNo;
        double printable;
        QStringList texts;
    };
    const Case cases[] = {
        {"0", "XS250305100023", 48, {"小儿氨酚黄那敏颗粒(赠品)", "付款方式：联合结账", "应收：1,135.00", "会员余额：366.50"}},
        {"1", "XS250305100023", 72, {"小儿氨酚黄那敏颗粒(赠品)", "付款方式：联合结账"}},
        {"", "XS250305100024", 72, {"收款：100.00　找零：63.00", "付款方式：现金结账"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.paper + " " + c.docNo).toStdString());
        exec("update jxc_posprint set pp_kd=?", {c.paper.isEmpty() ? QVariant() : QVariant(c.paper.toInt())});
        Report r;
        ASSERT_TRUE(PreparePosReceipt(r, c.docNo));
        const Prepared shown = r.prepare();
        F_DataModule->Q_GoodsPrin()->close();
        ASSERT_EQ(shown.pages.size(), 1);
        EXPECT_NEAR(shown.pages[0].size.width() - r.tmpl().page.left - r.tmpl().page.right, c.printable, 0.01);
        EXPECT_NEAR(shown.pages[0].size.width(), c.printable == 48 ? 58 : 80, 0.01);
        for (const QString& t : c.texts) EXPECT_TRUE(shown.containsText(t)) << t.toStdString();
        const Expect e{c.docNo, 0, -1, {}, {QStringLiteral("1098"), QStringLiteral("1135"), QStringLiteral("366.5")}, {}};
        checkLayout(shown, r.tmpl().page, e, QStringLiteral("posxsd ") + c.paper);
        toPdfAndImages(r, shown, QStringLiteral("posxsd-%1-%2").arg(c.paper.isEmpty() ? QStringLiteral("x") : c.paper, c.docNo));
    }
}

TEST_F(PrintLayoutTest, PriceLabelAndStockList) {
    // One label per goods item: long names are set smaller, and end with an
    // ellipsis only when even the smallest size does not hold them.
    exec("update jxc_goods set g_name=? where g_sn='10010006'",
         {QStringLiteral("医用外科口罩（独立包装，灭菌级，成人款，蓝色，耳挂式，三层防护，细菌过滤效率≥95%，"
                         "颗粒过滤效率≥30%，符合YY 0469-2011标准，适用于临床医务人员在有创操作等过程中所佩戴，"
                         "一次性使用，用后销毁，环氧乙烷灭菌，有效期两年，请存放于阴凉干燥处）")});
    db::Query labels(conn());
    OpenQuery(&labels, QStringLiteral("select ? as company, g.g_name, g.gg_name, g.dw_name, g.g_sccs, c.gc_name, g.g_lsj, g.g_sptm "
                                      "from jxc_goods g inner join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                                      "where g.g_sn in ('10010001','10010003','10010006','10010011') order by g.g_sn"),
              {c_name});
    Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("goodsprice.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &labels);
    Prepared pr = r.prepare();
    ASSERT_EQ(pr.pages.size(), 4);
    Expect e;
    e.plainAmounts = QStringList{QStringLiteral("1098")};
    e.mayElide = QStringList{QStringLiteral("lName")};
    e.summary = false;
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("goodsprice"));
    EXPECT_EQ(pr.pages[1].find(QStringLiteral("lPrice"))->text, QStringLiteral("￥1,098.00"));
    for (int i : {0, 1, 3}) EXPECT_FALSE(pr.pages[i].find(QStringLiteral("lName"))->text.contains(QStringLiteral("…"))) << i;
    const Item* longName = pr.pages[2].find(QStringLiteral("lName"));
    EXPECT_TRUE(longName->text.endsWith(QStringLiteral("…"))) << longName->text.toStdString();
    EXPECT_NEAR(longName->font.size, minimumFitSize(10), 0.01);
    toPdfAndImages(r, pr, QStringLiteral("goodsprice"));

    // The A4 stock list: long makers' names wrap and stay inside their cells.
    db::Query stock(conn());
    OpenQuery(&stock, QStringLiteral("select g.g_sn, g.g_name, g.gg_name, g.dw_name, g.g_sccs, c.gc_name, 100 + g.g_sj as kc_sl, "
                                     "g.g_sj * 0.8 as cbjj, (100 + g.g_sj) * g.g_sj * 0.8 as kc_je from jxc_goods g "
                                     "inner join jxc_goodsclass c on c.gc_sn=g.gc_sn where g.g_sn like '1001%' order by g.g_sn"),
              {});
    Report l;
    l.loadFromFile(ReportTemplatePath(QStringLiteral("kccx.fr3")));
    l.setVariable(QStringLiteral("comName"), c_name);
    l.setVariable(QStringLiteral("ckName"), QStringLiteral("总仓"));
    l.setDataset(QStringLiteral("frxDBDataset1"), &stock);
    pr = l.prepare();
    Expect le;
    le.realRows = 11;
    le.seqItem = QStringLiteral("d0");
    checkLayout(pr, l.tmpl().page, le, QStringLiteral("kccx"));
    toPdfAndImages(l, pr, QStringLiteral("kccx"));
}
