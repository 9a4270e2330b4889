/*
 * Brings an existing SQLite database up to the table layout the program expects. An ordered list
 * of dated steps is compared with a marker stored in jxc_xtcs, and the steps dated after it run
 * one by one, each in a transaction that also saves a new marker, so a failed run can be repeated
 * from the last one saved. The steps are built from small helpers that look at the live table
 * before changing it. A final pass over the catalogue then adds tables, columns and indexes that
 * are still absent. It has to come last, because it adds columns without the starting values the
 * steps give them.
 */
#include "data/upgrade.h"

#include "data/dbo.h"
#include "data/schema.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace {

db::SqlConnection* conn() { return MainDb(); }

// Table and column names cannot be bound as parameters, so they are quoted and spliced into the
// SQL text.
QString q(const QString& ident) { return QLatin1Char('"') + ident + QLatin1Char('"'); }

bool hasTable(const QString& table) { return conn()->tableExists(table); }

// Ignores case because SQLite does: adding "ID3" beside an existing "id3" would fail as a
// duplicate column.
bool hasColumn(const QString& table, const QString& column) {
    for (const auto& c : conn()->columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// "alter table T add C type": adds the column when the table lacks it and
// says whether it did. Table and column names are the code's own constants.
bool addCol(const char* table, const char* column, const char* declared) {
    const QString t = QString::fromLatin1(table), c = QString::fromLatin1(column);
    if (hasColumn(t, c)) return false;
    // Rows already in the table hold null in the new column unless the mapped type brings a
    // default. That is why callers follow a true result with an update, and why they skip the
    // update on false: the column may hold real data by then.
    ExecSQL(QStringLiteral("alter table %1 add column %2 %3").arg(q(t), q(c), schema::SqliteType(QString::fromLatin1(declared))));
    return true;
}

// The same, but an existing column is an error (for the blocks whose later
// statements must not run when the column was already there).
void addColStrict(const char* table, const char* column, const char* declared) {
    // The error thrown here is meant to be caught by trapped(), which then leaves out the rest of
    // the block.
    if (!addCol(table, column, declared))
        throw db::Error(QStringLiteral("Column %1.%2 already exists").arg(QLatin1String(table), QLatin1String(column)));
}

void exec(const char* sql, const QVariantList& params = {}) { ExecSQL(QString::fromUtf8(sql), params); }

// "create": only a missing table is created (an existing one keeps its rows
// and gets any catalogued column it lacks); "re-create": dropped and created.
void createIfMissing(const char* table) {
    const QString t = QString::fromLatin1(table);
    if (!hasTable(t)) {
        schema::CreateTable(t);
        return;
    }
    // The table has to be in the catalogue, since its definition is used directly. Columns added
    // here get no starting value.
    const schema::TableDef* def = schema::FindTable(t);
    for (int i = 0; i < def->columnCount; ++i) addCol(table, def->columns[i].name, def->columns[i].type);
}
// Calls CreateTable without the existence test that createIfMissing makes, so it suits only tables
// whose rows may be lost.
void recreate(const char* table) { schema::CreateTable(QString::fromLatin1(table)); }

// Only the first word counts: "integer primary key" gives INTEGER, so clauses after the type never
// make two columns look different.
QString baseType(const QString& sqliteType) { return sqliteType.section(QLatin1Char(' '), 0, 0).toUpper(); }

// "alter table T alter column C type": SQLite keeps no lengths, so only a
// change of the stored kind (text, number, integer) needs work; the table is
// then rebuilt with the column's new type, rows, ids and indexes kept.
void alterCol(const char* table, const char* column, const char* declared) {
    // The new table is defined from column names and types alone. A default or constraint of the
    // old table survives only if SqliteType writes it as part of the type.
    const QString t = QString::fromLatin1(table), c = QString::fromLatin1(column);
    if (!hasColumn(t, c)) return;
    const QString want = schema::SqliteType(QString::fromLatin1(declared));
    const auto info = conn()->select(QStringLiteral("select name,type from pragma_table_info(?)"), {t});
    QStringList defs, names;
    bool differs = false;
    const schema::TableDef* def = schema::FindTable(t);
    // Walks the live columns rather than the catalogue, so columns the catalogue does not know are
    // kept, in their old order.
    for (const auto& r : info.rows) {
        const QString name = r[0].toString();
        QString type;
        if (name.compare(c, Qt::CaseInsensitive) == 0) {
            // Compares the stored type with the wanted one; the other columns never trigger a
            // rebuild.
            differs = baseType(r[1].toString()) != baseType(want);
            type = want;
        } else if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            // The id column is declared as a Counter again, because copying its bare type from
            // table_info would lose its key and numbering clauses.
            type = schema::SqliteType(QStringLiteral("Counter"));
        } else if (def && def->column(name)) {
            type = schema::SqliteType(QString::fromLatin1(def->column(name)->type));
        } else {
            type = r[1].toString();
        }
        defs << q(name) + QLatin1Char(' ') + type;
        names << q(name);
    }
    // Nothing has been written up to here, so repeating an alteration that is already in place
    // costs only the lookup.
    if (!differs) return;
    const QString old = t + QStringLiteral("_old_upgrade");
    // Must be read before the rename and drop, since SQLite moves this counter row with the
    // renamed table and deletes it with the dropped one.
    const QString seq = ExecScalar(QStringLiteral("select seq from sqlite_sequence where name=?"), {t});
    ExecSQL(QStringLiteral("alter table %1 rename to %2").arg(q(t), q(old)));
    ExecSQL(QStringLiteral("create table %1 (%2)").arg(q(t), defs.join(QStringLiteral(", "))));
    // The same name list serves both sides, so values are paired by column name. Ids are copied as
    // they are, which keeps references from other tables valid.
    ExecSQL(QStringLiteral("insert into %1 (%2) select %2 from %3").arg(q(t), names.join(QLatin1Char(',')), q(old)));
    ExecSQL(QStringLiteral("drop table %1").arg(q(old)));
    // Copying rows only raises the counter to the highest id still present. With rows up to id 7
    // and a saved counter of 10, the next id would be 8, a number used before; restoring 10 makes
    // it 11.
    if (!seq.isEmpty()) {
        // The insert covers the case where the new table has no counter row yet, for example
        // because no rows were copied.
        if (ExecSQL(QStringLiteral("update sqlite_sequence set seq=? where name=?"), {seq.toLongLong(), t}) == 0)
            ExecSQL(QStringLiteral("insert into sqlite_sequence (name,seq) values (?,?)"), {t, seq.toLongLong()});
    }
    // The old indexes went with the dropped table, so the catalogued ones are built again. Each
    // has its own try, so one that fails does not stop the others.
    if (def) {
        for (const auto& sql : schema::CreateIndexSql(*def)) {
            try {
                ExecSQL(sql);
            } catch (const db::Error&) {
                // An index over a column this older table lacks is left out.
            }
        }
    }
}

QString upgradeMonthsAhead(int months) { return os::dateText(os::Clock::today().addMonths(months)); }

// Runs a block whose first error ends it and is otherwise ignored.
void trapped(const std::function<void()>& block) {
    // Statements that succeeded before the error are not undone here and are committed with the
    // step. Errors other than db::Error pass through and fail the upgrade.
    try {
        block();
    } catch (const db::Error&) {
    }
}

struct Step {
    // The date decides whether the step runs, and the marker is what is stored afterwards; the two
    // may differ. With date 2019-08-20 and marker 2019-08-21, a database marked 2019-08-19 runs
    // the step and is then marked 2019-08-21.
    schema::UpgradeStep when;
    std::function<void()> change;
};

const QVector<Step>& steps() {
    // Steps run in list order, not sorted by date. The last entry also supplies
    // CurrentSchemaVersion, so a new step belongs at the end with a marker later than the others.
    static const QVector<Step> s = {
        {{"2018-12-28", "2018-12-28"},
         [] {
             // The presence of one column stands for the whole step. Without this return, a repeat
             // would also recreate jxc_import.
             if (hasColumn(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_key"))) return;
             if (addCol("jxc_goodsclass", "gc_key", "int")) exec("update jxc_goodsclass set gc_key=gc_cid");
             for (const char* c : {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012", "cs_cs013",
                                   "cs_cs014"}) {
                 // Only a column added just now is filled, so settings changed since then survive.
                 // cs_cs013 starts at 1 and the other seven at 0.
                 if (addCol("jxc_xtcs", c, "bit"))
                     ExecSQL(QStringLiteral("update jxc_xtcs set %1=?").arg(q(QString::fromLatin1(c))),
                             {QLatin1String(c) == QLatin1String("cs_cs013") ? 1 : 0});
             }
             addCol("jxc_lsxssp", "id3", "int");
             for (const char* t : {"jxc_cgsp", "jxc_cgd", "jxc_xssp", "jxc_xsd"}) createIfMissing(t);
             recreate("jxc_import");
         }},
        {{"2019-02-26", "2019-02-26"},
         [] {
             if (hasColumn(QStringLiteral("jxc_jfsz"), QStringLiteral("jf_hyr"))) return;
             // Each entry carries its own starting value, so the number columns begin at 0 and the
             // text columns at an empty string instead of null.
             const struct {
                 const char* col;
                 const char* type;
                 QVariant init;
             } cols[] = {{"jf_hyr", "int", 0},
                         {"jf_hyr1", "varchar (32)", QStringLiteral("")},
                         {"jf_hyr2", "varchar (32)", QStringLiteral("")},
                         {"jf_hyrmy1", "varchar (2)", QStringLiteral("")},
                         {"jf_hyrmy2", "varchar (2)", QStringLiteral("")},
                         {"jf_hyrzk", "numeric(28,6)", 0}};
             for (const auto& c : cols)
                 if (addCol("jxc_jfsz", c.col, c.type))
                     ExecSQL(QStringLiteral("update jxc_jfsz set %1=?").arg(q(QString::fromLatin1(c.col))), {c.init});
         }},
        {{"2019-04-01", "2019-04-01"},
         [] {
             if (hasColumn(QStringLiteral("jxc_xtcs"), QStringLiteral("cs_cs015"))) return;
             for (const char* c : {"cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"})
                 if (addCol("jxc_xtcs", c, "bit"))
                     ExecSQL(QStringLiteral("update jxc_xtcs set %1=0").arg(q(QString::fromLatin1(c))));
         }},
        {{"2019-04-04", "2019-04-04"}, [] { addCol("jxc_jxchz", "id2", "int"); }},
        {{"2019-04-15", "2019-04-15"},
         [] {
             // createIfMissing handles both cases: it creates an absent table, and gives an
             // existing one its missing columns.
             if (!hasColumn(QStringLiteral("jxc_mzjcxm"), QStringLiteral("xm_bh"))) createIfMissing("jxc_mzjcxm");
         }},
        {{"2019-04-27", "2019-04-27"}, [] { addCol("jxc_tempspxf", "rid", "int"); }},
        {{"2019-05-13", "2019-05-13"},
         [] {
             if (addCol("jxc_ysyfk_dj", "k_mlje", "numeric(28,6)")) exec("update jxc_ysyfk_dj set k_mlje=0");
         }},
        {{"2019-05-25", "2019-05-25"},
         [] {
             if (addCol("jxc_xtcs", "cs_hbfh", "nvarchar (4)"))
                 exec("update jxc_xtcs set cs_hbfh=?", {QString::fromUtf8("￥")});
         }},
        {{"2019-05-30", "2019-05-30"},
         [] {
             if (hasColumn(QStringLiteral("jxc_goods"), QStringLiteral("g_zhxs"))) return;
             if (addCol("jxc_goods", "g_zhxs", "numeric(28,6)")) exec("update jxc_goods set g_zhxs=1");
             // Starts as a copy of dw_name, so existing goods have a value here from the first
             // use.
             if (addCol("jxc_goods", "dw_name2", "nvarchar (64)")) exec("update jxc_goods set dw_name2=dw_name");
         }},
        {{"2019-08-20", "2019-08-21"},
         [] {
             // Widening a text column normally ends in alterCol without a rebuild, because the
             // stored kind stays text.
             alterCol("jxc_goods", "g_name", "nvarchar (128)");
             alterCol("jxc_goodslist", "g_name", "nvarchar (128)");
             recreate("jxc_tempspbd");
             recreate("jxc_cfsptmp");
             recreate("jxc_sptjtmp");
         }},
        {{"2019-11-01", "2019-11-02"},
         [] {
             alterCol("jxc_goods", "gc_sn", "varchar (32)");
             alterCol("jxc_goodsclass", "gc_sn", "varchar (32)");
         }},
        {{"2019-12-22", "2019-12-22"}, [] {
             if (addCol("jxc_tkc", "t_dj", "numeric(28,6)")) exec("update jxc_tkc set t_dj=0");
         }},
        {{"2019-12-21", "2019-12-21"},
         [] {
             // This step follows the one dated 2019-12-22 and stores an earlier marker. If the run
             // stops right after it, the 2019-12-22 step is repeated next time, finds t_dj present
             // and leaves its values alone.
             if (hasColumn(QStringLiteral("jxc_company"), QStringLiteral("c_lxr"))) return;
             addCol("jxc_company", "c_lxr", "nvarchar (32)");
             alterCol("jxc_company", "c_tele", "nvarchar (32)");
         }},
        {{"2020-02-13", "2020-02-13"},
         [] {
             // Guards the rows of both tables when the step is repeated, which can happen because
             // the next step stores the earlier marker 2020-02-12. It relies on the catalogue's
             // jxc_tempspxf having id3.
             if (hasColumn(QStringLiteral("jxc_tempspxf"), QStringLiteral("id3"))) return;
             recreate("jxc_tempspxf");
             recreate("jxc_tempspxf2");
         }},
        {{"2020-02-12", "2020-02-12"},
         [] {
             if (addCol("jxc_htgl", "a_name", "nvarchar (32)")) exec("update jxc_htgl set a_name=?", {QStringLiteral("admin")});
         }},
        {{"2020-02-22", "2020-02-22"},
         [] {
             if (hasColumn(QStringLiteral("jxc_goods"), QStringLiteral("g_sptm2"))) return;
             addCol("jxc_goods", "g_sptm2", "nvarchar (64)");
             alterCol("jxc_goods", "g_sptm", "nvarchar (64)");
         }},
        {{"2020-05-15", "2020-05-15"},
         [] {
             alterCol("jxc_mzd", "ls_xy", "nvarchar (32)");
             alterCol("jxc_mzd", "ls_xt", "nvarchar (32)");
         }},
        {{"2020-05-21", "2020-05-21"}, [] { alterCol("jxc_dept", "de_name", "nvarchar (64)"); }},
        {{"2020-06-19", "2020-06-19"},
         [] {
             addCol("jxc_goods", "g_tssp", "bit");
             addCol("jxc_goods", "g_tsjf", "numeric(28,6)");
         }},
        // Initialises the special-points values only where they are still
        // unset, so goods that hold values keep them when the step runs again.
        {{"2020-06-19", "2020-06-21"},
         [] {
             exec("update jxc_goods set g_tssp=0 where g_tssp is null");
             exec("update jxc_goods set g_tsjf=0 where g_tsjf is null");
         }},
        {{"2020-06-24", "2020-06-25"},
         [] {
             // A change to a numeric type can alter the stored kind, in which case jxc_ckwsd is
             // rebuilt with its rows. The second call then works on the rebuilt table.
             alterCol("jxc_ckwsd", "cw_wd", "numeric(28,6)");
             alterCol("jxc_ckwsd", "cw_sd", "numeric(28,6)");
         }},
        {{"2020-06-29", "2020-06-29"},
         [] {
             if (hasColumn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_fr"))) return;
             const char* cols[][2] = {{"ghs_fr", "nvarchar (32)"},  {"ghs_frno", "varchar (32)"},
                                      {"ghs_http", "varchar (64)"}, {"ghs_khh", "nvarchar (32)"},
                                      {"ghs_yhzh", "varchar (32)"}, {"ghs_yyzzh", "varchar (32)"},
                                      {"ghs_xkzh", "varchar (32)"}, {"ghs_gsp", "varchar (32)"},
                                      {"ghs_gmp", "varchar (32)"},  {"ghs_wtsh", "varchar (32)"},
                                      {"ghs_zlbzxy", "varchar (32)"}, {"ghs_yyrq", "varchar (16)"},
                                      {"ghs_xkrq", "varchar (16)"}, {"ghs_gsprq", "varchar (16)"},
                                      {"ghs_gmprq", "varchar (16)"}, {"ghs_wtrq", "varchar (16)"},
                                      {"ghs_zlrq", "varchar (16)"}, {"ghs_qyxz", "varchar (1)"},
                                      {"ghs_zczj", "varchar (16)"}, {"ghs_zlrzqk", "varchar (32)"},
                                      {"ghs_zlrzrq", "varchar (16)"}};
             // Remembers which columns are new, so the date fill below cannot overwrite dates
             // already entered in a column that existed before.
             QStringList added;
             for (const auto& c : cols)
                 if (addCol("jxc_ghsxx", c[0], c[1])) added << QString::fromLatin1(c[0]);
             // 240 months is twenty years: a run on 29 June 2020 fills in 29 June 2040. The other
             // new columns stay unfilled.
             const QString in20y = upgradeMonthsAhead(240);
             for (const char* d : {"ghs_yyrq", "ghs_xkrq", "ghs_gsprq", "ghs_gmprq", "ghs_wtrq", "ghs_zlrq", "ghs_zlrzrq"})
                 if (added.contains(QLatin1String(d)))
                     ExecSQL(QStringLiteral("update jxc_ghsxx set %1=?").arg(q(QString::fromLatin1(d))), {in20y});
             recreate("jxc_import");
         }},
        {{"2020-07-11", "2020-07-11"},
         [] {
             // jxc_lsxssp alone decides for these four tables, while the three blocks below run in
             // either case.
             if (!hasColumn(QStringLiteral("jxc_lsxssp"), QStringLiteral("g_tmbz"))) {
                 for (const char* t : {"jxc_jhsp", "jxc_lsxssp", "jxc_dbsp", "jxc_posxssp"})
                     if (addCol(t, "g_tmbz", "nvarchar (32)"))
                         ExecSQL(QStringLiteral("update %1 set g_tmbz=?").arg(q(QString::fromLatin1(t))), {QStringLiteral("")});
             }
             // If jxc_goodstm already has the column, the error ends the block before jxc_goodstmp
             // is tried.
             trapped([] {
                 addColStrict("jxc_goodstm", "g_tmbz", "nvarchar (32)");
                 addColStrict("jxc_goodstmp", "g_tmbz", "nvarchar (32)");
             });
             // The two updates clear whole columns, so they may run only when both columns are
             // new. If jxc_xssp already had g_tmbz, the block ends there: its texts stay, and
             // jxc_cgsp keeps the new column unfilled.
             trapped([] {
                 addColStrict("jxc_cgsp", "g_tmbz", "nvarchar (32)");
                 addColStrict("jxc_xssp", "g_tmbz", "nvarchar (32)");
                 exec("update jxc_cgsp set g_tmbz=''");
                 exec("update jxc_xssp set g_tmbz=''");
             });
             // Stands in a block of its own so that an error in the blocks above does not prevent
             // it.
             trapped([] { addColStrict("jxc_tempspxf2", "g_tmbz", "nvarchar (32)"); });
         }},
        {{"2020-07-27", "2020-07-27"},
         [] {
             if (hasColumn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_ypjyxkz"))) return;
             const char* cols[][2] = {{"ghs_ypjyxkz", "nvarchar (64)"}, {"ghs_ypjyxkzrq", "varchar (16)"},
                                      {"ghs_spjyxkz", "nvarchar (64)"}, {"ghs_spjyxkzrq", "varchar (16)"},
                                      {"ghs_ylqxxkz", "nvarchar (64)"}, {"ghs_ylqxxkzrq", "varchar (16)"},
                                      {"ghs_elbapz", "nvarchar (64)"},  {"ghs_elbapzrq", "varchar (16)"},
                                      {"ghs_wtr", "nvarchar (16)"},     {"ghs_wtrno", "nvarchar (32)"},
                                      {"ghs_wtrrq1", "varchar (16)"},   {"ghs_wtrrq2", "varchar (16)"}};
             QStringList added;
             for (const auto& c : cols)
                 if (addCol("jxc_ghsxx", c[0], c[1])) added << QString::fromLatin1(c[0]);
             const QString in20y = upgradeMonthsAhead(240);
             // ghs_wtrrq1 is missing from this list on purpose of the code below, which sets it to
             // today; with ghs_wtrrq2 the pair spans twenty years from the day of the run.
             for (const char* d : {"ghs_ypjyxkzrq", "ghs_spjyxkzrq", "ghs_ylqxxkzrq", "ghs_elbapzrq", "ghs_wtrrq2"})
                 if (added.contains(QLatin1String(d)))
                     ExecSQL(QStringLiteral("update jxc_ghsxx set %1=?").arg(q(QString::fromLatin1(d))), {in20y});
             if (added.contains(QLatin1String("ghs_wtrrq1")))
                 exec("update jxc_ghsxx set ghs_wtrrq1=?", {os::Clock::todayText()});
             recreate("jxc_import");
         }},
        {{"2020-08-16", "2020-08-16"},
         [] {
             if (addCol("jxc_admin", "a_pos", "bit")) {
                 // The order matters: everyone is set to 0 first, then the one account to 1. Both
                 // happen only when the column is new, so later changes to a_pos are kept.
                 exec("update jxc_admin set a_pos=0");
                 exec("update jxc_admin set a_pos=1 where a_sn=?", {QStringLiteral("100001")});
             }
         }},
        {{"2020-08-28", "2020-08-28"},
         [] {
             if (!hasColumn(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs"))) {
                 if (addCol("jxc_hyxf", "xf_zsrq", "varchar (16)")) exec("update jxc_hyxf set xf_zsrq=''");
                 if (addCol("jxc_hyxf", "hs_zsfs", "int")) exec("update jxc_hyxf set hs_zsfs=0");
                 if (addCol("jxc_hyxf", "hs_myje", "numeric(28,6)")) exec("update jxc_hyxf set hs_myje=0");
                 if (addCol("jxc_hyxf", "hs_zsje", "numeric(28,6)")) exec("update jxc_hyxf set hs_zsje=0");
             }
             // An existing table is left to the block below, which adds just its three columns
             // with their starting values. createIfMissing would add them unfilled, and the
             // updates would then be skipped.
             if (!hasTable(QStringLiteral("jxc_hyczzs"))) createIfMissing("jxc_hyczzs");
             if (!hasColumn(QStringLiteral("jxc_hyczzs"), QStringLiteral("hs_zsfs"))) {
                 if (addCol("jxc_hyczzs", "hs_zsfs", "int")) exec("update jxc_hyczzs set hs_zsfs=0");
                 if (addCol("jxc_hyczzs", "hs_txt", "nvarchar (32)"))
                     exec("update jxc_hyczzs set hs_txt=?", {QString::fromUtf8("充值后立即全额赠送")});
                 if (addCol("jxc_hyczzs", "hs_myje", "numeric(28,6)")) exec("update jxc_hyczzs set hs_myje=0");
             }
         }},
        {{"2020-10-14", "2020-10-15"},
         [] {
             const QString wages = QString::fromUtf8("应付工资");
             // An empty result means no such row exists. The test keeps a repeat, or a type the
             // user entered by hand, from producing a second one.
             if (ExecScalar(QStringLiteral("select fy_lx from jxc_fylx where fy_lx=?"), {wages}).isEmpty())
                 ExecSQL(QStringLiteral("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values (?,?,?)"),
                         {wages, 0, QString::fromUtf8("人员工资支出")});
         }},
        {{"2020-11-02", "2020-11-03"},
         [] {
             recreate("jxc_importchk");
             recreate("jxc_importdata");
         }},
        {{"2020-12-23", "2020-12-23"}, [] { createIfMissing("jxc_email"); }},
        {{"2021-01-18", "2021-01-18"},
         [] {
             if (hasColumn(QStringLiteral("jxc_jhd"), QStringLiteral("j_crk"))) return;
             // Every purchase receipt and sale counts as completed, except those
             // with a line not yet fully received or issued.
             if (addCol("jxc_jhd", "j_crk", "bit")) {
                 // All receipts are set to 1 first and the open ones put back to 0. A line with
                 // jh_sl 10, jh_rksl 6 and jh_qxsl 3 is open, as 10 > 9; with jh_qxsl 4 it is not.
                 // A null quantity makes the comparison null, so that line does not count as open.
                 exec("update jxc_jhd set j_crk=1");
                 exec("update jxc_jhd set j_crk=0 where j_sn in "
                      "(select distinct j_sn from jxc_jhsp where jh_sl>jh_rksl+jh_qxsl)");
             }
             if (addCol("jxc_lsxsd", "ls_crk", "bit")) {
                 // The same two passes for sales, matched through gl_djh.
                 exec("update jxc_lsxsd set ls_crk=1");
                 exec("update jxc_lsxsd set ls_crk=0 where gl_djh in "
                      "(select distinct gl_djh from jxc_lsxssp where ls_sl>ls_cksl+ls_qxsl)");
             }
         }},
        {{"2021-02-20", "2021-02-21"}, [] { alterCol("jxc_company", "c_name", "nvarchar (64)"); }},
        {{"2021-02-23", "2021-02-23"},
         [] {
             if (addCol("jxc_goods", "g_gdcbj", "bit")) exec("update jxc_goods set g_gdcbj=0");
         }},
        {{"2021-04-03", "2021-04-03"},
         [] {
             if (hasColumn(QStringLiteral("jxc_xtcs"), QStringLiteral("cs_cs021"))) return;
             for (int i = 21; i <= 33; ++i) {
                 // Pads the number to three digits, so 21 gives cs_cs021. The byte array has to
                 // stay alive while addCol uses its pointer.
                 const QByteArray c = QStringLiteral("cs_cs%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
                 // Numbers 21 to 30 become bit columns and 31 to 33 int columns, all starting at
                 // 0.
                 if (addCol("jxc_xtcs", c.constData(), i <= 30 ? "bit" : "int"))
                     ExecSQL(QStringLiteral("update jxc_xtcs set %1=0").arg(q(QString::fromLatin1(c))));
             }
         }},
        {{"2021-05-13", "2021-05-13"},
         [] {
             if (addCol("jxc_admin", "a_jy", "bit")) exec("update jxc_admin set a_jy=0");
             if (addCol("jxc_admin", "a_jyt", "int")) exec("update jxc_admin set a_jyt=0");
         }},
        {{"2021-06-14", "2021-06-15"},
         [] {
             // The first alteration that fails ends the block, and the step still counts as done.
             trapped([] {
                 alterCol("jxc_jhd", "j_sn2", "nvarchar (16)");
                 alterCol("jxc_lsxsd", "gl_djh2", "nvarchar (16)");
                 alterCol("jxc_cgd", "gl_djh2", "nvarchar (16)");
                 alterCol("jxc_xsd", "gl_djh2", "nvarchar (16)");
             });
         }},
        {{"2021-07-05", "2021-07-05"},
         [] {
             // These columns get no starting value, so code reading them has to expect null for
             // existing accounts.
             addCol("jxc_admin", "a_dbsn", "varchar (8)");
             addCol("jxc_admin", "a_ip", "varchar (32)");
             addCol("jxc_admin", "a_time", "varchar (64)");
         }},
        {{"2021-07-07", "2021-07-07"},
         [] {
             if (addCol("jxc_goods", "g_xzsl2", "numeric(28,6)")) exec("update jxc_goods set g_xzsl2=0");
         }},
        {{"2021-07-15", "2021-07-15"},
         [] {
             if (addCol("jxc_goods", "g_tclr", "numeric(28,6)")) exec("update jxc_goods set g_tclr=0");
         }},
    };
    return s;
}

}  // namespace

namespace schema {

const QVector<UpgradeStep>& UpgradeSteps() {
    // Copies only the date and marker pairs, once, so callers can see the list without reaching
    // the functions that change the database.
    static const QVector<UpgradeStep> v = [] {
        QVector<UpgradeStep> out;
        for (const auto& s : steps()) out << s.when;
        return out;
    }();
    return v;
}

// A database carrying this marker runs no step, as long as no step in the list has a later date.
QString CurrentSchemaVersion() { return QString::fromLatin1(steps().back().when.marker); }

QStringList EnsureCatalogueComplete() {
    QStringList added;
    // All additions share one transaction, so an error part way leaves the pass uncommitted.
    db::Transaction t(conn());
    // Every table's columns in one read.
    QHash<QString, QSet<QString>> present;
    // Names are lowered here and again at each lookup, so a table or column that differs only in
    // case counts as present.
    const auto rs = conn()->select(
        QStringLiteral("select lower(m.name),lower(p.name) from sqlite_master m join pragma_table_info(m.name) p "
                       "where m.type='table'"),
        {});
    for (const auto& r : rs.rows) present[r[0].toString()].insert(r[1].toString());
    for (int i = 0; i < kTableCount; ++i) {
        const TableDef& def = kTables[i];
        const QString name = def.tableName();
        auto it = present.constFind(name.toLower());
        if (it == present.constEnd()) {
            CreateTable(name);
            added << name;
            // A table created just now comes from the full definition, so the column and index
            // work below is skipped for it.
            continue;
        }
        for (int c = 0; c < def.columnCount; ++c) {
            const QString col = QString::fromLatin1(def.columns[c].name);
            if (it->contains(col.toLower())) continue;
            // Existing rows get no starting value here. A column that needs one must be added by a
            // step, which runs earlier.
            ExecSQL(QStringLiteral("alter table %1 add column %2 %3")
                        .arg(q(name), q(col), SqliteType(QString::fromLatin1(def.columns[c].type))));
            // The result lists a new table by its name and a new column as table.column.
            added << name + QLatin1Char('.') + col;
        }
        // Indexes come after the columns, since one may cover a column added just above. These
        // statements run on every call, so they have to accept an index that already exists.
        for (const auto& sql : CreateIndexSql(def)) ExecSQL(sql);
        for (const auto& sql : RetiredIndexSql(def)) ExecSQL(sql);
    }
    t.commit();
    return added;
}

}  // namespace schema

bool UpgradeDatabaseSchema(QString* error) {
    // Tells the error text how far the run got: empty before the first step, the step's date while
    // it runs, and "-" once the steps are over.
    QString at;
    try {
        // Read once and not refreshed in the loop. Two steps are dated 2020-06-19 and the first
        // stores that same date; compared with the refreshed value, the second would be skipped.
        const QString marker = ExecScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
        for (const auto& s : steps()) {
            const QString date = QString::fromLatin1(s.when.date);
            // Text comparison, code unit by code unit: "" and "1900-01-01"
            // come before every step.
            if (!(marker < date)) continue;
            // Set before the transaction opens, so a failure to open it is also reported with this
            // step's date.
            at = date;
            // The change and its marker are committed together, so a step is not recorded without
            // its changes, nor its changes kept without the record.
            db::Transaction t(conn());
            s.change();
            ExecSQL(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {QString::fromLatin1(s.when.marker)});
            t.commit();
        }
        at = QStringLiteral("-");
        // Must follow the steps. If it ran first, addCol would find the columns already there,
        // return false, and the updates with the starting values would not run.
        schema::EnsureCatalogueComplete();
        return true;
    } catch (const std::exception& e) {
        QString text = QStringLiteral("数据库结构升级失败");
        // Only a failure inside a step adds a date in brackets; reading the marker or completing
        // the catalogue has none to show.
        if (!at.isEmpty() && at != QLatin1String("-")) text += QStringLiteral("（") + at + QStringLiteral("）");
        text += QStringLiteral("：\r\n\r\n") + QString::fromUtf8(e.what()) +
                QStringLiteral("\r\n\r\n已完成的升级步骤已保存，请重新登录再试。");
        // Callers that do not want the text may pass null; the false result still tells them.
        if (error) *error = text;
        return false;
    }
}
