// The shared data module: the connections to the main database, the
// account-set registry and the open workbook, and the few queries that are
// truly shared. Forms keep their own queries (db::Query members under the
// names their forms give them).
#pragma once

#include "platform/db/db.h"
#include "platform/excel/excelconn.h"

#include <QColor>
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

    // The shared queries: the scratch statements of the query helpers
    // (dbo.h: QueryTmp, QueryTmp2, QuerySelect), the account-set registry's
    // (QueryXtzt, QueryTmpZT), the open workbook's (Q_Excel, "where 1>2"
    // reads the header only) and the print dataset that the printing
    // routines fill and the report designer binds (Q_GoodsPrin).
    db::Query* QueryTmp() const { return m_tmp.get(); }
    db::Query* QueryTmp2() const { return m_tmp2.get(); }
    db::Query* QuerySelect() const { return m_select.get(); }
    db::Query* QueryXtzt() const { return m_xtzt.get(); }
    db::Query* QueryTmpZT() const { return m_tmpZT.get(); }
    db::Query* Q_Excel() const { return m_excel.get(); }
    db::Query* Q_GoodsPrin() const { return m_goodsPrin.get(); }

    // Red text style used to colour grid rows and cells.
    static QColor cxStyleRed() { return QColor(Qt::red); }

    // Connects the main database; a failure goes to the program's exception
    // handler (os::handleException).
    void DataModuleCreate();
    // Opens data/<fileName> beside the program on ADOConn (closing what it
    // held), checked as the system's database; throws db::Error.
    void ConnectMainDb(const QString& fileName);
    // Set by the exception handler when the program must end (the main
    // database cannot be used); start-up reads it.
    void requestTerminate() { m_terminate = true; }
    bool terminateRequested() const { return m_terminate; }

private:
    std::unique_ptr<db::SqlConnection> m_conn;
    std::unique_ptr<db::SqlConnection> m_connZT;
    std::unique_ptr<excel::ExcelConnection> m_xls;
    std::unique_ptr<db::Query> m_tmp, m_tmp2, m_select, m_xtzt, m_tmpZT, m_excel, m_goodsPrin;
    bool m_terminate = false;
};

extern TF_DataModule* F_DataModule;
