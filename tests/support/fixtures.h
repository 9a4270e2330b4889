// Pieces shared by the test fixtures: statements and single values on the
// main connection, rows of the master tables written column by column, and
// the operator context of a test (administrator logged in, clock fixed).
#pragma once

#include "support/harness.h"

#include "data/schema.h"
#include "platform/db/db.h"

#include <QDateTime>
#include <QVector>
#include <QString>
#include <QVariant>
#include <ostream>

#include "support/printto.h"

namespace testing_support {

// ------------------------------------------------------------ statements
// All on the main connection of the current data module, values bound.
int exec(const QString& sql, const QVariantList& params = {});
db::ResultSet rows(const QString& sql, const QVariantList& params = {});
// First field of the first row as text; "" when there is no row or it is null.
QString scalar(const QString& sql, const QVariantList& params = {});
// Rows of a catalogued table (the name is checked first) matching `where`.
int countRows(const QString& table, const QString& where = {}, const QVariantList& params = {});

// ------------------------------------------------------------ rows
// Column and value pairs of one row, in the order given; written with
// schema::InsertRow (catalogued names only, values bound).
using Fields = QVector<schema::Value>;

// A goods item, a warehouse, a customer, a supplier: code and name, then any
// further columns.
void addGoods(const QString& code, const QString& name, const Fields& more = {});
void addWarehouse(const QString& code, const QString& name, const Fields& more = {});
void addCustomer(const QString& code, const QString& name, const Fields& more = {});
void addSupplier(const QString& code, const QString& name, const Fields& more = {});

// The shipped report templates copied into the test's program folder
// (report/, existing files replaced); returns how many were copied.
int installShippedTemplates();

// ------------------------------------------------------------ operator context
// The moment the fixtures fix the clock at: 2025-03-05 09:30.
QDateTime fixtureNow();
// Empties the operator context and the cached schema, then logs in the
// built-in administrator (admin, operator 100001, role 100001).
void loginAdministrator();
// Logs in the operator "op2" (code "100002") of a role "100002" that holds
// every right except those the rights string of `moduleKey` leaves out
// ("1111111111110": all but position 13).
void loginClerk(const QString& moduleKey, const QString& rights);

// A fresh database with the administrator logged in and the clock fixed at
// fixtureNow(); the context is emptied again afterwards.
class OperatorFixture : public DbFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs the event loop until every read a window left to another thread
// (a list's count and searched columns, a footer's total) is handed back:
// what the user sees once the window has settled.
void finishReadsBeside();

}  // namespace testing_support
