// Printing stored documents: the print variables of each kind, the printed
// lines (order, merged batches, page filling) and the shipped templates
// filled with them (the terminal receipt reprint and the print-style chooser:
// tests/forms/test_printing.cpp).
#include "services/core/comm.h"
#include "services/core/formats.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The name carries single quotes, double quotes and a bracketed variable name. It must survive the
// SQL update as a bound value and come out on the page unchanged, with [khName] inside it not
// expanded a second time.
const QString kCustomerName = QStringLiteral("城南诊所 'A' [khName] \"1\"");

// Fixture for the printing tests: it seeds one unaudited sale on credit, and the tests vary the
// settings, the header row or the ledger around it. Opened lines stay in the data module's shared
// query, so a test can inspect the rows after the report was prepared.
class PrintTest : public ServicesTest {
protected:
    // Gives the company fields known values, of which c_name is read back as comName. Templates
    // are installed here because printDoc loads them by path. Tests that need another print order
    // change cs_dysx themselves.
    void SetUp() override {
        ServicesTest::SetUp();
        c_name = QStringLiteral("康宁大药房");
        c_tele = QStringLiteral("0571-88886666");
        c_lxr = QStringLiteral("王经理");
        c_address = QStringLiteral("杭州市健康路8号");
        cs_jews = QStringLiteral("2");
        cs_dysx = QStringLiteral("0");
        MayViewSalePrice = MayViewCostPrice = true;
        testing_support::installShippedTemplates();
        seed();
    }
    // The lines query belongs to the data module and outlives the test body, so it is closed
    // before the base class tears down. The check covers a module that is null.
    void TearDown() override {
        if (F_DataModule) F_DataModule->Q_GoodsPrin()->close();
        ServicesTest::TearDown();
    }

    // The goods' g_sj prices 20 and 12 are also what the transfer test multiplies by. The two
    // batches of 20000001 are entered with another goods item between them, so that entry order,
    // sorting and merging each give a different listing.
    void seed() {
        const QString goods = QStringLiteral("insert into jxc_goods (g_sn, g_name, gg_name, dw_name, gc_sn, g_sccs, g_sj, g_lsj, "
                                             "g_zczh, g_sptm) values (?,?,?,?,?,?,?,?,?,?)");
        exec(goods, {"20000001", "阿莫西林胶囊", "0.25g*24粒", "盒", "1000", "华北制药", 20, 25, "国药准字H13023964", "6901234567892"});
        exec(goods, {"20000002", "板蓝根颗粒", "10g*20袋", "袋", "1000", "白云山", 12, 15, "国药准字Z44021940", ""});
        exec(goods, {"20000003", "维生素C片", "0.1g*100片", "瓶", "1000", "东北制药", 5, 6, "国药准字H21021734", ""});
        // An update, not an insert: customer 100001 has to exist once the base SetUp has run.
        exec("update jxc_khxx set kh_name=?, kh_lxr=?, kh_tele=?, kh_address=?, kh_note=? where kh_sn='100001'",
             {kCustomerName, "李医生", "13800001111", "城南路1号", "月结"});
        // A sale of three printed lines (one a gift, two batches of one goods) and a line discounted to 0.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, "
             "ls_jsfs, ls_kmmc, ls_yhje) values ('XS20250305001','100001','100001','2025-03-05',100,30,'100001',?,'admin','0','1','现金',0)",
             {"备注[Note] 'x'"});
        // Of the bound values, the eighth is ls_dzl, where 0 keeps a line off the print, and the
        // tenth is t_zp, whose text is appended to the goods name.
        const QString line = QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_taxdj, ls_zje, ls_taxje, "
                                            "ls_dzl, a_name, dw_name, t_zp, t_ph, t_yxq, ls_lsj) values "
                                            "('XS20250305001',?,?,?,?,?,?,?,?,'admin',?,?,?,?,?)");
        exec(line, {"20000001", 20, 2, 40, 20, 40, 40, 1, "盒", "", "B1", "2026-06-30", 25});
        exec(line, {"20000002", 0, 1, 0, 0, 0, 0, 1, "袋", "(赠品)", "", "", 15});
        exec(line, {"20000001", 20, 3, 60, 20, 60, 60, 1, "盒", "", "B2", "2026-09-30", 25});
        // Its amount of 5 is not zero, so printing it by mistake would show: the totals would read
        // 7 and 105.00 instead of 6 and 100.00.
        exec(line, {"20000003", 5, 1, 5, 5, 5, 5, 0, "瓶", "", "", "", 6});
        // The customer's ledger stands at 50.
        exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje) values ('100001','kh','2025-03-01',50,0,50)");
    }

    // Loads the template, sets the variables, opens the lines and prepares.
    report::Prepared printDoc(report::Report& r, const QString& file, const QString& docNo, const QString& kind,
                              const QString& code) {
        // The template is loaded first, since variables are set on the loaded report, and the
        // lines are opened before the dataset is bound and prepared. The kind picks the header
        // variables and the code picks the line statement, so both must name the same sort of
        // document.
        r.loadFromFile(ReportTemplatePath(file));
        SetDocumentPrintVariables(r, docNo, kind);
        OpenPrintLines(docNo, code);
        BindPrintDataset(r);
        return r.prepare();
    }
    // Reads one field of every row by row number, in listing order. A null comes back as an empty
    // string, so it can't be told from an empty value here.
    static QStringList column(const db::Query* q, const QString& field) {
        QStringList l;
        for (int i = 0; i < q->recordCount(); ++i) l << q->value(i, field).toString();
        return l;
    }
};

}  // namespace

TEST_F(PrintTest, SaleDocumentVariablesLinesAndPage) {
    report::Report r;
    const report::Prepared pr = printDoc(r, "spxs.fr3", "XS20250305001", "spxs", "XS");
    // Header, counterparty and balances: unaudited on credit, 50 + 100 - 30.
    EXPECT_EQ(r.variable("comName"), "康宁大药房");
    EXPECT_EQ(r.variable("khName"), kCustomerName);
    EXPECT_EQ(r.variable("khNote"), "月结");
    EXPECT_EQ(r.variable("jhDate"), "2025-03-05");
    // The header stores only the operator's number; the printed name is looked up in jxc_user.
    EXPECT_EQ(r.variable("uName"), scalar("select u_name from jxc_user where u_sn='100001'"));
    // khqk is the balance before this document and ljqkje the balance after it. The unaudited sale
    // is not in the ledger yet, so its unpaid 70 is added to the 50.
    EXPECT_EQ(r.variable("khqk"), "50");
    EXPECT_EQ(r.variable("ljqkje"), "120");
    EXPECT_EQ(r.variable("yf"), MoneyToChineseUpper("100"));
    // Comparing with the conversion function alone would also pass if both sides were wrong in the
    // same way; this ties the result to the words for one hundred.
    EXPECT_TRUE(r.variable("yf").contains("壹佰"));
    EXPECT_EQ(r.variable("sf"), MoneyToChineseUpper("30"));
    EXPECT_FALSE(r.hasVariable("PageRows"));
    // Lines: the zero-discount line is left out; the gift mark joins the name.
    db::Query* q = F_DataModule->Q_GoodsPrin();
    EXPECT_EQ(column(q, "g_name"), (QStringList{"阿莫西林胶囊", "板蓝根颗粒(赠品)", "阿莫西林胶囊"}));
    EXPECT_EQ(column(q, "t_ph"), (QStringList{"B1", "", "B2"}));
    EXPECT_EQ(q->value(0, "sj").toDouble(), 20);
    // The printed page: values verbatim, lines, totals, capitals.
    ASSERT_EQ(pr.pages.size(), 1);
    const report::Page& p = pr.pages[0];
    EXPECT_TRUE(pr.containsText("客户名称：" + kCustomerName));
    EXPECT_TRUE(pr.containsText("备注：备注[Note] 'x'"));
    EXPECT_EQ(p.find("tNo")->text, "单号：XS20250305001");
    const auto names = p.findAll("d2");
    // Stops the test before the indexed reads below if lines are missing.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names[1]->text, "板蓝根颗粒(赠品)");
    EXPECT_EQ(p.findAll("d6")[0]->text, "B1");
    EXPECT_EQ(p.findAll("d7")[0]->text, "2026-06-30");
    EXPECT_TRUE(pr.containsText("金额大写：" + MoneyToChineseUpper("100")));
    bool qtyTotal = false, amountTotal = false;
    // Only items of the footer band count, because a text such as 6 could also appear elsewhere on
    // the page. The sums are 2+1+3 pieces and 40+0+60 money.
    for (const report::Item& it : p.items) {
        if (it.band != "Footer1") continue;
        qtyTotal |= it.text == "6";
        amountTotal |= it.text == "100.00";
    }
    EXPECT_TRUE(qtyTotal);
    EXPECT_TRUE(amountTotal);
    // Empty rows fill the page below the lines.
    EXPECT_GT(names.size(), 3);
    EXPECT_TRUE(names.last()->text.isEmpty());
    EXPECT_EQ(scalar("select count(*) from jxc_log where log_note='打印商品销售单'"), "1");
    // The picture is for looking at; nothing is asserted about it.
    report::renderPageImage(p, 110).save("/tmp/report_print_spxs.png");
}

// Only mode 1 lets the unpaid part touch the balance. Unaudited, 70 is added to the ledger's 50 to
// get the later figure; audited, 70 is taken off the ledger's 120 to get the earlier one. In mode
// 0 both figures are simply the ledger balance.
TEST_F(PrintTest, SaleBalancesFollowStatusAndSettlement) {
    struct Case {
        QString status, mode, ledger, khqk, ljqkje;
    };
    // Audited on credit: the ledger (now 120) already holds the document.
    const Case cases[] = {{"0", "1", "50", "50", "120"}, {"1", "1", "120", "50", "120"}, {"0", "0", "50", "50", "50"},
                          {"1", "0", "50", "50", "50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.status + "/" + c.mode).toStdString());
        // Neither update has a where clause: the seed holds one sale and one ledger row, so both
        // hit exactly the rows meant.
        exec("update jxc_lsxsd set ls_status=?, ls_jsfs=?", {c.status, c.mode});
        exec("update jxc_ysyfk set k_ljje=?", {c.ledger});
        report::Report r;
        SetDocumentPrintVariables(r, "XS20250305001", "spxs");
        EXPECT_EQ(r.variable("khqk"), c.khqk);
        EXPECT_EQ(r.variable("ljqkje"), c.ljqkje);
    }
    // A sales order always shows the ledger balance.
    exec("insert into jxc_xsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_status, ls_jsfs) "
         "values ('XD001','100001','100001','2025-03-05',80,0,'100001','admin','0','1')");
    // The ledger is still at the 50 left by the last case above. The order's unpaid 80 is not
    // added, so both figures stay at 50.
    report::Report r;
    SetDocumentPrintVariables(r, "XD001", "spdd");
    EXPECT_EQ(r.variable("khqk"), "50");
    EXPECT_EQ(r.variable("ljqkje"), "50");
}

TEST_F(PrintTest, MergedBatchesAndPrintOrder) {
    // With cs_employts at 1, lines of one goods item are summed across batches: 2+3 pieces and
    // 40+60 money for 20000001. A merged row has no single batch, so the listing has no t_ph
    // column at all.
    cs_employts = "1";
    db::Query* q = OpenPrintLines("XS20250305001", "XS");
    ASSERT_EQ(q->recordCount(), 2);
    EXPECT_EQ(column(q, "g_sn"), (QStringList{"20000001", "20000002"}));
    EXPECT_DOUBLE_EQ(q->value(0, "ls_sl").toDouble(), 5);
    EXPECT_DOUBLE_EQ(q->value(0, "ls_zje").toDouble(), 100);
    EXPECT_EQ(q->value(1, "g_name").toString(), "板蓝根颗粒");  // the plain name
    EXPECT_FALSE(q->hasField("t_ph"));
    // The merged template prints one row per goods.
    report::Report r;
    const report::Prepared pr = printDoc(r, "spxs3.fr3", "XS20250305001", "spxs", "XS");
    int real = 0;
    // Blank rows that fill the page also carry a d2 item, so only those with text are counted.
    for (const report::Item* it : pr.pages[0].findAll("d2")) real += it->text.isEmpty() ? 0 : 1;
    EXPECT_EQ(real, 2);
    // Print order by goods name ("2") when not merged.
    cs_employts = "0";
    cs_dysx = "2";
    q = OpenPrintLines("XS20250305001", "XS");
    EXPECT_EQ(column(q, "g_sn"), (QStringList{"20000002", "20000001", "20000001"}));  // 板 < 阿 in code order
    // Setting 1 brings the two batches of 20000001 together ahead of 20000002, where entry order
    // would put the gift between them.
    cs_dysx = "1";
    q = OpenPrintLines("XS20250305001", "XS");
    EXPECT_EQ(column(q, "g_sn"), (QStringList{"20000001", "20000001", "20000002"}));
}

TEST_F(PrintTest, PageFillingAddsFillerRowsToWholePages) {
    struct Case {
        QString setting;
        bool merge;
        int rows;
        int pages;
    };
    // 3 printable lines: P=2 -> 4 rows on 2 pages; P=3 -> whole already; P off -> 3 rows on 1 page.
    const Case cases[] = {{"2", false, 4, 2}, {"3", false, 3, 1}, {"", false, 3, 1}, {"abc", false, 3, 1}, {"2", true, 4, 2}};
    // Three lines at two per page need one filler row to reach 4, while three per page need none.
    // Text that is not a number behaves like an empty setting. In the last case merging would give
    // two rows and no filler, so 4 rows show that filling wins over merging.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        cs_cs005 = c.setting;
        cs_employts = c.merge ? "1" : "0";
        report::Report r;
        const report::Prepared pr = printDoc(r, "spxs.fr3", "XS20250305001", "spxs", "XS");
        db::Query* q = F_DataModule->Q_GoodsPrin();
        EXPECT_EQ(q->recordCount(), c.rows);
        if (c.rows == 4) {
            // Filler rows follow the lines with every column empty; the scratch rows stay.
            EXPECT_TRUE(q->value(3, "g_name").toString().isEmpty());
            EXPECT_EQ(q->value(2, "t_ph").toString(), "B2");  // filled listings are never merged
            // The last case finds 4 as well, although earlier cases have filled the table, so each
            // filling replaces the operator's scratch rows and does not add to them.
            EXPECT_EQ(scalar("select count(*) from jxc_tempspxf where a_name='admin'"), "4");
            EXPECT_EQ(r.variable("PageRows"), "2");
        }
        EXPECT_EQ(pr.pages.size(), c.pages);
        // Fillers are ordinary rows to the template, so both pages carry exactly two, the second
        // one ending in the blank row.
        if (c.pages == 2)
            for (const report::Page& p : pr.pages) EXPECT_EQ(p.findAll("d2").size(), 2);
    }
    // A document without lines adds no filler rows.
    cs_cs005 = "5";
    // Zero lines are already a whole number of pages, so the result is 0 rows and not a page of 5
    // blanks.
    EXPECT_EQ(OpenPrintLines("NOSUCH", "XS")->recordCount(), 0);
}

TEST_F(PrintTest, PurchaseReceiptAndReturn) {
    // The amount due of 250.5 equals the two real lines, 50 + 200.5, so header and line total
    // agree on the page.
    exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_yf, j_fpno, j_yhje, "
         "j_checker, j_status) values ('CJ001','100001','100001','2025-03-04',250.5,200,'100001','到货','admin',8,'FP-9',0.5,'张三','1')");
    const QString line = QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_taxdj, jh_zje, dw_name, t_ph, t_yxq, a_name) "
                                        "values ('CJ001',?,?,?,?,?,?,?,'admin')");
    exec(line, {"20000003", 10, 5, 50, "瓶", "V1", "2027-01-01"});
    exec(line, {"20000001", 10, 20.05, 200.5, "盒", "A7", "2026-12-01"});
    exec(line, {"", 0, 0, 0, "", "", ""});  // a line without goods does not print
    cs_dysx = "2";
    report::Report r;
    const report::Prepared pr = printDoc(r, "cgjh.fr3", "CJ001", "cgjh", "CJ");
    EXPECT_EQ(r.variable("ghsName"), scalar("select ghs_name from jxc_ghsxx where ghs_sn='100001'"));
    EXPECT_EQ(r.variable("yunfei"), "8");
    EXPECT_EQ(r.variable("fpno"), "FP-9");
    // xxyf is the amount due in digits, next to yf, which gives the same amount in words.
    EXPECT_EQ(r.variable("xxyf"), "250.5");
    EXPECT_EQ(r.variable("checker"), "张三");
    EXPECT_EQ(r.variable("yf"), MoneyToChineseUpper("250.5"));
    db::Query* q = F_DataModule->Q_GoodsPrin();
    EXPECT_EQ(column(q, "g_name"), (QStringList{"维生素C片", "阿莫西林胶囊"}));  // by goods name
    EXPECT_EQ(pr.pages[0].find("tNo")->text, "单号：CJ001");
    EXPECT_TRUE(pr.containsText("250.50"));
    EXPECT_EQ(scalar("select count(*) from jxc_log where log_note='打印采购进货单'"), "1");
    report::renderPageImage(pr.pages[0], 110).save("/tmp/report_print_cgjh.png");

    // A purchase return keeps its negative amounts: the words carry the negative word.
    exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, a_name) "
         "values ('CT001','100001','100001','2025-03-05',-40,0,'100001','admin')");
    report::Report rt;
    SetDocumentPrintVariables(rt, "CT001", "cgth");
    EXPECT_EQ(rt.variable("yf"), MoneyToChineseUpper("-40"));
    EXPECT_FALSE(rt.hasVariable("xxyf"));
    // A customer return reads positive.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, u_sn, a_name, th_status, th_jsfs) "
         "values ('XT001','100001','100001','2025-03-05',-40,0,'100001','admin','0','1')");
    // The return is unaudited and on credit, so its -40 is still to come: 120 - 40 = 80.
    exec("update jxc_ysyfk set k_ljje=120");
    // The same report object is used again after the supplier's return, so a supplier variable
    // left over from it would show up in the check below.
    SetDocumentPrintVariables(rt, "XT001", "xsth");
    EXPECT_EQ(rt.variable("yf"), MoneyToChineseUpper("40"));
    EXPECT_EQ(rt.variable("ljqkje"), "80");
    EXPECT_FALSE(rt.hasVariable("ghsName"));  // cleared first
}

TEST_F(PrintTest, TransferKeepsTemplateVariablesAndSumsAtSalePrice) {
    testing_support::addWarehouse("100002", "门店仓");
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, u_sn, db_note, a_name) "
         "values ('DB001','100001','100002','2025-03-05','100001','补货','admin')");
    // The lines' own amounts, 54 and 20, add up to 74. The expected total of 84 can therefore only
    // come from the goods' sale prices.
    exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, t_ph) values ('DB001','20000001',3,18,54,'B1')");
    exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, t_ph) values ('DB001','20000002',2,10,20,'')");
    report::Report r;
    r.loadFromFile(ReportTemplatePath("kcdbd.fr3"));
    // Set after loading and before the document's variables, so it stands for a value that came
    // with the template.
    r.setVariable("Extra", "模板自己的值");
    SetDocumentPrintVariables(r, "DB001", "kcdb");
    EXPECT_EQ(r.variable("Extra"), "模板自己的值");  // transfers do not clear
    EXPECT_EQ(r.variable("yf"), MoneyToChineseUpper("84"));  // 3*20 + 2*12
    EXPECT_EQ(r.variable("ckIn"), "门店仓");
    EXPECT_EQ(r.variable("Note"), "补货");
    // Unknown kinds touch nothing; unknown line codes give no statement but a log row.
    SetDocumentPrintVariables(r, "DB001", "nosuch");
    EXPECT_EQ(r.variable("Extra"), "模板自己的值");
    EXPECT_TRUE(BuildPrintLinesSql("DB001", "ZZ").isEmpty());
    EXPECT_EQ(scalar("select count(*) from jxc_log where coalesce(log_note,'')=''"), "1");
    // A document that does not exist prints blanks.
    report::Report blank;
    // A missing document still gets its variables set: texts become empty and balances 0, so the
    // template has something to print in each place.
    SetDocumentPrintVariables(blank, "NOSUCH", "spxs");
    EXPECT_EQ(blank.variable("khName"), "");
    EXPECT_EQ(blank.variable("khqk"), "0");
}

TEST_F(PrintTest, ClinicChargeReceipt) {
    exec("insert into jxc_hzzl (hz_sn, hz_name, hz_sex, hz_birthday, hz_tele) values ('H001','张小花','女','2010-01-01','139')");
    exec("insert into jxc_mzd (gl_djh, hz_sn, ls_xsrq, gh_xh, a_name, ls_jbmc, ls_yz) "
         "values ('MZ001','H001','2025-03-05','7','李医生','上呼吸道感染','多喝水')");
    // The registration is paid at 09:00 and the treatment and goods at 09:20; the payment filter
    // further down relies on that gap.
    exec("insert into jxc_ghxxb (gl_djh, hz_sn, gh_blxh, gh_xh, gh_sjfy, t_fksj, a_name) "
         "values ('MZ001','H001','BL9','7',5,'2025-03-05 09:00:00','收费员甲')");
    exec("insert into jxc_mzjcd (gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, t_fksj, t_fkr) "
         "values ('MZ001','雾化治疗','次',30,1,30,'2025-03-05 09:20:00','收费员甲')");
    exec("insert into jxc_mzsp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, t_yf, t_dcyl, t_pl, t_fksj, t_fkr) "
         "values ('MZ001','20000001',20,2,40,'口服','1粒','每日3次','2025-03-05 09:20:00','收费员甲')");
    report::Report r;
    const report::Prepared pr = printDoc(r, "mzsfd.fr3", "MZ001", "mzsf", "MZSF");
    EXPECT_EQ(r.variable("hzName"), "张小花");
    // Age is counted from the birthday to the clock's current day, so 15 needs the clock to stand
    // in 2025.
    EXPECT_EQ(r.variable("hzAge"), "15");
    EXPECT_EQ(r.variable("blxh"), "BL9");
    // zje covers the goods alone, 2 at 20. The page total of 75.00 also takes in the registration
    // fee of 5 and the treatment at 30.
    EXPECT_EQ(r.variable("zje"), "40");
    // Taken from the clinic document's own a_name, not from the cashier on the registration and
    // payment rows.
    EXPECT_EQ(r.variable("aname"), "李医生");
    db::Query* q = F_DataModule->Q_GoodsPrin();
    EXPECT_EQ(column(q, "gname"), (QStringList{"挂号", "雾化治疗", "阿莫西林胶囊"}));
    EXPECT_EQ(column(q, "dname"), (QStringList{"门诊挂号", "收费项目（诊疗项目或商品）", "处方开药"}));
    EXPECT_TRUE(pr.containsText("合计金额：75.00 元"));
    // Right after a payment: only what that payment covered.
    q = OpenPrintLines("MZ001", "MZSF", "2025-03-05 09:20:00");
    EXPECT_EQ(column(q, "gname"), (QStringList{"雾化治疗", "阿莫西林胶囊"}));
    // The case record: items first, goods with name, spec and quantity, and usage.
    q = OpenPrintLines("MZ001", "MZBL");
    ASSERT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->value(1, "gname").toString(), "阿莫西林胶囊  0.25g*24粒  数量：2");
    EXPECT_EQ(q->value(1, "gyf").toString(), "用法：口服  每次：1粒 每日3次");
    // Age in whole years to the day: born 2010-01-01, ten on 2020-01-01.
    os::Clock::setFixed(QDateTime(QDate(2019, 12, 31), QTime(23, 0)));
    SetDocumentPrintVariables(r, "MZ001", "mzcf");
    EXPECT_EQ(r.variable("hzAge"), "9");
    os::Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(0, 30)));
    SetDocumentPrintVariables(r, "MZ001", "mzcf");
    EXPECT_EQ(r.variable("hzAge"), "10");
    // The charge receipt had set aname on this same report; the prescription kind clears it and
    // does not set it again.
    EXPECT_FALSE(r.hasVariable("aname"));
    // These pages were prepared before the clock was moved, so they keep the age of 15.
    report::renderPageImage(pr.pages[0], 150).save("/tmp/report_print_mzsfd.png");
}
