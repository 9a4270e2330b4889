/*
 * Checks that a newly created database agrees with the schema catalogue, and that the operations
 * which rebuild or empty it leave exactly the expected content. Catalogue tests compare the
 * definitions in schema::kTables with what SQLite reports about the live tables, and seed tests
 * compare the built-in rows with literal values. The later tests change the database, run
 * ResetSystemTables, ClearBusinessData or ClearAllData, and then look at what was kept, emptied or
 * seeded again. Where the whole content matters, a dumpAll text taken earlier is the reference, so
 * it has to be taken before the change under test. Counts and texts are pinned here, so a change
 * to the catalogue or the seeds needs a matching change in these tests.
 */
#include "data/dcomm.h"
#include "data/para.h"
#include "support/harness.h"
#include "test_schema_helpers.h"

#include <QSet>

using namespace schema_test;
using namespace testing_support;

namespace {

// Adds nothing to DbFixture. The tests read seed rows without inserting them, so they depend on
// the fixture handing over a database that is already created and seeded.
class SchemaTest : public DbFixture {};

// ------------------------------------------------------------------ catalogue

TEST_F(SchemaTest, NewDatabaseHasExactlyTheCataloguedTablesAndColumns) {
    // The catalogue size is pinned, so adding a table means changing this number, the one below
    // and the 152 in the test of the kept tables.
    ASSERT_EQ(schema::kTableCount, 179);
    QStringList expected = schema::AllTableNames();
    // A set drops duplicates, so an equal size proves that no table name is listed twice.
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), 179);
    // List equality depends on order. The catalogue names are sorted here to meet the order in
    // which userTables() returns them.
    expected.sort();
    EXPECT_EQ(userTables(), expected);

    int columns = 0;
    for (int i = 0; i < schema::kTableCount; ++i) {
        const schema::TableDef& t = schema::kTables[i];
        auto info = rows(QStringLiteral("select name,type,dflt_value,pk from pragma_table_info(?)"), {t.tableName()});
        // The id column is not part of t.columns, hence one row more than columnCount. This has to
        // be an ASSERT, because the loop below indexes info.rows by c + 1 and would run past the
        // end of a shorter result.
        ASSERT_EQ(info.rows.size(), t.columnCount + 1) << t.name;
        EXPECT_EQ(info.rows[0][0].toString(), QStringLiteral("id")) << t.name;
        EXPECT_EQ(info.rows[0][3].toInt(), 1) << t.name << " id is the key";
        for (int c = 0; c < t.columnCount; ++c) {
            const auto& r = info.rows[c + 1];
            const QString declared = QString::fromLatin1(t.columns[c].type);
            EXPECT_EQ(r[0].toString(), QString::fromLatin1(t.columns[c].name)) << t.name << " column " << c;
            // SQLite reports the type without its constraints, so the mapped declaration is cut at
            // the first space: "TEXT COLLATE NOCASE" is compared as "TEXT" and "INTEGER DEFAULT 0"
            // as "INTEGER".
            EXPECT_EQ(r[1].toString(), schema::SqliteType(declared).section(QLatin1Char(' '), 0, 0))
                << t.name << "." << t.columns[c].name;
            if (declared == QLatin1String("bit")) EXPECT_EQ(r[2].toString(), QStringLiteral("0")) << t.columns[c].name;
            else EXPECT_TRUE(r[2].isNull()) << t.name << "." << t.columns[c].name;
            ++columns;
        }
        // Every table keeps an autonumbered id, also the two without a key clause.
        EXPECT_TRUE(scalar(QStringLiteral("select sql from sqlite_master where name=?"), {t.tableName()})
                        .contains(QLatin1String("AUTOINCREMENT")))
            << t.name;
    }
    // A coarse lower bound on the sum over all tables, without the id columns. It guards against a
    // catalogue whose tables have lost their columns, since the loop only compares the two sides
    // with each other.
    EXPECT_GT(columns, 2400);
}

TEST_F(SchemaTest, TellingColumnsOfTheCatalogue) {
    auto cols = [](const char* t) { return MainDb()->columns(QString::fromLatin1(t)); };
    // Purchase receipt lines are joined by j_sn and have no gl_djh.
    EXPECT_TRUE(cols("jxc_jhsp").contains("j_sn"));
    // The absence matters as much as the presence: a query that joins these lines by gl_djh would
    // fail on this table, while jxc_cgsp does have that column.
    EXPECT_FALSE(cols("jxc_jhsp").contains("gl_djh"));
    EXPECT_TRUE(cols("jxc_cgsp").contains("gl_djh"));
    // Dosage forms: the name column comes before the code.
    EXPECT_EQ(cols("jxc_yjlx"), (QStringList{"id", "g_yjlx", "lx_sn"}));
    // Monthly totals have no goods column.
    EXPECT_FALSE(cols("jxc_kcjs").contains("g_sn"));
    // Settings tables: 98, 10 and 15 columns after id.
    EXPECT_EQ(cols("jxc_xtcs").size(), 99);
    // The list includes id, so 98 settings give 99 entries. Checking the last name as well pins
    // the end of the column order.
    EXPECT_EQ(cols("jxc_xtcs").last(), QStringLiteral("cs_posrq"));
    EXPECT_TRUE(cols("jxc_xtcs").contains("cs_cs027"));
    EXPECT_EQ(cols("jxc_poscs").size(), 11);
    EXPECT_EQ(cols("jxc_email").size(), 16);
    // Tables declared as copies of others.
    EXPECT_EQ(cols("jxc_posthd"), cols("jxc_posxsd"));
    // These compare whole lists, so a copy must have the same columns in the same order as its
    // model. Adding a column to only one table of a pair fails here.
    EXPECT_EQ(cols("jxc_khjhsptmp"), cols("jxc_khjhsp"));
    EXPECT_EQ(cols("jxc_jxqsp"), cols("jxc_cljcsp"));
    EXPECT_EQ(cols("jxc_mzxssp"), cols("jxc_mzsp"));
    QStringList mzxsd = cols("jxc_mzxsd");
    EXPECT_FALSE(mzxsd.contains("ls_fdmc"));
    // Here ls_xm must come directly after ls_yffs. If ls_xm were missing, indexOf would give -1
    // and the comparison would fail as well.
    EXPECT_EQ(mzxsd.indexOf("ls_xm"), mzxsd.indexOf("ls_yffs") + 1);
    EXPECT_EQ(cols("jxc_lsxssptemp").indexOf("ls_flag"), cols("jxc_lsxssptemp").indexOf("ls_dhbz") + 1);
    // The near-expiry check header has no expired count.
    EXPECT_FALSE(cols("jxc_cljcd").contains("t_jxqgqsl"));
    EXPECT_EQ(cols("jxc_goods").size(), 74);
    EXPECT_EQ(cols("jxc_ghsxx").size(), 49);
    EXPECT_EQ(cols("jxc_goodslist").size(), 53);

    // Names are matched without regard to case, but as a whole: a valid column name followed by
    // more text is not a column.
    EXPECT_TRUE(schema::IsCataloguedColumn("JXC_GOODS", "G_SN"));
    EXPECT_FALSE(schema::IsCataloguedColumn("jxc_goods", "g_sn; drop table jxc_goods"));
    EXPECT_FALSE(schema::IsCataloguedTable("sqlite_master"));
}

TEST_F(SchemaTest, TypesFollowTheMapAndTextComparesWithoutCase) {
    EXPECT_EQ(schema::SqliteType("Counter"), "INTEGER PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(schema::SqliteType("varchar (32)"), "TEXT COLLATE NOCASE");
    EXPECT_EQ(schema::SqliteType("nvarchar (200)"), "TEXT COLLATE NOCASE");
    EXPECT_EQ(schema::SqliteType("text"), "TEXT COLLATE NOCASE");
    EXPECT_EQ(schema::SqliteType("numeric(28,6)"), "NUMERIC");
    EXPECT_EQ(schema::SqliteType("int"), "INTEGER");
    EXPECT_EQ(schema::SqliteType("integer"), "INTEGER");
    EXPECT_EQ(schema::SqliteType("bit"), "INTEGER DEFAULT 0");
    // A type outside the map raises an error instead of passing into the table definition
    // unchanged.
    EXPECT_THROW(schema::SqliteType("datetime"), db::Error);

    ExecSQL("insert into jxc_goods (g_sn,g_name,g_jj) values (?,?,?)", {"ABC001", "Aspirin", "12.50"});
    // The row was stored as ABC001 and is found by abc001 because the column is declared COLLATE
    // NOCASE. SQLite folds only the ASCII letters this way.
    EXPECT_EQ(ExecScalar("select g_name from jxc_goods where g_sn=?", {"abc001"}), "Aspirin");
    // A numeric column stores a number even when given as text; a flag never stays null.
    EXPECT_EQ(scalar("select typeof(g_jj) from jxc_goods where g_sn='ABC001'"), "real");
    EXPECT_EQ(scalar("select g_jy from jxc_goods where g_sn='ABC001'"), "0");
    EXPECT_EQ(count("jxc_goods", "g_jy=0"), 1);
}

TEST_F(SchemaTest, LookupColumnsAreIndexed) {
    // True only if one index has exactly these columns in this order. An index on g_sn and ck_sn
    // does not count as one on g_sn alone, and ordering by seqno is what makes the comparison
    // reliable.
    auto indexed = [](const QString& table, const QStringList& columns) {
        for (const auto& ix : rows("select name from pragma_index_list(?)", {table}).rows) {
            QStringList c;
            for (const auto& r : rows("select name from pragma_index_info(?) order by seqno", {ix[0]}).rows)
                c << r[0].toString();
            if (c == columns) return true;
        }
        return false;
    };
    EXPECT_TRUE(indexed("jxc_goods", {"g_sn"}));
    EXPECT_TRUE(indexed("jxc_goods", {"g_sptm"}));
    EXPECT_TRUE(indexed("jxc_khxx", {"kh_sn"}));
    EXPECT_TRUE(indexed("jxc_ghsxx", {"ghs_sn"}));
    EXPECT_TRUE(indexed("jxc_ckxx", {"ck_sn"}));
    EXPECT_TRUE(indexed("jxc_hyxx", {"hy_sn"}));
    EXPECT_TRUE(indexed("jxc_jhd", {"j_sn"}));
    EXPECT_TRUE(indexed("jxc_jhsp", {"j_sn"}));
    EXPECT_TRUE(indexed("jxc_kcsp", {"g_sn", "ck_sn"}));
    EXPECT_TRUE(indexed("jxc_tkc", {"g_sn", "ck_sn", "t_ph", "t_yxq"}));
    EXPECT_TRUE(indexed("jxc_goodslist", {"g_sn", "ck_sn", "gl_kdrq"}));
    EXPECT_TRUE(indexed("jxc_goodslist", {"gl_djh"}));
    // This covers tables added later too: one that has a gl_djh column needs a single-column index
    // on it, or the loop names it as failing.
    for (int i = 0; i < schema::kTableCount; ++i) {
        const schema::TableDef& t = schema::kTables[i];
        if (t.column("gl_djh")) EXPECT_TRUE(indexed(t.tableName(), {"gl_djh"})) << t.name;
    }
}

// ------------------------------------------------------------------ seeds

TEST_F(SchemaTest, SeedRowCounts) {
    // Tables expected to be empty are listed with 0 on purpose. Of the 55 entries 12 are zero,
    // which leaves the 43 seeded tables counted below.
    const struct {
        const char* table;
        int rows;
    } cases[] = {
        {"jxc_admin", 1},    {"jxc_role", 1},     {"jxc_dept", 3},      {"jxc_company", 1},  {"jxc_skin", 1},
        {"jxc_fd", 1},       {"jxc_txdisp", 1},   {"jxc_mryt", 16},     {"jxc_backup", 0},   {"jxc_ftpcs", 0},
        {"jxc_smscs", 0},    {"jxc_import", 79},  {"jxc_goodsclass", 2}, {"jxc_goods", 1},   {"jxc_ckxx", 1},
        {"jxc_ghsxx", 1},    {"jxc_khxx", 1},     {"jxc_user", 1},      {"jxc_dw", 2},       {"jxc_ggxh", 2},
        {"jxc_color", 2},    {"jxc_ghstype", 3},  {"jxc_zone", 3},      {"jxc_khtype", 6},   {"jxc_gspcs", 13},
        {"jxc_yjlx", 17},    {"jxc_hjxx", 1},     {"jxc_tym", 0},       {"jxc_tmdy", 1},     {"jxc_kcsp", 0},
        {"jxc_tkc", 0},      {"jxc_goodslist", 0}, {"jxc_xjyh", 3},     {"jxc_yhzh", 7},     {"jxc_fylx", 7},
        {"jxc_fkfs", 2},     {"jxc_ysyfk", 0},    {"jxc_fpdjb", 0},     {"jxc_hyfl", 2},     {"jxc_hyxx", 1},
        {"jxc_hyyh", 1},     {"jxc_jfsz", 1},     {"jxc_hyczzs", 0},    {"jxc_kdgs", 23},    {"jxc_posprint", 1},
        {"jxc_gnb", 12},     {"jxc_posfont", 1},  {"jxc_poskx", 0},     {"jxc_mzjcxm", 4},   {"jxc_mzcs", 20},
        {"jxc_mzyz", 14},    {"jxc_xtcs", 1},     {"jxc_poscs", 1},     {"jxc_email", 1},    {"jxc_log", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(count(c.table), c.rows) << c.table;
    // Every other table starts empty.
    int seeded = 0;
    // The comparison adds 1 for each table that has rows, however many there are. A seeded table
    // left out of the list above would raise the total to 44 and fail.
    for (const auto& t : schema::AllTableNames()) seeded += count(t) > 0;
    EXPECT_EQ(seeded, 43);
}

TEST_F(SchemaTest, BuiltInDefaults) {
    auto admin = rows("select a_sn,a_name,r_sn,a_pwd,a_flag,a_pos,a_jy,a_jyt,a_sex,a_duty,a_gzsj,a_dbsj from jxc_admin");
    ASSERT_EQ(admin.rows.size(), 1);
    EXPECT_EQ(admin.rows[0][0].toString(), "100001");
    EXPECT_EQ(admin.rows[0][1].toString(), "admin");
    EXPECT_EQ(admin.rows[0][2].toString(), "100001");
    // A null value also converts to empty text, so the null check is needed to show that an empty
    // text was really stored.
    EXPECT_FALSE(admin.rows[0][3].isNull());
    EXPECT_EQ(admin.rows[0][3].toString(), "");
    EXPECT_EQ(admin.rows[0][4].toInt(), 1);  // a doctor
    EXPECT_EQ(admin.rows[0][5].toInt(), 1);  // terminal supervisor
    EXPECT_EQ(admin.rows[0][6].toInt(), 0);
    EXPECT_EQ(admin.rows[0][8].toString(), "男");
    EXPECT_EQ(admin.rows[0][9].toString(), "主治医师");
    EXPECT_EQ(admin.rows[0][10].toString(), "1,2,3,4,5,6,7");

    auto role = rows("select r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,zsgl,qtcz from jxc_role");
    ASSERT_EQ(role.rows.size(), 1);
    EXPECT_EQ(role.rows[0][1].toString(), "系统管理员");
    // Indexes 2 to 10 are the nine columns from cggl to qtcz. Each holds a text of exactly 60
    // ones, so a shorter or longer text fails even if it has no zero.
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(role.rows[0][i].toString(), QString(60, QLatin1Char('1')));

    // In SQL, joining with || gives null as soon as one part is null. Comparing the joined text
    // therefore checks each value and also that none of these columns is null; the same holds for
    // the joined selects further down.
    EXPECT_EQ(scalar("select ghs_name||'/'||ghs_jm||'/'||ck_sn||'/'||ck_name||'/'||gt_name||'/'||ghs_default||'/'||"
                     "ghs_forbid from jxc_ghsxx where ghs_sn='100001'"),
              "普通供货商/PTGHS/-1/所有仓库/经营企业/1/0");
    EXPECT_TRUE(rows("select ghs_ypjyxkz from jxc_ghsxx").rows[0][0].isNull());
    EXPECT_EQ(scalar("select kh_name||'/'||kh_jm||'/'||kt_sn||'/'||kt_name||'/'||kh_uname||'/'||kh_usn||'/'||kh_default "
                     "from jxc_khxx where kh_sn='100001'"),
              "普通客户/PTKH/1000/零售客户/默认员工,/100001,/1");
    EXPECT_EQ(scalar("select ck_name||'/'||ck_jm||'/'||ck_aname||'/'||ck_asn||'/'||ck_default||'/'||ck_pos from jxc_ckxx "
                     "where ck_sn='100001'"),
              "主仓库/ZCK/admin,/100001,/1/1");
    EXPECT_EQ(scalar("select u_name||'/'||u_tctxt||'/'||u_cg||u_xs||u_kc from jxc_user where u_sn='100001'"),
              "默认员工/按销售额提成/111");
    // The pseudo-goods balancing discounts: disabled, discount rate 1.
    EXPECT_EQ(scalar("select g_name||'/'||g_jy||'/'||g_dzll||'/'||g_zhxs||'/'||gc_cid||'/'||ghs_sn from jxc_goods "
                     "where g_sn='00000000'"),
              "优惠商品/1/1/1/2/100001");
    EXPECT_EQ(scalar("select count(*) from jxc_goodsclass where gc_sn='' and gc_pid=0"), "1");
    EXPECT_EQ(scalar("select hy_name||'/'||hy_bh||'/'||hl_sn||'/'||hh_sn||'/'||hy_jf from jxc_hyxx"),
              "无卡客户/0000/100001/100001/0");
    EXPECT_EQ(scalar("select hl_jfxx||'-'||hl_jfsx from jxc_hyfl where hl_sn='100002'"), "1-999999");

    // Called before CompanyName, CompanyShort and BrandWord are read, since the comparisons below
    // use them as the expected values.
    EnsureBrandConstants();
    EXPECT_EQ(scalar("select c_name from jxc_company"), CompanyName);
    EXPECT_EQ(scalar("select c_jc from jxc_company"), CompanyShort);
    EXPECT_EQ(scalar("select fd_name from jxc_fd"), BrandWord + "旗舰店");
    EXPECT_EQ(scalar("select pp_bt1 from jxc_posprint"), BrandWord + "旗舰店");
    EXPECT_TRUE(scalar("select pp_jz1 from jxc_posprint").contains(BrandWord));
    EXPECT_TRUE(scalar("select pp_jz2 from jxc_posprint").contains(BrandWord));
    EXPECT_TRUE(rows("select pp_kd from jxc_posprint").rows[0][0].isNull());
    EXPECT_EQ(scalar("select tm_title from jxc_tmdy"), BrandWord + "软件标题");
}

TEST_F(SchemaTest, DictionaryAndListSeeds) {
    // The five groups add up to the 79 rows of the seed count: 22 + 27 + 8 + 16 + 6.
    EXPECT_EQ(count("jxc_import", "i_tablename='jxc_goods'"), 22);
    EXPECT_EQ(count("jxc_import", "i_tablename='jxc_ghsxx'"), 27);
    EXPECT_EQ(count("jxc_import", "i_tablename='jxc_khxx'"), 8);
    EXPECT_EQ(count("jxc_import", "i_tablename='jxc_hyxx'"), 16);
    EXPECT_EQ(count("jxc_import", "i_tablename='jxc_dbsp'"), 6);
    // The caption depends on table and field together. The field color_name, for example, has one
    // caption for jxc_goods and another for jxc_dbsp, so a lookup by field alone would be
    // ambiguous.
    auto caption = [](const char* table, const char* field) {
        return scalar("select i_fieldname from jxc_import where i_tablename=? and i_fieldid=?", {table, field});
    };
    EXPECT_EQ(caption("jxc_goods", "color_name"), "批准文号");
    EXPECT_EQ(caption("jxc_dbsp", "color_name"), "颜色");
    EXPECT_EQ(caption("jxc_goods", "gg_name"), "产品规格");
    EXPECT_EQ(caption("jxc_dbsp", "gg_name"), "规格型号");
    EXPECT_EQ(caption("jxc_goods", "g_bzq"), "有效期(月)");
    // The lowest and highest id show the insertion order: the dictionary begins with the goods
    // code and ends with db_sl.
    EXPECT_EQ(scalar("select i_fieldid from jxc_import order by id limit 1"), "g_sn");
    EXPECT_EQ(scalar("select i_fieldid from jxc_import order by id desc limit 1"), "db_sl");

    auto kd = rows("select kg_sn,kg_name from jxc_kdgs order by id");
    ASSERT_EQ(kd.rows.size(), 23);
    EXPECT_EQ(kd.rows[0][0].toString(), "1001");
    EXPECT_EQ(kd.rows[0][1].toString(), "EMS");
    // The codes run on from 1001, so the row at index 22 has 1001 + 22 = 1023.
    EXPECT_EQ(kd.rows[22][0].toString(), "1023");
    EXPECT_EQ(kd.rows[22][1].toString(), "联合快递");

    auto tips = rows("select mr_ts,mr_state,mr_rq from jxc_mryt order by id");
    ASSERT_EQ(tips.rows.size(), 16);
    for (const auto& r : tips.rows) {
        EXPECT_EQ(r[1].toString(), "0");
        EXPECT_EQ(r[2].toString(), "2011-1-1");
    }
    for (int i = 0; i < 16; ++i) {
        // Tips 11, 13, 14 and 16, counted from 1, end with a space that belongs to the seed text.
        // Trimming the texts would break this check.
        const bool blank = (i == 10 || i == 12 || i == 13 || i == 15);
        EXPECT_EQ(tips.rows[i][0].toString().endsWith(QLatin1Char(' ')), blank) << "tip " << i + 1;
    }
    EXPECT_TRUE(tips.rows[13][0].toString().startsWith("在\"进销存统计\"功能中"));
    EXPECT_TRUE(tips.rows[0][0].toString().startsWith("同一个操作员不可以同时"));

    auto gnb = rows("select gn_name,gn_jz from jxc_gnb order by id");
    ASSERT_EQ(gnb.rows.size(), 12);
    QSet<int> keys;
    // Collecting the values in a set shows that the 12 rows have 12 different gn_jz values, so no
    // two functions share one.
    for (const auto& r : gnb.rows) keys.insert(r[1].toInt());
    EXPECT_EQ(keys.size(), 12);
    EXPECT_EQ(gnb.rows[0][0].toString(), "付款结账");
    EXPECT_EQ(gnb.rows[0][1].toInt(), 187);
    EXPECT_EQ(gnb.rows[11][1].toInt(), 123);

    EXPECT_EQ(scalar("select font_size from jxc_posfont"), "14");
    // The inner select sets the order before group_concat joins the names. Each name ends with a
    // space, which is part of the stored value and has to be kept.
    EXPECT_EQ(scalar("select group_concat(yh_type,'|') from (select yh_type from jxc_yhzh order by id)"),
              "现金 |POS刷银行卡 |微信支付 |支付宝支付 |余额支付 |工行合计 |建行合计 ");
    EXPECT_EQ(scalar("select yh_name from jxc_yhzh where yh_sn='100005'"), "门诊余额支付");
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
    // The codes are numbered through across the three flags and do not restart: 1001 to 1008 for
    // jblx, 1009 to 1014 for mzyf and 1015 to 1020 for mzpc, 20 rows in all.
    EXPECT_EQ(scalar("select group_concat(mz_flag||mz_sn,',') from (select mz_flag,mz_sn from jxc_mzcs order by id)"),
              "jblx1001,jblx1002,jblx1003,jblx1004,jblx1005,jblx1006,jblx1007,jblx1008,mzyf1009,mzyf1010,mzyf1011,"
              "mzyf1012,mzyf1013,mzyf1014,mzpc1015,mzpc1016,mzpc1017,mzpc1018,mzpc1019,mzpc1020");
    EXPECT_EQ(scalar("select xm_name from jxc_mzjcxm where xm_sn='100001'"), "⊙※△肌肉注射");
    // SQLite's length() counts characters for text, not bytes, so the limit of 64 holds for
    // Chinese text as well.
    EXPECT_LE(scalar("select max(length(mz_yz)) from jxc_mzyz").toInt(), 64);
    EXPECT_EQ(scalar("select lx_sn from jxc_yjlx where g_yjlx='润滑剂'"), "1017");
    EXPECT_EQ(scalar("select gsp_name from jxc_gspcs where gsp_sn='1013'"), "医疗器械");
}

TEST_F(SchemaTest, SettingsSeedRows) {
    auto x = rows("select * from jxc_xtcs");
    ASSERT_EQ(x.rows.size(), 1);
    // Finds the value by column name, so the checks do not depend on the order of the settings
    // columns. It refers to x, which must still hold its row when v is called.
    auto v = [&](const char* c) { return x.rows[0][x.fieldIndex(c)]; };
    EXPECT_FALSE(v("cs_employdate").isNull());
    EXPECT_EQ(v("cs_employdate").toString(), "");
    EXPECT_EQ(v("cs_hbfh").toString(), "￥");
    EXPECT_EQ(v("cs_key").toString(), "");
    for (const char* one : {"cs_xgdj", "cs_kc", "cs_spbh", "cs_posblur", "cs_poshooktoday", "cs_xsjgts", "cs_employ",
                            "cs_activate", "cs_activatets"})
        EXPECT_EQ(v(one).toInt(), 1) << one;
    for (const char* two : {"cs_cbjs", "cs_xsws", "cs_posfkws"}) EXPECT_EQ(v(two).toInt(), 2) << two;
    for (const char* zero : {"cs_cgdj", "cs_tmscff", "cs_cs013", "cs_cs033", "cs_zdzk", "cs_posrq", "cs_jews"}) {
        // A null would also convert to 0, so without this line a missing seed value would pass for
        // a zero.
        EXPECT_FALSE(v(zero).isNull()) << zero;
        EXPECT_EQ(v(zero).toInt(), 0) << zero;
    }
    // No column of the settings row is left null.
    int nulls = 0;
    // Runs over the whole row, so a settings column added without a seed value and without a
    // default fails here even though it is not named above.
    for (const auto& val : x.rows[0]) nulls += val.isNull();
    EXPECT_EQ(nulls, 0);

    // Read in pieces, the text gives 0, 0, 1, 0 for the first four columns, then 24 and 25, then
    // 2, 2, 2 and 0 for the last four.
    EXPECT_EQ(scalar("select pos_qxjk||pos_jkzl||pos_dkqx||pos_tmlx||'/'||pos_jzqz||'/'||pos_jsqz||'/'||pos_jews||"
                     "pos_djws||pos_zlws||pos_kxjk from jxc_poscs"),
              "0010/24/25/2220");
    // The two slashes at the end stand for e_date and e_smtp being empty but not null; a null in
    // either would make the whole result null.
    EXPECT_EQ(scalar("select e_lx||e_fj1||e_fj9||e_send||'/'||e_date||'/'||e_smtp from jxc_email"), "0000//");
    EXPECT_EQ(scalar("select jf_jfgz||jf_mfje||jf_hyr||'/'||jf_dbrq1||jf_hyrmy2 from jxc_jfsz"), "100/");
}

TEST_F(SchemaTest, DatedSeedsUseTheClock) {
    // The clock must be fixed before the two tables are created, because their seed rows take the
    // date at that moment. A leap day is used since adding months to it shows how a missing 29
    // February is handled.
    testing_support::FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    CreateTable_jxc_ghsxx();
    CreateTable_jxc_xjyh();
    auto g = rows("select ghs_wtrrq1,ghs_yyrq,ghs_xkrq,ghs_elbapzrq,ghs_wtrrq2 from jxc_ghsxx");
    // The fixture had already seeded this table, so a single row shows that creating it again
    // replaces the content and does not add to it.
    ASSERT_EQ(g.rows.size(), 1);
    EXPECT_EQ(g.rows[0][0].toString(), "2024-02-29");
    EXPECT_EQ(g.rows[0][1].toString(), "2044-02-29");  // 240 months
    EXPECT_EQ(g.rows[0][2].toString(), "2034-02-28");  // 120 months, no 29 February then
    EXPECT_EQ(g.rows[0][3].toString(), "2034-02-28");
    EXPECT_EQ(g.rows[0][4].toString(), "2034-02-28");
    EXPECT_EQ(scalar("select group_concat(xj_rq||xj_kmmc||xj_chk,',') from (select * from jxc_xjyh order by id)"),
              "2024-02-29现金1,2024-02-29工行帐号1,2024-02-29建行帐号1");
}

// ------------------------------------------------------------------ whole-database operations

TEST_F(SchemaTest, ResetTwiceOrAfterAHalfFinishedRunEqualsOnce) {
    // The reference is taken before anything is changed; both resets below are measured against
    // it.
    const QString fresh = dumpAll();
    ResetSystemTables();
    EXPECT_EQ(dumpAll(), fresh);

    // A database left in any state: rows added, tables missing, a table with
    // other columns, a foreign table; the reset yields the same content.
    ExecSQL("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01','admin','x')");
    ExecSQL("insert into jxc_admin (a_sn,a_name) values ('100002','clerk')");
    ExecSQL("drop table jxc_kdgs");
    ExecSQL("drop table jxc_xsd");
    ExecSQL("drop table jxc_goods");
    ExecSQL("create table jxc_goods (id integer primary key, g_sn text)");
    ExecSQL("insert into jxc_goods (g_sn) values ('1')");
    ExecSQL("create table jxc_other (id integer)");
    ResetSystemTables();
    EXPECT_EQ(dumpAll(), fresh);
    EXPECT_EQ(count("jxc_mryt"), 16);
    EXPECT_EQ(count("jxc_admin"), 1);
}

TEST_F(SchemaTest, ResetThatFailsChangesNothing) {
    ExecSQL("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01','admin','kept')");
    ExecSQL("insert into jxc_goods (g_sn,g_name) values ('10000001','kept')");
    // A view under a table's name cannot be dropped as a table, so creating
    // that table fails late in the run.
    ExecSQL("drop table jxc_xsd");
    // A view shares the name space of tables, so jxc_xsd is taken and the reset meets an error
    // after it has already dealt with other tables.
    ExecSQL("create view jxc_xsd as select 1 as id");
    EXPECT_THROW(ResetSystemTables(), db::Error);
    EXPECT_EQ(count("jxc_log"), 1);
    // The seeded pseudo-goods and the row added above are both back, so work done before the error
    // was rolled back.
    EXPECT_EQ(count("jxc_goods"), 2);
    // A depth of 0 shows that the failed run left no transaction open, which would otherwise
    // enclose whatever the caller does next.
    EXPECT_EQ(MainDb()->depth(), 0);
    // The same view stops ClearBusinessData, and again the log row has to survive.
    EXPECT_THROW(ClearBusinessData(), db::Error);
    EXPECT_EQ(count("jxc_log"), 1);
}

TEST_F(SchemaTest, CreateTableRejectsUnknownNames) {
    EXPECT_THROW(schema::CreateTable("jxc_nosuch"), db::Error);
    // The name must match a catalogue entry as a whole. An error is raised and no SQL is built
    // from the text, so the single seeded goods row is still there.
    EXPECT_THROW(schema::CreateTable("jxc_goods; drop table jxc_log"), db::Error);
    EXPECT_EQ(count("jxc_goods"), 1);
    EXPECT_THROW(schema::InsertRow("jxc_log", {{"no_such_col", 1}}), db::Error);
}

TEST_F(SchemaTest, KeptTablesOfClearBusinessData) {
    const QStringList& kept = schema::KeptByClearBusinessData();
    EXPECT_EQ(kept.size(), 27);
    for (const auto& t : kept) EXPECT_TRUE(schema::IsCataloguedTable(t)) << qPrintable(t);
    // The 27 kept tables leave 179 - 27 = 152 others. Moving a table into or out of the kept list
    // changes both numbers.
    EXPECT_EQ(schema::kTableCount - kept.size(), 152);
}

// A database in use: master data, stock, documents, ledgers and changed settings.
void fillBusiness() {
    // Stock 25 and supplier 100002 differ from the values expected after a clear, 0 and 100001, so
    // the tests can see that both were put back. The price 12.5 is there to show what must stay.
    addGoods("10000001", "阿莫西林", {{"g_kc", 25}, {"ghs_sn", "100002"}, {"g_lsj", 12.5}});
    addSupplier("100002", "华东医药");
    addCustomer("100002", "张先生");
    addWarehouse("100002", "二号仓");
    ExecSQL("insert into jxc_hyxx (hy_sn,hy_name,hy_jf,hy_zhje) values ('100002','李女士',120,50)");
    ExecSQL("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','clerk','100002')");
    ExecSQL("insert into jxc_user (u_sn,u_name) values ('100002','王五')");
    ExecSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl) values ('10000001','100001',25,25)");
    ExecSQL("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_sl) values ('10000001','100001','B1',25)");
    ExecSQL("insert into jxc_jhd (j_sn,ghs_sn) values ('CJ24010100001','100002')");
    ExecSQL("insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('CJ24010100001','10000001',25)");
    ExecSQL("insert into jxc_lsxsd (gl_djh,kh_sn) values ('XS24010100001','100001')");
    ExecSQL("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,gl_sl) values ('cj','CJ24010100001','10000001',25)");
    ExecSQL("insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_yfje) values ('CJ24010100001','ghs','100002',300)");
    ExecSQL("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01','admin','login')");
    ExecSQL("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values ('10000001','盒',10)");
    ExecSQL("insert into jxc_tempspxf2 (g_sn,a_name) values ('10000001','admin')");
    ExecSQL("insert into jxc_smscs (sms_user,sms_pwd) values ('u','p')");
    // These two rows extend seeded lists of 23 and 20 entries. After a clear the counts must be
    // back at 23 and 20, which tells seeding again apart from keeping or emptying.
    ExecSQL("insert into jxc_kdgs (kg_sn,kg_name) values ('1024','x')");
    ExecSQL("insert into jxc_mzcs (mz_sn,mz_name,mz_flag) values ('1021','x','jblx')");
    // From here on settings are moved away from their seeds, such as cs_xsws from 2 to 4 and
    // pos_jzqz from 24 to 28. A value still changed after the clear was kept; one back at its seed
    // was reset.
    ExecSQL("update jxc_xtcs set cs_xsws=4,cs_employdate='2021-07-15'");
    ExecSQL("update jxc_poscs set pos_jzqz='28'");
    ExecSQL("update jxc_email set e_email='a@b.c',e_lx=1");
    ExecSQL("update jxc_jfsz set jf_mfje=10");
    ExecSQL("update jxc_posfont set font_size='18'");
    ExecSQL("update jxc_gnb set gn_jz=116 where gn_name='修改数量'");
    ExecSQL("update jxc_posprint set pp_bt2='欢迎'");
}

TEST_F(SchemaTest, ClearBusinessDataKeepsMasterDataAndSettings) {
    fillBusiness();
    ClearBusinessData();
    // Master data stays; goods lose their total stock and usual supplier.
    EXPECT_EQ(scalar("select g_name||'/'||g_kc||'/'||ghs_sn||'/'||g_lsj from jxc_goods where g_sn='10000001'"),
              "阿莫西林/0/100001/12.5");
    EXPECT_EQ(scalar("select ghs_sn from jxc_goods where g_sn='00000000'"), "100001");
    EXPECT_EQ(count("jxc_ghsxx"), 2);
    EXPECT_EQ(count("jxc_khxx"), 2);
    // Two rows each mean the seeded one plus the one from fillBusiness, so these tables were
    // neither emptied nor seeded a second time.
    EXPECT_EQ(count("jxc_ckxx"), 2);
    EXPECT_EQ(count("jxc_admin"), 2);
    EXPECT_EQ(count("jxc_user"), 2);
    EXPECT_EQ(scalar("select hy_jf||'/'||hy_zhje from jxc_hyxx where hy_sn='100002'"), "120/50");
    // Per-warehouse stock survives; batches, documents and ledgers are gone.
    EXPECT_EQ(count("jxc_kcsp"), 1);
    for (const char* t : {"jxc_tkc", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_goodslist", "jxc_ysyfk", "jxc_log",
                          "jxc_goodsdw", "jxc_tempspxf2", "jxc_smscs"})
        EXPECT_EQ(count(t), 0) << t;
    // Tables with seeds end up with their seed rows, not empty: the added 1024 and 1021 are gone
    // and the built-in entries are there again.
    EXPECT_EQ(count("jxc_kdgs"), 23);
    EXPECT_EQ(count("jxc_mzcs"), 20);
    EXPECT_EQ(count("jxc_xjyh"), 3);
    // System settings and the terminal's keys, ticket and font stay; terminal,
    // e-mail and points settings are back at their seeds.
    EXPECT_EQ(scalar("select cs_xsws||'/'||cs_employdate from jxc_xtcs"), "4/2021-07-15");
    EXPECT_EQ(scalar("select font_size from jxc_posfont"), "18");
    EXPECT_EQ(count("jxc_posfont"), 1);
    EXPECT_EQ(scalar("select gn_jz from jxc_gnb where gn_name='修改数量'"), "116");
    EXPECT_EQ(scalar("select pp_bt2 from jxc_posprint"), "欢迎");
    EXPECT_EQ(scalar("select pos_jzqz from jxc_poscs"), "24");
    EXPECT_EQ(scalar("select e_email||'/'||e_lx from jxc_email"), "/0");
    EXPECT_EQ(scalar("select jf_mfje from jxc_jfsz"), "0");
    EXPECT_EQ(count("jxc_jfsz"), 1);

    // Clearing again changes nothing more.
    const QString once = dumpAll();
    // A second run starts from seeded and emptied tables. The equal dump shows that it adds no
    // duplicate seeds and alters no kept value.
    ClearBusinessData();
    EXPECT_EQ(dumpAll(), once);
}

TEST_F(SchemaTest, ClearAllDataAlsoEmptiesTheWarehouseStock) {
    fillBusiness();
    ClearAllData();
    // This is the difference from ClearBusinessData, after which the same data still has its one
    // row in jxc_kcsp. The remaining checks show that goods and settings are treated alike by
    // both.
    EXPECT_EQ(count("jxc_kcsp"), 0);
    EXPECT_EQ(count("jxc_goods"), 2);
    EXPECT_EQ(scalar("select g_kc from jxc_goods where g_sn='10000001'"), "0");
    EXPECT_EQ(count("jxc_goodslist"), 0);
    EXPECT_EQ(scalar("select cs_xsws from jxc_xtcs"), "4");
    EXPECT_EQ(scalar("select pos_jzqz from jxc_poscs"), "24");
}

TEST_F(SchemaTest, ResetInsideACallersTransactionRollsBackWithIt) {
    ExecSQL("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01','admin','kept')");
    {
        // The transaction ends with this block and is never committed, so leaving the block rolls
        // it back. The reset runs inside it and must not make its own work permanent.
        db::Transaction t(MainDb());
        ResetSystemTables();
        // Within the transaction the reset has taken effect, so the row found again afterwards
        // comes from the rollback and not from a reset that did nothing.
        EXPECT_EQ(count("jxc_log"), 0);
    }
    EXPECT_EQ(count("jxc_log"), 1);
}

}  // namespace
