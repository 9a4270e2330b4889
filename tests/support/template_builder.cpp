// Makes the template database of the test fixtures with the schema routines,
// so every DbFixture test starts from a complete new database: every table
// with its seed rows, as ResetSystemTables leaves it.
#include "data/datamodule.h"
#include "data/dcomm.h"
#include "data/para.h"
#include "platform/db/db.h"
#include "support/harness.h"

// Referenced from the link line so this file is always linked in.
extern "C" int stockara_schema_template_anchor = 0;

namespace {

struct SchemaTemplateRegistration {
    SchemaTemplateRegistration() {
        testing_support::setTemplateBuilder([](const QString& path) {
            InitBrandConstants();
            TF_DataModule* previous = F_DataModule;
            {
                TF_DataModule dm(nullptr, false);
                dm.ADOConn()->openOrCreate(path);
                ResetSystemTables();
                dm.ADOConn()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
                dm.ADOConn()->exec(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
                dm.ADOConn()->close();
            }
            F_DataModule = previous;
        });
    }
};

const SchemaTemplateRegistration registration;

}  // namespace
