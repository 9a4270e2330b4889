/*
 * Runs the dated schema upgrade on the fixture's SQLite database and checks what it adds, fills,
 * keeps and rolls back. A typical test first damages the current schema by dropping columns or
 * tables, then sets the marker, calls UpgradeDatabaseSchema() once or twice and reads the result
 * back with SQL. The marker in jxc_xtcs.cs_employdate is the state they share: it decides which
 * steps run, and the upgrade moves it forward as steps succeed. Rows are planted before the
 * upgrade, with values the steps would not write themselves, so an overwritten or re-created table
 * shows up as a changed value or count.
 */
#include "data/dcomm.h"
#include "data/upgrade.h"
#include "support/harness.h"
#include "test_schema_helpers.h"

#include <QSet>

using namespace schema_test;
using namespace testing_support;

namespace {

// The helpers read and change the one settings row and the table layouts directly in SQL, so a
// test can put the database into a state the current program would not create.
class UpgradeTest : public DbFixture {
protected:
    QString marker() { return scalar("select cs_employdate from jxc_xtcs"); }
    // The update has no where clause; with the settings row deleted it changes nothing, and no
    // marker is stored.
    void setMarker(const QString& m) { ExecSQL("update jxc_xtcs set cs_employdate=?", {m}); }
    // SQLite drops one column per ALTER TABLE, hence one statement for each name. It refuses a
    // column that a key, a unique constraint or an index uses, so such a column can't be taken
    // away this way.
    void dropColumns(const char* table, const QStringList& columns) {
        for (const auto& c : columns) ExecSQL(QStringLiteral("alter table %1 drop column %2").arg(QLatin1String(table), c));
    }
    // A set rather than a list, because ALTER TABLE adds a column at the end: an upgraded table
    // may hold its columns in another order than the catalogue.
    QSet<QString> columnSet(const QString& table) {
        const QStringList l = MainDb()->columns(table);
        return QSet<QString>(l.begin(), l.end());
    }
    // Every catalogued table present with exactly its catalogued columns.
    void expectCurrentSchema() {
        // EXPECT and not ASSERT, so one run names each table that differs. A surplus column fails
        // the comparison as well as an absent one; tables outside the catalogue are not looked at.
        for (int i = 0; i < schema::kTableCount; ++i) {
            const schema::TableDef& t = schema::kTables[i];
            const QStringList want = t.columnNames();
            EXPECT_EQ(columnSet(t.tableName()), QSet<QString>(want.begin(), want.end())) << t.name;
        }
    }
};

// Pins the positions other tests rely on. The indexes count from zero, so steps[11] and steps[19]
// are what the marker test below calls step 12 and step 20.
TEST_F(UpgradeTest, StepListIsInProgramOrder) {
    const auto& steps = schema::UpgradeSteps();
    // Fatal on a wrong size, because the lines below index the list up to 19.
    ASSERT_EQ(steps.size(), 38);
    EXPECT_STREQ(steps[0].date, "2018-12-28");
    EXPECT_STREQ(steps[9].marker, "2019-08-21");
    EXPECT_STREQ(steps[11].date, "2019-12-22");  // before 2019-12-21 in program order
    EXPECT_STREQ(steps[12].date, "2019-12-21");
    EXPECT_STREQ(steps[18].date, "2020-06-19");
    EXPECT_STREQ(steps[19].date, "2020-06-19");
    // Here the marker is later than the step's own date, so the two fields can't stand in for each
    // other.
    EXPECT_STREQ(steps[19].marker, "2020-06-21");
    EXPECT_EQ(schema::CurrentSchemaVersion(), "2021-07-15");
}

// An empty marker sorts before any date as text, so the whole list runs on a schema that is
// already current. The rows planted in three scratch tables tell the steps that re-create their
// table from the one that first probes for its column.
TEST_F(UpgradeTest, NewDatabaseRunsEveryStepAndChangesOnlyScratchTables) {
    ASSERT_EQ(marker(), "");
    ExecSQL("insert into jxc_tempspbd (g_sn,a_name) values ('1','admin')");
    ExecSQL("insert into jxc_importchk (i_fieldid,a_name) values ('g_sn','admin')");
    ExecSQL("insert into jxc_tempspxf2 (g_sn,a_name) values ('1','admin')");
    const QString before = dumpAll();
    QString error;
    ASSERT_TRUE(UpgradeDatabaseSchema(&error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(marker(), "2021-07-15");
    // Exactly one: a step that meets an existing fee type must not add a second.
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
    EXPECT_EQ(count("jxc_tempspbd"), 0);  // re-created by the steps without a probe
    EXPECT_EQ(count("jxc_importchk"), 0);
    EXPECT_EQ(count("jxc_tempspxf2"), 1);  // its step is probed
    // In SQL, || with a null operand gives null, so this text also proves that neither column was
    // left unset. The joined strings further down work the same way.
    EXPECT_EQ(scalar("select g_tssp||'/'||g_tsjf from jxc_goods where g_sn='00000000'"), "0/0");
    expectCurrentSchema();

    // A second login finds nothing to do.
    ExecSQL("insert into jxc_tempspbd (g_sn,a_name) values ('1','admin')");
    // Dumped after the scratch row is planted; a second run that re-created jxc_tempspbd would
    // lose that row and change the dump.
    const QString after = dumpAll();
    ASSERT_TRUE(UpgradeDatabaseSchema());
    EXPECT_EQ(dumpAll(), after);
    Q_UNUSED(before);
}

// A database as an older version made it: the columns and tables the dated
// steps add are missing, and it holds business rows.
TEST_F(UpgradeTest, OldDatabaseIsBroughtToTheCurrentSchemaWithoutLosingRows) {
    // The upgrade fills some supplier dates from today's date, so the clock is fixed to make them
    // predictable.
    FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // The rows go in while the tables still have their full layout; the columns are dropped
    // afterwards, so the steps meet existing rows that lack them.
    ExecSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid,gc_key) values ('1001','西药',1,3,3)");
    addGoods("10010001", "阿莫西林", {{"dw_name", "盒"}, {"g_lsj", 12.5}});
    addSupplier("100002", "华东医药");
    ExecSQL("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','clerk','100002')");
    ExecSQL("insert into jxc_htgl (ht_sn,ht_name) values ('100001','采购合同')");
    ExecSQL("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_sl) values ('10010001','100001','B1',5)");
    ExecSQL("insert into jxc_jhd (j_sn) values ('CJ1'),('CJ2')");
    // CJ1 has 10 of 10 in jh_rksl and nothing open. CJ2 has 4 there and 2 in jh_qxsl, so 6 of 10
    // are accounted for and 4 stay open. The back-fill of j_crk has to tell the two apart.
    ExecSQL("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ1','10010001',10,10,0),"
            "('CJ2','10010001',10,4,2)");
    ExecSQL("insert into jxc_lsxsd (gl_djh) values ('XS1'),('XS2')");
    ExecSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_cksl,ls_qxsl) values ('XS1','10010001',3,0,0),"
            "('XS2','10010001',3,2,1)");
    ExecSQL("insert into jxc_hyxf (gl_djh,hy_sn,xf_je) values ('XF1','100001',100)");
    ExecSQL("insert into jxc_ysyfk_dj (gl_djh,k_yfje) values ('YS1',10)");
    // Taken out so that the fee type found after the upgrade must have come from a step.
    ExecSQL("delete from jxc_fylx where fy_lx='应付工资'");

    dropColumns("jxc_goodsclass", {"gc_key"});
    dropColumns("jxc_xtcs", {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012", "cs_cs013",
                             "cs_cs014", "cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020",
                             "cs_hbfh"});
    // The number is padded to three digits, so 21 gives cs_cs021 and the loop ends at cs_cs033.
    for (int i = 21; i <= 33; ++i) dropColumns("jxc_xtcs", {QStringLiteral("cs_cs%1").arg(i, 3, 10, QLatin1Char('0'))});
    dropColumns("jxc_lsxssp", {"id3", "g_tmbz"});
    dropColumns("jxc_jfsz", {"jf_hyr", "jf_hyr1", "jf_hyr2", "jf_hyrmy1", "jf_hyrmy2", "jf_hyrzk"});
    dropColumns("jxc_jxchz", {"id2"});
    dropColumns("jxc_tempspxf", {"rid", "id3", "ts_kind"});
    dropColumns("jxc_ysyfk_dj", {"k_mlje"});
    dropColumns("jxc_goods", {"g_zhxs", "dw_name2", "g_sptm2", "g_tssp", "g_tsjf", "g_gdcbj", "g_xzsl2", "g_tclr"});
    dropColumns("jxc_tkc", {"t_dj"});
    dropColumns("jxc_company", {"c_lxr"});
    dropColumns("jxc_htgl", {"a_name"});
    dropColumns("jxc_ghsxx", {"ghs_fr", "ghs_frno", "ghs_http", "ghs_khh", "ghs_yhzh", "ghs_yyzzh", "ghs_xkzh",
                              "ghs_gsp", "ghs_gmp", "ghs_wtsh", "ghs_zlbzxy", "ghs_yyrq", "ghs_xkrq", "ghs_gsprq",
                              "ghs_gmprq", "ghs_wtrq", "ghs_zlrq", "ghs_qyxz", "ghs_zczj", "ghs_zlrzqk", "ghs_zlrzrq",
                              "ghs_ypjyxkz", "ghs_ypjyxkzrq", "ghs_spjyxkz", "ghs_spjyxkzrq", "ghs_ylqxxkz",
                              "ghs_ylqxxkzrq", "ghs_elbapz", "ghs_elbapzrq", "ghs_wtr", "ghs_wtrno", "ghs_wtrrq1",
                              "ghs_wtrrq2"});
    for (const char* t : {"jxc_jhsp", "jxc_dbsp", "jxc_posxssp", "jxc_goodstm", "jxc_goodstmp", "jxc_tempspxf2"})
        dropColumns(t, {"g_tmbz"});
    dropColumns("jxc_admin", {"a_pos", "a_jy", "a_jyt", "a_dbsn", "a_ip", "a_time"});
    dropColumns("jxc_hyxf", {"xf_zsrq", "hs_zsfs", "hs_myje", "hs_zsje"});
    dropColumns("jxc_jhd", {"j_crk"});
    dropColumns("jxc_lsxsd", {"ls_crk"});
    // Whole tables go here, so the upgrade must create them and not just add columns.
    for (const char* t : {"jxc_cgsp", "jxc_cgd", "jxc_xssp", "jxc_xsd", "jxc_mzjcxm", "jxc_hyczzs", "jxc_email"})
        ExecSQL(QStringLiteral("drop table %1").arg(QLatin1String(t)));
    // Earlier than 2018-12-28, the date of the first step, so the upgrade starts at the head of
    // the list.
    setMarker("2018-06-01");

    // Counted after the damage; the seven dropped tables don't exist now and stay out of the
    // comparison.
    QHash<QString, int> before;
    for (const auto& t : schema::AllTableNames())
        if (MainDb()->tableExists(t)) before[t] = count(t);

    QString error;
    ASSERT_TRUE(UpgradeDatabaseSchema(&error)) << qPrintable(error);
    EXPECT_EQ(marker(), "2021-07-15");
    expectCurrentSchema();

    // No row lost outside the scratch tables and dictionary the steps re-create.
    const QSet<QString> recreated = {"jxc_import",  "jxc_importchk", "jxc_importdata", "jxc_tempspbd",
                                     "jxc_cfsptmp", "jxc_sptjtmp",   "jxc_tempspxf",   "jxc_tempspxf2"};
    // jxc_fylx is left out because it was counted after its row '应付工资' was deleted, and the
    // upgrade puts that row back.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!recreated.contains(it.key()) && it.key() != "jxc_fylx") EXPECT_EQ(count(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_EQ(count("jxc_import"), 79);
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
    // The dropped tables must return with their starting rows: four in jxc_mzjcxm, one in
    // jxc_email and none in jxc_hyczzs.
    EXPECT_EQ(count("jxc_mzjcxm"), 4);
    EXPECT_EQ(count("jxc_email"), 1);
    EXPECT_EQ(count("jxc_hyczzs"), 0);

    // What the steps write into the existing rows.
    EXPECT_EQ(count("jxc_goodsclass", "gc_key=gc_cid"), 3);
    // Read from the left: cs_cs013 gives 1, the four other switches give 0 each, then the slash
    // and the currency sign.
    EXPECT_EQ(scalar("select cs_cs013||cs_cs007||cs_cs015||cs_cs021||cs_cs033||'/'||cs_hbfh from jxc_xtcs"), "10000/￥");
    // The middle value is an empty string and not null, otherwise the whole text would be null.
    EXPECT_EQ(scalar("select jf_hyr||'/'||jf_hyr1||'/'||jf_hyrzk from jxc_jfsz"), "0//0");
    // g_zhxs starts at 1 and dw_name2 takes the goods' own dw_name, '盒'; the remaining columns
    // start at 0.
    EXPECT_EQ(scalar("select g_zhxs||'/'||dw_name2||'/'||g_tssp||'/'||g_tsjf||'/'||g_gdcbj||'/'||g_xzsl2||'/'||g_tclr "
                     "from jxc_goods where g_sn='10010001'"),
              "1/盒/0/0/0/0/0");
    EXPECT_EQ(scalar("select t_dj from jxc_tkc"), "0");
    EXPECT_EQ(scalar("select k_mlje from jxc_ysyfk_dj"), "0");
    EXPECT_EQ(scalar("select a_name from jxc_htgl"), "admin");
    // Of the three added flags only a_pos of 100001 is set; the clerk 100002 gets none.
    EXPECT_EQ(scalar("select group_concat(a_sn||':'||a_pos||a_jy||a_jyt,',') from jxc_admin"), "100001:100,100002:000");
    // Four of the dates lie twenty years after the fixed day, 2024-03-10 giving 2044-03-10;
    // ghs_wtrrq1 is the day itself.
    EXPECT_EQ(scalar("select ghs_yyrq||'/'||ghs_zlrzrq||'/'||ghs_ypjyxkzrq||'/'||ghs_wtrrq1||'/'||ghs_wtrrq2 from "
                     "jxc_ghsxx where ghs_sn='100002'"),
              "2044-03-10/2044-03-10/2044-03-10/2024-03-10/2044-03-10");
    // The inner select puts the rows in id order before they are joined into one text.
    EXPECT_EQ(scalar("select group_concat(j_sn||':'||j_crk,',') from (select j_sn,j_crk from jxc_jhd order by id)"),
              "CJ1:1,CJ2:0");
    // XS2 has 2 + 1 = 3 of its 3 accounted for and gets 1; XS1 has 0 of 3 and gets 0.
    EXPECT_EQ(scalar("select group_concat(gl_djh||':'||ls_crk,',') from (select gl_djh,ls_crk from jxc_lsxsd order by id)"),
              "XS1:0,XS2:1");
    EXPECT_EQ(scalar("select g_tmbz from jxc_lsxssp where gl_djh='XS1'"), "");
    EXPECT_EQ(scalar("select g_tmbz from jxc_jhsp where j_sn='CJ1'"), "");
    EXPECT_EQ(scalar("select xf_zsrq||'/'||hs_zsfs||'/'||hs_zsje from jxc_hyxf"), "/0/0");
}

// Which steps run depends on the marker as read at the start, compared as text.
TEST_F(UpgradeTest, MarkerDecidesWhichStepsRun) {
    // ISO dates sort as text in calendar order. A step runs when the marker is below its date, and
    // an equal marker skips it: 2019-12-21 still runs step 12, dated 2019-12-22, while 2019-12-22
    // does not.
    const struct {
        const char* marker;
        bool step12;  // 2019-12-22
        bool step20;  // 2020-06-19, second of that date
        bool step27;  // 2020-10-14
    } cases[] = {
        {"", true, true, true},
        {"1900-01-01", true, true, true},
        {"2019-12-21", true, true, true},
        {"2019-12-22", false, true, true},
        {"2020-06-18", false, true, true},
        {"2020-06-19", false, false, true},
        {"2020-06-21", false, false, true},
        {"2020-10-15", false, false, false},
        {"2021-07-15", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        // The cases share one database, so both tables are made anew before they are damaged; a
        // value filled in by an earlier case would hide a skipped step.
        CreateTable_jxc_tkc();
        CreateTable_jxc_fylx();
        dropColumns("jxc_tkc", {"t_dj"});
        ExecSQL("insert into jxc_tkc (g_sn,t_sl) values ('10010001',1)");
        ExecSQL("delete from jxc_fylx where fy_lx='应付工资'");
        ExecSQL("delete from jxc_goods where g_sn='10010001'");
        // The nulls are written out because null is the unset value step 20 looks for.
        ExecSQL("insert into jxc_goods (g_sn,g_tssp,g_tsjf) values ('10010001',null,null)");
        setMarker(c.marker);
        ASSERT_TRUE(UpgradeDatabaseSchema());
        // Where step 12 is skipped the query still finds t_dj, so the column is added even then,
        // only without the 0 that the step writes.
        EXPECT_EQ(scalar("select coalesce(t_dj,'null') from jxc_tkc"), c.step12 ? "0" : "null");
        EXPECT_EQ(scalar("select coalesce(g_tsjf,'null') from jxc_goods where g_sn='10010001'"), c.step20 ? "0" : "null");
        EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), c.step27 ? 1 : 0);
        // The marker ends at the newest version even when the steps watched here were skipped.
        EXPECT_EQ(marker(), c.step27 || QByteArray(c.marker).isEmpty() || QByteArray(c.marker) < "2021-07-15"
                                ? QStringLiteral("2021-07-15")
                                : QString::fromLatin1(c.marker));
    }
}

// After the settings are restored (marker 1900-01-01) every step runs again
// and keeps the data: probes find their columns, step 20 touches only unset values.
TEST_F(UpgradeTest, RerunAfterRestoringDefaultsKeepsData) {
    // Each value differs from what a step would write: 1 and 5 where it sets 0, and '板' where it
    // would copy '盒' from dw_name.
    ExecSQL("insert into jxc_goods (g_sn,g_tssp,g_tsjf,g_zhxs,dw_name,dw_name2) values ('10010001',1,5,1,'盒','板')");
    ExecSQL("insert into jxc_ghsxx (ghs_sn,ghs_yyrq,ghs_wtrrq1) values ('100002','2030-01-01','2020-01-01')");
    ExecSQL("insert into jxc_cgsp (gl_djh,g_sn,g_tmbz) values ('CD1','10010001','note')");
    ExecSQL("insert into jxc_xssp (gl_djh,g_sn,g_tmbz) values ('XD1','10010001','note')");
    ExecSQL("insert into jxc_admin (a_sn,a_name,a_pos) values ('100002','clerk',1)");
    ExecSQL("insert into jxc_htgl (ht_sn,a_name) values ('1','clerk')");
    ExecSQL("insert into jxc_tempspxf (g_sn,a_name) values ('1','admin')");
    ExecSQL("insert into jxc_importdata (id_exceldata,a_name) values ('x','admin')");
    // On an old database the steps write 1 and '￥' here, so 0 and '$' must survive as the user's
    // own settings.
    ExecSQL("update jxc_xtcs set cs_cs013=0,cs_hbfh='$'");
    setMarker("1900-01-01");
    ASSERT_TRUE(UpgradeDatabaseSchema());
    EXPECT_EQ(scalar("select g_tssp||'/'||g_tsjf||'/'||dw_name2 from jxc_goods where g_sn='10010001'"), "1/5/板");
    EXPECT_EQ(scalar("select ghs_yyrq||'/'||ghs_wtrrq1 from jxc_ghsxx where ghs_sn='100002'"), "2030-01-01/2020-01-01");
    EXPECT_EQ(scalar("select g_tmbz from jxc_cgsp"), "note");
    EXPECT_EQ(scalar("select g_tmbz from jxc_xssp"), "note");
    EXPECT_EQ(scalar("select a_pos from jxc_admin where a_sn='100002'"), "1");
    EXPECT_EQ(scalar("select a_name from jxc_htgl"), "clerk");
    EXPECT_EQ(scalar("select cs_cs013||cs_hbfh from jxc_xtcs"), "0$");
    // The probe finds the columns of jxc_tempspxf and leaves the table alone, while jxc_importdata
    // is re-created on each run of its step and loses its row.
    EXPECT_EQ(count("jxc_tempspxf"), 1);
    EXPECT_EQ(count("jxc_importdata"), 0);
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
    EXPECT_EQ(marker(), "2021-07-15");
}

// An older database's goods-ordered ledger index, which a wider one
// replaced, is dropped at the next login and the wider one made, so every
// posting keeps one of them, not both.
TEST_F(UpgradeTest, ReplacedLedgerIndexIsDroppedForItsWiderOne) {
    // Both names list the indexed columns. The two indexes begin with the same four, so the wide
    // one also serves lookups made for the old one.
    const QString old = QStringLiteral("ix_jxc_goodslist_g_sn_gl_flag_gl_kdrq_gl_chkrq_gl_sl_gl_zje_gl_je_gl_taxje");
    const QString wide =
        QStringLiteral("ix_jxc_goodslist_g_sn_gl_flag_gl_kdrq_gl_chkrq_ck_sn_gl_sl_gl_zje_gl_je_gl_taxje_gl_zcb_gl_lr");
    // The fixture's schema may already hold the wide index; it is removed so that finding it later
    // proves the upgrade made it.
    ExecSQL(QStringLiteral("drop index if exists \"%1\"").arg(wide));
    ExecSQL(QStringLiteral("create index \"%1\" on jxc_goodslist (g_sn,gl_flag,gl_kdrq,gl_chkrq,gl_sl,gl_zje,gl_je,gl_taxje)").arg(old));
    ASSERT_TRUE(UpgradeDatabaseSchema());
    auto present = [](const QString& name) {
        return scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"), {name}) == "1";
    };
    EXPECT_FALSE(present(old));
    EXPECT_TRUE(present(wide));
}

// The marker 2020-08-01 leaves a step that succeeds, the one adding the jxc_hyxf columns, before
// the one that fails. That shows each step is kept or undone by itself and not the run as a whole.
TEST_F(UpgradeTest, FailedStepIsReportedRolledBackAndRetriedAtTheNextLogin) {
    ExecSQL("insert into jxc_importchk (i_fieldid,a_name) values ('g_sn','admin')");
    dropColumns("jxc_hyxf", {"xf_zsrq", "hs_zsfs", "hs_myje", "hs_zsje"});
    ExecSQL("drop table jxc_fylx");  // step 2020-10-14 reads it
    setMarker("2020-08-01");

    QString error;
    EXPECT_FALSE(UpgradeDatabaseSchema(&error));
    EXPECT_TRUE(error.startsWith("数据库结构升级失败（2020-10-14）")) << qPrintable(error);
    EXPECT_TRUE(error.contains("jxc_fylx"));
    // Depth 0 means that no transaction stays open after the failure, so later statements don't
    // land inside one.
    EXPECT_EQ(MainDb()->depth(), 0);
    // The steps before the failing one stay applied; the later ones did not run.
    EXPECT_EQ(marker(), "2020-08-28");
    EXPECT_TRUE(MainDb()->columns("jxc_hyxf").contains("hs_zsje"));
    // The row survives because jxc_importchk is re-created by a step after the failing one; after
    // the retry below it is gone.
    EXPECT_EQ(count("jxc_importchk"), 1);

    // With the cause removed the next login completes the upgrade.
    CreateTable_jxc_fylx();
    // Creating the table may bring its standard rows, so the fee type is deleted again and the
    // count below can only come from the repeated step.
    ExecSQL("delete from jxc_fylx where fy_lx='应付工资'");
    EXPECT_TRUE(UpgradeDatabaseSchema());
    EXPECT_EQ(marker(), "2021-07-15");
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
    EXPECT_EQ(count("jxc_importchk"), 0);
}

// SQLite's ALTER TABLE takes part in the transaction, so a back-fill that fails takes the freshly
// added column away with it. The marker must stay put as well, or the next login would skip the
// step.
TEST_F(UpgradeTest, PartOfAFailedStepIsUndone) {
    dropColumns("jxc_jhd", {"j_crk"});
    ExecSQL("drop table jxc_jhsp");  // the back-fill after adding j_crk reads it
    setMarker("2021-01-01");
    EXPECT_FALSE(UpgradeDatabaseSchema());
    EXPECT_FALSE(MainDb()->columns("jxc_jhd").contains("j_crk"));
    EXPECT_EQ(marker(), "2021-01-01");
}

// The old table has text columns where the catalogue wants numbers, and it lacks cw_jly. SQLite
// can't change a column's type in place, so the rows must move to a new table with their ids and
// the autonumber carried over.
TEST_F(UpgradeTest, ColumnOfAnotherKindIsConvertedKeepingRowsAndIds) {
    ExecSQL("drop table jxc_ckwsd");
    ExecSQL("create table jxc_ckwsd (id integer primary key autoincrement, ck_sn text, cw_rq text, cw_wd text, "
            "cw_sd text, a_name text)");
    ExecSQL("insert into jxc_ckwsd (id,ck_sn,cw_wd,cw_sd) values (5,'100001','12.5','60')");
    // Deleting row 5 leaves 5 in SQLite's autoincrement counter, and the later insert of id 3 does
    // not lower it.
    ExecSQL("delete from jxc_ckwsd where id=5");
    ExecSQL("insert into jxc_ckwsd (id,ck_sn,cw_wd,cw_sd) values (3,'100001','12.5','60')");
    setMarker("2020-06-01");
    ASSERT_TRUE(UpgradeDatabaseSchema());
    EXPECT_EQ(scalar("select type from pragma_table_info('jxc_ckwsd') where name='cw_wd'"), "NUMERIC");
    // The text '12.5' becomes a real number and the row keeps its id 3.
    EXPECT_EQ(scalar("select typeof(cw_wd)||'/'||cw_wd||'/'||id from jxc_ckwsd"), "real/12.5/3");
    ExecSQL("insert into jxc_ckwsd (ck_sn) values ('100001')");
    EXPECT_EQ(scalar("select max(id) from jxc_ckwsd"), "6");  // the autonumber goes on past the deleted 5
    EXPECT_TRUE(MainDb()->columns("jxc_ckwsd").contains("cw_jly"));
}

// Without the row there is nowhere to keep a marker, so each call starts from the first step. Both
// runs must succeed, and the steps must not add their rows twice.
TEST_F(UpgradeTest, DatabaseWithoutSettingsRowUpgradesEveryTime) {
    ExecSQL("delete from jxc_xtcs");
    EXPECT_TRUE(UpgradeDatabaseSchema());
    EXPECT_TRUE(UpgradeDatabaseSchema());
    EXPECT_EQ(count("jxc_fylx", "fy_lx='应付工资'"), 1);
}

TEST_F(UpgradeTest, CatalogueCompletionAddsWhatIsMissing) {
    ExecSQL("drop table jxc_kdgs");
    dropColumns("jxc_khxx", {"kh_usn"});
    const QStringList added = schema::EnsureCatalogueComplete();
    // A column is reported as table.column and a whole table by its name alone; the order of the
    // entries is compared too.
    EXPECT_EQ(added, (QStringList{"jxc_khxx.kh_usn", "jxc_kdgs"}));
    // A table made anew also receives its standard rows.
    EXPECT_EQ(count("jxc_kdgs"), 23);
    EXPECT_TRUE(schema::EnsureCatalogueComplete().isEmpty());
}

}  // namespace
