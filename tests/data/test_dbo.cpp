// The query helpers of the data module.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/excel/excelconn.h"
#include "platform/os/paths.h"
#include "support/harness.h"

#include <QFile>
#include <gtest/gtest.h>

using testing_support::DbFixture;

namespace {

// Gives each test an empty jxc_probe table, created after the base fixture's own setup because
// ExecSQL and DropTableIfExists work on the database that setup provides.
class Dbo : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        // Dropping first keeps the create below from failing when a table of that name is already
        // there.
        DropTableIfExists("jxc_probe");
        ExecSQL("create table jxc_probe (id INTEGER PRIMARY KEY AUTOINCREMENT, p_sn TEXT, p_note TEXT)");
    }
};

TEST_F(Dbo, ExecScalarGivesEmptyTextForNoRowAndForNull) {
    EXPECT_EQ(ExecScalar("select p_sn from jxc_probe where p_sn=?", {"none"}), "");
    ExecSQL("insert into jxc_probe (p_sn, p_note) values (?, null)", {"100001"});
    // The row exists now but p_note is null, and the answer is the same empty text as for no row,
    // so a caller cannot tell the two cases apart by ExecScalar.
    EXPECT_EQ(ExecScalar("select p_note from jxc_probe where p_sn=?", {"100001"}), "");
    EXPECT_EQ(ExecScalar("select p_sn from jxc_probe"), "100001");
    EXPECT_EQ(ExecScalar("select count(*) from jxc_probe"), "1");
    EXPECT_FALSE(F_DataModule->QueryTmp()->active());  // closed after use
}

TEST_F(Dbo, DropTableIfExistsIsSilentForMissingTablesAndDropsExisting) {
    EXPECT_NO_THROW(DropTableIfExists("jxc_not_there"));
    // A text that is no plain table name is passed over without an exception, and the statement
    // after its semicolon must not run, which the next check proves.
    EXPECT_NO_THROW(DropTableIfExists("bad name; drop table jxc_probe"));
    EXPECT_TRUE(MainDb()->tableExists("jxc_probe"));
    DropTableIfExists("jxc_probe");
    EXPECT_FALSE(MainDb()->tableExists("jxc_probe"));
}

TEST_F(Dbo, OpenSelectLeavesQuerySelectOpenForTheCaller) {
    ExecSQL("insert into jxc_probe (p_sn) values (?)", {"a"});
    ExecSQL("insert into jxc_probe (p_sn) values (?)", {"b"});
    db::Query* q = OpenSelect("select p_sn from jxc_probe order by p_sn");
    // The result is the module's shared query itself, so the caller walks it but does not own it.
    EXPECT_EQ(q, F_DataModule->QuerySelect());
    EXPECT_TRUE(q->active());
    int n = 0;
    // ExecScalar inside the walk uses another query and leaves it alone.
    for (; !q->eof(); q->next()) {
        EXPECT_EQ(ExecScalar("select count(*) from jxc_probe"), "2");
        ++n;
    }
    EXPECT_EQ(n, 2);
    db::Query own(MainDb());
    // With OpenQuery the caller supplies the query object and gets the same pointer back. The
    // bound "b" matches one of the two rows.
    db::Query* l = OpenQuery(&own, "select * from jxc_probe where p_sn=?", {"b"});
    EXPECT_EQ(l, &own);
    EXPECT_EQ(l->recordCount(), 1);
}

TEST_F(Dbo, SharedQueriesAreOnTheirConnectionsWithTheirInitialStatements) {
    EXPECT_EQ(F_DataModule->Q_Excel()->connection(), F_DataModule->XLSConn());
    // The condition 1>2 is never true, so this statement can yield columns but no rows.
    EXPECT_EQ(F_DataModule->Q_Excel()->initialSql(), "select * from [ddd$] where 1>2");
    EXPECT_EQ(F_DataModule->QueryTmpZT()->connection(), F_DataModule->ADOConnZT());
    EXPECT_EQ(F_DataModule->QueryXtzt()->connection(), F_DataModule->ADOConnZT());
    EXPECT_TRUE(F_DataModule->QueryXtzt()->initialSql().startsWith("select * from jxc_xtzt"));
    EXPECT_EQ(F_DataModule->Q_GoodsPrin()->connection(), F_DataModule->ADOConn());
}

TEST_F(Dbo, ConnectExcelChoosesTheProviderByTheLowerCasedExtension) {
    struct Case {
        const char* file;
        bool jet;
    } cases[] = {{"/tmp/a.xls", true}, {"/tmp/A.XLS", true}, {"/tmp/a.xlsx", false},
                 {"/tmp/a.xlsm", false}, {"/tmp/noext", false}};
    for (const auto& c : cases) {
        // Only the connection string is examined, so none of the paths needs to exist. A name
        // without an extension falls to the ACE provider, like xlsx and xlsm.
        ConnectExcel(c.file);
        const QString cs = F_DataModule->XLSConn()->connectionString();
        EXPECT_EQ(cs.contains("Jet.OLEDB.4.0"), c.jet) << c.file;
        EXPECT_EQ(cs.contains("ACE.OLEDB.12.0"), !c.jet) << c.file;
        EXPECT_FALSE(F_DataModule->XLSConn()->connected());  // first use connects
        CloseExcel(c.file);
    }
}

}  // namespace
