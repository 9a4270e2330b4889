// Printed documents as a pharmacy sees them on paper: each document kind is
// printed to PDF over realistic lines (long drug names, pack sizes with
// ×, batch numbers with hyphens, amounts over a thousand, a gift line, a
// receipt of 45 lines filled to whole pages), the PDF pages are rendered to
// images, and the layout is checked from the prepared pages: no two texts
// overlap, nothing leaves its band or cell or is clipped, every amount is
// printed in the amount format, every page's header carries the document
// number, and every page holds the set number of rows.
#include "services/terminal/till.h"
#include "platform/os/paths.h"
#include "platform/report/textlayout.h"
#include "support/layoutcheck.h"
#include "test_print_fixture.h"

using namespace report;

namespace {

using testing_support::checkLayout;
using Expect = testing_support::LayoutExpect;
// Used to build expected texts from a report variable whose value is worked out at run time, for
// example 12403.04 to 12,403.04.
const QString kMoneyFormat = QStringLiteral("#,##0.00");

}  // namespace

// Checks paging: 45 lines at 12 rows a page give three full pages and a fourth with 9 lines and 3
// blank rows. The headers of the later pages and the totals on the last one are then looked up by
// item name.
TEST_F(PrintLayoutTest, PurchaseReceiptOf45LinesFillsEveryPageWithTheSetRows) {
    purchaseReceipt(QStringLiteral("CJ250305100017"), 45);
    // Must be set before the document is printed, and has to agree with rowsPerPage below.
    cs_cs006 = QStringLiteral("12");
    Report r;
    const Prepared pr = printDocument(r, "cgjh.fr3", "CJ250305100017", "cgjh", "CJ");
    Expect e;
    e.docNo = QStringLiteral("CJ250305100017");
    e.rowsPerPage = 12;
    e.realRows = 45;
    e.seqItem = QStringLiteral("d0");
    // Amounts in their stored spelling. On paper they carry separators and two decimals, so 20000
    // becomes 20,000.00 and 35.5 becomes 35.50.
    e.plainAmounts = QStringList{r.variable(QStringLiteral("xxyf")), QStringLiteral("20000"), QStringLiteral("35.5")};
    // Fatal, because a wrong page count would make the header and last-page checks below
    // meaningless.
    ASSERT_EQ(pr.pages.size(), 4);  // 45 lines and 3 filler rows
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("cgjh 45"));
    // Pages after the first carry the title, the supplier and the number.
    for (int i = 1; i < pr.pages.size(); ++i) {
        // Fatal as well, since find() gives null for an item that is not on the page and the next
        // line dereferences the result.
        ASSERT_NE(pr.pages[i].find(QStringLiteral("pTitle")), nullptr);
        EXPECT_TRUE(pr.pages[i].find(QStringLiteral("pTitle"))->text.contains(QStringLiteral("采购进货单")));
        EXPECT_TRUE(pr.pages[i].find(QStringLiteral("pParty"))->text.contains(QStringLiteral("国药控股河北医药有限公司")));
    }
    // The totals and the signatures on the last page of rows.
    EXPECT_NE(pr.pages.last().find(QStringLiteral("sSign0")), nullptr);
    // The amounts are looked for on the last page, after the filler rows, and are compared with
    // the report's own variable rather than a fixed number.
    EXPECT_TRUE(pr.pages.last().find(QStringLiteral("fAmounts"))->text.contains(
        formatValue(r.variable(QStringLiteral("xxyf")), kMoneyFormat)));
    toPdfAndImages(r, pr, QStringLiteral("cgjh-45"));
}

// Looks at the exact wording of a short receipt that fits on one page. The row setting is left as
// the fixture has it, and rowsPerPage stays at its default.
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
    // The gap between the two figures is a full-width space, U+3000. The comparison is exact, so
    // an ordinary space in the template or here would fail it.
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("fAmounts"))->text, QStringLiteral("应付：%1　实付：20,000.00").arg(due));
    // These are j_yhje 0.4, j_yf 35.5 and j_bzf 12 from purchaseReceipt, each brought to two
    // decimals.
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("fAmounts2"))->text, QStringLiteral("优惠：0.40　运费：35.50　包装费：12.00"));
    // Batch numbers and pack sizes are whole on one line.
    for (const Item* it : pr.pages[0].findAll(QStringLiteral("d6")))
        if (!it->text.isEmpty()) EXPECT_EQ(measureText(it->text, it->font, it->rect.width() - 2 * kTextPadX, WrapMode::None).lines.size(), 1);
    // findAll returns the column's items, and index 0 is the first line, whose batch is
    // batchOf(0).
    EXPECT_EQ(pr.pages[0].findAll(QStringLiteral("d6"))[0]->text, QStringLiteral("K240201-03"));
    // Index 1 is the second line. purchaseReceipt takes item 11 for it, the tape whose pack size
    // is 72mm×19mm×100片.
    EXPECT_EQ(pr.pages[0].findAll(QStringLiteral("d3"))[1]->text, QStringLiteral("72mm×19mm×100片"));
    toPdfAndImages(r, pr, QStringLiteral("cgjh-3"));
}

// Prints a credit sale to a customer with an earlier debt, then a warehouse transfer. The sale's
// lines add up to its header: 19764 + 585 + 0 + 28.1 = 20377.1, of which 20000 is paid.
TEST_F(PrintLayoutTest, SaleWithAGiftLineAndTransfer) {
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, ls_jsfs, "
         "ls_kmmc, ls_yhje) values ('XS250305100021','100001','100001','2025-03-05',20377.1,20000,'100001',?,'admin','0','1','现金',0.9)",
         {QStringLiteral("月结客户，余款下月初结清")});
    const QString line = QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_taxdj, ls_zje, ls_taxje, ls_dzl, "
                                        "a_name, dw_name, t_zp, t_ph, t_yxq, ls_lsj) values ('XS250305100021',?,?,?,?,?,?,?,1,'admin',?,?,?,?,?)");
    exec(line, {"10010003", 1098, 18, 19764, 1098, 19764, 19764, "卷", "", "K240201-03", "2027-02-28", 1098});
    exec(line, {"10010006", 45, 13, 585, 45, 585, 585, "盒", "", "HS-240305-11", "2026-12-31", 45});
    // The gift line has price and amount 0 and keeps 9.9 only in ls_lsj. Its mark is stored in
    // t_zp, apart from the name, and the test expects the two joined on paper.
    exec(line, {"10010004", 0, 2, 0, 0, 0, 0, "盒", "(赠品)", "20240115-2A", "2026-06-30", 9.9});
    exec(line, {"10010010", 28.1, 1, 28.1, 28.1, 28.1, 28.1, "盒", "", "240110-3-02", "2026-01-10", 26.4});
    // An earlier debt of the same customer, dated four days before the sale, so the sale has a
    // previous balance to print.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje) values ('100001','kh','2025-03-01',1250.5,0,1250.5)");
    Report r;
    Prepared pr = printDocument(r, "spxs.fr3", "XS250305100021", "spxs", "XS");
    Expect e;
    e.docNo = QStringLiteral("XS250305100021");
    e.realRows = 4;
    e.seqItem = QStringLiteral("d0");
    // 1627.6 is not stored anywhere; it is the earlier 1250.5 plus the unpaid 20377.1 − 20000 =
    // 377.1. The discount of 0.9 does not enter this sum.
    e.plainAmounts = QStringList{QStringLiteral("20377.1"), QStringLiteral("20000"), QStringLiteral("19764"),
                                 QStringLiteral("1250.5"), QStringLiteral("1627.6")};
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("spxs"));
    EXPECT_TRUE(pr.containsText(QStringLiteral("小儿氨酚黄那敏颗粒(赠品)")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("应收：20,377.10　实收：20,000.00")));
    // Shows both balances, so the previous debt must leave out the sale being printed while the
    // running one includes it.
    EXPECT_TRUE(pr.containsText(QStringLiteral("上次欠款：1,250.50　累计欠款：1,627.60")));
    toPdfAndImages(r, pr, QStringLiteral("spxs"));

    // Warehouse 100002 comes from the fixture's seed.
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, u_sn, db_note, a_name) "
         "values ('DB250305100003','100001','100002','2025-03-05','100001','门店补货','admin')");
    // Takes items 10010003 to 10010008. Amounts run from 12 × 16.8 = 201.6 to 17 × 21.8 = 370.6,
    // so none reaches a thousand.
    for (int i = 0; i < 6; ++i)
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, t_ph, t_yxq, dw_name) values ('DB250305100003',?,?,?,?,?,?,'盒')",
             {QStringLiteral("100100%1").arg(i + 3, 2, 10, QLatin1Char('0')), 12 + i, 16.8 + i, (12 + i) * (16.8 + i), batchOf(i),
              "2026-10-31"});
    // A second Report keeps the sale's template and variables out of the transfer; pr can be
    // reused because the sale's checks are finished.
    Report t;
    pr = printDocument(t, "kcdbd.fr3", "DB250305100003", "kcdb", "DB");
    Expect te;
    te.docNo = QStringLiteral("DB250305100003");
    te.realRows = 6;
    te.seqItem = QStringLiteral("d0");
    checkLayout(pr, t.tmpl().page, te, QStringLiteral("kcdbd"));
    toPdfAndImages(t, pr, QStringLiteral("kcdbd"));
}

// Prints one sale on both ticket templates. The header agrees with the lines: 1098 + 37 + 32 + 0 +
// 6.5 = 1173.5, and 1200 in cash leaves 26.5 change.
TEST_F(PrintLayoutTest, TillReceiptsOn80And58MillimetrePaper) {
    // A member's sale with a long name, a gift line and an amount over a thousand, paid in cash with change.
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_jf, hy_mobile) "
         "values ('200001','8800012345','欧阳晓明',366.5,1280,1280,'13912345678')");
    // Points agree with the member row: 1163 before the sale plus 117 for it gives the 1280 stored
    // there and set on the ticket as zjf.
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_mlje, pos_zlje, pos_xj, a_name, u_sn, kh_sn, "
         "pos_bcjf, pos_zjf, pos_note) values ('XS250305100022','200001','2025-03-05 10:15:32',1173.5,1173.5,0,26.5,1200,"
         "'收银员甲','100001','100001',117,1163,'')");
    const QString line = QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje, t_zp, g_tmbz, a_name) "
                                        "values ('XS250305100022',?,?,1,?,?,?,?,'收银员甲')");
    exec(line, {"10010003", 1098, 1, 1098, "", ""});
    exec(line, {"10010001", 18.5, 2, 37, "", ""});
    // This mark goes into g_tmbz, while the gift mark on the next line goes into t_zp. The ticket
    // query appends both to the name, g_tmbz first.
    exec(line, {"10010005", 32, 1, 32, "", "(买一送一)"});
    exec(line, {"10010004", 0, 1, 0, "(赠品)", ""});
    exec(line, {"10010007", 6.5, 1, 6.5, "", ""});
    // Filled by position, so the values have to follow the field order of LayoutExpect.
    const Expect e{QStringLiteral("XS250305100022"), 0, -1, {},
                   {QStringLiteral("1098"), QStringLiteral("1173.5"), QStringLiteral("1200"), QStringLiteral("26.5"), QStringLiteral("366.5")}, {}};
    // The terminal's own tickets, filled as the terminal fills them.
    for (const QString file : {QStringLiteral("posxp.fr3"), QStringLiteral("posxp58.fr3")}) {
        Report r;
        // The variables are set by hand here, without SetDocumentPrintVariables, because the
        // ticket is printed from what the terminal holds at checkout.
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
        // Only the first of the six tenders is filled. handedOver is the full 1200 that the
        // customer gave, not the 1173.5 due, and the texts come back unformatted, so the template
        // has to add the separators.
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
        // coalesce matters because joining a NULL with || yields NULL, and a line without a mark
        // would lose its whole name. Ordering by id keeps the lines as they were entered.
        OpenQuery(F_DataModule->Q_GoodsPrin(),
                  QStringLiteral("select s.*, g.g_name || coalesce(s.g_tmbz,'') || coalesce(s.t_zp,'') as g_name, g.g_sccs, g.gg_name "
                                 "from jxc_posxssp s inner join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id"),
                  {QStringLiteral("XS250305100022")});
        BindPrintDataset(r);
        const Prepared pr = r.prepare();
        ASSERT_EQ(pr.pages.size(), 1);
        // Printable width in millimetres, told from the file name: only posxp58.fr3 contains 58.
        // The margins of the template make up the rest of the paper width.
        const double printable = file.contains(QStringLiteral("58")) ? 48 : 72;
        EXPECT_NEAR(pr.pages[0].size.width() - r.tmpl().page.left - r.tmpl().page.right, printable, 0.01);
        checkLayout(pr, r.tmpl().page, e, file);
        // On 58 mm paper each figure has a line of its own.
        if (printable == 72) EXPECT_TRUE(pr.containsText(QStringLiteral("实收金额：1,200.00　找零：26.50")));
        else EXPECT_TRUE(pr.containsText(QStringLiteral("实收金额：1,200.00")) && pr.containsText(QStringLiteral("找零：26.50")));
        EXPECT_TRUE(pr.containsText(QStringLiteral("会员余额：366.50")));
        EXPECT_TRUE(pr.containsText(QStringLiteral("小儿氨酚黄那敏颗粒(赠品)")));
        // The base name differs between the two templates, so the second ticket does not overwrite
        // the files of the first.
        toPdfAndImages(r, pr, QFileInfo(file).baseName());
    }
}

// Reprints stored sales through PreparePosReceipt, which takes only the document number; paper
// width, payment texts and member balance have to come from the database. The first sale is 1098 +
// 37 + 0 = 1135, paid with 135 in cash and 1000 in pos_wxje, hence the combined payment text.
TEST_F(PrintLayoutTest, BackOfficeReprintPrintsWhatTheTillPrintedOnTheTerminalsPaper) {
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile) values ('200001','8800012345','欧阳晓明',366.5,1280,'13912345678')");
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_zlje, pos_xj, pos_wxje, a_name) "
         "values ('XS250305100023','200001','2025-03-05 11:02:09',1135,1135,0,135,1000,'收银员甲')");
    // Runs after the member and the sale are stored. The member holds 366.5 at this point, which
    // is the balance the reprint must show.
    till::KeepBalanceAfter(QStringLiteral("XS250305100023"), QStringLiteral("200001"));  // as checkout keeps it
    const QString line = QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje, t_zp, g_tmbz) "
                                        "values ('XS250305100023',?,?,1,?,?,?,'')");
    exec(line, {"10010003", 1098, 1, 1098, ""});
    exec(line, {"10010001", 18.5, 2, 37, ""});
    exec(line, {"10010004", 0, 1, 0, "(赠品)"});
    // A cash sale with change: what was handed over and the change, as the till printed them.
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_zlje, pos_xj, a_name) "
         "values ('XS250305100024','2025-03-05 11:05:00',37,37,63,100,'收银员甲')");
    exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) values ('XS250305100024','10010001',18.5,1,2,37)");
    // One reprint: the stored paper setting, the sale, and what must come out of it.
    struct Case {
        QString paper;  // pp_kd
        QString docNo;
        // Expected width between the margins in millimetres, 48 for 58 mm paper and 72 for 80 mm.
        double printable;
        QStringList texts;
    };
    // The empty paper value becomes NULL in the database and is expected to print on the 80 mm
    // form, like setting 1. That case also uses the cash sale, where 100 − 37 leaves 63 change.
    const Case cases[] = {
        {"0", "XS250305100023", 48, {"小儿氨酚黄那敏颗粒(赠品)", "付款方式：联合结账", "应收：1,135.00", "会员余额：366.50"}},
        {"1", "XS250305100023", 72, {"小儿氨酚黄那敏颗粒(赠品)", "付款方式：联合结账"}},
        {"", "XS250305100024", 72, {"收款：100.00　找零：63.00", "付款方式：现金结账"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.paper + " " + c.docNo).toStdString());
        // There is no where clause, so every row gets the setting, and a row must already exist
        // for it to take effect.
        exec("update jxc_posprint set pp_kd=?", {c.paper.isEmpty() ? QVariant() : QVariant(c.paper.toInt())});
        Report r;
        ASSERT_TRUE(PreparePosReceipt(r, c.docNo));
        const Prepared shown = r.prepare();
        // The prepared pages no longer need the query, so it is closed before the checks and the
        // next case starts with it shut.
        F_DataModule->Q_GoodsPrin()->close();
        ASSERT_EQ(shown.pages.size(), 1);
        EXPECT_NEAR(shown.pages[0].size.width() - r.tmpl().page.left - r.tmpl().page.right, c.printable, 0.01);
        EXPECT_NEAR(shown.pages[0].size.width(), c.printable == 48 ? 58 : 80, 0.01);
        for (const QString& t : c.texts) EXPECT_TRUE(shown.containsText(t)) << t.toStdString();
        // One list of amounts serves all cases. The cash sale contains none of the three, only 37,
        // 63 and 100.
        const Expect e{c.docNo, 0, -1, {}, {QStringLiteral("1098"), QStringLiteral("1135"), QStringLiteral("366.5")}, {}};
        checkLayout(shown, r.tmpl().page, e, QStringLiteral("posxsd ") + c.paper);
        // The NULL setting is written as x in the file name. Setting and document number together
        // keep the three outputs apart.
        toPdfAndImages(r, shown, QStringLiteral("posxsd-%1-%2").arg(c.paper.isEmpty() ? QStringLiteral("x") : c.paper, c.docNo));
    }
}

// Covers two prints that take their dataset straight from a query instead of a stored document:
// one label page per item, and a table over all seeded goods.
TEST_F(PrintLayoutTest, PriceLabelAndStockList) {
    // One label per goods item: long names are set smaller, and end with an
    // ellipsis only when even the smallest size does not hold them.
    exec("update jxc_goods set g_name=? where g_sn='10010006'",
         {QStringLiteral("医用外科口罩（独立包装，灭菌级，成人款，蓝色，耳挂式，三层防护，细菌过滤效率≥95%，"
                         "颗粒过滤效率≥30%，符合YY 0469-2011标准，适用于临床医务人员在有创操作等过程中所佩戴，"
                         "一次性使用，用后销毁，环氧乙烷灭菌，有效期两年，请存放于阴凉干燥处）")});
    // The report receives a pointer to this query, so it has to stay alive and open until
    // prepare() has returned.
    db::Query labels(conn());
    OpenQuery(&labels, QStringLiteral("select ? as company, g.g_name, g.gg_name, g.dw_name, g.g_sccs, c.gc_name, g.g_lsj, g.g_sptm "
                                      "from jxc_goods g inner join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                                      "where g.g_sn in ('10010001','10010003','10010006','10010011') order by g.g_sn"),
              {c_name});
    Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("goodsprice.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &labels);
    Prepared pr = r.prepare();
    // Four codes are selected and sorted, so page index 0 is 10010001, 1 is 10010003, 2 is
    // 10010006 with the overlong name, and 3 is 10010011. The checks below rely on this order.
    ASSERT_EQ(pr.pages.size(), 4);
    Expect e;
    e.plainAmounts = QStringList{QStringLiteral("1098")};
    // Names the one item that may be cut with an ellipsis. The loop further down then makes sure
    // that the three ordinary names are still printed whole.
    e.mayElide = QStringList{QStringLiteral("lName")};
    e.summary = false;
    checkLayout(pr, r.tmpl().page, e, QStringLiteral("goodsprice"));
    EXPECT_EQ(pr.pages[1].find(QStringLiteral("lPrice"))->text, QStringLiteral("￥1,098.00"));
    for (int i : {0, 1, 3}) EXPECT_FALSE(pr.pages[i].find(QStringLiteral("lName"))->text.contains(QStringLiteral("…"))) << i;
    const Item* longName = pr.pages[2].find(QStringLiteral("lName"));
    EXPECT_TRUE(longName->text.endsWith(QStringLiteral("…"))) << longName->text.toStdString();
    // The name must have been shrunk to the floor for size 10 before it was cut; an ellipsis at a
    // larger size would fail here.
    EXPECT_NEAR(longName->font.size, minimumFitSize(10), 0.01);
    toPdfAndImages(r, pr, QStringLiteral("goodsprice"));

    // The A4 stock list: long makers' names wrap and stay inside their cells.
    db::Query stock(conn());
    // Quantity and cost are made up from the price, to get wide figures: 10010003 has 100 + 1098 =
    // 1198 pieces at 878.4, worth 1052323.2. The prefix filter keeps goods from outside the seed
    // out of the list.
    OpenQuery(&stock, QStringLiteral("select g.g_sn, g.g_name, g.gg_name, g.dw_name, g.g_sccs, c.gc_name, 100 + g.g_sj as kc_sl, "
                                     "g.g_sj * 0.8 as cbjj, (100 + g.g_sj) * g.g_sj * 0.8 as kc_je from jxc_goods g "
                                     "inner join jxc_goodsclass c on c.gc_sn=g.gc_sn where g.g_sn like '1001%' order by g.g_sn"),
              {});
    Report l;
    l.loadFromFile(ReportTemplatePath(QStringLiteral("kccx.fr3")));
    l.setVariable(QStringLiteral("comName"), c_name);
    l.setVariable(QStringLiteral("ckName"), QStringLiteral("总仓"));
    l.setDataset(QStringLiteral("frxDBDataset1"), &stock);
    // Replaces the label pages, so longName, which points into them, must not be used from here
    // on.
    pr = l.prepare();
    Expect le;
    // Equals the number of goods seeded by the fixture, all of which share the prefix 1001.
    // 10010006 still has the overlong name set above, so the list has to cope with it too.
    le.realRows = 45;
    le.seqItem = QStringLiteral("d0");
    checkLayout(pr, l.tmpl().page, le, QStringLiteral("kccx"));
    toPdfAndImages(l, pr, QStringLiteral("kccx"));
}
