// Small helpers the services use to run their own statements on a
// connection directly, so they never disturb a shared query that a form is
// walking. Internal to src/services.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace svc {

// The main database / the account-set registry of the data module.
db::SqlConnection* mainConn();
db::SqlConnection* ztConn();

db::ResultSet select(const QString& sql, const QVariantList& params = {}, db::SqlConnection* c = nullptr);
// First field of the first row as text; "" for no row or a null field.
QString scalar(const QString& sql, const QVariantList& params = {}, db::SqlConnection* c = nullptr);
int exec(const QString& sql, const QVariantList& params = {}, db::SqlConnection* c = nullptr);

// A field value as the forms read text: null -> "", whole numbers without
// a decimal part, others in the shortest form.
QString text(const QVariant& v);
// Value of a named field of a row of a result ("" when absent).
QString field(const db::ResultSet& rs, int row, const QString& name);

// Shortest decimal text of a value with at most `decimals` decimals, rounded
// by the system's rule (numbers::roundStored, the services' RoundToDecimals).
QString shortNumber(double v, int decimals);

}  // namespace svc
