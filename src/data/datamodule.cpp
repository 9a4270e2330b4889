#include "data/datamodule.h"

#include "data/dbcheck.h"
#include "data/dbo.h"
#include "platform/os/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QSet>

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

}  // namespace

TF_DataModule::TF_DataModule(QObject* parent, bool connectAtCreate)
    : QObject(parent),
      m_conn(std::make_unique<db::SqlConnection>(QStringLiteral("ADOConn"))),
      m_connZT(std::make_unique<db::SqlConnection>(QStringLiteral("ADOConnZT"))),
      m_xls(std::make_unique<excel::ExcelConnection>()) {
    F_DataModule = this;
    ui::Application::setExceptionHandler(
        [this](QObject* sender, const std::exception& e) { ApplicationEvents1Exception(sender, e); });
    if (connectAtCreate) {
        try {
            DataModuleCreate();
        } catch (const db::Error& e) {
            // A file that is there but cannot be used: its own message, then
            // the program ends, the file untouched.
            const QString refusal = schema::RefusalMessage(e, os::programPath(QStringLiteral("data/jxc.mdb")));
            if (refusal.isEmpty()) {
                ApplicationEvents1Exception(this, e);
            } else {
                ui::MessageBox(refusal, ui::kTitleSystem, ui::MB_OK | ui::MB_ICONERROR);
                m_terminate = true;
                QCoreApplication::exit(1);
            }
        } catch (const std::exception& e) {
            ApplicationEvents1Exception(this, e);
        }
    }
}

TF_DataModule::~TF_DataModule() {
    qDeleteAll(m_queries);
    m_queries.clear();
    ui::Application::setExceptionHandler({});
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

void TF_DataModule::ApplicationEvents1Exception(QObject*, const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what()).toLower();
    if (msg.contains(QLatin1String("jxc.mdb"))) {
        ui::MessageBox(QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"), ui::kTitleSystem, ui::MB_OK);
        m_terminate = true;
        QCoreApplication::exit(1);
    } else {
        ui::MessageBox(msg, ui::kTitleSystem, ui::MB_OK);
    }
}
