/*
 * Runs SQL on the main connection, writes master rows through schema::InsertRow and sets the
 * operator globals and the clock a test depends on. scalar and countRows read through rows, and
 * loginClerk writes through exec, so the data module must exist before they are called.
 * OperatorFixture sets the order: database, administrator, clock; TearDown undoes them in reverse,
 * since operator and clock live outside the fixture object.
 */
#include "support/fixtures.h"

#include "services/core/context.h"
#include "services/core/sqlident.h"
#include "data/dbo.h"
#include "data/schema.h"
#include "platform/db/backgroundread.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>

namespace testing_support {

// ------------------------------------------------------------ templates

int installShippedTemplates() {
    const QDir src(QStringLiteral(STOCKARA_SOURCE_DIR "/report"));
    int n = 0;
    for (const QString& f : src.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        const QString to = os::programPath(QStringLiteral("report/") + f);
        // QFile::copy refuses to overwrite, so a template of that name has to go first; a failed
        // copy adds 0 to the count.
        QFile::remove(to);
        n += QFile::copy(src.absoluteFilePath(f), to) ? 1 : 0;
    }
    return n;
}

// ------------------------------------------------------------ statements

int exec(const QString& sql, const QVariantList& params) { return MainDb()->exec(sql, params); }

db::ResultSet rows(const QString& sql, const QVariantList& params) { return MainDb()->select(sql, params); }

QString scalar(const QString& sql, const QVariantList& params) {
    const db::ResultSet rs = rows(sql, params);
    if (rs.rows.isEmpty() || rs.rows.front().isEmpty() || rs.rows.front().front().isNull()) return {};
    return rs.rows.front().front().toString();
}

int countRows(const QString& table, const QString& where, const QVariantList& params) {
    // A table name can't be bound as a parameter and is joined into the SQL text. So is `where`,
    // so values belong in `params`.
    if (!schema::IsCataloguedTable(table)) throw db::Error(QStringLiteral("not catalogued: ") + table);
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return rows(sql, params).rows.value(0).value(0).toInt();
}

// ------------------------------------------------------------ rows

namespace {
void addNamed(const char* table, const char* codeColumn, const char* nameColumn, const QString& code,
              const QString& name, const Fields& more) {
    Fields f{{codeColumn, code}, {nameColumn, name}};
    f += more;
    schema::InsertRow(QString::fromLatin1(table), f);
}
}  // namespace

void addGoods(const QString& code, const QString& name, const Fields& more) {
    addNamed("jxc_goods", "g_sn", "g_name", code, name, more);
}
void addWarehouse(const QString& code, const QString& name, const Fields& more) {
    addNamed("jxc_ckxx", "ck_sn", "ck_name", code, name, more);
}
void addCustomer(const QString& code, const QString& name, const Fields& more) {
    addNamed("jxc_khxx", "kh_sn", "kh_name", code, name, more);
}
void addSupplier(const QString& code, const QString& name, const Fields& more) {
    addNamed("jxc_ghsxx", "ghs_sn", "ghs_name", code, name, more);
}

// ------------------------------------------------------------ operator context

QDateTime fixtureNow() { return QDateTime(QDate(2025, 3, 5), QTime(9, 30, 0)); }

void loginAdministrator() {
    ClearOperatorContext();
    ForgetSchemaCache();
    CurrentOperatorName = QStringLiteral("admin");
    CurrentOperatorCode = QStringLiteral("100001");
    CurrentRoleCode = QStringLiteral("100001");
}

void loginClerk(const QString& moduleKey, const QString& rights) {
    // The order must match the column list of the insert below, as values are bound by position.
    // For moduleKey "xsgl" the 11 values are code, name, forty 1s, `rights`, then seven more
    // strings of forty 1s. A key not listed here leaves `rights` unused.
    const QStringList keys{QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"), QStringLiteral("wlzk"),
                           QStringLiteral("tjgl"), QStringLiteral("rcgl"), QStringLiteral("gspgl"), QStringLiteral("zsgl"),
                           QStringLiteral("qtcz")};
    QVariantList values{QStringLiteral("100002"), QStringLiteral("clerk")};
    for (const QString& k : keys) values << (k == moduleKey ? rights : QString(40, QLatin1Char('1')));
    exec(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) "
                        "values (?,?,?,?,?,?,?,?,?,?,?)"),
         values);
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt) values ('100002', 'op2', '100002', 0)"));
    // Replaces just these three values; unlike loginAdministrator, it clears neither the rest of
    // the context nor the schema cache.
    CurrentOperatorName = QStringLiteral("op2");
    CurrentOperatorCode = QStringLiteral("100002");
    CurrentRoleCode = QStringLiteral("100002");
}

void OperatorFixture::SetUp() {
    DbFixture::SetUp();
    loginAdministrator();
    os::Clock::setFixed(fixtureNow());
}

void OperatorFixture::TearDown() {
    os::Clock::release();
    ClearOperatorContext();
    DbFixture::TearDown();
}

void finishReadsBeside() {
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    // Gives up after 10 seconds without reporting it, so returning is no proof that the reads have
    // ended.
    while (db::BackgroundRead::inFlight() > 0 && t.elapsed() < 10000) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    // A read may drop out of the count after the loop's last pass; this one handles events still
    // waiting then.
    QCoreApplication::processEvents();
}

}  // namespace testing_support
