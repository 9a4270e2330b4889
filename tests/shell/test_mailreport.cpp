// The daily e-mail report: the previous day's workbooks with their figures,
// sending to a local SMTP server, the day stamped only when the mail went
// out, the shared sender account of the installation, and the test mail.
#include "services/core/secrets.h"
#include "platform/excel/excelconn.h"
#include "platform/excel/workbook.h"
#include "services/core/installsettings.h"
#include "shell/office/mailreport.h"
#include "services/reports/commission.h"
#include "services/reports/inoutreports.h"
#include "shell/office/sendmail.h"
#include "shell/shellhooks.h"
#include "shell_fixture.h"
#include "support/localserver.h"
#include "support/smtpserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using testing_support::SmtpTestServer;

namespace {

const QString kShop = QStringLiteral("shop@example.com");
const QString kPwd = QStringLiteral("abcdEFGHijklMNOP");
const QString kDay = QStringLiteral("2025-03-04");  // the day before the fixed clock's 2025-03-05

db::ResultSet readSheet(const QString& file, const QString& sheet) {
    excel::ExcelConnection c;
    c.setFile(file);
    return c.select(QStringLiteral("select * from [") + sheet + QStringLiteral("$]"), {});
}

// The row whose field `key` reads `value`.
db::Row rowWhere(const db::ResultSet& rs, const QString& key, const QString& value) {
    const int k = rs.fieldIndex(key);
    for (const db::Row& r : rs.rows)
        if (r.value(k).toString() == value) return r;
    return {};
}

double num(const db::ResultSet& rs, const db::Row& r, const QString& field) {
    return r.value(rs.fieldIndex(field)).toDouble();
}

}  // namespace

class MailReportTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CurrentOperatorName = QStringLiteral("admin");
        CallerTag.clear();
    }
    void TearDown() override {
        CallerTag.clear();
        ShellTest::TearDown();
    }

    static void goods(const QString& sn, const QString& name, int tclb = 0, double tc = 0) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, dw_name, gg_name, g_tclb, g_tc, g_jy) "
             "values (?, ?, ?, '1000', '盒', '10片', ?, ?, 0)",
             {sn, name, sn, tclb, tc});
    }
    static void staff(const QString& sn, const QString& name, int method, double rate, double minProfit = 0) {
        exec("insert into jxc_user (u_sn, u_name, u_tcfs, u_tc, u_zdlr) values (?, ?, ?, ?, ?)",
             {sn, name, method, rate, minProfit});
    }
    struct L {
        QString flag, g_sn, date;
        double sl = 0, je = 0, zje = 0, lr = 0, zcb = 0, dj = 0, cbj = 0;
        QString staff, ck = QStringLiteral("100001"), supplier;
    };
    static void ledger(const L& l) {
        exec("insert into jxc_goodslist (gl_flag, g_sn, g_name, gl_kdrq, gl_sl, gl_je, gl_zje, gl_lr, gl_zcb, gl_dj, "
             "gl_cbj, gl_dzl, gl_taxje, u_name, ck_sn, ghs_name, ghs_sn) values (?,?,?,?,?,?,?,?,?,?,?,1,0,?,?,?,?)",
             {l.flag, l.g_sn, QStringLiteral("名") + l.g_sn, l.date, l.sl, l.je, l.zje, l.lr, l.zcb, l.dj, l.cbj, l.staff,
              l.ck, l.supplier, l.supplier.isEmpty() ? QString() : QStringLiteral("100001")});
    }
    static void receivable(const QString& docNo, const QString& staffCode, double due, double paid,
                           const QString& kind = QString()) {
        exec("insert into jxc_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_type, k_djlx, u_sn, k_ghskh) "
             "values (?, ?, ?, ?, 'kh', ?, ?, '100001')",
             {docNo, kDay, due, paid, kind, staffCode});
    }

    // A small day of business on kDay, with rows of other days and places
    // that must stay out.
    static void business() {
        goods("G1", QStringLiteral("阿莫西林胶囊"));
        goods("G2", QStringLiteral("创可贴"), 1, 2);     // 2 per piece
        goods("G3", QStringLiteral("维生素C片"), 2, 10);  // 10 % of the amount
        goods("G4", QStringLiteral("板蓝根颗粒"), 3, 20); // 20 % of the profit
        staff("1001", QStringLiteral("张三"), 0, 5);
        staff("1002", QStringLiteral("李四"), 1, 10, 1);
        staff("1003", QStringLiteral("王五"), 0, 0);

        // Sale XS1 by 张三: receivable 100, received 80; lines of G1 60 and G3
        // 40 plus a gift line of G3 that is not subtracted.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, u_sn, "
             "ls_status, a_name) values ('XS1', '100001', '100001', ?, 100, 80, 0, 0, '1001', 1, 'admin')",
             {kDay});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_zhje, a_name, t_zp) values "
             "('XS1', 'G1', 30, 2, 60, 60, 'admin', ''), ('XS1', 'G3', 20, 2, 40, 40, 'admin', ''), "
             "('XS1', 'G3', 0, 1, 5, 5, 'admin', '(赠品)')");
        // An unaudited sale of the same day stays out.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, u_sn, ls_status) "
             "values ('XS2', '100001', '100001', ?, 999, '1001', 0)",
             {kDay});
        // Return XT1 by 张三: -20 / -20, a G3 line of 10 added back.
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_status, a_name) "
             "values ('XT1', '100001', '100001', ?, -20, -20, 0, '1001', 1, 'admin')",
             {kDay + QStringLiteral(" 15:20:00")});
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_zje, th_zhje, a_name) "
             "values ('XT1', 'G3', 10, 1, 10, 10, 'admin')");
        receivable("XS1", "1001", 100, 80);
        receivable("XT1", "1001", -20, -20);
        receivable("SK1", "1001", 0, 30, "SK");
        // A receipt of another day.
        exec("insert into jxc_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_type, k_djlx, u_sn) "
             "values ('SK0', '2025-03-03', 0, 500, 'kh', 'SK', '1001')");

        // Ledger: 李四 sells G1 above and below his minimum profit per unit.
        ledger({"xs", "G1", kDay, 3, 30, 30, 12, 18, 10, 6, "李四"});
        ledger({"xs", "G1", kDay, 2, 13, 13, 1, 12, 6.5, 6, "李四"});
        ledger({"xt", "G1", kDay + QStringLiteral(" 18:00:00"), -1, -10, -10, -4, -6, 10, 6, "李四"});
        // 王五 (no rate of his own) sells goods with their own commission.
        ledger({"xs", "G2", kDay, 4, 8, 8, 3, 5, 2, 1.25, "王五"});
        ledger({"xs", "G3", kDay, 5, 50, 50, 20, 30, 10, 6, "王五"});
        ledger({"xs", "G4", kDay, 6, 90, 90, 30, 60, 15, 10, "王五"});
        // Out of the report: another day, an unknown warehouse, goods no longer kept.
        ledger({"xs", "G1", "2025-03-03", 100, 1000, 1000, 500, 500, 10, 5, "李四"});
        ledger({"xs", "G2", kDay, 50, 100, 100, 50, 50, 2, 1, "王五", "999"});
        ledger({"xs", "GONE", kDay, 7, 70, 70, 7, 63, 10, 9, "王五"});
        // Goods in: two receipts of G1 from one supplier and a return.
        ledger({"cj", "G1", kDay, 10, 60, 60, 0, 0, 6, 6, "", "100001", QStringLiteral("华东医药")});
        ledger({"cj", "G1", kDay, 5, 30, 30, 0, 0, 6, 6, "", "100001", QStringLiteral("华东医药")});
        ledger({"ct", "G4", kDay, -2, -20, -20, 0, 0, 10, 10, "", "100001", QStringLiteral("华东医药")});
    }

    static void mailbox(int kind, const QString& server, const QString& pwd, bool all = true) {
        exec("update jxc_email set e_lx = ?, e_smtp = ?, e_sqpwd = ?, e_email = ?, e_fj1 = ?, e_fj2 = ?, e_fj3 = ?, "
             "e_fj4 = 1, e_send = 1, e_date = ''",
             {kind, server, secrets::encryptSecret(pwd), kShop, all ? 1 : 0, all ? 1 : 0, all ? 1 : 0});
    }

    bool startServer(SmtpTestServer& s, const QString& user = kShop) {
        if (!s.start({SmtpTestServer::Tls::StartTls, user, kPwd, {}})) {
            ADD_FAILURE() << s.error().toStdString();
            return false;
        }
        install::setMailCaFile(s.certificateFile());
        return true;
    }
};

TEST_F(MailReportTest, SalesmanPerformanceFollowsEachCommissionRule) {
    business();
    exec("insert into jxc_jxchz (a_name, g_sn, hz_flag) values ('other', 'X', '1001')");
    // The same operator's rows of another program are neither read nor dropped.
    exec("insert into jxc_jxchz (a_name, a_inst, g_sn, hz_flag) values ('admin', 'elsewhere', 'Y', '1001')");
    reports::CommissionArgs mailed;  // as the mail report runs it
    mailed.period = {kDay, kDay};
    mailed.scoped = false;
    const reports::Statement s = reports::CommissionSummary(mailed);
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList keys;
    for (const db::Row& r : rs.rows) keys << r.value(rs.fieldIndex("g_sn")).toString() + "/" + r.value(rs.fieldIndex("hz_flag")).toString();
    // 王五 has rate 0: only the goods' own commissions; no temporary rows stay.
    EXPECT_EQ(keys, QStringList({"1001/1001", "1001/1002", "1002/2001", "1003/3001", "1003/4001", "1003/5001"}));
    auto row = [&](const QString& key) { return rs.rows.value(keys.indexOf(key)); };
    auto f = [&](const QString& key, const char* field) { return num(rs, row(key), QString::fromLatin1(field)); };
    // Receivable 100 - 20 + 0 - 40 (own-commission line) + 10 (returned line);
    // received 80 - 20 + 30 - 40 + 10; 5 % of what was received.
    EXPECT_DOUBLE_EQ(f("1001/1001", "hz_kc"), 50);
    EXPECT_DOUBLE_EQ(f("1001/1001", "hz_kczje"), 60);
    EXPECT_DOUBLE_EQ(f("1001/1001", "hz_ckzje"), 3);
    EXPECT_DOUBLE_EQ(f("1001/1001", "hz_glkczje"), 5);
    EXPECT_DOUBLE_EQ(f("1001/1002", "hz_kczje"), 10);
    EXPECT_DOUBLE_EQ(f("1001/1002", "hz_ckzje"), 0.5);
    // Only rows whose unit profit is above the minimum of 1 count: the first
    // sale (profit 12, (10 - 6 - 1) x 3) and the return (-4, (10 - 6 - 1) x -1).
    EXPECT_DOUBLE_EQ(f("1002/2001", "hz_rksl"), 8);
    EXPECT_DOUBLE_EQ(f("1002/2001", "hz_rkzje"), 6);
    EXPECT_DOUBLE_EQ(f("1002/2001", "hz_ckzje"), 0.6);
    EXPECT_DOUBLE_EQ(f("1002/2001", "hz_glkc"), 1);
    EXPECT_DOUBLE_EQ(f("1003/3001", "hz_cksl"), 4);
    EXPECT_DOUBLE_EQ(f("1003/3001", "hz_ckzje"), 8);
    EXPECT_DOUBLE_EQ(f("1003/4001", "hz_kczje"), 50);
    EXPECT_DOUBLE_EQ(f("1003/4001", "hz_ckzje"), 5);
    EXPECT_DOUBLE_EQ(f("1003/5001", "hz_rkzje"), 30);
    EXPECT_DOUBLE_EQ(f("1003/5001", "hz_ckzje"), 6);
    EXPECT_EQ(scalar("select count(*) from jxc_jxchz where a_name = 'other'"), "1");
    // Run again: the operator's rows are replaced, not added to.
    reports::CommissionSummary(mailed);
    EXPECT_EQ(scalar("select count(*) from jxc_jxchz where a_name = 'admin' and coalesce(a_inst, '') <> 'elsewhere'"),
              "6");
    EXPECT_EQ(scalar("select g_sn from jxc_jxchz where a_inst = 'elsewhere'"), "Y");
}

TEST_F(MailReportTest, DailyReportGoesOutWithTheDaysWorkbooksAndStampsTheDay) {
    business();
    SmtpTestServer server;
    ASSERT_TRUE(startServer(server));
    mailbox(1, server.hostPort(), kPwd);
    MailReportDue = QStringLiteral("1");

    const mailreport::Outcome o = mailreport::SendDailyReport();
    ASSERT_EQ(o.kind, mailreport::Outcome::Sent) << o.message.toStdString();
    EXPECT_EQ(CallerTag, "ok");
    EXPECT_EQ(MailReportDue, "0");
    EXPECT_EQ(scalar("select e_date from jxc_email"), "2025-03-05");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject meta = got[0].meta;
    EXPECT_EQ(meta.value("subject").toString(), "2025-03-04 日数据报表");
    EXPECT_EQ(meta.value("body").toString().trimmed(), "2025-03-04 日数据报表，详见附件。");
    EXPECT_EQ(meta.value("login").toString(), kShop);
    EXPECT_EQ(meta.value("rcpt_tos").toArray().at(0).toString(), kShop);
    QStringList names;
    for (const QJsonValue& v : meta.value("attachments").toArray()) names << v.toString();
    EXPECT_EQ(names, QStringList({"商品销售汇总表.xlsx", "商品销售分类统计表.xlsx", "业务员业绩统计.xlsx",
                                  "销售退货单据表.xlsx", "入库日报.xlsx"}));

    // Goods sales summary: G1 over three rows of the day.
    const db::ResultSet sum = readSheet(got[0].attachment(names[0]), QStringLiteral("商品销售汇总表"));
    EXPECT_EQ(sum.fields.mid(0, 4), QStringList({"商品编号", "商品名称", "最近供货商名称", "销售数量"}));
    EXPECT_EQ(sum.rows.size(), 4);  // G1..G4; other days and vanished goods left out
    const db::Row g1 = rowWhere(sum, "商品编号", "G1");
    EXPECT_DOUBLE_EQ(num(sum, g1, "销售数量"), 4);
    EXPECT_DOUBLE_EQ(num(sum, g1, "金额"), 33);
    EXPECT_DOUBLE_EQ(num(sum, g1, "毛利"), 9);
    EXPECT_DOUBLE_EQ(num(sum, g1, "毛利率(%)"), 27.27);
    EXPECT_DOUBLE_EQ(num(sum, rowWhere(sum, "商品编号", "G2"), "销售数量"), 54);  // in every warehouse
    // By class: everything is in the default class.
    const db::ResultSet cls = readSheet(got[0].attachment(names[1]), QStringLiteral("商品销售分类统计表"));
    ASSERT_EQ(cls.rows.size(), 1);
    EXPECT_EQ(cls.rows[0].value(0).toString(), "默认类别");
    EXPECT_DOUBLE_EQ(num(cls, cls.rows[0], "金额"), 33 + 108 + 50 + 90);
    // Salesmen.
    const db::ResultSet men = readSheet(got[0].attachment(names[2]), QStringLiteral("业务员业绩统计"));
    EXPECT_EQ(men.rows.size(), 6);
    EXPECT_DOUBLE_EQ(num(men, rowWhere(men, "统计类别", "商品按件提成"), "提成金额"), 8);
    // Documents: the audited sale and return, newest first.
    const db::ResultSet docs = readSheet(got[0].attachment(names[3]), QStringLiteral("销售退货单据表"));
    ASSERT_EQ(docs.rows.size(), 2);
    EXPECT_EQ(docs.rows[0].value(0).toString(), "XT1");
    EXPECT_EQ(docs.rows[1].value(0).toString(), "XS1");
    EXPECT_EQ(rowWhere(docs, "单据号", "XS1").value(docs.fieldIndex("单据类型")).toString(), "商品销售");
    EXPECT_DOUBLE_EQ(num(docs, rowWhere(docs, "单据号", "XS1"), "欠款金额"), 20);
    EXPECT_EQ(rowWhere(docs, "单据号", "XS1").value(docs.fieldIndex("经办人")).toString(), "张三");
    // Dates are date cells, as the grids export them, not texts.
    for (const auto& [book, column] : {std::pair{names[3], QStringLiteral("开单日期")}, {names[4], QStringLiteral("日期")}}) {
        SCOPED_TRACE(book.toStdString());
        const auto wb = excel::openWorkbook(got[0].attachment(book));
        const excel::SheetCells cells = wb->readSheet(0);
        int col = -1, dates = 0, others = 0;
        for (const excel::Cell& c : cells.cells)
            if (c.row == 0 && c.value.value.toString() == column) col = c.col;
        ASSERT_GE(col, 0);
        for (const excel::Cell& c : cells.cells)
            if (c.row > 0 && c.col == col) (c.value.kind == excel::CellValue::Kind::Date ? dates : others) += 1;
        EXPECT_GT(dates, 0);
        EXPECT_EQ(others, 0);
    }
    // Goods in: the two receipts of G1 summed, the return on its own row.
    const db::ResultSet in = readSheet(got[0].attachment(names[4]), QStringLiteral("入库日报"));
    ASSERT_EQ(in.rows.size(), 2);
    EXPECT_DOUBLE_EQ(num(in, rowWhere(in, "商品编号", "G1"), "数量"), 15);
    EXPECT_DOUBLE_EQ(num(in, rowWhere(in, "商品编号", "G1"), "金额"), 90);
    EXPECT_EQ(rowWhere(in, "商品编号", "G4").value(in.fieldIndex("供货商名称")).toString(), "华东医药");
    // Row for row what the goods-in report window shows for the day.
    reports::InOutFilter day;
    day.period = {kDay, kDay};
    day.scoped = false;
    const reports::Statement shown = reports::InOutDaySummary(day);
    const db::ResultSet window = MainDb()->select(shown.sql, shown.params);
    ASSERT_EQ(in.rows.size(), window.rows.size());
    for (int i = 0; i < window.rows.size(); ++i) {
        SCOPED_TRACE(i);
        const db::Row& w = window.rows[i];
        EXPECT_EQ(in.rows[i].value(in.fieldIndex("商品编号")).toString(), w.value(window.fieldIndex("g_sn")).toString());
        EXPECT_EQ(in.rows[i].value(in.fieldIndex("供货商名称")).toString(), w.value(window.fieldIndex("ghs_name")).toString());
        EXPECT_DOUBLE_EQ(num(in, in.rows[i], "数量"), w.value(window.fieldIndex("sl")).toDouble());
        EXPECT_DOUBLE_EQ(num(in, in.rows[i], "合计金额"), w.value(window.fieldIndex("zje")).toDouble());
    }

    // Sent today: a later run sends nothing.
    MailReportDue = QStringLiteral("1");
    EXPECT_EQ(mailreport::SendDailyReport().kind, mailreport::Outcome::NotDue);
    EXPECT_EQ(MailReportDue, "0");
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(MailReportTest, AFailedSendingLeavesTheDayDueAndSaysWhy) {
    SmtpTestServer server;
    ASSERT_TRUE(startServer(server));
    struct Case {
        const char* what;
        QString server;
        QString pwd;
        const char* says;
    } cases[] = {
        {"refused login", server.hostPort(), QStringLiteral("not-the-password"), "拒绝登录"},
        {"unreachable server", QStringLiteral("127.0.0.1:1"), kPwd, "无法连接"},
        {"no server", QString(), kPwd, "必须输入"},
    };
    for (const Case& c : cases) {
        mailbox(1, c.server, c.pwd);
        MailReportDue = QStringLiteral("1");
        const mailreport::Outcome o = mailreport::SendDailyReport();
        EXPECT_EQ(o.kind, mailreport::Outcome::Failed) << c.what;
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.says))) << c.what << ": " << o.message.toStdString();
        EXPECT_FALSE(o.message.contains(c.pwd)) << c.what;
        EXPECT_TRUE(CallerTag.isEmpty()) << c.what;
        EXPECT_EQ(MailReportDue, "0") << c.what;
        EXPECT_EQ(scalar("select e_date from jxc_email"), "") << c.what;
    }
    EXPECT_TRUE(server.received().isEmpty());
    // A bad address is refused before anything is sent.
    mailbox(1, server.hostPort(), kPwd);
    exec("update jxc_email set e_email = 'shop@example.com\r\nBcc: x@example.com'");
    EXPECT_EQ(mailreport::SendDailyReport().kind, mailreport::Outcome::Failed);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(MailReportTest, SharedSenderAccountOfTheInstallation) {
    SmtpTestServer server;
    const QString shared = QStringLiteral("sender@example.net");
    ASSERT_TRUE(startServer(server, shared));
    // Only e_fj4 on a day without business: one workbook with its captions only.
    mailbox(2, QString(), QString(), false);
    mailreport::Outcome o = mailreport::SendDailyReport();
    EXPECT_EQ(o.kind, mailreport::Outcome::Failed);
    EXPECT_TRUE(o.message.contains(QStringLiteral("公共邮箱尚未配置"))) << o.message.toStdString();
    EXPECT_EQ(scalar("select e_date from jxc_email"), "");

    // Put in clear by an installer: encrypted at first use.
    {
        QSettings s(install::settingsFilePath(), QSettings::IniFormat);
        s.setValue("mail/shared_address", shared);
        s.setValue("mail/shared_server", server.hostPort());
        s.setValue("mail/shared_password", kPwd);
    }
    o = mailreport::SendDailyReport();
    ASSERT_EQ(o.kind, mailreport::Outcome::Sent) << o.message.toStdString();
    {
        QSettings s(install::settingsFilePath(), QSettings::IniFormat);
        EXPECT_TRUE(secrets::isEncrypted(s.value("mail/shared_password").toString()));
    }
    QFile raw(install::settingsFilePath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains(kPwd.toUtf8()));
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].meta.value("login").toString(), shared);
    EXPECT_EQ(got[0].meta.value("mail_from").toString(), shared);
    EXPECT_EQ(got[0].meta.value("rcpt_tos").toArray().at(0).toString(), kShop);
    const QJsonArray names = got[0].meta.value("attachments").toArray();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].toString(), "入库日报.xlsx");
    const db::ResultSet in = readSheet(got[0].attachment(names[0].toString()), QStringLiteral("入库日报"));
    EXPECT_EQ(in.fields.value(0), "供货商名称");
    EXPECT_TRUE(in.rows.isEmpty());
}

TEST_F(MailReportTest, TestMailWithTheMailboxAsEntered) {
    SmtpTestServer server;
    ASSERT_TRUE(startServer(server));
    mailreport::Outcome o = mailreport::SendTestMail(1, kShop, server.hostPort(), kPwd);
    ASSERT_EQ(o.kind, mailreport::Outcome::Sent) << o.message.toStdString();
    EXPECT_EQ(CallerTag, "ok");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].meta.value("subject").toString(), "测试邮件");
    EXPECT_EQ(got[0].meta.value("body").toString().trimmed(), "测试邮件，没有其他信息了。");
    EXPECT_TRUE(got[0].meta.value("attachments").toArray().isEmpty());

    o = mailreport::SendTestMail(1, kShop, server.hostPort(), QStringLiteral("wrong"));
    EXPECT_EQ(o.kind, mailreport::Outcome::Failed);
    EXPECT_TRUE(CallerTag.isEmpty());
    o = mailreport::SendTestMail(2, kShop, QString(), QString());
    EXPECT_TRUE(o.message.contains(QStringLiteral("公共邮箱尚未配置")));
}

TEST_F(MailReportTest, TheMainWindowsTimerSendsAndTellsAFailureOnce) {
    ASSERT_TRUE(static_cast<bool>(shell::mainFormHooks().sendMailReport));
    mailbox(1, QStringLiteral("127.0.0.1:1"), kPwd);
    for (int i = 0; i < 2; ++i) {
        MailReportDue = QStringLiteral("1");
        shell::mainFormHooks().sendMailReport();
        EXPECT_EQ(MailReportDue, "0");
    }
    // The same reason is told once per run; the day stays due.
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("无法连接"))) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select e_date from jxc_email"), "");
    ui::releaseForm(F_SendMail);
}

// A server that goes wrong after the message: one that stalls ends the
// sending by the stall limit while the window's event loop keeps running;
// one that drops the link is told apart from one that refuses the mail. The
// day stays due every time.
TEST_F(MailReportTest, AStalledOrDroppedServerEndsTheSendingAndIsToldApartFromARefusal) {
    install::setAllowPlainSmtp(true);
    install::setMailStallSeconds(1);
    struct Case {
        const char* mode;
        const char* says;
        const char* never;
    } cases[] = {
        {"stall", "超时", "拒绝"},
        {"drop", "连接中断", "拒绝"},
        {"reject", "拒绝了这封邮件", "连接中断"},
    };
    for (const Case& c : cases) {
        QProcess server;
        int port = 0;
        QString why;
        ASSERT_TRUE(testing_support::startServerScript(
            server, QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/stallsmtp.py"), {QString::fromLatin1(c.mode)},
            &port, &why, QStringLiteral("python3")))
            << why.toStdString();
        mailbox(1, QStringLiteral("127.0.0.1:%1").arg(port), kPwd);
        MailReportDue = QStringLiteral("1");
        // A timer of the window: it can only fire while the sending is under
        // way if the event loop runs meanwhile.
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        const mailreport::Outcome o = mailreport::SendDailyReport();
        const qint64 ms = clock.elapsed();
        timer.stop();
        testing_support::stopServerScript(server);
        EXPECT_EQ(o.kind, mailreport::Outcome::Failed) << c.mode;
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.says))) << c.mode << ": " << o.message.toStdString();
        EXPECT_FALSE(o.message.contains(QString::fromUtf8(c.never))) << c.mode << ": " << o.message.toStdString();
        EXPECT_EQ(scalar("select e_date from jxc_email"), "") << c.mode;
        if (QLatin1String(c.mode) == QLatin1String("stall")) {
            // Ended by the limit (libcurl waits once more for the answer to
            // its farewell), not by the server or the five-minute limit.
            EXPECT_GE(ms, 900);
            EXPECT_LT(ms, 60000);
            EXPECT_GE(ticks, 1) << "the event loop never ran in " << ms << " ms";
        }
    }
}
