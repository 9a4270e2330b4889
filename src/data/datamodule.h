// The shared data module: the connections to the main database, the
// account-set registry and the open workbook, and the shared queries of all
// forms, each created when first used.
#pragma once

#include "platform/db/db.h"
#include "platform/excel/excelconn.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <memory>

class TF_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TF_DataModule(QObject* parent = nullptr, bool connectAtCreate = true);
    ~TF_DataModule() override;

    db::SqlConnection* ADOConn() const { return m_conn.get(); }
    db::SqlConnection* ADOConnZT() const { return m_connZT.get(); }
    excel::ExcelConnection* XLSConn() const { return m_xls.get(); }

    // Shared queries by name (created on first use on their connection, with
    // their initial statement).
#define DM_QUERY(n) db::Query* n() { return query(QStringLiteral(#n)); }
#include "data/queries.inc"
#undef DM_QUERY
    db::Query* query(const QString& name);
    bool isKnownQuery(const QString& name) const;

    // Red text style used to colour grid rows and cells.
    static QColor cxStyleRed() { return QColor(Qt::red); }

    // Connects the main database; a failure goes to the program's exception
    // handler (os::handleException).
    void DataModuleCreate();
    // Set by the exception handler when the program must end (the main
    // database cannot be used); start-up reads it.
    void requestTerminate() { m_terminate = true; }
    bool terminateRequested() const { return m_terminate; }

private:
    std::unique_ptr<db::SqlConnection> m_conn;
    std::unique_ptr<db::SqlConnection> m_connZT;
    std::unique_ptr<excel::ExcelConnection> m_xls;
    QHash<QString, db::Query*> m_queries;
    bool m_terminate = false;
};

extern TF_DataModule* F_DataModule;
