/*
 * Runs the forms' SQL on the data module's shared queries and opens or closes its connections.
 * Each use of the module goes through dm(), which throws until it has been created. ExecScalar,
 * ExecSQL and DropTableIfExists share QueryTmp, so each call replaces the statement before it.
 * OpenSelect leaves QuerySelect open for its caller, and the next OpenSelect closes that result.
 */
#include "data/dbo.h"

#include "data/dbcheck.h"

#include "data/datamodule.h"
#include "platform/os/paths.h"


static TF_DataModule* dm() {
    if (!F_DataModule) throw db::Error(QStringLiteral("The data module is not created"));
    return F_DataModule;
}

db::SqlConnection* MainDb() { return dm()->ADOConn(); }

// Closes first because a shared query may still hold an earlier result.
void SetSQL(db::Query* q, const QString& sql, const QVariantList& params) {
    q->close();
    q->setSql(sql, params);
}

static QString scalarOn(db::Query* q, const QString& sql, const QVariantList& params) {
    SetSQL(q, sql, params);
    q->open();
    QString v;
    if (!q->isEmpty() && q->fieldCount() > 0) v = q->fieldAt(0).asString();
    q->close();
    return v;
}

QString ExecScalar(const QString& sql, const QVariantList& params) { return scalarOn(dm()->QueryTmp(), sql, params); }

QString ExecScalarZT(const QString& sql, const QVariantList& params) {
    return scalarOn(dm()->QueryTmpZT(), sql, params);
}

// Does nothing inside a transaction, where SQLite cannot checkpoint.
void CheckpointMainDb() {
    db::SqlConnection* c = MainDb();
    if (!c || !c->connected() || c->depth() > 0) return;
    try {
        c->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
    } catch (const db::Error&) {
        // busy: the next checkpoint folds it
    }
}

int ExecSQL(const QString& sql, const QVariantList& params) {
    db::Query* q = dm()->QueryTmp();
    SetSQL(q, sql, params);
    return q->execSql();
}

db::Query* OpenSelect(const QString& sql, const QVariantList& params) {
    return OpenQuery(dm()->QuerySelect(), sql, params);
}

db::Query* OpenQuery(db::Query* q, const QString& sql, const QVariantList& params) {
    SetSQL(q, sql, params);
    q->open();
    return q;
}

void DropTableIfExists(const QString& table) {
    try {
        db::Query* q = dm()->QueryTmp();
        // The probe runs through the engine so a bad name is simply "missing".
        if (!db::isIdentifier(table)) return;
        // A missing table makes this probe throw, which skips the drop. The name is joined into
        // the SQL since a table name cannot be bound, hence the identifier test above.
        SetSQL(q, QStringLiteral("select * from ") + table + QStringLiteral(" where 1>2"));
        q->open();
        // An open read on the table would block the drop.
        q->close();
        SetSQL(q, QStringLiteral("drop table ") + table);
        q->execSql();
    } catch (...) {
    }
}

void ConnectMainDb(const QString& fileName) { dm()->ConnectMainDb(fileName); }

// Takes the path before closing, then repeats the full system check; a refusal is thrown with the
// old connection already closed.
void ReopenMainDb() {
    db::SqlConnection* c = dm()->ADOConn();
    const QString path = c->filePath();
    c->close();
    schema::OpenSystemDatabase(*c, path);
}

// Opened without the system check, which looks for the main database's tables.
void ConnectAccountSetDb() {
    auto* c = dm()->ADOConnZT();
    if (c->connected()) c->close();
    c->open(os::programPath(QStringLiteral("data/codeinfo.dll")));
}

void CloseAccountSetDb() {
    auto* c = dm()->ADOConnZT();
    if (c->connected()) c->close();
}

void ConnectExcel(const QString& fileName) {
    auto* x = dm()->XLSConn();
    if (x->connected()) x->close();
    x->setFile(fileName);
}

// The name is ignored: there is one workbook connection.
void CloseExcel(const QString&) {
    auto* x = dm()->XLSConn();
    if (x->connected()) x->close();
}
