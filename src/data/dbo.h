// The query helpers every form uses. Statements are composed in code; every
// outside value is passed in `params`, in order, and bound.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QVariantList>

void SetSQL(db::Query* q, const QString& sql, const QVariantList& params = {});
// First field of the first row as text; "" for no row or a null field.
QString ExecScalar(const QString& sql, const QVariantList& params = {});
QString ExecScalarZT(const QString& sql, const QVariantList& params = {});
// Statement without result; returns the rows affected.
int ExecSQL(const QString& sql, const QVariantList& params = {});
// Opens QuerySelect of the data module; the caller reads and closes it.
db::Query* OpenSelect(const QString& sql, const QVariantList& params = {});
db::Query* OpenQuery(db::Query* q, const QString& sql, const QVariantList& params = {});
// Drops the table if it exists; swallows every error.
void DropTableIfExists(const QString& table);
void ConnectMainDb(const QString& fileName);
// Closes the main connection and opens the same file again (after the disk
// failed under a commit, so that what the file really holds is read).
void ReopenMainDb();
void ConnectAccountSetDb();
void CloseAccountSetDb();
void ConnectExcel(const QString& fileName);
void CloseExcel(const QString& fileName = {});

// The main connection, for transactions: db::Transaction t(MainDb());
db::SqlConnection* MainDb();

// After a password or secret was rewritten: the log is folded into the
// file and emptied, so the replaced bytes (the secure_delete pragma clears
// them in the file) do not stay readable in the log. Outside a transaction
// only; a program reading an older moment keeps the frames it reads until
// it is done, and nothing is reported.
void CheckpointMainDb();
