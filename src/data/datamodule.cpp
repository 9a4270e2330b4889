#include "data/datamodule.h"

#include "data/dbcheck.h"
#include "platform/os/exceptions.h"
#include "platform/os/paths.h"

#include <QSqlDatabase>

TF_DataModule* F_DataModule = nullptr;

namespace {

// Connection names of a data module: the system's names, with a number
// added while another module holds them (a second module on the same file).
QString connectionName(const char* base) {
    const QString name = QString::fromLatin1(base);
    if (!QSqlDatabase::contains(name)) return name;
    for (int n = 2;; ++n)
        if (!QSqlDatabase::contains(name + QString::number(n))) return name + QString::number(n);
}

}  // namespace

TF_DataModule::TF_DataModule(QObject* parent, bool connectAtCreate)
    : QObject(parent),
      m_conn(std::make_unique<db::SqlConnection>(connectionName("ADOConn"))),
      m_connZT(std::make_unique<db::SqlConnection>(connectionName("ADOConnZT"))),
      m_xls(std::make_unique<excel::ExcelConnection>()) {
    auto query = [](db::Connection* c, const char* name, const char* initial = nullptr) {
        auto q = std::make_unique<db::Query>(c, QString::fromLatin1(name));
        if (initial) q->setInitialSql(QString::fromLatin1(initial));
        return q;
    };
    m_tmp = query(m_conn.get(), "QueryTmp");
    m_tmp2 = query(m_conn.get(), "QueryTmp2");
    m_select = query(m_conn.get(), "QuerySelect");
    m_xtzt = query(m_connZT.get(), "QueryXtzt", "select * from jxc_xtzt order by id ");
    m_tmpZT = query(m_connZT.get(), "QueryTmpZT");
    m_excel = query(m_xls.get(), "Q_Excel", "select * from [ddd$] where 1>2");
    m_goodsPrin = query(m_conn.get(), "Q_GoodsPrin");
    F_DataModule = this;
    if (connectAtCreate) {
        try {
            DataModuleCreate();
        } catch (const db::Error& e) {
            // A file that is there but cannot be used: its own message, then
            // the program ends, the file untouched (the program's handler
            // shows it and ends the program).
            const QString refusal = schema::RefusalMessage(e, os::programPath(QStringLiteral("data/jxc.mdb")));
            if (refusal.isEmpty())
                os::handleException(this, e);
            else
                os::handleException(this, schema::DatabaseRefused(refusal));
        } catch (const std::exception& e) {
            os::handleException(this, e);
        }
    }
}

TF_DataModule::~TF_DataModule() {
    if (F_DataModule == this) F_DataModule = nullptr;
}

void TF_DataModule::DataModuleCreate() { ConnectMainDb(QStringLiteral("jxc.mdb")); }

void TF_DataModule::ConnectMainDb(const QString& fileName) {
    if (m_conn->connected()) m_conn->close();
    schema::OpenSystemDatabase(*m_conn, os::programPath(QStringLiteral("data/") + fileName));
}

#include "moc_datamodule.cpp"
