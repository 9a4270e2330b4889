// The operator context: settings loader and its derived values, rights with
// and without the warehouse rule, the operation log, the setting tests.
#include "test_services_fixture.h"

namespace {

using Ctx = ServicesTest;

void setXtcs(const QString& col, const QVariant& v) {
    MainDb()->exec(QStringLiteral("update jxc_xtcs set %1 = ?").arg(col), {v});
}

// A role "100002" whose qtcz string is given, and an operator "op2" (code
// "100002") of that role, logged in.
void loginAsClerk(const QString& qtcz, const QString& xsgl = QString(20, QLatin1Char('1'))) {
    MainDb()->exec(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, "
                                  "zsgl, qtcz) values ('100002', 'clerk', '1', ?, '1', '1', '1', '1', '1', '1', ?)"),
                   {xsgl, qtcz});
    MainDb()->exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt) values ('100002', 'op2', '100002', 0)"), {});
    CurrentOperatorName = QStringLiteral("op2");
    CurrentOperatorCode = QStringLiteral("100002");
    CurrentRoleCode = QStringLiteral("100002");
}

}  // namespace

TEST_F(Ctx, LoaderReadsSeedSettingsAndCompany) {
    LoadSystemSettings();
    EXPECT_EQ(AccountSetTitle, kProductTitle);
    EXPECT_FALSE(c_name.isEmpty());
    EXPECT_EQ(PriceDecimals, 2);
    EXPECT_EQ(QtyDecimals, 2);
    EXPECT_EQ(cs_hbfh, QStringLiteral("￥"));
    // Bit columns arrive as "True"/"False", numbers as their text.
    EXPECT_EQ(cs_kc, QStringLiteral("True"));
    EXPECT_EQ(cs_ct, QStringLiteral("False"));
    EXPECT_EQ(cs_xsjgts, QStringLiteral("1"));
    EXPECT_EQ(cs_zdzk, QStringLiteral("0"));
    EXPECT_EQ(cs_djrq, QStringLiteral("0"));
    EXPECT_EQ(CustomerDisplayBaud, QStringLiteral("2400"));  // seed cs_cs004 is 0
    EXPECT_TRUE(MayViewCostPrice && MayViewSalePrice && MayChangeDocDate && MayEditSaleCost);
    EXPECT_EQ(MailReportDue, QStringLiteral("0"));
}

// Decimals and amount decimals derived from cs_xsws, cs_zjews and cs_jews.
TEST_F(Ctx, DerivedDecimals) {
    struct Case {
        QVariant xsws, zjews, jews;
        int price;
        const char* amount;
    } cases[] = {
        {2, 1, 3, 2, "3"},       // own amount decimals kept
        {8, 0, 5, 2, "2"},       // price decimals out of range -> 2; amounts follow prices
        {3, 0, 5, 3, "3"},       // amounts follow prices when cs_zjews is off
        {4, 1, 9, 4, "2"},       // amount decimals outside 0..6 -> 2
        {QVariant(), 1, QVariant(), 0, "2"},  // empty price decimals -> 0, empty amounts -> 2
        {-1, 1, 0, 2, "0"},
    };
    for (const Case& c : cases) {
        setXtcs(QStringLiteral("cs_xsws"), c.xsws);
        setXtcs(QStringLiteral("cs_zjews"), c.zjews);
        setXtcs(QStringLiteral("cs_jews"), c.jews);
        LoadSystemSettings();
        EXPECT_EQ(PriceDecimals, c.price) << c.xsws.toString().toStdString();
        EXPECT_EQ(cs_jews, QString::fromLatin1(c.amount)) << c.xsws.toString().toStdString();
    }
}

TEST_F(Ctx, BaudAndTemplates) {
    setXtcs(QStringLiteral("cs_cs004"), 1);
    LoadSystemSettings();
    EXPECT_EQ(CustomerDisplayBaud, QStringLiteral("9600"));
    EXPECT_EQ(SaleTemplateName, QStringLiteral("spxs.fr3"));
    EXPECT_EQ(CustomerReturnTemplateName, QStringLiteral("xsth.fr3"));
    EXPECT_EQ(TransferTemplateName, QStringLiteral("kcdbd.fr3"));
    EXPECT_EQ(PurchaseTemplateName, QStringLiteral("cgjh.fr3"));

    setXtcs(QStringLiteral("cs_lsj"), 1);
    setXtcs(QStringLiteral("cs_employts"), 1);
    setXtcs(QStringLiteral("cs_dbdj"), 1);
    LoadSystemSettings();
    EXPECT_EQ(SaleTemplateName, QStringLiteral("spxs3.fr3"));
    EXPECT_EQ(CustomerReturnTemplateName, QStringLiteral("xsth2.fr3"));
    EXPECT_EQ(TransferTemplateName, QStringLiteral("kcdbd2.fr3"));

    // Without the price rights (qtcz 7 and 9) the cost-free and price-free templates.
    QString qtcz(30, QLatin1Char('1'));
    qtcz[6] = QLatin1Char('0');
    qtcz[8] = QLatin1Char('0');
    loginAsClerk(qtcz);
    LoadSystemSettings();
    EXPECT_FALSE(MayViewCostPrice);
    EXPECT_FALSE(MayViewSalePrice);
    EXPECT_TRUE(MayChangeDocDate);
    EXPECT_EQ(SaleTemplateName, QStringLiteral("spxs4.fr3"));
    EXPECT_EQ(CustomerReturnTemplateName, QStringLiteral("xsth4.fr3"));
    EXPECT_EQ(PurchaseTemplateName, QStringLiteral("cgjh2.fr3"));
    EXPECT_EQ(PurchaseReturnTemplateName, QStringLiteral("cgth2.fr3"));
}

// A column missing from an older database ends the settings block: what
// was read before stays, the rest keeps its previous value.
TEST_F(Ctx, MissingSettingsColumnEndsTheBlock) {
    exec(QStringLiteral("alter table jxc_xtcs drop column cs_kp"));
    ForgetSchemaCache();
    cs_hs = QStringLiteral("previous");
    LoadSystemSettings();
    EXPECT_EQ(PriceDecimals, 2);                   // read before cs_kp
    EXPECT_EQ(cs_hs, QStringLiteral("previous"));  // after it: untouched
}

// Member days by day of the month compare numbers, so a bound written
// without a leading zero works; date ranges compare dates.
TEST_F(Ctx, MemberDay) {
    struct Case {
        const char *hyr, *a, *b;
        int day;
        bool member;
    } cases[] = {
        {"1", "05", "10", 5, true},  {"1", "05", "10", 10, true}, {"1", "05", "10", 11, false},
        {"1", "5", "10", 7, true},   {"1", "5", "20", 15, true},  {"1", "5", "20", 4, false},
        {"0", "1", "31", 7, false},  {"1", "", "10", 3, false},
        {"2", "2025-03-01", "2025-03-31", 15, true}, {"2", "2025-03-01", "2025-03-31", 31, true},
        {"2", "2025-04-01", "2025-04-30", 15, false},
    };
    for (const Case& c : cases) {
        os::Clock::setFixed(QDateTime(QDate(2025, 3, c.day), QTime(10, 0)));
        const bool range = QByteArray(c.hyr) == "2";
        exec(QStringLiteral("update jxc_jfsz set jf_hyr = ?, jf_hyrmy1 = ?, jf_hyrmy2 = ?, jf_hyr1 = ?, jf_hyr2 = ?"),
             {c.hyr, range ? "" : c.a, range ? "" : c.b, range ? c.a : "", range ? c.b : ""});
        LoadSystemSettings();
        EXPECT_EQ(IsMemberDay == QLatin1String("1"), c.member) << c.hyr << " " << c.a << ".." << c.b << " day " << c.day;
    }
}

TEST_F(Ctx, MailReportDue) {
    exec(QStringLiteral("update jxc_email set e_send = 1, e_date = '2025-03-04'"));
    LoadSystemSettings();
    EXPECT_EQ(MailReportDue, QStringLiteral("1"));
    exec(QStringLiteral("update jxc_email set e_date = '2025-03-05'"));
    LoadSystemSettings();
    EXPECT_EQ(MailReportDue, QStringLiteral("0"));
}

// Rights: the role string, positions past its end, the warehouse rule.
TEST_F(Ctx, Rights) {
    QString qtcz(20, QLatin1Char('1'));
    qtcz[1] = QLatin1Char('0');
    loginAsClerk(qtcz);
    struct Case {
        const char* cgyh;
        bool bound;  // operator 100002 listed in a warehouse's ck_asn
        const char* key;
        int pos;
        bool expected;
    } cases[] = {
        {"0", false, "qtcz", 1, true},  {"0", false, "qtcz", 2, false}, {"0", false, "qtcz", 20, true},
        {"0", false, "qtcz", 21, false}, {"0", false, "qtcz", 0, false}, {"0", false, "nokey", 1, false},
        {"1", false, "qtcz", 1, false},  // bound to no warehouse: no right at all
        {"1", true, "qtcz", 1, true},    {"1", true, "qtcz", 2, false},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update jxc_ckxx set ck_asn = ?"), {c.bound ? "100001,100002," : "100001,"});
        cs_cgyh = QString::fromLatin1(c.cgyh);
        EXPECT_EQ(HasPermission(QString::fromLatin1(c.key), c.pos), c.expected)
            << c.cgyh << " " << c.bound << " " << c.key << c.pos;
    }
    // The administrator passes the warehouse rule without a warehouse.
    exec(QStringLiteral("update jxc_ckxx set ck_asn = ''"));
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = kAdminRoleCode;
    EXPECT_TRUE(HasPermission(QStringLiteral("qtcz"), 21));
}

// A module key is a column name: only the nine keys are accepted, so a
// crafted key never reaches a statement.
TEST_F(Ctx, RightsRejectCraftedKeys) {
    for (const char* key : {"qtcz from jxc_role --", "r_sn", "QTCZ ", "", "a_pwd"}) {
        EXPECT_FALSE(HasPermission(QString::fromLatin1(key), 1)) << key;
        EXPECT_FALSE(OperatorHasPermission(QString::fromLatin1(key), 1, QStringLiteral("admin"))) << key;
    }
    EXPECT_TRUE(IsModuleKey(QStringLiteral("gspgl")));
}

TEST_F(Ctx, OperatorHasPermission) {
    QString qtcz(10, QLatin1Char('0'));
    qtcz[2] = QLatin1Char('1');
    loginAsClerk(qtcz);
    cs_cgyh = QStringLiteral("1");  // no warehouse rule here
    EXPECT_TRUE(OperatorHasPermission(QStringLiteral("qtcz"), 3, QStringLiteral("op2")));
    EXPECT_FALSE(OperatorHasPermission(QStringLiteral("qtcz"), 4, QStringLiteral("op2")));
    EXPECT_TRUE(OperatorHasPermission(QStringLiteral("qtcz"), 4, QStringLiteral("admin")));
    EXPECT_FALSE(OperatorHasPermission(QStringLiteral("qtcz"), 1, QStringLiteral("nobody' or '1'='1")));
}

TEST_F(Ctx, WriteLogUsesTheClockAndKeepsUnicode) {
    CurrentOperatorName = QStringLiteral("张三𠀋");
    WriteLog(QStringLiteral("审核销售单XS2503051000１"));
    EXPECT_EQ(scalar(QStringLiteral("select log_time from jxc_log order by id desc limit 1")),
              QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(scalar(QStringLiteral("select a_name from jxc_log order by id desc limit 1")), QStringLiteral("张三𠀋"));
    EXPECT_EQ(scalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("审核销售单XS2503051000１"));
}

TEST_F(Ctx, IsTrueAndMayShowPrices) {
    for (const char* t : {"", "0", "False"}) EXPECT_FALSE(IsTrue(QString::fromLatin1(t))) << t;
    for (const char* t : {"1", "True", "false", "2", " "}) EXPECT_TRUE(IsTrue(QString::fromLatin1(t))) << t;

    struct Case {
        const char* setting;
        const char* kind;
        bool cost, sale, expected;
    } cases[] = {
        {"", "cj", true, false, true},   {"", "cj", false, true, false}, {"0", "cj", true, true, false},
        {"False", "xs", true, true, false}, {"1", "xs", false, true, true}, {"1", "all", true, false, false},
        {"1", "all", true, true, true},  {"1", "other", false, false, true},
    };
    for (const Case& c : cases) {
        MayViewCostPrice = c.cost;
        MayViewSalePrice = c.sale;
        EXPECT_EQ(MayShowPrices(QString::fromLatin1(c.setting), QString::fromLatin1(c.kind)), c.expected)
            << c.setting << "/" << c.kind;
    }
}

TEST_F(Ctx, SmsSettings) {
    exec(QStringLiteral("delete from jxc_smscs"));
    exec(QStringLiteral("insert into jxc_smscs (sms_sign, sms_user, sms_pwd, sms_cznote, sms_xfnote) "
                        "values ('【药房】', 'u1', 'p1', 'cz', 'xf')"));
    LoadSystemSettings();
    EXPECT_EQ(sms_sign, QStringLiteral("【药房】"));
    EXPECT_EQ(sms_user, QStringLiteral("u1"));
    EXPECT_EQ(sms_xfnote, QStringLiteral("xf"));
}
