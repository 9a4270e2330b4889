#include "data/datamodule.h"

#include "data/dbcheck.h"
#include "data/dbo.h"
#include "platform/os/exceptions.h"
#include "platform/os/paths.h"

#include <QSet>
#include <QSqlDatabase>

TF_DataModule* F_DataModule = nullptr;

namespace {

struct InitialSql {
    const char* query;
    const char* sql;
};

const InitialSql kInitial[] = {
    {"QueryXtzt", "select * from jxc_xtzt order by id "},
    {"Q_Excel", "select * from [ddd$] where 1>2"},
    {"ADOQueryGoodsClass", "select * from jxc_goodsclass order by gc_key"},
    {"Q_GClass5", "select * from jxc_goodsclass order by gc_key"},
    {"ADOQueryGoodsClass2", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GoodsClassXsth", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GClass9", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_Zone", "select * from jxc_zone order by id"},
    {"Q_Dw", "select * from jxc_dw order by id desc"},
    {"Q_Hyfl", "select * from jxc_hyfl order by id"},
    {"Q_Hyyh", "select * from jxc_hyyh order by id"},
    {"Q_Ghsxx", "select * from jxc_ghsxx where ghs_forbid=0  order by id"},
    {"Q_Khxx", "select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where a.kt_sn=b.kt_sn order by a.id"},
};

const QSet<QString>& knownNames() {
    static const QSet<QString> names = [] {
        QSet<QString> s;
#define DM_QUERY(n) s.insert(QStringLiteral(#n));
#include "data/queries.inc"
#undef DM_QUERY
        return s;
    }();
    return names;
}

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
    F_DataModule = this;
    if (connectAtCreate) {
        try {
            DataModuleCreate();
        } catch (const db::Error& e) {
            // A file that is there but cannot be used: its own message, then
            // the program ends, the file untouched.
            // The program's handler shows it and ends the program.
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
    qDeleteAll(m_queries);
    m_queries.clear();
    if (F_DataModule == this) F_DataModule = nullptr;
}

void TF_DataModule::DataModuleCreate() { ConnectMainDb(QStringLiteral("jxc.mdb")); }

bool TF_DataModule::isKnownQuery(const QString& name) const { return knownNames().contains(name); }

db::Query* TF_DataModule::query(const QString& name) {
    auto it = m_queries.find(name);
    if (it != m_queries.end()) return *it;
    db::Connection* c = m_conn.get();
    if (name == QLatin1String("QueryXtzt") || name == QLatin1String("QueryTmpZT")) c = m_connZT.get();
    if (name == QLatin1String("Q_Excel")) c = m_xls.get();
    auto* q = new db::Query(c, name, nullptr);
    for (const auto& init : kInitial)
        if (name == QLatin1String(init.query)) q->setInitialSql(QString::fromUtf8(init.sql));
    m_queries.insert(name, q);
    return q;
}
